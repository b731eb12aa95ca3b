// Element trees, values and element paths as the add-in reaches them: through
// the host's function table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api.h"
#include "elements.h"
#include "host.h"
#include "host_entries.h"
#include "protk_host.h"

namespace {

// Distinct bit patterns that no host call answers, to show an output unwritten.
ProElement const kNoElement = reinterpret_cast<ProElement>(std::uintptr_t{0xDEAD01});
ProValue const kNoValue = reinterpret_cast<ProValue>(std::uintptr_t{0xDEAD02});
ProElempath const kNoPath = reinterpret_cast<ProElempath>(std::uintptr_t{0xDEAD03});

// A tree in one line: id, "=" and the value ("-" without data, i5, d2.5,
// t<type> for the pointer types), children in brackets.
std::string shape(const host::ElementNode &node) {
    // Doubles go through std::to_string, which gives six decimals, so 2.5 prints as "d2.500000". A
    // node with no value record gets no '=' at all.
    std::string out = std::to_string(node.id);
    if (node.value) {
        const ProValueData &d = *node.value;
        out += '=';
        if (d.type == 0) out += '-';
        else if (d.type == PRO_VALUE_TYPE_INT) out += 'i' + std::to_string(d.v.i);
        else if (d.type == PRO_VALUE_TYPE_DOUBLE) out += 'd' + std::to_string(d.v.d);
        else out += 't' + std::to_string(d.type);
    }
    if (!node.children.empty()) {
        out += '[';
        for (std::size_t i = 0; i < node.children.size(); ++i)
            out += (i ? "," : "") + shape(node.children[i]);
        out += ']';
    }
    return out;
}

bool same_data(const ProValueData &a, const ProValueData &b) {
    // Compares the type and the raw bytes of the whole union. For pointer types this compares the
    // addresses, not the text or data they point to.
    return a.type == b.type && std::memcmp(&a.v, &b.v, sizeof a.v) == 0;
}

// Each test gets its own Host. store is declared after host so that it binds only once host has
// been built. entry is the add-in's view of the host's function table.
class ElementsApi : public ::testing::Test {
protected:
    host::Host host;
    host::ElementStore &store = host.elements();
    const HostEntries entry;


    void SetUp() override {
        // A fatal failure in SetUp stops the test body from running, so a missing entry fails
        // every test at once rather than crashing inside one.
        for (const char *name :
             {"ProElementAlloc", "ProElementFree", "ProElemtreeElementAdd",
              "ProElemtreeElementGet", "ProElementValueGet", "ProElementValueSet",
              "ProElempathAlloc", "ProElempathDataSet", "ProElempathFree", "ProValueAlloc",
              "ProValueDataGet", "ProValueDataSet", "ProValueFree"})
            ASSERT_NE(host::resolve(name), nullptr) << name << " is not offered";
    }

    // Every test gives back what it took: a handle left over is a leak of the host.
    void TearDown() override { EXPECT_EQ(host.outstanding_handles(), 0u); }

    ProElement element(ProElemId id) {
        ProElement e = nullptr;
        // EXPECT rather than ASSERT, because this helper returns a value. On failure the test goes
        // on with a null handle.
        EXPECT_EQ(entry.ProElementAlloc(id, &e), PRO_TK_NO_ERROR);
        return e;
    }

    ProValue value(ProValueData data) {
        ProValue v = nullptr;
        // The caller owns the returned value until it is handed to an element.
        EXPECT_EQ(entry.ProValueAlloc(&v), PRO_TK_NO_ERROR);
        EXPECT_EQ(entry.ProValueDataSet(v, &data), PRO_TK_NO_ERROR);
        return v;
    }

    // An element with a value, added as the last child of parent.
    ProElement child(ProElement parent, ProElemId id, const ProValueData *data = nullptr) {
        ProElement e = element(id);
        if (data) {
            // After the set, the element owns the value; later tests show it is freed along with
            // its tree.
            EXPECT_EQ(entry.ProElementValueSet(e, value(*data)), PRO_TK_NO_ERROR);
        }
        // A null path appends e as the last child of parent itself.
        EXPECT_EQ(entry.ProElemtreeElementAdd(parent, nullptr, e), PRO_TK_NO_ERROR);
        return e;
    }

    ProElempath path(std::vector<ProElemId> ids) {
        std::vector<ProElempathItem> items;
        // Only ID items are built. An empty id list gives a path of zero items, which reaches the
        // root.
        for (ProElemId id : ids) items.push_back({PRO_ELEM_PATH_ITEM_TYPE_ID, id});
        ProElempath p = nullptr;
        EXPECT_EQ(entry.ProElempathAlloc(&p), PRO_TK_NO_ERROR);
        EXPECT_EQ(entry.ProElempathDataSet(p, items.data(), int(items.size())), PRO_TK_NO_ERROR);
        return p;
    }

    std::string shape_of(ProElement e) {
        // Freed or foreign handles have no snapshot, so they print "not an element".
        auto node = store.snapshot(e);
        return node ? shape(*node) : "not an element";
    }
};

TEST_F(ElementsApi, builds_a_tree_and_reads_it_back) {
    ProValueData type = host::int_value(1000);
    ProValueData offset = host::double_value(2.5);
    ProElement root = element(386);
    ProElement kind = child(root, 387, &type);
    ProElement model = child(root, 612);
    child(model, 605, &offset);

    // Shows the nesting, the order of children and the formatting of both value types at once.
    EXPECT_EQ(shape_of(root), "386[387=i1000,612[605=d2.500000]]");

    ProElempath to_offset = path({612, 605});
    ProElement found = kNoElement;
    ASSERT_EQ(entry.ProElemtreeElementGet(root, to_offset, &found), PRO_TK_NO_ERROR);
    ProValue v = kNoValue;
    ASSERT_EQ(entry.ProElementValueGet(found, &v), PRO_TK_NO_ERROR);
    ProValueData data{};
    ASSERT_EQ(entry.ProValueDataGet(v, &data), PRO_TK_NO_ERROR);
    EXPECT_TRUE(same_data(data, offset));

    ProElempath empty = path({});
    // An empty path reaches the root itself, but a null path is refused for a get.
    ASSERT_EQ(entry.ProElemtreeElementGet(root, empty, &found), PRO_TK_NO_ERROR);
    EXPECT_EQ(found, root);
    ASSERT_EQ(entry.ProElemtreeElementGet(root, nullptr, &found), PRO_TK_BAD_INPUTS);

    // The value handle is the element's own, not a new one to free.
    ProValue own = kNoValue;
    ASSERT_EQ(entry.ProElementValueGet(kind, &own), PRO_TK_NO_ERROR);
    // Two values exist, type and offset, so the ValueGet on kind did not allocate a third.
    EXPECT_EQ(store.counts().values, 2u);

    EXPECT_EQ(entry.ProElempathFree(&to_offset), PRO_TK_NO_ERROR);
    // A successful free nulls the caller's variable.
    EXPECT_EQ(to_offset, nullptr);
    entry.ProElempathFree(&empty);
    // Freeing the root takes kind, model, found and every value with it, which is what TearDown's
    // zero count needs.
    EXPECT_EQ(entry.ProElementFree(&root), PRO_TK_NO_ERROR);
    EXPECT_EQ(root, nullptr);
}

TEST_F(ElementsApi, path_get_takes_the_first_child_with_each_id) {
    ProValueData one = host::int_value(1), two = host::int_value(2);
    ProElement root = element(386);
    // Two siblings share id 387, and only the second has child 6.
    ProElement first = child(root, 387, &one);
    ProElement second = child(root, 387, &two);
    child(first, 5);
    child(second, 6);
    child(root, 612);

    struct Case {
        std::vector<ProElemId> ids;
        ProError status;
        const char *found;  // shape of the element found
    };
    const Case cases[] = {
        {{}, PRO_TK_NO_ERROR, "386[387=i1[5],387=i2[6],612]"},
        {{387}, PRO_TK_NO_ERROR, "387=i1[5]"},
        {{387, 5}, PRO_TK_NO_ERROR, "5"},
        {{387, 6}, PRO_TK_E_NOT_FOUND, nullptr},  // 6 hangs under the second 387 only
        {{999}, PRO_TK_E_NOT_FOUND, nullptr},
        {{612, 1}, PRO_TK_E_NOT_FOUND, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        ProElempath p = path(c.ids);
        ProElement found = kNoElement;
        EXPECT_EQ(entry.ProElemtreeElementGet(root, p, &found), c.status);
        if (c.found)
            EXPECT_EQ(shape_of(found), c.found);
        else
            EXPECT_EQ(found, kNoElement);
        entry.ProElempathFree(&p);
    }

    // An item of a type the host does not walk.
    ProElempathItem by_index[] = {{2, 0}};
    ProElempath p = path({});
    // DataSet accepts an item of any type; the refusal comes only when Get walks the path, as
    // BAD_INPUTS rather than NOT_FOUND.
    ASSERT_EQ(entry.ProElempathDataSet(p, by_index, 1), PRO_TK_NO_ERROR);
    ProElement found = kNoElement;
    EXPECT_EQ(entry.ProElemtreeElementGet(root, p, &found), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(found, kNoElement);
    entry.ProElempathFree(&p);
    entry.ProElementFree(&root);
}

TEST_F(ElementsApi, add_at_a_path_appends_under_the_element_there) {
    ProElement root = element(386);
    ProElement constraints = child(root, 605);
    child(constraints, 1);
    child(root, 611);

    ProElempath to_constraints = path({605});
    ProElement added = element(2);
    ASSERT_EQ(entry.ProElemtreeElementAdd(root, to_constraints, added), PRO_TK_NO_ERROR);
    EXPECT_EQ(shape_of(root), "386[605[1,2],611]");

    ProElempath missing = path({605, 7});
    ProElement loose = element(3);
    // The missing step refuses the add and changes nothing. loose has no parent and is still the
    // caller's to free.
    EXPECT_EQ(entry.ProElemtreeElementAdd(root, missing, loose), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(shape_of(root), "386[605[1,2],611]");
    // Refused, it is still free to go elsewhere.
    EXPECT_EQ(entry.ProElemtreeElementAdd(root, nullptr, loose), PRO_TK_NO_ERROR);
    // A null path appends at the end of the root's own children.
    EXPECT_EQ(shape_of(root), "386[605[1,2],611,3]");

    entry.ProElempathFree(&to_constraints);
    entry.ProElempathFree(&missing);
    entry.ProElementFree(&root);
}

TEST_F(ElementsApi, freeing_a_root_frees_the_whole_tree_and_its_values) {
    ProValueData n = host::int_value(7);
    ProElement root = element(386);
    ProElement a = child(root, 1, &n);
    ProElement b = child(a, 2, &n);
    child(b, 3, &n);
    child(root, 4, &n);
    // Borrowed from b. It must die with the tree even though the test still holds it.
    ProValue deep_value = nullptr;
    ASSERT_EQ(entry.ProElementValueGet(b, &deep_value), PRO_TK_NO_ERROR);

    host::HandleCounts before = store.counts();
    // The five elements are root, a, b, b's child and 4. Only the root carries no value, hence
    // four values.
    EXPECT_EQ(before.elements, 5u);
    EXPECT_EQ(before.values, 4u);

    ASSERT_EQ(entry.ProElementFree(&root), PRO_TK_NO_ERROR);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(host.outstanding_handles(), 0u);

    // What was in the tree is gone for good.
    ProValue v = kNoValue;
    // A handle from a freed tree is stale, and answers INVALID_HANDLE rather than BAD_INPUTS.
    EXPECT_EQ(entry.ProElementValueGet(b, &v), PRO_TK_INVALID_HANDLE);
    EXPECT_EQ(v, kNoValue);
    ProValueData data{};
    EXPECT_EQ(entry.ProValueDataGet(deep_value, &data), PRO_TK_INVALID_HANDLE);
    // A refused free leaves the caller's variable as it was, not nulled.
    EXPECT_EQ(entry.ProElementFree(&a), PRO_TK_INVALID_HANDLE);
    EXPECT_NE(a, nullptr);
}

TEST_F(ElementsApi, freeing_a_child_detaches_it_from_its_parent) {
    ProValueData n = host::int_value(1);
    ProElement root = element(386);
    child(root, 1, &n);
    ProElement middle = child(root, 2, &n);
    ProElement below = child(middle, 3, &n);
    child(root, 4);

    ASSERT_EQ(entry.ProElementFree(&middle), PRO_TK_NO_ERROR);
    EXPECT_EQ(middle, nullptr);
    // Freeing middle removes its subtree, so elements 1 and 4 remain and keep their order.
    EXPECT_EQ(shape_of(root), "386[1=i1,4]");
    // Left are root, 1 and 4. Of the three values, only 1's survives.
    EXPECT_EQ(store.counts().elements, 3u);
    EXPECT_EQ(store.counts().values, 1u);
    EXPECT_FALSE(store.is_element(below));

    ProElempath p = path({2});
    ProElement found = kNoElement;
    EXPECT_EQ(entry.ProElemtreeElementGet(root, p, &found), PRO_TK_E_NOT_FOUND);
    entry.ProElempathFree(&p);
    entry.ProElementFree(&root);
}

TEST_F(ElementsApi, refuses_cycles_and_a_second_parent) {
    ProElement root = element(386);
    ProElement a = child(root, 1);
    ProElement b = child(a, 2);
    ProElement other = element(900);
    // Leads to b, so adding root there would hang the tree below itself.
    ProElempath to_b = path({1, 2});

    struct Case {
        const char *what;
        ProElement tree;
        ProElempath path;
        ProElement element;
    };
    const Case cases[] = {
        {"the tree under itself", root, nullptr, root},
        {"the tree below itself by path", root, to_b, root},
        {"an ancestor under its descendant", b, nullptr, root},
        {"a child under a second parent", other, nullptr, b},
        {"a child again under its own parent", a, nullptr, b},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entry.ProElemtreeElementAdd(c.tree, c.path, c.element), PRO_TK_BAD_INPUTS);
        // Every refusal must leave both trees exactly as built.
        EXPECT_EQ(shape_of(root), "386[1[2]]");
        EXPECT_EQ(shape_of(other), "900");
    }

    entry.ProElempathFree(&to_b);
    entry.ProElementFree(&other);
    entry.ProElementFree(&root);
}

TEST_F(ElementsApi, setting_a_value_frees_the_one_it_replaces) {
    ProElement e = element(1);
    ProValue old_value = value(host::int_value(1));
    ProValue new_value = value(host::int_value(2));
    ASSERT_EQ(entry.ProElementValueSet(e, old_value), PRO_TK_NO_ERROR);
    ASSERT_EQ(entry.ProElementValueSet(e, new_value), PRO_TK_NO_ERROR);

    ProValueData data{};
    // The replaced value is freed by the set itself, so its handle is stale.
    EXPECT_EQ(entry.ProValueDataGet(old_value, &data), PRO_TK_INVALID_HANDLE);
    EXPECT_EQ(store.counts().values, 1u);
    EXPECT_EQ(shape_of(e), "1=i2");

    // The same value again is kept, not freed.
    EXPECT_EQ(entry.ProElementValueSet(e, new_value), PRO_TK_NO_ERROR);
    EXPECT_EQ(entry.ProValueDataGet(new_value, &data), PRO_TK_NO_ERROR);

    // A value owned by one element is not taken by another.
    ProElement other = element(2);
    // new_value belongs to e, so other is refused and both elements stay as they were.
    EXPECT_EQ(entry.ProElementValueSet(other, new_value), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(shape_of(e), "1=i2");
    EXPECT_EQ(shape_of(other), "2");

    entry.ProElementFree(&other);
    entry.ProElementFree(&e);
}

TEST_F(ElementsApi, freeing_a_value_leaves_its_element_without_value) {
    ProElement e = element(1);
    ProValue v = value(host::int_value(1));
    ASSERT_EQ(entry.ProElementValueSet(e, v), PRO_TK_NO_ERROR);

    ASSERT_EQ(entry.ProValueFree(v), PRO_TK_NO_ERROR);
    ProValue got = kNoValue;
    // Freeing the value detaches it: the element answers NOT_FOUND and the output stays unwritten.
    EXPECT_EQ(entry.ProElementValueGet(e, &got), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(got, kNoValue);
    EXPECT_EQ(store.counts().values, 0u);

    // The element takes a new value, and freeing it then frees nothing twice.
    ASSERT_EQ(entry.ProElementValueSet(e, value(host::int_value(3))), PRO_TK_NO_ERROR);
    EXPECT_EQ(shape_of(e), "1=i3");
    // Frees e along with its new value 3; TearDown's count checks that nothing is left or freed
    // twice.
    entry.ProElementFree(&e);
}

TEST_F(ElementsApi, value_data_round_trips_for_each_type_and_refuses_others) {
    char text[] = "abc";
    ProWchar wide[] = u"ab";
    ProMatrix m = {};
    int anything = 0;
    // One record of each type, including a null wide string. Pointer types must come back with the
    // same address.
    const ProValueData records[] = {
        host::int_value(-7),          host::double_value(0.1),
        host::pointer_value(&anything), host::string_value(text),
        host::wstring_value(wide),    host::wstring_value(nullptr),
        host::selection_value(reinterpret_cast<ProSelection>(std::uintptr_t{0x51})),
        host::transform_value(m),
    };
    for (const ProValueData &r : records) {
        SCOPED_TRACE(r.type);
        ProValue v = value(r);
        ProValueData out{};
        ASSERT_EQ(entry.ProValueDataGet(v, &out), PRO_TK_NO_ERROR);
        EXPECT_TRUE(same_data(out, r));
        entry.ProValueFree(v);
    }

    ProValue fresh = nullptr;
    ASSERT_EQ(entry.ProValueAlloc(&fresh), PRO_TK_NO_ERROR);
    ProValueData out = host::int_value(99);
    // A value never given data answers NOT_FOUND and leaves out as it was.
    EXPECT_EQ(entry.ProValueDataGet(fresh, &out), PRO_TK_E_NOT_FOUND);
    EXPECT_TRUE(same_data(out, host::int_value(99)));

    ProValueData kept = host::int_value(5);
    ASSERT_EQ(entry.ProValueDataSet(fresh, &kept), PRO_TK_NO_ERROR);
    // Each of these type codes is refused, and the data set before stays in place. The union is
    // left holding int 6, so only the type makes the difference.
    for (ProValueDataType bad : {0, PRO_VALUE_TYPE_NONE, 8, -100}) {
        SCOPED_TRACE(bad);
        ProValueData d = host::int_value(6);
        d.type = bad;
        EXPECT_EQ(entry.ProValueDataSet(fresh, &d), PRO_TK_BAD_INPUTS);
        ASSERT_EQ(entry.ProValueDataGet(fresh, &out), PRO_TK_NO_ERROR);
        EXPECT_TRUE(same_data(out, kept));
    }
    entry.ProValueFree(fresh);
}

TEST_F(ElementsApi, path_data_is_copied_and_its_count_checked) {
    ProElement root = element(386);
    child(child(root, 1), 2);

    ProElempathItem items[] = {{PRO_ELEM_PATH_ITEM_TYPE_ID, 1}, {PRO_ELEM_PATH_ITEM_TYPE_ID, 2}};
    ProElempath p = path({});
    // The path is set to 1 then 2. The first three refused cases below rely on it still reaching
    // "2", so the order of cases matters.
    ASSERT_EQ(entry.ProElempathDataSet(p, items, 2), PRO_TK_NO_ERROR);
    items[1].path_item = 99;  // the host holds its own copy
    ProElement found = kNoElement;
    ASSERT_EQ(entry.ProElemtreeElementGet(root, p, &found), PRO_TK_NO_ERROR);
    EXPECT_EQ(shape_of(found), "2");

    // Items all with id 1. Root has only one element 1, with child 2, so a long path of 1s stops
    // at the second step.
    std::vector<ProElempathItem> many(host::kMaxElempathItems + 1,
                                      ProElempathItem{PRO_ELEM_PATH_ITEM_TYPE_ID, 1});
    struct Case {
        const char *what;
        const ProElempathItem *items;
        int count;
        ProError status;
        const char *reaches;  // shape of what the path reaches afterwards
    };
    const Case cases[] = {
        {"negative count", many.data(), -1, PRO_TK_BAD_INPUTS, "2"},
        {"too many items", many.data(), host::kMaxElempathItems + 1, PRO_TK_BAD_INPUTS, "2"},
        {"null items", nullptr, 1, PRO_TK_BAD_INPUTS, "2"},
        {"most items", many.data(), host::kMaxElempathItems, PRO_TK_NO_ERROR, nullptr},
        {"one item", many.data(), 1, PRO_TK_NO_ERROR, "1[2]"},
        {"null items, none counted", nullptr, 0, PRO_TK_NO_ERROR, "386[1[2]]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // DataSet takes a non-const item pointer.
        EXPECT_EQ(entry.ProElempathDataSet(p, const_cast<ProElempathItem *>(c.items), c.count),
                  c.status);
        found = kNoElement;
        if (c.reaches) {
            ASSERT_EQ(entry.ProElemtreeElementGet(root, p, &found), PRO_TK_NO_ERROR);
            EXPECT_EQ(shape_of(found), c.reaches);
        } else {
            EXPECT_EQ(entry.ProElemtreeElementGet(root, p, &found), PRO_TK_E_NOT_FOUND);
        }
    }

    ASSERT_EQ(entry.ProElempathFree(&p), PRO_TK_NO_ERROR);
    EXPECT_EQ(p, nullptr);
    entry.ProElementFree(&root);
}

// Null, stale and foreign handles, and null outputs: refused with their
// status, without a write and without changing anything.
TEST_F(ElementsApi, refuses_bad_handles_without_effect) {
    ProElement e = element(1);
    ProElement loose = element(2);
    ProValue v = value(host::int_value(1));
    ASSERT_EQ(entry.ProElementValueSet(e, v), PRO_TK_NO_ERROR);
    ProElempath p = path({});
    ProElement gone_e = element(3);
    ProValue gone_v = value(host::int_value(2));
    ProElempath gone_p = path({});
    {
        ProElement copy = gone_e;
        ProElempath path_copy = gone_p;
        // Freed through copies because a free nulls its argument. gone_e and gone_p keep the stale
        // handles for the cases below.
        entry.ProElementFree(&copy);
        entry.ProValueFree(gone_v);
        entry.ProElempathFree(&path_copy);
    }
    ProElement null_e = nullptr;
    ProElempath null_p = nullptr;
    // These casts hand one kind of handle where another is expected, to show the host checks each
    // handle's kind.
    auto as_element = [](const void *h) { return (ProElement)h; };
    auto as_value = [](const void *h) { return (ProValue)h; };
    auto as_path = [](const void *h) { return (ProElempath)h; };
    // A handle value the host never issued.
    ProElement made_up = as_element(reinterpret_cast<void *>(std::uintptr_t{0x1234}));
    ProElempathItem item = {PRO_ELEM_PATH_ITEM_TYPE_ID, 1};

    ProElement out_e;
    ProValue out_v;
    ProValueData out_d;
    // A handle variable handed in; a refused free leaves it as it was.
    ProElement var_e, var_e_in;
    ProElempath var_p, var_p_in;
    // Records the handle passed in, so that after the call the test can see whether the free
    // changed the variable.
    auto free_element = [&](ProElement h) {
        var_e = var_e_in = h;
        return entry.ProElementFree(&var_e);
    };
    auto free_path = [&](ProElempath h) {
        var_p = var_p_in = h;
        return entry.ProElempathFree(&var_p);
    };

    struct Case {
        const char *what;
        ProError status;
        std::function<ProError()> call;
    };
    const ProError invalid = PRO_TK_INVALID_HANDLE, bad = PRO_TK_BAD_INPUTS;
    // The first group uses stale, foreign or made-up handles and expects INVALID_HANDLE. The
    // second uses null handles or null outputs and expects BAD_INPUTS.
    const std::vector<Case> cases = {
        {"free a freed element", invalid, [&] { return free_element(gone_e); }},
        {"free a value as element", invalid,
         [&] { return free_element(as_element(v)); }},
        {"free a made-up element", invalid, [&] { return free_element(made_up); }},
        {"add under a freed tree", invalid,
         [&] { return entry.ProElemtreeElementAdd(gone_e, nullptr, loose); }},
        {"add a freed element", invalid,
         [&] { return entry.ProElemtreeElementAdd(e, nullptr, gone_e); }},
        {"add at a freed path", invalid,
         [&] { return entry.ProElemtreeElementAdd(e, gone_p, loose); }},
        {"add at an element as path", invalid,
         [&] { return entry.ProElemtreeElementAdd(e, as_path(loose), loose); }},
        {"get from a freed tree", invalid,
         [&] { return entry.ProElemtreeElementGet(gone_e, p, &out_e); }},
        {"get at a freed path", invalid,
         [&] { return entry.ProElemtreeElementGet(e, gone_p, &out_e); }},
        {"get from a path as tree", invalid,
         [&] { return entry.ProElemtreeElementGet(as_element(p), p, &out_e); }},
        {"value of a freed element", invalid,
         [&] { return entry.ProElementValueGet(gone_e, &out_v); }},
        {"value of a value", invalid,
         [&] { return entry.ProElementValueGet(as_element(v), &out_v); }},
        {"value of a made-up element", invalid,
         [&] { return entry.ProElementValueGet(made_up, &out_v); }},
        {"set a freed value", invalid, [&] { return entry.ProElementValueSet(e, gone_v); }},
        {"set an element as value", invalid,
         [&] { return entry.ProElementValueSet(e, as_value(loose)); }},
        {"set on a path", invalid, [&] { return entry.ProElementValueSet(as_element(p), v); }},
        {"data of a freed value", invalid, [&] { return entry.ProValueDataGet(gone_v, &out_d); }},
        {"data of an element", invalid, [&] { return entry.ProValueDataGet(as_value(e), &out_d); }},
        {"data set on a freed value", invalid,
         [&] { return entry.ProValueDataSet(gone_v, &out_d); }},
        {"free a freed value", invalid, [&] { return entry.ProValueFree(gone_v); }},
        {"free an element as value", invalid, [&] { return entry.ProValueFree(as_value(e)); }},
        {"items of a freed path", invalid,
         [&] { return entry.ProElempathDataSet(gone_p, &item, 1); }},
        {"free a freed path", invalid, [&] { return free_path(gone_p); }},
        {"free a value as path", invalid, [&] { return free_path(as_path(v)); }},

        {"alloc into null", bad, [&] { return entry.ProElementAlloc(1, nullptr); }},
        {"free through null", bad, [&] { return entry.ProElementFree(nullptr); }},
        {"free a null element", bad, [&] { return free_element(null_e); }},
        {"add under null", bad,
         [&] { return entry.ProElemtreeElementAdd(nullptr, nullptr, loose); }},
        {"add null", bad, [&] { return entry.ProElemtreeElementAdd(e, nullptr, nullptr); }},
        {"get from null", bad, [&] { return entry.ProElemtreeElementGet(nullptr, p, &out_e); }},
        {"get at null path", bad, [&] { return entry.ProElemtreeElementGet(e, nullptr, &out_e); }},
        {"get into null", bad, [&] { return entry.ProElemtreeElementGet(e, p, nullptr); }},
        {"value of null", bad, [&] { return entry.ProElementValueGet(nullptr, &out_v); }},
        {"value into null", bad, [&] { return entry.ProElementValueGet(e, nullptr); }},
        {"set on null", bad, [&] { return entry.ProElementValueSet(nullptr, v); }},
        {"set null", bad, [&] { return entry.ProElementValueSet(e, nullptr); }},
        {"value alloc into null", bad, [&] { return entry.ProValueAlloc(nullptr); }},
        {"data of null", bad, [&] { return entry.ProValueDataGet(nullptr, &out_d); }},
        {"data into null", bad, [&] { return entry.ProValueDataGet(v, nullptr); }},
        {"data set on null", bad, [&] { return entry.ProValueDataSet(nullptr, &out_d); }},
        {"data set from null", bad, [&] { return entry.ProValueDataSet(v, nullptr); }},
        {"free null value", bad, [&] { return entry.ProValueFree(nullptr); }},
        {"path alloc into null", bad, [&] { return entry.ProElempathAlloc(nullptr); }},
        {"items of null", bad, [&] { return entry.ProElempathDataSet(nullptr, &item, 1); }},
        {"free path through null", bad, [&] { return entry.ProElempathFree(nullptr); }},
        {"free a null path", bad, [&] { return free_path(null_p); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every output and handle variable is reset before each case, so a write from one case
        // cannot leak into the next.
        out_e = kNoElement;
        out_v = kNoValue;
        out_d = host::int_value(42);
        var_e = var_e_in = nullptr;
        var_p = var_p_in = nullptr;
        // Counts of all three handle kinds must be the same after the refused call.
        host::HandleCounts before = store.counts();

        EXPECT_EQ(c.call(), c.status);

        EXPECT_EQ(out_e, kNoElement);
        EXPECT_EQ(out_v, kNoValue);
        EXPECT_TRUE(same_data(out_d, host::int_value(42)));
        EXPECT_EQ(var_e, var_e_in);
        EXPECT_EQ(var_p, var_p_in);
        host::HandleCounts after = store.counts();
        EXPECT_EQ(after.elements, before.elements);
        EXPECT_EQ(after.values, before.values);
        EXPECT_EQ(after.paths, before.paths);
        EXPECT_EQ(shape_of(e), "1=i1");  // v stays with e
        EXPECT_EQ(shape_of(loose), "2");
    }

    entry.ProElempathFree(&p);
    entry.ProElementFree(&loose);
    entry.ProElementFree(&e);
}

TEST(ElementsWithoutHost, calls_answer_bad_context_and_write_nothing) {
    // No Host exists here, yet the entries are there and answer BAD_CONTEXT.
    const HostEntries entry;
    ASSERT_NE(entry.ProElementAlloc, nullptr);
    ProElement e = kNoElement;
    EXPECT_EQ(entry.ProElementAlloc(386, &e), PRO_TK_BAD_CONTEXT);
    EXPECT_EQ(e, kNoElement);
}

// A fault answers its status in place of the call, which then does nothing;
// the next call works again.
TEST_F(ElementsApi, a_faulted_call_changes_nothing) {
    ProValueData n = host::int_value(5);
    ProElement root = element(386);
    ProElement kept = child(root, 387, &n);
    ProElement loose = element(1);
    ProValue spare = value(host::int_value(8));
    ProElempath p = path({387});
    // A path different from p. If the faulted DataSet took it, p would no longer reach kept.
    ProElempathItem other[] = {{PRO_ELEM_PATH_ITEM_TYPE_ID, 612}};

    ProElement out_e;
    ProValue out_v;
    ProElempath out_p;
    ProValueData out_d;
    ProElement var_e, var_e_in;
    ProElempath var_p, var_p_in;
    auto free_element = [&](ProElement h) {
        var_e = var_e_in = h;
        return entry.ProElementFree(&var_e);
    };
    auto free_path = [&](ProElempath h) {
        var_p = var_p_in = h;
        return entry.ProElempathFree(&var_p);
    };
    ProValueData d = host::double_value(1.5);

    struct Case {
        const char *function;
        std::function<ProError()> call;
    };
    const std::vector<Case> cases = {
        {"ProElementAlloc", [&] { return entry.ProElementAlloc(1, &out_e); }},
        {"ProElementFree", [&] { return free_element(loose); }},
        {"ProElemtreeElementAdd",
         [&] { return entry.ProElemtreeElementAdd(root, nullptr, loose); }},
        {"ProElemtreeElementGet", [&] { return entry.ProElemtreeElementGet(root, p, &out_e); }},
        {"ProElementValueGet", [&] { return entry.ProElementValueGet(kept, &out_v); }},
        {"ProElementValueSet", [&] { return entry.ProElementValueSet(kept, spare); }},
        {"ProElempathAlloc", [&] { return entry.ProElempathAlloc(&out_p); }},
        {"ProElempathDataSet", [&] { return entry.ProElempathDataSet(p, other, 1); }},
        {"ProElempathFree", [&] { return free_path(p); }},
        {"ProValueAlloc", [&] { return entry.ProValueAlloc(&out_v); }},
        {"ProValueDataGet", [&] { return entry.ProValueDataGet(spare, &out_d); }},
        {"ProValueDataSet", [&] { return entry.ProValueDataSet(spare, &d); }},
        {"ProValueFree", [&] { return entry.ProValueFree(spare); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        out_e = kNoElement;
        out_v = kNoValue;
        out_p = kNoPath;
        out_d = host::int_value(42);
        var_e = var_e_in = nullptr;
        var_p = var_p_in = nullptr;
        host::HandleCounts before = store.counts();
        // Arms one fault for the next call of this function only.
        host.faults().fail(c.function, 1, PRO_TK_GENERAL_ERROR);

        EXPECT_EQ(c.call(), PRO_TK_GENERAL_ERROR);

        EXPECT_EQ(out_e, kNoElement);
        EXPECT_EQ(out_v, kNoValue);
        EXPECT_EQ(out_p, kNoPath);
        EXPECT_TRUE(same_data(out_d, host::int_value(42)));
        EXPECT_EQ(var_e, var_e_in);
        EXPECT_EQ(var_p, var_p_in);
        host::HandleCounts after = store.counts();
        EXPECT_EQ(after.elements, before.elements);
        EXPECT_EQ(after.values, before.values);
        EXPECT_EQ(after.paths, before.paths);
        EXPECT_EQ(shape_of(root), "386[387=i5]");
        EXPECT_EQ(shape_of(loose), "1");
        ProValueData spare_data{};
        // Reads through the store directly. These checks add no log records, which the back-of-log
        // checks below rely on.
        ASSERT_EQ(store.value_data_get(spare, &spare_data), PRO_TK_NO_ERROR);
        EXPECT_TRUE(same_data(spare_data, host::int_value(8)));
        ProElement at_path = nullptr;
        EXPECT_EQ(store.tree_element_get(root, p, &at_path), PRO_TK_NO_ERROR);
        EXPECT_EQ(at_path, kept);
        ASSERT_FALSE(host.log().records().empty());
        // A faulted call is still logged under its own name, with the status it answered.
        EXPECT_EQ(host.log().records().back().function, c.function);
        EXPECT_EQ(host.log().records().back().faulted, PRO_TK_GENERAL_ERROR);
    }

    // The fault was for one call: the next one does its work.
    host.faults().fail("ProValueDataSet", 1, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(entry.ProValueDataSet(spare, &d), PRO_TK_GENERAL_ERROR);
    // The armed fault was used up by the call before, so this one does its work.
    EXPECT_EQ(entry.ProValueDataSet(spare, &d), PRO_TK_NO_ERROR);
    ASSERT_EQ(entry.ProValueDataGet(spare, &out_d), PRO_TK_NO_ERROR);
    EXPECT_TRUE(same_data(out_d, d));

    entry.ProValueFree(spare);
    entry.ProElempathFree(&p);
    entry.ProElementFree(&loose);
    entry.ProElementFree(&root);
}

TEST_F(ElementsApi, call_log_records_each_call_with_its_arguments) {
    // Cleared so that the fixture's setup and helpers leave no records ahead of these calls.
    host.log().clear();
    ProElement root = nullptr, e = nullptr;
    ProValue v = nullptr;
    ProElempath p = nullptr;
    // The second item has a type other than ID and is logged as "2:0", next to the plain id.
    ProElempathItem items[] = {{PRO_ELEM_PATH_ITEM_TYPE_ID, 387}, {2, 0}};
    ProValueData d = host::int_value(-3);

    entry.ProElementAlloc(386, &root);
    entry.ProElementAlloc(387, &e);
    entry.ProElemtreeElementAdd(root, nullptr, e);
    entry.ProValueAlloc(&v);
    entry.ProValueDataSet(v, &d);
    entry.ProElementValueSet(e, v);
    entry.ProElempathAlloc(&p);
    entry.ProElempathDataSet(p, items, 2);
    ProElement found = nullptr;
    entry.ProElemtreeElementGet(root, p, &found);
    ProElement freed_root = root;
    entry.ProElementFree(&root);
    // Asked of the freed root, this is logged with the handle marked stale.
    entry.ProElementValueGet(freed_root, &v);
    entry.ProElempathFree(&p);

    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"ProElementAlloc", {"386", "out"}},
        {"ProElementAlloc", {"387", "out"}},
        {"ProElemtreeElementAdd", {"elem#1", "null", "elem#2"}},
        {"ProValueAlloc", {"out"}},
        {"ProValueDataSet", {"value#1", "int -3"}},
        {"ProElementValueSet", {"elem#2", "value#1"}},
        {"ProElempathAlloc", {"out"}},
        {"ProElempathDataSet", {"path#1", "2", "387/2:0"}},
        {"ProElemtreeElementGet", {"elem#1", "path#1", "out"}},
        {"ProElementFree", {"elem#1"}},
        {"ProElementValueGet", {"elem#1 (stale)", "out"}},
        {"ProElempathFree", {"path#1"}},
    };
    const auto &records = host.log().records();
    // Failing calls are logged too, such as the Get through the type-2 item and the stale
    // ValueGet.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].function, expected[i].first);
        EXPECT_EQ(records[i].args, expected[i].second);
        // No fault was armed, so no record may be marked as faulted.
        EXPECT_FALSE(records[i].faulted);
    }
}

}  // namespace
