// Redefining a packaged component onto a coordinate system of the layout
// part: the search for the layout part, the component's own coordinate
// system by its model type, the messages and the failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "component_redefinition.h"
#include "encoding.h"
#include "placement_fixture.h"
#include "settings.h"
#include "settings_reset.h"

namespace {

using host::Matrix;

// These are the exact texts that shown() is compared against. The success and failure texts carry
// the target name CS1, so a call with another name expects its own text, as the CS9 case does.
// kNoLayout ends in a newline and the other two do not.
const char kSuccessCs1[] = "パッケージ構成部品を座標CS1へ配置成功しました.";
const char kFailureCs1[] = "パッケージ構成部品を座標CS1へ配置失敗しました.";
const char kNoLayout[] = "TOPアセンブリにLAYOUT.prtが見つかりません（抑制されているかも）.\n";

// Each test gets a freshly built road with CS1 added to the layout part at cs1_. Tests that loop
// over cases call start_case() and then SetUpModels() so that every case starts from the same
// models.
class Redefinition : public PlacementTest {
public:
    // The road's model with CS1 in the layout part at `cs1`.
    void SetUp() override {
        PlacementTest::SetUp();
        SetUpModels();
    }
    // Kept apart from SetUp so that case loops can rebuild the models after start_case(). road_ is
    // replaced as a whole, so handles taken from an earlier road_ no longer describe the current
    // models.
    void SetUpModels() {
        road_ = build_road();
        add_csys(road_.layout, "CS1", cs1_);
    }

    // Turns component `id` of the top assembly into a model item and runs the code under test with
    // the top assembly as the owner. The target name defaults to CS1.
    ProError place(int id, const char16_t *csys = u"CS1") {
        ProModelitem item = component_item(road_.top, id);
        return place_component_on_csys(road_.top, &item, csys);
    }

    const host::Feature *component(int id) { return feature_of(road_.top, id); }

    Road road_{};
    // A frame built from the offsets (5, -10, 15, 1, 2, 3). After a successful redefinition the
    // bracket's placement must match this frame within 1e-12.
    Matrix cs1_ = host::frame_from_offsets(5, -10, 15, 1, 2, 3);
};

TEST_F(Redefinition, puts_the_components_csys_onto_the_new_one) {
    ASSERT_EQ(place(kBracketId), PRO_TK_NO_ERROR);
    EXPECT_EQ(shown(), (std::vector<std::string>{kSuccessCs1}));
    const host::Feature *bracket = component(kBracketId);
    EXPECT_TRUE(bracket->constrained);
    ASSERT_TRUE(bracket->constraint);
    // With the settings as reset, the component side of the constraint is CS0. The target is
    // reached through a path holding only the layout part's component id.
    EXPECT_EQ(bracket->constraint->component_csys, "CS0");
    EXPECT_EQ(bracket->constraint->target_owner, road_.top);
    EXPECT_EQ(bracket->constraint->target_path, (std::vector<int>{kLayoutId}));
    EXPECT_EQ(bracket->constraint->target_csys, "CS1");
    EXPECT_LT(max_entry_difference(bracket->placement, cs1_), 1e-12);
    // The tree and both selections are freed.
    EXPECT_EQ(log().count("ProFeatureRedefine"), 1u);
    EXPECT_EQ(log().count("ProElementFree"), 1u);
    EXPECT_EQ(log().count("ProSelectionFree"), 2u);
}

// The tree as the template gives it, with this call's model and selections.
TEST_F(Redefinition, the_tree_holds_the_templates_rows_in_order) {
    ASSERT_EQ(place(kBracketId), PRO_TK_NO_ERROR);
    std::vector<std::string> rows;
    // Each ProElementAlloc record opens a row named by its first argument. A later ProValueDataSet
    // appends its second argument to the latest row, so elements without a value (386, 605, 606)
    // appear as a bare id. This relies on an alloc being logged before any value is set.
    for (const host::CallRecord &r : log().records()) {
        if (r.function == "ProElementAlloc") rows.push_back(r.args[0]);
        if (r.function == "ProValueDataSet") rows.back() += " " + r.args[1];
    }
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "386", "387 int 1000", "612 pointer BRACKET", "605", "606", "607 int 6",
                        "608 selection selection#1 (item type 25 id 2 of BRACKET, no path)",
                        "609 selection selection#2 (item type 25 id 2 of LAYOUT, path TOP/11)",
                        "611 transform null"}));
    // Besides the log, the shared template itself is left holding this call's bracket model in row
    // 2 and a null transform in row 8.
    EXPECT_EQ(component_redefine_template[2].value_data.v.p, static_cast<void *>(road_.bracket));
    EXPECT_EQ(component_redefine_template[8].value_data.v.t, nullptr);
}

TEST_F(Redefinition, the_components_csys_is_named_by_its_model_type) {
    // There are separate name settings for a sub-assembly's and a part's coordinate system. Each
    // case checks that the one matching the picked model's type is the one used. SUBCS in the
    // sub-assembly is given a non-identity frame.
    set_name_field(subassembly_csys_name, "SUBCS");
    set_name_field(part_csys_name, "PARTCS");
    add_csys(road_.sub, "SUBCS", host::frame_from_offsets(0, 0, 0, 0, 0, 4));
    add_csys(road_.bracket, "PARTCS");
    const struct {
        const char *what;
        int id;
        const char *csys;
    } cases[] = {{"a sub-assembly", kSubId, "SUBCS"}, {"a part", kBracketId, "PARTCS"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(place(c.id), PRO_TK_NO_ERROR);
        ASSERT_TRUE(component(c.id)->constraint);
        EXPECT_EQ(component(c.id)->constraint->component_csys, c.csys);
    }
    // A model whose type the host cannot give is taken for a part.
    faults().fail("ProMdlTypeGet", 1, PRO_TK_GENERAL_ERROR);
    // The sub-assembly now also holds PARTCS. When the first ProMdlTypeGet fails, its redefinition
    // therefore succeeds with the part setting's name instead of SUBCS.
    add_csys(road_.sub, "PARTCS");
    ASSERT_EQ(place(kSubId), PRO_TK_NO_ERROR);
    EXPECT_EQ(component(kSubId)->constraint->component_csys, "PARTCS");
}

// Where the layout part is not an active component of the top assembly.
TEST_F(Redefinition, a_layout_part_not_in_the_top_assembly_is_not_found) {
    // Each prepare hook changes the models after SetUpModels(). Every case must give the general
    // error and both messages, allocate no selection, and leave template row 6 unchanged.
    const struct {
        const char *what;
        void (*prepare)(Redefinition &);
    } cases[] = {
        {"suppressed",
         [](Redefinition &t) {
             t.models().find(t.road_.top)->feature(kLayoutId)->status = PRO_FEAT_SUPPRESSED;
         }},
        {"of another status",
         [](Redefinition &t) { t.models().find(t.road_.top)->feature(kLayoutId)->status = 7; }},
        {"only inside a sub-assembly",
         [](Redefinition &t) {
             // Rebuilds the models so that LAYOUT sits only inside SUB. The top assembly then
             // holds SUB at kSubId and the unconstrained BRACKET, so a search of the top
             // assembly's own components finds no LAYOUT.
             t.models().clear();
             ProMdl layout = t.model_with_csys("LAYOUT", PRO_MDL_PART, {"CS0", "CS1"});
             ProMdl bracket = t.model_with_csys("BRACKET", PRO_MDL_PART);
             ProMdl sub = t.models().add("SUB", PRO_MDL_ASSEMBLY);
             t.add_component(sub, 1, layout, host::identity_frame(), true);
             t.road_.top = t.models().add("TOP", PRO_MDL_ASSEMBLY);
             t.add_component(t.road_.top, kSubId, sub, host::identity_frame(), true);
             t.add_component(t.road_.top, kBracketId, bracket, host::identity_frame(), false);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_case();
        SetUpModels();
        c.prepare(*this);
        // Row 6 is copied before the call. Comparing its value afterwards shows that a failed
        // search writes nothing into that row of the template.
        const ElemTemplateRow before = component_redefine_template[6];
        EXPECT_EQ(place(kBracketId), PRO_TK_GENERAL_ERROR);
        EXPECT_EQ(shown(), (std::vector<std::string>{kNoLayout, kFailureCs1}));
        EXPECT_EQ(log().count("ProSelectionAlloc"), 0u);
        EXPECT_EQ(component_redefine_template[6].value_data.v.r, before.value_data.v.r);
        EXPECT_FALSE(component(kBracketId)->constrained);
    }
}

// A component visit that the host ends with "found" on its own found no
// layout part.
TEST_F(Redefinition, a_visit_the_host_ends_as_found_finds_no_layout_part) {
    // The first ProSolidFeatVisit returns PRO_TK_E_FOUND by itself, with no visit having matched.
    // The code must still report the layout part as missing, and no csys visit may follow.
    faults().fail("ProSolidFeatVisit", 1, PRO_TK_E_FOUND);
    EXPECT_EQ(place(kBracketId), PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(shown(), (std::vector<std::string>{kNoLayout, kFailureCs1}));
    EXPECT_EQ(log().count("ProSolidCsysVisit"), 0u);
    EXPECT_FALSE(component(kBracketId)->constrained);
}

// The name "Layout" matches despite its case. Components 21 (shifted 7 along X) and 22 share that
// model. The target path being {21} and placement[3][0] being 7 show that the first component in
// visit order wins and that its transform carries into the bracket's placement.
TEST_F(Redefinition, the_layout_part_is_found_whatever_its_case_and_the_first_match_wins) {
    models().clear();
    ProMdl layout = model_with_csys("Layout", PRO_MDL_PART, {"CS0", "CS1"});
    ProMdl bracket = model_with_csys("BRACKET", PRO_MDL_PART);
    road_.top = models().add("TOP", PRO_MDL_ASSEMBLY);
    add_component(road_.top, 20, bracket, host::identity_frame(), true);
    add_component(road_.top, 21, layout, host::frame_from_offsets(0, 0, 0, 7, 0, 0), true);
    add_component(road_.top, 22, layout, host::identity_frame(), true);
    add_component(road_.top, kBracketId, bracket, host::identity_frame(), false);
    ASSERT_EQ(place(kBracketId), PRO_TK_NO_ERROR);
    EXPECT_EQ(component(kBracketId)->constraint->target_path, (std::vector<int>{21}));
    EXPECT_EQ(component(kBracketId)->placement[3][0], 7.0);
}

// The match is made on the name alone: an assembly named LAYOUT that holds CS0 and CS1 is accepted
// as the target, at component 30.
TEST_F(Redefinition, a_sub_assembly_of_the_layout_parts_name_is_taken_for_it) {
    models().clear();
    ProMdl impostor = model_with_csys("LAYOUT", PRO_MDL_ASSEMBLY, {"CS0", "CS1"});
    ProMdl bracket = model_with_csys("BRACKET", PRO_MDL_PART);
    road_.top = models().add("TOP", PRO_MDL_ASSEMBLY);
    add_component(road_.top, 30, impostor, host::identity_frame(), true);
    add_component(road_.top, kBracketId, bracket, host::identity_frame(), false);
    ASSERT_EQ(place(kBracketId), PRO_TK_NO_ERROR);
    EXPECT_EQ(component(kBracketId)->constraint->target_path, (std::vector<int>{30}));
}

// Both cases return PRO_TK_E_NOT_FOUND. A message naming what is missing is shown first, then the
// failure text for the requested name. No selection is allocated and the bracket stays
// unconstrained.
TEST_F(Redefinition, a_missing_csys_says_which_and_then_fails) {
    const struct {
        const char *what;
        const char16_t *new_name;
        bool drop_component_csys;
        std::vector<std::string> messages;
    } cases[] = {
        {"no new csys in the layout part", u"CS9", false,
         {"LAYOUT.prtに新座標系が見つかりません.\n", "パッケージ構成部品を座標CS9へ配置失敗しました."}},
        {"the component lacks its csys", u"CS1", true,
         {"選択した構成部品にCS0が見つかりません.\n", kFailureCs1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_case();
        SetUpModels();
        // Rebuilds the road so that the bracket has only CSX and lacks CS0, while the layout part
        // still has CS1.
        if (c.drop_component_csys) {
            models().clear();
            road_.layout = model_with_csys("LAYOUT", PRO_MDL_PART, {"CS0", "CS1"});
            road_.bracket = model_with_csys("BRACKET", PRO_MDL_PART, {"CSX"});
            road_.top = models().add("TOP", PRO_MDL_ASSEMBLY);
            add_component(road_.top, kLayoutId, road_.layout, host::identity_frame(), true);
            add_component(road_.top, kBracketId, road_.bracket, host::identity_frame(), false);
        }
        EXPECT_EQ(place(kBracketId, c.new_name), PRO_TK_E_NOT_FOUND);
        EXPECT_EQ(shown(), c.messages);
        EXPECT_EQ(log().count("ProSelectionAlloc"), 0u);
        EXPECT_FALSE(component(kBracketId)->constrained);
    }
}

// The component's csys named in a Japanese setting is shown as the setting
// holds it.
TEST_F(Redefinition, the_missing_csys_is_named_as_the_setting_holds_it) {
    // The part csys setting is filled with an EUC-encoded name that the bracket lacks. The
    // not-found message must carry that same name, and the call returns PRO_TK_E_NOT_FOUND.
    set_name_field(part_csys_name, host::euc_from_utf8("部品座標系"));
    EXPECT_EQ(place(kBracketId), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(shown(), (std::vector<std::string>{"選択した構成部品に部品座標系が見つかりません.\n",
                                                 kFailureCs1}));
}

// A host failure after the layout part was found: the failure message only,
// the host's status, nothing constrained and nothing left.
TEST_F(Redefinition, a_failing_host_step_shows_only_the_failure) {
    // Each function fails on its nth call with PRO_TK_BAD_CONTEXT, and the code must return that
    // status unchanged. Because no handle may stay outstanding, every selection and element
    // allocated before the failure must be freed on that path. This includes ProSelectionAlloc
    // failing on its second call, after the first selection exists, and ProElementAlloc failing on
    // its fourth call, partway through the tree.
    const struct {
        const char *function;
        int nth;
    } cases[] = {{"ProFeatureRedefine", 1}, {"ProSelectionAlloc", 1}, {"ProSelectionAlloc", 2},
                 {"ProElementAlloc", 4},    {"ProAsmcomppathInit", 1}, {"ProAsmcompMdlGet", 1},
                 {"ProAsmcompMdlGet", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.function) + " call " + std::to_string(c.nth));
        start_case();
        SetUpModels();
        faults().fail(c.function, c.nth, PRO_TK_BAD_CONTEXT);
        EXPECT_EQ(place(kBracketId), PRO_TK_BAD_CONTEXT);
        EXPECT_EQ(shown(), (std::vector<std::string>{kFailureCs1}));
        EXPECT_FALSE(component(kBracketId)->constrained);
        EXPECT_EQ(host_.outstanding_handles(), 0u);
    }
}

// A component of the top assembly whose model or name cannot be had is
// passed over; one whose status cannot be had is no active one.
TEST_F(Redefinition, components_the_host_cannot_describe_are_passed_over) {
    // Both faults end in the general error, followed by the not-found and failure messages, the
    // same as when the layout part is absent.
    for (const char *function : {"ProMdlNameGet", "ProFeatureStatusGet"}) {
        SCOPED_TRACE(function);
        start_case();
        SetUpModels();
        faults().fail(function, 1, PRO_TK_GENERAL_ERROR);   // the layout part's
        EXPECT_EQ(place(kBracketId), PRO_TK_GENERAL_ERROR);
        EXPECT_EQ(shown(), (std::vector<std::string>{kNoLayout, kFailureCs1}));
    }
}

// Calls active_component_filter directly. The bracket component passes with PRO_TK_NO_ERROR, while
// the csys feature 40 and the suppressed component 41 give PRO_TK_CONTINUE. A failing
// ProFeatureTypeGet is handed back as its own status.
TEST_F(Redefinition, the_filter_admits_active_components_only) {
    ProMdl part = models().add("PLATE", PRO_MDL_PART);
    add_feature(road_.top, 40, PRO_FEAT_CSYS, "CSX");
    add_component(road_.top, 41, part, host::identity_frame(), false, PRO_FEAT_SUPPRESSED);
    const struct {
        int id;
        ProError expected;
    } cases[] = {{kBracketId, PRO_TK_NO_ERROR}, {40, PRO_TK_CONTINUE}, {41, PRO_TK_CONTINUE}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ProFeature feature = component_item(road_.top, c.id);
        EXPECT_EQ(active_component_filter(&feature, nullptr), c.expected);
    }
    faults().fail("ProFeatureTypeGet", 1, PRO_TK_BAD_CONTEXT);
    ProFeature feature = component_item(road_.top, kBracketId);
    EXPECT_EQ(active_component_filter(&feature, nullptr), PRO_TK_BAD_CONTEXT);
}

// A name whose narrow form is longer than 31 bytes is cut at a whole
// character in the message.
TEST_F(Redefinition, a_long_new_csys_name_is_cut_at_a_whole_character) {
    // Thirty-one three-byte UTF-8 characters. The expected message keeps the first 45 bytes, which
    // is 15 whole characters.
    std::string name;
    for (int i = 0; i < 31; i++) name += "漢";
    add_csys(road_.layout, name);
    const std::u16string wide = host::utf16_from_utf8(name);
    ProModelitem item = component_item(road_.top, kBracketId);
    ASSERT_EQ(place_component_on_csys(road_.top, &item, wide.c_str()), PRO_TK_NO_ERROR);
    EXPECT_EQ(shown(), (std::vector<std::string>{"パッケージ構成部品を座標" + name.substr(0, 45) +
                                                 "へ配置成功しました."}));
}

}  // namespace
