// Feature element trees: the tree the host gives of a component, the
// coordinate system it creates from a tree of either form, and the
// redefinition that constrains a component onto a coordinate system.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "assembly_fixture.h"
#include "elements.h"

namespace {

using host::ElementNode;
using host::Matrix;

// node gives an element with no value, and leaf gives one with a value and no children.
ElementNode node(ProElemId id, std::vector<ElementNode> children = {}) {
    return {id, std::nullopt, std::move(children)};
}
ElementNode leaf(ProElemId id, ProValueData value) { return {id, value, {}}; }

// The element at the path below root (first child of each id), or null.
ElementNode *at(ElementNode &root, const std::vector<ProElemId> &path) {
    // Follows the same rule as the store's find: at each step the first child with that id, null
    // as soon as a step misses, and the root itself for an empty path.
    ElementNode *n = &root;
    for (ProElemId id : path) {
        ElementNode *next = nullptr;
        for (ElementNode &c : n->children)
            if (c.id == id) {
                next = &c;
                break;
            }
        if (!next) return nullptr;
        n = next;
    }
    return n;
}

// Takes the element at the path out of the tree.
void remove_at(ElementNode &root, std::vector<ProElemId> path) {
    // The path is taken by value, so popping the last id leaves the caller's vector alone; the
    // remaining ids lead to the parent.
    ProElemId last = path.back();
    path.pop_back();
    ElementNode *parent = at(root, path);
    ASSERT_NE(parent, nullptr);
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it)
        if (it->id == last) {
            // Only the first child with that id goes; a later sibling with the same id stays.
            parent->children.erase(it);
            return;
        }
    // FAIL records a fatal failure but returns only from this helper, so the calling case carries
    // on with its tree unchanged.
    FAIL() << "no element " << last;
}

// Offsets in the order Rx, Ry, Rz, X, Y, Z, and the kinds that pair with them.
using Offsets = std::array<double, 6>;
// Offsets index i pairs with kind kKinds[i]: o[0] (Rx) goes with kind 3 and o[3] (X) with kind 0.
constexpr int kKinds[6] = {3, 4, 5, 0, 1, 2};

// The coordinate-system trees as the add-in's two templates build them.
ElementNode csys_tree(ProSelection reference, const Offsets &o) {
    // Six groups in Offsets order, each a kind and a value. The host applies them in the order
    // they appear, so this order is part of the test data.
    std::vector<ElementNode> groups;
    for (int i = 0; i < 6; i++)
        groups.push_back(node(2138, {leaf(2140, host::int_value(kKinds[i])),
                                     leaf(2141, host::double_value(o[std::size_t(i)]))}));
    return node(386, {leaf(387, host::int_value(PRO_FEAT_CSYS)),
                      leaf(1964, host::wstring_value(nullptr)),
                      node(2134, {node(2135, {leaf(2136, host::selection_value(reference))})}),
                      leaf(2147, host::int_value(0)), node(2137, groups),
                      leaf(3054, host::int_value(0)), leaf(3050, host::int_value(1)),
                      leaf(3051, host::int_value(0))});
}

// The same reference and six offset groups as csys_tree, under a different set of element ids.
ElementNode csys_tree_alt(ProSelection reference, const Offsets &o) {
    std::vector<ElementNode> groups;
    for (int i = 0; i < 6; i++)
        groups.push_back(node(805, {leaf(806, host::int_value(kKinds[i])),
                                    leaf(807, host::double_value(o[std::size_t(i)]))}));
    return node(386, {leaf(387, host::int_value(PRO_FEAT_CSYS)), leaf(789, host::int_value(4)),
                      node(790, {leaf(801, host::selection_value(reference))}),
                      node(803, groups)});
}

// The component tree as the add-in's redefinition template builds it.
ElementNode component_tree(ProMdl model, ProSelection own, ProSelection target) {
    // Placement 611 is a transform-typed value whose data is zero-initialised. The own csys (608)
    // and the target (609) sit under 605/606 beside constraint type 607 = 6.
    return node(386, {leaf(387, host::int_value(PRO_FEAT_COMPONENT)),
                      leaf(612, host::pointer_value(model)),
                      node(605, {node(606, {leaf(607, host::int_value(6)),
                                            leaf(608, host::selection_value(own)),
                                            leaf(609, host::selection_value(target))})}),
                      leaf(611, {PRO_VALUE_TYPE_TRANSFORM, {0}})});
}

// Members are public because the case tables' lambdas receive a FeatureTrees& and reach its
// selections, models and entry through it.
class FeatureTrees : public AssemblyTest {
public:   // the case tables change trees through the fixture

    // Every selection made through the helpers, freed in TearDown. A case that frees one itself
    // nulls its slot so that it is not freed twice.
    std::vector<ProSelection> made_;

    // LAYOUT turned and moved off the origin, so that a frame seen through
    // its component differs from the frame in LAYOUT; BRACKET's CS0 turned
    // and moved, so that putting it onto a target moves the component.
    void SetUp() override {
        AssemblyTest::SetUp();
        // Stops before touching features of an assembly whose setup already failed fatally.
        if (HasFatalFailure()) return;
        // Component 11 (LAYOUT in TOP) is turned 90 about Z and moved 5 along X, the placement the
        // path test below works its numbers from.
        feature(top_, 11).placement = host::frame_from_offsets(0, 0, 90, 5, 0, 0);
        feature(bracket_, 2).frame = host::frame_from_offsets(0, 90, 0, 5, 5, 5);
    }

    void TearDown() override {
        // Null slots are skipped: selections freed by a case, or ones whose allocation failed.
        for (ProSelection &s : made_)
            if (s) entry.ProSelectionFree(&s);
        AssemblyTest::TearDown();
    }

    // A selection the test owns until its end.
    ProSelection selection(ProModelitem item, std::optional<ProAsmcomppath> path = std::nullopt) {
        ProSelection s = nullptr;
        EXPECT_EQ(entry.ProSelectionAlloc(path ? &*path : nullptr, &item, &s), PRO_TK_NO_ERROR);
        // Recorded even when the allocation failed and s is null, which TearDown then skips.
        made_.push_back(s);
        return s;
    }
    ProSelection csys_selection(ProMdl model, int id, std::optional<ProAsmcomppath> path = std::nullopt) {
        return selection({PRO_CSYS, id, model}, path);
    }
    ProSelection model_selection(ProMdl model) {
        ProModelitem item{};
        EXPECT_EQ(entry.ProMdlToModelitem(model, &item), PRO_TK_NO_ERROR);
        return selection(item);
    }

    // ProFeatureCreate on a tree built for the call and freed after it.
    ProError create_from(const ElementNode &tree, ProSelection model, ProFeature *feature,
                         ProErrorlist *errors) {
        // The tree is freed whatever the call returns, so a refused tree leaves no handle behind.
        ProElement root = host_.elements().build(tree);
        ProError status = entry.ProFeatureCreate(model, root, nullptr, 0, feature, errors);
        entry.ProElementFree(&root);
        return status;
    }
    ProError redefine_from(const ElementNode &tree, ProAsmcomppath *path, ProFeature component,
                           ProErrorlist *errors) {
        ProElement root = host_.elements().build(tree);
        // One option, so the count passed is 1.
        ProFeatureCreateOptions options[] = {PRO_FEAT_CR_FIX_MODEL_ON_FAIL};
        ProError status = entry.ProFeatureRedefine(path, &component, root, options, 1, errors);
        entry.ProElementFree(&root);
        return status;
    }

    // The tree the host gives of a feature, read back and freed.
    ElementNode tree_of(ProFeature feature) {
        ProElement root = nullptr;
        EXPECT_EQ(entry.ProFeatureElemtreeCreate(&feature, &root), PRO_TK_NO_ERROR);
        // Copied before the free. Pointer-held data in the copy (strings, transforms) refers to
        // the freed tree and must not be read, so only ids, types and ints are safe to use
        // afterwards.
        std::optional<ElementNode> n = host_.elements().snapshot(root);
        EXPECT_EQ(entry.ProElementFree(&root), PRO_TK_NO_ERROR);
        // An empty node if the host gave no tree, which makes shape checks fail instead of
        // crashing.
        return n ? *n : ElementNode{};
    }

    // A coordinate system's frame in TOP through a path of components.
    Matrix in_top(ProMdl model, int csys_id, std::vector<int> path_ids) {
        // Composes row-vector frames: for path {13, 14}, down becomes P14 * P13, and the result
        // frame * P14 * P13 carries the csys from BOLT through SUB into TOP.
        Matrix frame = feature(model, csys_id).frame;
        ProMdl at = top_;
        Matrix down = host::identity_frame();
        for (int id : path_ids) {
            down = host::multiply(feature(at, id).placement, down);
            at = feature(at, id).model;
        }
        // The path must end at the model that owns csys_id, or the frame is composed in the wrong
        // model.
        EXPECT_EQ(at, model);
        return host::multiply(frame, down);
    }
};

// A tree in one line: ids, int values after '=', children in brackets.
std::string shape(const ElementNode &n) {
    std::string out = std::to_string(n.id);
    // Int values print their number; any other value prints only its type number, so the shape
    // shows what each element holds but not its data.
    if (n.value && n.value->type == PRO_VALUE_TYPE_INT) out += "=" + std::to_string(n.value->v.i);
    if (n.value && n.value->type != PRO_VALUE_TYPE_INT) out += "=t" + std::to_string(n.value->type);
    if (!n.children.empty()) {
        out += "[";
        for (std::size_t i = 0; i < n.children.size(); i++)
            out += (i ? "," : "") + shape(n.children[i]);
        out += "]";
    }
    return out;
}

TEST_F(FeatureTrees, a_packaged_component_tree_has_no_constraints_and_a_copy_of_its_placement) {
    // Component 12 is BRACKET in TOP, per the pointer check below.
    ElementNode packaged = tree_of({PRO_FEATURE, 12, top_});
    EXPECT_EQ(shape(packaged), "386[387=1000,612=t3,611=t7]");
    EXPECT_EQ(at(packaged, {612})->value->v.p, static_cast<void *>(bracket_));
    // The tree is freed by now: compare with a fresh one while it lives.
    ProFeature bracket{PRO_FEATURE, 12, top_};
    ProElement root = nullptr;
    ASSERT_EQ(entry.ProFeatureElemtreeCreate(&bracket, &root), PRO_TK_NO_ERROR);
    // Dereferenced without a check: the ASSERT above ensures the host gave a tree.
    ElementNode live = *host_.elements().snapshot(root);
    double (*t)[4] = at(live, {611})->value->v.t;
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_EQ(t[i][j], feature(top_, 12).placement[i][j]);
    // Writing into the tree's matrix must leave the feature's own placement at 120.
    t[3][0] = 1e6;   // the tree's copy, not the model's placement
    EXPECT_EQ(feature(top_, 12).placement[3][0], 120.0);
    EXPECT_EQ(entry.ProElementFree(&root), PRO_TK_NO_ERROR);

    // Component 11's tree also carries an empty 605, and the other two features give back only
    // their type element.
    EXPECT_EQ(shape(tree_of({PRO_FEATURE, 11, top_})), "386[387=1000,612=t3,605,611=t7]");
    EXPECT_EQ(shape(tree_of({PRO_FEATURE, 1, top_})), "386[387=979]");
    EXPECT_EQ(shape(tree_of({PRO_FEATURE, 16, top_})), "386[387=917]");

    ProElement untouched = nullptr;
    ProFeature csys_item{PRO_CSYS, 1, top_}, missing{PRO_FEATURE, 99, top_};
    EXPECT_EQ(entry.ProFeatureElemtreeCreate(&csys_item, &untouched), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureElemtreeCreate(&missing, &untouched), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureElemtreeCreate(&bracket, nullptr), PRO_TK_BAD_INPUTS);
    // None of the three refused calls wrote the output handle.
    EXPECT_EQ(untouched, nullptr);
}

TEST_F(FeatureTrees, both_tree_forms_create_the_offset_frame_relative_to_the_reference) {
    // Cases include a 90-degree Ry and all zeros. Across both forms, eight creations are expected
    // to take ids 3 to 10 and names CS1 to CS8 in turn.
    const Offsets offsets[] = {{10, 20, 30, 1, 2, 3}, {-170, 45, -100, -7.5, 0.25, 1e3},
                               {0, 90, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    int expected_id = 3;
    int expected_name = 1;
    for (bool alt : {false, true}) {
        for (const Offsets &o : offsets) {
            SCOPED_TRACE(testing::Message() << (alt ? "alt " : "") << o[0] << " " << o[1]);
            ProSelection reference = csys_selection(layout_, 2);
            ProFeature made{0, 0, nullptr};
            ProErrorlist errors{};
            // Preset to a nonzero count so that the check below shows a successful call resets it
            // to 0.
            errors.error_number = 9;
            ElementNode tree = alt ? csys_tree_alt(reference, o) : csys_tree(reference, o);
            ASSERT_EQ(create_from(tree, model_selection(layout_), &made, &errors), PRO_TK_NO_ERROR);
            EXPECT_EQ(errors.error_number, 0);
            EXPECT_EQ(made.type, PRO_FEATURE);
            EXPECT_EQ(made.id, expected_id++);
            EXPECT_EQ(made.owner, layout_);

            const host::Feature &f = feature(layout_, made.id);
            EXPECT_TRUE(f.is_csys());
            EXPECT_EQ(f.name, "CS" + std::to_string(expected_name++));
            EXPECT_EQ(f.status, PRO_FEAT_ACTIVE);
            ASSERT_TRUE(f.offsets);
            EXPECT_EQ(*f.offsets, o);
            // The offsets act in the reference's axes, then the reference frame carries them into
            // LAYOUT, hence offsets frame times REF's frame.
            Matrix expected = host::multiply(host::frame_from_offsets(o[0], o[1], o[2], o[3], o[4], o[5]),
                                             feature(layout_, 2).frame);
            EXPECT_TRUE(near_matrix(f.frame, expected, 1e-12));
            // The expected frame is also checked to stay a proper rigid transform, not only close
            // to the product.
            EXPECT_TRUE(host::is_rigid(f.frame));
            // Its coordinate system bears its name and is found by it.
            EXPECT_EQ(models_.find(layout_)->csys_named(f.name)->id, made.id);
        }
    }
}

// Each offset turns about or moves along the reference's fixed axes, in the
// order of the tree: X then Rz carries the moved origin round; Rz then X
// does not.
TEST_F(FeatureTrees, offsets_apply_in_the_order_of_the_tree) {
    struct Case {
        std::vector<std::pair<int, double>> offsets;   // kind, value
        std::array<double, 3> origin;
        std::array<double, 3> x_axis;
    };
    const Case cases[] = {
        {{{0, 10.0}, {5, 90.0}}, {0, 10, 0}, {0, 1, 0}},
        {{{5, 90.0}, {0, 10.0}}, {10, 0, 0}, {0, 1, 0}},
        {{{4, 90.0}, {3, 90.0}}, {0, 0, 0}, {0, 1, 0}},
        {{{3, 90.0}, {4, 90.0}}, {0, 0, 0}, {0, 0, -1}},
        {{{1, -4.0}}, {0, -4, 0}, {1, 0, 0}},
        {{}, {0, 0, 0}, {1, 0, 0}},
    };
    for (const Case &c : cases) {
        // Labels the case by first and last kind: {5, 0} shows as 50, and the empty case as -1.
        SCOPED_TRACE(c.offsets.size() ? c.offsets[0].first * 10 + c.offsets.back().first : -1);
        // Reference 1 is LAYOUT's CS0, the identity per the comment in the placement test, so the
        // frame comes from the offsets alone.
        ElementNode tree = csys_tree(csys_selection(layout_, 1), {});
        // The six default groups are cleared and replaced by just the case's offsets.
        at(tree, {2137})->children.clear();
        for (auto [kind, value] : c.offsets)
            at(tree, {2137})->children.push_back(node(2138, {leaf(2140, host::int_value(kind)),
                                                             leaf(2141, host::double_value(value))}));
        ProFeature made{};
        // The error list is left out here; the host must accept null for it.
        ASSERT_EQ(create_from(tree, model_selection(layout_), &made, nullptr), PRO_TK_NO_ERROR);
        const Matrix &frame = feature(layout_, made.id).frame;
        for (int j = 0; j < 3; j++) {
            EXPECT_NEAR(frame[3][j], c.origin[std::size_t(j)], 1e-12) << j;
            EXPECT_NEAR(frame[0][j], c.x_axis[std::size_t(j)], 1e-12) << j;
        }
    }
}

TEST_F(FeatureTrees, new_names_skip_names_the_model_holds_whatever_their_case) {
    // "cs2" sits on a feature of another kind and is lower case, yet still blocks CS2; with CS4
    // blocked too, three new systems take CS1, CS3, CS5. New ids start at 9, one past the added 8.
    models_.add_feature(layout_, other(7, 917, "cs2"));
    models_.add_feature(layout_, host::csys_feature(8, "CS4"));
    std::vector<std::string> names;
    for (int i = 0; i < 3; i++) {
        ProFeature made{};
        ASSERT_EQ(create_from(csys_tree(csys_selection(layout_, 1), {}), model_selection(layout_),
                              &made, nullptr),
                  PRO_TK_NO_ERROR);
        names.push_back(feature(layout_, made.id).name);
        EXPECT_EQ(made.id, 9 + i);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CS1", "CS3", "CS5"}));
}

TEST_F(FeatureTrees, a_reference_through_a_path_from_the_receiving_model_is_placed_by_it) {
    // TOP receives a coordinate system offset from LAYOUT's REF, seen through
    // the LAYOUT component. Moved 1 along REF's X axis ((cos 30, sin 30, 0) in
    // LAYOUT) from REF's origin (1, 2, 3), its origin is (1 + sqrt 3 / 2, 2.5, 3)
    // in LAYOUT; LAYOUT, turned 90 about Z and moved 5 along X, puts it at
    // (2.5, 1 + sqrt 3 / 2, 3) in TOP.
    ProAsmcomppath to_layout{top_, {11}, 1};
    // The path runs from TOP through component 11 into LAYOUT, and TOP receives the feature, so
    // the frame is the offsets times REF's frame as seen in TOP.
    ProSelection reference = csys_selection(layout_, 2, to_layout);
    const Offsets o{0, 0, 0, 1, 0, 0};
    ProFeature made{};
    ASSERT_EQ(create_from(csys_tree(reference, o), model_selection(top_), &made, nullptr),
              PRO_TK_NO_ERROR);
    EXPECT_EQ(made.owner, top_);
    // The check is made both against the composed matrices and against the hand-worked origin in
    // the comment above.
    EXPECT_TRUE(near_matrix(feature(top_, made.id).frame,
                            host::multiply(host::frame_from_offsets(0, 0, 0, 1, 0, 0),
                                           in_top(layout_, 2, {11})),
                            1e-12));
    const std::array<double, 3> origin{2.5, 1 + std::sqrt(3.0) / 2, 3};
    for (int j = 0; j < 3; j++)
        EXPECT_NEAR(feature(top_, made.id).frame[3][j], origin[std::size_t(j)], 1e-12) << j;
}

TEST_F(FeatureTrees, a_csys_tree_that_cannot_be_read_adds_nothing_and_says_which_element) {
    struct Case {
        const char *what;
        // Changes a fresh tree in place; it receives the fixture so it can make or free
        // selections.
        std::function<void(ElementNode &, FeatureTrees &)> change;
        ProError error;
        ProElemId element;
        // Cases using the alternative tree form set this; all others use csys_tree.
        bool alt = false;
    };
    const Case cases[] = {
        {"no reference", [](ElementNode &t, FeatureTrees &) { remove_at(t, {2134}); },
         PRO_TK_E_NOT_FOUND, 2136},
        {"no reference element", [](ElementNode &t, FeatureTrees &) { remove_at(t, {2134, 2135, 2136}); },
         PRO_TK_E_NOT_FOUND, 2136},
        {"reference of another value type",
         [](ElementNode &t, FeatureTrees &) { at(t, {2134, 2135, 2136})->value = host::int_value(1); },
         PRO_TK_BAD_INPUTS, 2136},
        {"freed reference",
         [](ElementNode &t, FeatureTrees &f) {
             ProSelection s = f.csys_selection(f.layout_, 2);
             ProSelection stale = s;
             f.entry.ProSelectionFree(&s);
             // This selection was freed just above, so its slot in made_ is nulled to keep
             // TearDown from freeing it again.
             f.made_.back() = nullptr;
             at(t, {2134, 2135, 2136})->value = host::selection_value(stale);
         },
         PRO_TK_INVALID_HANDLE, 2136},
        {"reference not a coordinate system",
         [](ElementNode &t, FeatureTrees &f) {
             at(t, {2134, 2135, 2136})->value = host::selection_value(f.selection({PRO_FEATURE, 2, f.layout_}));
         },
         PRO_TK_BAD_INPUTS, 2136},
        {"reference in another model",
         [](ElementNode &t, FeatureTrees &f) {
             at(t, {2134, 2135, 2136})->value = host::selection_value(f.csys_selection(f.bracket_, 2));
         },
         PRO_TK_BAD_INPUTS, 2136},
        {"reference through a path of another top",
         [](ElementNode &t, FeatureTrees &f) {
             at(t, {2134, 2135, 2136})->value =
                 host::selection_value(f.csys_selection(f.layout_, 2, ProAsmcomppath{f.top_, {11}, 1}));
         },
         PRO_TK_BAD_INPUTS, 2136},
        {"an offset without its kind", [](ElementNode &t, FeatureTrees &) { remove_at(t, {2137, 2138, 2140}); },
         PRO_TK_E_NOT_FOUND, 2140},
        {"an offset without its value", [](ElementNode &t, FeatureTrees &) { remove_at(t, {2137, 2138, 2141}); },
         PRO_TK_E_NOT_FOUND, 2141},
        {"a kind out of range",
         [](ElementNode &t, FeatureTrees &) { at(t, {2137, 2138, 2140})->value = host::int_value(6); },
         PRO_TK_BAD_INPUTS, 2140},
        {"a kind twice",
         [](ElementNode &t, FeatureTrees &) {
             // The second group is Ry (kind 4); setting it to 3 repeats Rx's kind, and the error
             // names 2140.
             at(t, {2137})->children[1].children[0].value = host::int_value(3);
         },
         PRO_TK_BAD_INPUTS, 2140},
        {"a kind that is no integer",
         [](ElementNode &t, FeatureTrees &) { at(t, {2137, 2138, 2140})->value = host::double_value(3); },
         PRO_TK_BAD_INPUTS, 2140},
        {"a value that is no double",
         [](ElementNode &t, FeatureTrees &) { at(t, {2137, 2138, 2141})->value = host::int_value(1); },
         PRO_TK_BAD_INPUTS, 2141},
        {"a value that is not a number",
         [](ElementNode &t, FeatureTrees &) {
             at(t, {2137, 2138, 2141})->value = host::double_value(std::numeric_limits<double>::quiet_NaN());
         },
         PRO_TK_BAD_INPUTS, 2141},
        {"a component type", [](ElementNode &t, FeatureTrees &) { at(t, {387})->value = host::int_value(1000); },
         PRO_TK_BAD_INPUTS, 387},
        {"no feature type", [](ElementNode &t, FeatureTrees &) { remove_at(t, {387}); },
         PRO_TK_E_NOT_FOUND, 387},
        {"another root", [](ElementNode &t, FeatureTrees &) { t.id = 385; }, PRO_TK_BAD_INPUTS, 385},
        {"both forms",
         [](ElementNode &t, FeatureTrees &f) {
             t.children.push_back(node(790, {leaf(801, host::selection_value(f.csys_selection(f.layout_, 2)))}));
         },
         PRO_TK_BAD_INPUTS, 790},
        {"alt: an offset without its kind", [](ElementNode &t, FeatureTrees &) { remove_at(t, {803, 805, 806}); },
         PRO_TK_E_NOT_FOUND, 806, true},
        {"alt: no reference element", [](ElementNode &t, FeatureTrees &) { remove_at(t, {790, 801}); },
         PRO_TK_E_NOT_FOUND, 801, true},
        {"alt: a value that is no double",
         [](ElementNode &t, FeatureTrees &) { at(t, {803, 805, 807})->value = host::wstring_value(nullptr); },
         PRO_TK_BAD_INPUTS, 807, true},
    };
    // LAYOUT's feature count before any case; each refusal must leave it unchanged.
    const std::size_t features_before = models_.find(layout_)->features().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProSelection reference = csys_selection(layout_, 2);
        ElementNode tree = c.alt ? csys_tree_alt(reference, {1, 2, 3, 4, 5, 6})
                                 : csys_tree(reference, {1, 2, 3, 4, 5, 6});
        c.change(tree, *this);
        // Preset to values the host would not write, to show a refused creation leaves the output
        // alone.
        ProFeature made{7, 7, nullptr};
        ProErrorlist errors{};
        EXPECT_EQ(create_from(tree, model_selection(layout_), &made, &errors), PRO_TK_GENERAL_ERROR);
        // Exactly one entry, naming the error code and the element id where reading stopped.
        EXPECT_EQ(errors.error_number, 1);
        EXPECT_EQ(errors.error_list[0].error, c.error);
        EXPECT_EQ(errors.error_list[0].elem_id, c.element);
        EXPECT_EQ(made.id, 7);
        EXPECT_EQ(models_.find(layout_)->features().size(), features_before);
    }
    // The name a refused tree would have taken is still the next one.
    ProFeature made{};
    // Every refused tree above would have been LAYOUT's first new system; getting CS1 now shows
    // none of them took the name.
    ASSERT_EQ(create_from(csys_tree(csys_selection(layout_, 2), {}), model_selection(layout_), &made,
                          nullptr),
              PRO_TK_NO_ERROR);
    EXPECT_EQ(feature(layout_, made.id).name, "CS1");
}

// A file holds no id above 999999999, but a model given the largest int
// directly leaves no id for the next feature.
TEST_F(FeatureTrees, a_model_holding_the_largest_int_as_an_id_takes_no_new_feature) {
    // No id above INT_MAX exists, so the next id cannot be formed; the error names the root 386
    // and not an element of the tree.
    models_.add_feature(layout_, other(INT_MAX, 917, "LAST"));
    ProFeature made{7, 7, nullptr};
    ProErrorlist errors{};
    EXPECT_EQ(create_from(csys_tree(csys_selection(layout_, 2), {}), model_selection(layout_), &made,
                          &errors),
              PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(errors.error_number, 1);
    EXPECT_EQ(errors.error_list[0].error, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(errors.error_list[0].elem_id, 386);
    EXPECT_EQ(made.id, 7);
    // Two fixture features plus the one added here: nothing was created.
    EXPECT_EQ(models_.find(layout_)->features().size(), 3u);
}

TEST_F(FeatureTrees, creation_refuses_arguments_that_name_no_model_or_tree) {
    ProSelection reference = csys_selection(layout_, 2);
    ProElement tree = host_.elements().build(csys_tree(reference, {}));
    ProFeature made{7, 7, nullptr};
    ProErrorlist errors{};
    errors.error_number = 5;
    ProFeatureCreateOptions options[] = {PRO_FEAT_CR_NO_OPTS};
    // Refused in turn: a feature selection as the model, the reference csys as the model, null
    // model, null tree, null output, a count of 1 with null options, a negative count, and a freed
    // tree.
    EXPECT_EQ(entry.ProFeatureCreate(selection({PRO_FEATURE, 2, layout_}), tree, nullptr, 0, &made, &errors),
              PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureCreate(reference, tree, nullptr, 0, &made, &errors),
              PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureCreate(nullptr, tree, nullptr, 0, &made, &errors), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureCreate(model_selection(layout_), nullptr, nullptr, 0, &made, &errors),
              PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureCreate(model_selection(layout_), tree, nullptr, 0, nullptr, &errors),
              PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureCreate(model_selection(layout_), tree, nullptr, 1, &made, &errors),
              PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureCreate(model_selection(layout_), tree, options, -1, &made, &errors),
              PRO_TK_BAD_INPUTS);
    // A freed root, kept as a stale copy; the host must spot it as an invalid handle and not read
    // it.
    ProElement stale = host_.elements().build(node(386));
    ProElement freed = stale;
    entry.ProElementFree(&freed);
    EXPECT_EQ(entry.ProFeatureCreate(model_selection(layout_), stale, nullptr, 0, &made, &errors),
              PRO_TK_INVALID_HANDLE);
    EXPECT_EQ(made.id, 7);
    // Still 5: these refusals come before any tree reading, so the error list is never written.
    EXPECT_EQ(errors.error_number, 5);
    EXPECT_EQ(models_.find(layout_)->features().size(), 2u);
    // Options are taken, and the error list may be left out.
    EXPECT_EQ(entry.ProFeatureCreate(model_selection(layout_), tree, options, 1, &made, nullptr),
              PRO_TK_NO_ERROR);
    entry.ProElementFree(&tree);
}

TEST_F(FeatureTrees, redefinition_puts_the_components_csys_onto_the_target) {
    // TOP's ACS0 turned and moved: SUB, put onto it, stays off the identity,
    // so that the cases after it depend on SUB's placement along their paths.
    feature(top_, 1).frame = host::frame_from_offsets(0, 0, 60, 0, 100, 0);
    struct Case {
        const char *what;
        ProMdl model;                  // the component's model
        int own_csys;
        // An owner of null means no path is passed, and the component is found in TOP.
        ProAsmcomppath to_owner;       // empty owner: no path given
        int component;
        ProMdl target_model;
        int target_csys;
        ProAsmcomppath target_path;
    };
    // The cases run in order and build on each other: the last puts BRACKET onto BOLT, whose
    // placement depends on the third and fourth cases placing SUB and BOLT.
    const Case cases[] = {
        {"bracket onto layout REF", bracket_, 2, {}, 12, layout_, 2, {top_, {11}, 1}},
        {"second bracket onto layout CS0", bracket_, 2, {}, 15, layout_, 1, {top_, {11}, 1}},
        {"sub onto the top's own csys", sub_, 3, {}, 13, top_, 1, {top_, {}, 0}},
        {"bolt in sub onto layout REF", bolt_, 4, {top_, {13}, 1}, 14, layout_, 2, {top_, {11}, 1}},
        {"bracket onto the bolt in sub", bracket_, 2, {}, 12, bolt_, 4, {top_, {13, 14}, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // With a path, the component lives in the model of the path's first component; the bolt
        // case's path {13} gives SUB.
        ProMdl owner = c.to_owner.owner ? models_.find(top_)->feature(c.to_owner.comp_id_table[0])->model : top_;
        ProSelection own = csys_selection(c.model, c.own_csys);
        ProSelection target = csys_selection(c.target_model, c.target_csys, c.target_path);
        ProAsmcomppath to_owner = c.to_owner;
        ProErrorlist errors{};
        // Preset to 3 so that a success must reset the list to 0.
        errors.error_number = 3;
        ASSERT_EQ(redefine_from(component_tree(c.model, own, target), c.to_owner.owner ? &to_owner : nullptr,
                                {PRO_FEATURE, c.component, owner}, &errors),
                  PRO_TK_NO_ERROR);
        EXPECT_EQ(errors.error_number, 0);

        // The component's full path from TOP: the path to its owner plus its own id, e.g. {13, 14}
        // for the bolt.
        std::vector<int> component_path(c.to_owner.comp_id_table, c.to_owner.comp_id_table + c.to_owner.table_num);
        component_path.push_back(c.component);
        std::vector<int> target_ids(c.target_path.comp_id_table, c.target_path.comp_id_table + c.target_path.table_num);
        // The own csys seen through the component and the target seen through its path must meet
        // in TOP.
        EXPECT_TRUE(near_matrix(in_top(c.model, c.own_csys, component_path),
                                in_top(c.target_model, c.target_csys, target_ids), 1e-9));
        const host::Feature &f = feature(owner, c.component);
        EXPECT_TRUE(f.constrained);
        EXPECT_TRUE(host::is_rigid(f.placement));
        ASSERT_TRUE(f.constraint);
        // The constraint keeps the csys names and the target's path of ids, not the selections
        // themselves.
        EXPECT_EQ(f.constraint->component_csys, feature(c.model, c.own_csys).name);
        EXPECT_EQ(f.constraint->target_owner, top_);
        EXPECT_EQ(f.constraint->target_path, target_ids);
        EXPECT_EQ(f.constraint->target_csys, feature(c.target_model, c.target_csys).name);
        // The tree given back holds the constraint type 607 but neither of the two selections.
        EXPECT_EQ(shape(tree_of({PRO_FEATURE, c.component, owner})),
                  "386[387=1000,612=t3,605[606[607=6]],611=t7]");
    }
}

// What the placement command does, at the host's level: a coordinate system
// created where the component's own one sits, and the component redefined
// onto it, leaves the component where it was.
TEST_F(FeatureTrees, a_csys_made_at_the_component_and_a_redefinition_onto_it_leave_it_in_place) {
    // Kept so that the redefinition can be checked to leave BRACKET exactly where it was.
    const Matrix before = feature(top_, 12).placement;
    // BRACKET's CS0 in LAYOUT's coordinates, as offsets from LAYOUT's CS0
    // (identity): the frame is frame_from_offsets(0, 90, 0, 5, 5, 5) * P(12) *
    // inv(P(11)); build it from offsets that the host turns into that frame.
    Matrix wanted = host::multiply(in_top(bracket_, 2, {12}), host::rigid_inverse(feature(top_, 11).placement));
    // Offsets of a frame: Ry from m[0][2] and the rest by the fixed-axis convention.
    double ry = std::asin(-wanted[0][2]);
    double rz = std::atan2(wanted[0][1], wanted[0][0]);
    double rx = std::atan2(wanted[1][2], wanted[2][2]);
    // Degrees per radian, since offsets are given in degrees.
    const double deg = 180.0 / 3.14159265358979323846;
    Offsets o{rx * deg, ry * deg, rz * deg, wanted[3][0], wanted[3][1], wanted[3][2]};
    ProFeature made{};
    ASSERT_EQ(create_from(csys_tree(csys_selection(layout_, 1), o), model_selection(layout_), &made, nullptr),
              PRO_TK_NO_ERROR);
    // Shows that the extracted offsets rebuild the wanted frame, so the target coincides with
    // BRACKET's CS0.
    EXPECT_TRUE(near_matrix(feature(layout_, made.id).frame, wanted, 1e-9));

    ProSelection own = csys_selection(bracket_, 2);
    ProSelection target = csys_selection(layout_, made.id, ProAsmcomppath{top_, {11}, 1});
    ASSERT_EQ(redefine_from(component_tree(bracket_, own, target), nullptr, {PRO_FEATURE, 12, top_}, nullptr),
              PRO_TK_NO_ERROR);
    // Putting CS0 onto a system that already sits where CS0 does must not move the component,
    // though it now counts as constrained.
    EXPECT_TRUE(near_matrix(feature(top_, 12).placement, before, 1e-9));
    EXPECT_TRUE(feature(top_, 12).constrained);
}

TEST_F(FeatureTrees, a_component_tree_that_cannot_be_read_changes_nothing) {
    struct Case {
        const char *what;
        std::function<void(ElementNode &, FeatureTrees &)> change;
        ProError error;
        ProElemId element;
    };
    // Captures nothing, so the lambdas below can copy it in.
    auto set609 = [](ElementNode &t, ProSelection s) {
        at(t, {605, 606, 609})->value = host::selection_value(s);
    };
    const Case cases[] = {
        {"a csys type", [](ElementNode &t, FeatureTrees &) { at(t, {387})->value = host::int_value(979); },
         PRO_TK_BAD_INPUTS, 387},
        {"no model", [](ElementNode &t, FeatureTrees &) { remove_at(t, {612}); }, PRO_TK_E_NOT_FOUND, 612},
        {"another model",
         [](ElementNode &t, FeatureTrees &f) { at(t, {612})->value = host::pointer_value(f.layout_); },
         PRO_TK_BAD_INPUTS, 612},
        {"no constraints", [](ElementNode &t, FeatureTrees &) { remove_at(t, {605}); }, PRO_TK_E_NOT_FOUND, 605},
        {"no constraint", [](ElementNode &t, FeatureTrees &) { remove_at(t, {605, 606}); },
         PRO_TK_E_NOT_FOUND, 606},
        {"no constraint type", [](ElementNode &t, FeatureTrees &) { remove_at(t, {605, 606, 607}); },
         PRO_TK_E_NOT_FOUND, 607},
        {"another constraint type",
         [](ElementNode &t, FeatureTrees &) { at(t, {605, 606, 607})->value = host::int_value(5); },
         PRO_TK_BAD_INPUTS, 607},
        {"no own csys", [](ElementNode &t, FeatureTrees &) { remove_at(t, {605, 606, 608}); },
         PRO_TK_E_NOT_FOUND, 608},
        {"own csys of another model",
         [](ElementNode &t, FeatureTrees &f) {
             at(t, {605, 606, 608})->value = host::selection_value(f.csys_selection(f.layout_, 1));
         },
         PRO_TK_BAD_INPUTS, 608},
        {"own csys through a path",
         [](ElementNode &t, FeatureTrees &f) {
             at(t, {605, 606, 608})->value =
                 host::selection_value(f.csys_selection(f.bracket_, 2, ProAsmcomppath{f.top_, {12}, 1}));
         },
         PRO_TK_BAD_INPUTS, 608},
        {"own selection of a feature",
         [](ElementNode &t, FeatureTrees &f) {
             at(t, {605, 606, 608})->value = host::selection_value(f.selection({PRO_FEATURE, 2, f.bracket_}));
         },
         PRO_TK_BAD_INPUTS, 608},
        {"no target", [](ElementNode &t, FeatureTrees &) { remove_at(t, {605, 606, 609}); },
         PRO_TK_E_NOT_FOUND, 609},
        {"freed target",
         [set609](ElementNode &t, FeatureTrees &f) {
             ProSelection s = f.csys_selection(f.layout_, 2, ProAsmcomppath{f.top_, {11}, 1});
             ProSelection stale = s;
             f.entry.ProSelectionFree(&s);
             // Freed just above, so its made_ slot is nulled to keep TearDown from freeing it
             // twice.
             f.made_.back() = nullptr;
             set609(t, stale);
         },
         PRO_TK_INVALID_HANDLE, 609},
        {"target seen from another assembly",
         [set609](ElementNode &t, FeatureTrees &f) {
             // The path starts at SUB rather than at TOP, the component's owner.
             set609(t, f.csys_selection(f.bolt_, 4, ProAsmcomppath{f.sub_, {14}, 1}));
         },
         PRO_TK_BAD_INPUTS, 609},
        {"target through the component itself",
         [set609](ElementNode &t, FeatureTrees &f) {
             // The target is reached through component 12, the one being redefined.
             set609(t, f.csys_selection(f.bracket_, 2, ProAsmcomppath{f.top_, {12}, 1}));
         },
         PRO_TK_BAD_INPUTS, 609},
        {"target without a path in another model",
         [set609](ElementNode &t, FeatureTrees &f) { set609(t, f.csys_selection(f.layout_, 2)); },
         PRO_TK_BAD_INPUTS, 609},
        {"target of another value type",
         [](ElementNode &t, FeatureTrees &) { at(t, {605, 606, 609})->value = host::int_value(0); },
         PRO_TK_BAD_INPUTS, 609},
        {"a placement of another value type",
         [](ElementNode &t, FeatureTrees &) { at(t, {611})->value = host::double_value(1.0); },
         PRO_TK_BAD_INPUTS, 611},
        {"another root", [](ElementNode &t, FeatureTrees &) { t.id = 387; }, PRO_TK_BAD_INPUTS, 387},
    };
    // Compared with zero tolerance after each refusal: not even a rounding change is allowed.
    const Matrix before = feature(top_, 12).placement;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built fresh each case, so each change is the only fault in the tree.
        ElementNode tree = component_tree(bracket_, csys_selection(bracket_, 2),
                                          csys_selection(layout_, 2, ProAsmcomppath{top_, {11}, 1}));
        c.change(tree, *this);
        ProErrorlist errors{};
        EXPECT_EQ(redefine_from(tree, nullptr, {PRO_FEATURE, 12, top_}, &errors), PRO_TK_GENERAL_ERROR);
        EXPECT_EQ(errors.error_number, 1);
        EXPECT_EQ(errors.error_list[0].error, c.error);
        EXPECT_EQ(errors.error_list[0].elem_id, c.element);
        const host::Feature &f = feature(top_, 12);
        EXPECT_TRUE(near_matrix(f.placement, before, 0.0));
        EXPECT_FALSE(f.constrained);
        EXPECT_FALSE(f.constraint);
    }
    // A tree without a placement element is read all the same.
    ElementNode tree = component_tree(bracket_, csys_selection(bracket_, 2),
                                      csys_selection(layout_, 2, ProAsmcomppath{top_, {11}, 1}));
    // The placement element is optional; without it the redefinition still succeeds.
    remove_at(tree, {611});
    EXPECT_EQ(redefine_from(tree, nullptr, {PRO_FEATURE, 12, top_}, nullptr), PRO_TK_NO_ERROR);
}

// Frames and placements far out, each of them finite, for the cases whose
// sums and products pass the largest double: the fixture's own are put back
// after each case.
class FarFrames : public FeatureTrees {
public:
    // Close to the largest double, about 1.8e308, so adding two of these overflows to infinity.
    static constexpr double kFar = 1e308;

    void SetUp() override {
        FeatureTrees::SetUp();
        if (HasFatalFailure()) return;
        // The fixture's values, saved after FeatureTrees::SetUp so each case can restore them with
        // put_back.
        kept_ = {feature(top_, 11).placement, feature(top_, 13).placement,
                 feature(layout_, 2).frame, feature(bracket_, 2).frame};
    }
    void put_back() {
        feature(top_, 11).placement = kept_[0];
        feature(top_, 13).placement = kept_[1];
        feature(layout_, 2).frame = kept_[2];
        feature(bracket_, 2).frame = kept_[3];
    }
    // A frame with no turn, moved x along X.
    static Matrix moved_x(double x) { return host::frame_from_offsets(0, 0, 0, x, 0, 0); }

    std::array<Matrix, 4> kept_{};
};

// A coordinate system whose frame would not be finite is bad input: the host
// adds nothing, takes no id or name, writes neither the feature record nor
// the error list. A frame as far out but finite is made.
TEST_F(FarFrames, a_csys_whose_frame_would_not_be_finite_is_bad_input_and_adds_nothing) {
    struct Case {
        const char *what;
        std::function<void(FarFrames &)> prepare;
        bool through_layout;   // REF seen through LAYOUT from TOP, TOP receives
        Offsets offsets;
        ProError status;
    };
    // Far plus far gives infinity and is refused. Far plus minus far gives 0, and far offsets from
    // a near reference stay finite, so both are made; angles are accepted at any size.
    const Case cases[] = {
        {"an offset past a far reference",
         [](FarFrames &f) { f.feature(f.layout_, 2).frame = moved_x(kFar); }, false,
         {0, 0, 0, kFar, 0, 0}, PRO_TK_BAD_INPUTS},
        {"a negative offset past a far reference",
         [](FarFrames &f) { f.feature(f.layout_, 2).frame = moved_x(-kFar); }, false,
         {0, 0, 0, -kFar, 0, 0}, PRO_TK_BAD_INPUTS},
        {"turned offsets that add up past the largest double",
         [](FarFrames &) {}, false, {0, 0, 45, 1.5e308, 1.5e308, 0}, PRO_TK_BAD_INPUTS},
        {"a far reference through a far component",
         [](FarFrames &f) {
             f.feature(f.layout_, 2).frame = moved_x(kFar);
             f.feature(f.top_, 11).placement = moved_x(kFar);
         },
         true, {0, 0, 0, 0, 0, 0}, PRO_TK_BAD_INPUTS},
        {"a far offset from a near reference", [](FarFrames &) {}, false,
         {10, 20, 30, kFar, -kFar, kFar}, PRO_TK_NO_ERROR},
        {"angles of any size", [](FarFrames &) {}, false, {kFar, -kFar, 3600030, 0, 0, 0},
         PRO_TK_NO_ERROR},
        {"a far reference through a component that brings it back",
         [](FarFrames &f) {
             f.feature(f.layout_, 2).frame = moved_x(kFar);
             f.feature(f.top_, 11).placement = moved_x(-kFar);
         },
         true, {0, 0, 0, 0, 0, 0}, PRO_TK_NO_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(*this);
        // Through LAYOUT, TOP receives the system and the reference carries the path; otherwise
        // LAYOUT receives it directly.
        ProMdl receiving = c.through_layout ? top_ : layout_;
        ProSelection reference =
            c.through_layout ? csys_selection(layout_, 2, ProAsmcomppath{top_, {11}, 1})
                             : csys_selection(layout_, 2);
        const std::size_t count = models_.find(receiving)->features().size();
        ProFeature made{7, 7, nullptr};
        ProErrorlist errors{};
        // Preset to 7 so that a refusal can be seen leaving the list untouched.
        errors.error_number = 7;
        ASSERT_EQ(create_from(csys_tree(reference, c.offsets), model_selection(receiving), &made,
                              &errors),
                  c.status);
        const host::Model &model = *models_.find(receiving);
        if (c.status == PRO_TK_NO_ERROR) {
            EXPECT_TRUE(host::is_finite(feature(receiving, made.id).frame));
            EXPECT_EQ(errors.error_number, 0);
            // The made feature is taken out again so every case starts with the same ids and
            // names.
            ASSERT_TRUE(models_.remove_last_feature(receiving));
        } else {
            EXPECT_EQ(made.id, 7);
            EXPECT_EQ(made.owner, nullptr);
            EXPECT_EQ(errors.error_number, 7);
            EXPECT_EQ(model.features().size(), count);
            // One past the largest id each model holds: TOP's 16 gives 17, LAYOUT's 2 gives 3.
            EXPECT_EQ(models_.find(receiving)->next_feature_id(), receiving == top_ ? 17 : 3);
        }
        // CS1 in every case: refusals take no name, and successes were removed again.
        EXPECT_EQ(models_.find(receiving)->next_csys_name(), "CS1");
        for (const host::Feature &f : model.features())
            EXPECT_TRUE(host::is_finite(f.frame) && host::is_finite(f.placement)) << f.id;
        // Restores the four far-set frames and placements before the next case.
        put_back();
    }
}

// A redefinition whose placement would not be finite (an inverse and a
// product: inf, or inf - inf) is bad input: the component stays where it was,
// packaged, and the error list is left as it was. As far out but finite, it
// is placed.
TEST_F(FarFrames, a_placement_that_would_not_be_finite_is_bad_input_and_changes_nothing) {
    struct Case {
        const char *what;
        std::function<void(FarFrames &)> prepare;
        bool bolt;   // BOLT in SUB onto REF; otherwise BRACKET onto REF
        ProError status;
    };
    const Case cases[] = {
        {"the component's csys far on one side, the target far on the other",
         [](FarFrames &f) {
             f.feature(f.bracket_, 2).frame = moved_x(-kFar);
             f.feature(f.layout_, 2).frame = moved_x(kFar);
         },
         false, PRO_TK_BAD_INPUTS},
        {"the target far through a far component",
         [](FarFrames &f) {
             f.feature(f.layout_, 2).frame = moved_x(kFar);
             f.feature(f.top_, 11).placement = moved_x(kFar);
         },
         false, PRO_TK_BAD_INPUTS},
        {"the component's owner far from a far target",
         [](FarFrames &f) {
             f.feature(f.layout_, 2).frame = moved_x(kFar);
             f.feature(f.top_, 11).placement = host::identity_frame();
             f.feature(f.top_, 13).placement = moved_x(-kFar);
         },
         true, PRO_TK_BAD_INPUTS},
        {"the component's owner turned and far from a far target",
         [](FarFrames &f) {
             f.feature(f.layout_, 2).frame = host::frame_from_offsets(0, 0, 0, kFar, kFar, 0);
             f.feature(f.top_, 11).placement = host::identity_frame();
             f.feature(f.top_, 13).placement = host::frame_from_offsets(0, 0, 45, -kFar, -kFar, 0);
         },
         true, PRO_TK_BAD_INPUTS},
        {"a far target", [](FarFrames &f) { f.feature(f.layout_, 2).frame = moved_x(kFar); },
         false, PRO_TK_NO_ERROR},
        {"the component's csys and the target far on the same side",
         [](FarFrames &f) {
             f.feature(f.bracket_, 2).frame = moved_x(kFar);
             f.feature(f.layout_, 2).frame = moved_x(kFar);
         },
         false, PRO_TK_NO_ERROR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(*this);
        ProMdl owner = c.bolt ? sub_ : top_;
        const int id = c.bolt ? 14 : 12;
        ProMdl model = c.bolt ? bolt_ : bracket_;
        // Each case starts from a packaged component, so a refusal can be checked for leaving it
        // unconstrained.
        feature(owner, id).constrained = false;
        feature(owner, id).constraint.reset();
        const Matrix before = feature(owner, id).placement;
        // BOLT lives in SUB, so its redefinition needs the path from TOP through component 13.
        ProAsmcomppath to_sub{top_, {13}, 1};
        ProErrorlist errors{};
        errors.error_number = 7;
        ASSERT_EQ(redefine_from(component_tree(model, csys_selection(model, c.bolt ? 4 : 2),
                                               csys_selection(layout_, 2, ProAsmcomppath{top_, {11}, 1})),
                                c.bolt ? &to_sub : nullptr, {PRO_FEATURE, id, owner}, &errors),
                  c.status);
        const host::Feature &f = feature(owner, id);
        EXPECT_TRUE(host::is_finite(f.placement));
        if (c.status == PRO_TK_NO_ERROR) {
            EXPECT_TRUE(f.constrained);
            EXPECT_EQ(errors.error_number, 0);
        } else {
            EXPECT_TRUE(near_matrix(f.placement, before, 0.0));
            EXPECT_FALSE(f.constrained);
            EXPECT_FALSE(f.constraint);
            EXPECT_EQ(errors.error_number, 7);
        }
        // Restored after successes too, so the next case sees the fixture's placement.
        feature(owner, id).placement = before;
        put_back();
    }
}

TEST_F(FeatureTrees, redefinition_refuses_what_is_not_a_component_seen_from_its_path) {
    ElementNode tree = component_tree(bracket_, csys_selection(bracket_, 2),
                                      csys_selection(layout_, 2, ProAsmcomppath{top_, {11}, 1}));
    // The path leads into LAYOUT, where no component 12 exists.
    ProAsmcomppath wrong{top_, {11}, 1};   // leads to LAYOUT, not to TOP
    ProErrorlist errors{};
    errors.error_number = 4;
    // Refused in turn: a feature that is no component, an item of csys type, no owner, a wrong
    // path, a null tree and a null feature.
    EXPECT_EQ(redefine_from(tree, nullptr, {PRO_FEATURE, 1, top_}, &errors), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(redefine_from(tree, nullptr, {PRO_CSYS, 12, top_}, &errors), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(redefine_from(tree, nullptr, {PRO_FEATURE, 12, nullptr}, &errors), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(redefine_from(tree, &wrong, {PRO_FEATURE, 12, top_}, &errors), PRO_TK_BAD_INPUTS);
    ProFeature bracket{PRO_FEATURE, 12, top_};
    EXPECT_EQ(entry.ProFeatureRedefine(nullptr, &bracket, nullptr, nullptr, 0, &errors),
              PRO_TK_BAD_INPUTS);
    EXPECT_EQ(entry.ProFeatureRedefine(nullptr, nullptr, nullptr, nullptr, 0, &errors),
              PRO_TK_BAD_INPUTS);
    // Still 4: none of these refusals wrote the error list, and BRACKET stays unconstrained.
    EXPECT_EQ(errors.error_number, 4);
    EXPECT_FALSE(feature(top_, 12).constrained);
}

}  // namespace
