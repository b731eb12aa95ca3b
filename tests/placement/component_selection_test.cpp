// Picking a component placed directly in the top assembly, and the diagnostic
// that shows a picked component's transform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api.h"
#include "component_selection.h"
#include "placement_fixture.h"
#include "protk_host.h"

namespace {

// The road models are rebuilt for every test. road_ supplies the models used to build paths and to
// check the picked item's owner.
class ComponentSelection : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        road_ = build_road();
    }
    Road road_{};
};

// The filter looks at the depth of the candidate's path alone.
TEST_F(ComponentSelection, the_filter_admits_the_first_level_only) {
    // Each case builds a real selection from a component path of the given ids and the picked
    // model. A path of depth 1 passes, while depth 2 and depth 0 (the top assembly itself) give
    // PRO_TK_CONTINUE.
    const struct {
        const char *what;
        std::vector<int> ids;
        ProMdl picked;
        ProError expected;
    } cases[] = {
        {"a part in the top assembly", {kBracketId}, road_.bracket, PRO_TK_NO_ERROR},
        {"a sub-assembly in the top assembly", {kSubId}, road_.sub, PRO_TK_NO_ERROR},
        {"a part inside a sub-assembly", {kSubId, kBoltId}, road_.bolt, PRO_TK_CONTINUE},
        {"the top assembly itself", {}, road_.top, PRO_TK_CONTINUE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ProIdTable ids = {-1};
        // Only the first c.ids.size() entries count, since that number is what ProAsmcomppathInit
        // is given.
        for (std::size_t i = 0; i < c.ids.size(); i++) ids[i] = c.ids[i];
        ProAsmcomppath path;
        ASSERT_EQ(ProAsmcomppathInit(road_.top, ids, int(c.ids.size()), &path), PRO_TK_NO_ERROR);
        ProModelitem model_item;
        ASSERT_EQ(ProMdlToModelitem(c.picked, &model_item), PRO_TK_NO_ERROR);
        ProSelection selection = nullptr;
        ASSERT_EQ(ProSelectionAlloc(&path, &model_item, &selection), PRO_TK_NO_ERROR);
        EXPECT_EQ(top_level_component_filter(selection), c.expected);
        ProSelectionFree(&selection);
    }
}

TEST_F(ComponentSelection, a_selection_without_a_path_is_refused) {
    // Once the path query fails, the filter refuses the selection, even a null one, with
    // PRO_TK_CONTINUE.
    faults().fail("ProSelectionAsmcomppathGet", 1, PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(top_level_component_filter(nullptr), PRO_TK_CONTINUE);
}

TEST_F(ComponentSelection, picks_give_the_component_feature_in_the_top_assembly) {
    const struct {
        const char *what;
        std::vector<std::string_view> events;
        int id;
    } cases[] = {
        {"a part", {"select BRACKET"}, kBracketId},
        {"a sub-assembly", {"select SUB"}, kSubId},
        {"a refused part inside the sub-assembly, then a part", {"select SUB/BOLT",
                                                                 "select BRACKET"}, kBracketId},
        {"a refused top assembly, then a sub-assembly", {"select TOP", "select sub"}, kSubId},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Picks are queued as events. A refused pick is skipped and the host asks again, so the
        // item ends as the top-assembly feature of the first accepted pick.
        for (std::string_view e : c.events) host_.queue({e});
        ProModelitem item{0, 0, nullptr};
        ASSERT_EQ(select_top_level_component(&item), PRO_TK_NO_ERROR);
        EXPECT_EQ(item.type, PRO_FEATURE);
        EXPECT_EQ(item.id, c.id);
        EXPECT_EQ(item.owner, road_.top);
        EXPECT_FALSE(host_.session_error());
    }
    // The host was handed the option, one pick at most and the filter.
    ASSERT_FALSE(log().calls("ProSelect").empty());
    EXPECT_EQ(log().calls("ProSelect")[0][0], "\"prt_or_asm\"");
    EXPECT_EQ(log().calls("ProSelect")[0][1], "1");
}

// A cancel gives PRO_TK_USER_ABORT. When the second path query fails (the filter made the first),
// the result is PRO_TK_GENERAL_ERROR, not the host's status. In both cases the prefilled item
// keeps its values.
TEST_F(ComponentSelection, a_cancelled_or_failed_selection_leaves_the_item_as_it_was) {
    const ProModelitem prefilled{PRO_FEATURE, 99, road_.bracket};

    host_.queue({"cancel"});
    ProModelitem item = prefilled;
    EXPECT_EQ(select_top_level_component(&item), PRO_TK_USER_ABORT);
    EXPECT_EQ(item.id, 99);
    EXPECT_EQ(item.owner, road_.bracket);

    // The pick's path cannot be had after the filter took it.
    host_.queue({"select BRACKET"});
    faults().fail("ProSelectionAsmcomppathGet", 2, PRO_TK_BAD_CONTEXT);
    item = prefilled;
    EXPECT_EQ(select_top_level_component(&item), PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(item.id, 99);
    EXPECT_EQ(item.type, PRO_FEATURE);
}

TEST_F(ComponentSelection, the_diagnostic_shows_the_transform_row_by_row) {
    // The bracket is given the translation (10, 20, 30). The diagnostic prints the prompt and then
    // the four rows, tab-separated with six decimals, and writes the last row's translation into
    // x, y, z.
    models().find(road_.top)->feature(kBracketId)->placement =
        host::frame_from_offsets(0, 0, 0, 10, 20, 30);
    host_.queue({"select BRACKET"});
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(show_selected_component_transform(&x, &y, &z), PRO_TK_NO_ERROR);
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "Select packaged assembly component.",
                           "1.000000\t0.000000\t0.000000\t0.000000\n",
                           "0.000000\t1.000000\t0.000000\t0.000000\n",
                           "0.000000\t0.000000\t1.000000\t0.000000\n",
                           "10.000000\t20.000000\t30.000000\t1.000000\n"}));
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 20.0);
    EXPECT_EQ(z, 30.0);
}

TEST_F(ComponentSelection, the_diagnostic_after_no_pick_shows_only_its_prompt) {
    // After a cancel the diagnostic still returns PRO_TK_NO_ERROR and leaves x, y, z untouched.
    host_.queue({"cancel"});
    double x = 1, y = 2, z = 3;
    EXPECT_EQ(show_selected_component_transform(&x, &y, &z), PRO_TK_NO_ERROR);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Select packaged assembly component."}));
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(z, 3.0);
}

TEST_F(ComponentSelection, the_diagnostic_without_path_or_transform_answers_minus_one) {
    for (const char *function : {"ProSelectionAsmcomppathGet", "ProAsmcomppathTrfGet"}) {
        SCOPED_TRACE(function);
        // This loop does not call start_case(), so faults and messages are cleared by hand. Either
        // failure returns the general error after only the prompt and leaves x as it was.
        faults().clear();
        host_.messages().clear();
        host_.queue({"select BRACKET"});
        faults().fail(function, 1, PRO_TK_GENERAL_ERROR);
        double x = 1, y = 2, z = 3;
        EXPECT_EQ(show_selected_component_transform(&x, &y, &z), PRO_TK_GENERAL_ERROR);
        EXPECT_EQ(shown().size(), 1u);
        EXPECT_EQ(x, 1.0);
    }
}

// A row that does not fit the line is cut to it.
TEST_F(ComponentSelection, the_diagnostic_cuts_a_row_too_long_for_its_line) {
    // Entries of 1e30 print with 31 integer digits, so the last row overflows its line. The shown
    // text is 83 bytes, while x still receives the full value.
    models().find(road_.top)->feature(kBracketId)->placement =
        host::frame_from_offsets(0, 0, 0, 1e30, -1e30, 1e30);
    host_.queue({"select BRACKET"});
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(show_selected_component_transform(&x, &y, &z), PRO_TK_NO_ERROR);
    ASSERT_EQ(shown_euc().size(), 5u);
    EXPECT_EQ(shown_euc()[4].size(), 83u);
    EXPECT_EQ(x, 1e30);
}

// A host that reports success with an empty list: the add-in is started with
// a host whose ProSelect answers 0 and no entries after a pick.
ProHostProSelectFn real_select = nullptr;

// Forwards every argument to the host's real ProSelect, then sets the count to zero, so that a
// pick reports success with no entries.
ProError select_giving_no_entries(const char *option, int max_count, ProSelection *initial,
                                  ProSelFunctions *functions, void *environment,
                                  void *app_actions, ProSelection **selections, int *count) {
    ProError status = real_select(option, max_count, initial, functions, environment,
                                  app_actions, selections, count);
    if (count) *count = 0;
    return status;
}

// The resolver handed to load_addin. It first stores the real ProSelect in real_select and returns
// the wrapper in its place; every other name goes straight to host::resolve.
void *resolve_with_empty_selection(const char *name) {
    if (std::string(name) == "ProSelect") {
        real_select = reinterpret_cast<ProHostProSelectFn>(host::resolve(name));
        return reinterpret_cast<void *>(&select_giving_no_entries);
    }
    return host::resolve(name);
}

// With the wrapped ProSelect, the selection must fail without reading an entry and keep item id
// 99. The diagnostic instead returns success, shows only its prompt, and leaves x untouched.
TEST_F(ComponentSelection, an_empty_selection_reads_no_entry_and_fails) {
    std::string error;
    ASSERT_EQ(
        host_.load_addin(linked_addin(), DEMO_ADDIN_DIR, &resolve_with_empty_selection, &error),
        PRO_TK_NO_ERROR)
        << error;

    host_.queue({"select BRACKET"});
    ProModelitem item{PRO_FEATURE, 99, nullptr};
    EXPECT_NE(select_top_level_component(&item), PRO_TK_NO_ERROR);
    EXPECT_EQ(item.id, 99);

    host_.queue({"select BRACKET"});
    double x = 1, y = 2, z = 3;
    EXPECT_EQ(show_selected_component_transform(&x, &y, &z), PRO_TK_NO_ERROR);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(shown().size(), 1u);
}

}  // namespace
