// The constraint placement command as a user runs it from the "demo" menu,
// and the test of truth: with rounding off, a packaged component constrained
// to the new coordinate system stays where it sat.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "commands.h"
#include "frames.h"
#include "placement_fixture.h"
#include "settings.h"

namespace {

using host::Matrix;

const char kPrompt[] = "パッケージ状態の構成部品を選択してください.";
const char kPackaged[] = "選択した構成部品は無拘束のパッケージ状態です.\n";

class ConstraintPlacement : public PlacementTest {
protected:
    // Runs the command once from the menu with these events for its pick.
    void run_from_menu(std::initializer_list<std::string_view> pick) {
        host_.queue({"press demo", "pick 拘束配置."});
        host_.queue(pick);
        host_.queue({"pick QUIT"});
        host_.run_events();
        ASSERT_FALSE(host_.session_error()) << *host_.session_error();
    }

    // Runs the command directly with these events queued; its result.
    ProError run(std::initializer_list<std::string_view> events, ProMdl top) {
        host_.queue(events);
        return constraint_placement_run(&top, 0);
    }

    std::size_t count_of(const std::vector<std::string> &texts, const std::string &text) {
        return std::size_t(std::count(texts.begin(), texts.end(), text));
    }

    const host::Feature *bracket() { return feature_of(road_.top, kBracketId); }
    std::size_t layout_features() { return models().find(road_.layout)->features().size(); }

    Road road_{};
};

TEST_F(ConstraintPlacement, places_a_packaged_component_and_reports_it) {
    road_ = build_road(host::frame_from_offsets(10, 20, 30, 40, -50, 60));
    run_from_menu({"select BRACKET"});
    EXPECT_EQ(shown(), (std::vector<std::string>{kPrompt,
                                                 "(Rx,Ry,Rz)=(10.00000 20.00000 30.00000)\n",
                                                 "( X, Y, Z)=(40.00000 -50.00000 60.00000)\n",
                                                 kPackaged,
                                                 "パッケージ構成部品を座標CS1へ配置成功しました."}));
    EXPECT_TRUE(bracket()->constrained);
    EXPECT_EQ(bracket()->constraint->target_csys, "CS1");
    // The refresh of the top assembly comes last.
    const std::vector<std::string> calls = log().functions();
    auto redefine = std::find(calls.begin(), calls.end(), "ProFeatureRedefine");
    auto refresh = std::find(calls.begin(), calls.end(), "ProTreetoolRefresh");
    ASSERT_NE(refresh, calls.end());
    EXPECT_LT(redefine, refresh);
    EXPECT_EQ(log().count("ProTreetoolRefresh"), 1u);
    EXPECT_EQ(log().calls("ProTreetoolRefresh")[0], (std::vector<std::string>{"TOP"}));
}

TEST_F(ConstraintPlacement, returns_0_on_success_and_the_selections_status_without_a_pick) {
    road_ = build_road();
    EXPECT_EQ(run({"cancel"}, road_.top), PRO_TK_USER_ABORT);
    EXPECT_EQ(shown(), (std::vector<std::string>{kPrompt}));
    EXPECT_EQ(log().count("ProTreetoolRefresh"), 0u);

    host_.messages().clear();
    EXPECT_EQ(run({"select BRACKET"}, road_.top), PRO_TK_NO_ERROR);
    EXPECT_EQ(count_of(shown(), kPrompt), 1u);
    EXPECT_EQ(log().count("ProTreetoolRefresh"), 1u);
}

TEST_F(ConstraintPlacement, a_component_that_is_not_packaged_is_only_reported) {
    road_ = build_road();
    models().find(road_.top)->feature(kSubId)->placement =
        host::frame_from_offsets(0, 0, 90, 0, 100, 0);
    const Matrix before = feature_of(road_.top, kSubId)->placement;
    EXPECT_EQ(run({"select SUB"}, road_.top), PRO_TK_NO_ERROR);
    EXPECT_EQ(shown(), (std::vector<std::string>{kPrompt,
                                                 "(Rx,Ry,Rz)=( 0.00000  0.00000 90.00000)\n",
                                                 "( X, Y, Z)=( 0.00000 100.00000  0.00000)\n"}));
    EXPECT_EQ(layout_features(), 1u);
    EXPECT_EQ(log().count("ProFeatureCreate"), 0u);
    EXPECT_EQ(log().count("ProFeatureRedefine"), 0u);
    EXPECT_EQ(log().count("ProTreetoolRefresh"), 1u);
    EXPECT_EQ(feature_of(road_.top, kSubId)->placement, before);
}

// A failing step ends the command with its status: the prompt once, the
// failing part's messages, no refresh.
TEST_F(ConstraintPlacement, a_failing_step_ends_the_command_without_refresh) {
    const std::string position = "( X, Y, Z)=(40.00000 -50.00000 60.00000)\n";
    const std::string angles = "(Rx,Ry,Rz)=(10.00000 20.00000 30.00000)\n";
    const struct {
        const char *what;
        const char *function;   // failed once, or null
        int nth;
        ProError status;        // the command's result
        std::vector<std::string> after_reports;
        std::size_t new_csys;   // coordinate systems added to the layout part
    } cases[] = {
        {"the layout part missing", "ProMdlInit", 1, PRO_TK_BAD_CONTEXT,
         {"TOPアセンブリにLAYOUT.prtが見つかりません（抑制されているかも）.\n"}, 0},
        {"the host refusing the csys", "ProFeatureCreate", 1, PRO_TK_BAD_CONTEXT, {}, 0},
        {"the host refusing the redefinition", "ProFeatureRedefine", 1, PRO_TK_BAD_CONTEXT,
         {"パッケージ構成部品を座標CS1へ配置失敗しました."}, 1},
        // The layout part's own CS0 is the first name query; the new csys's the second.
        {"no name for the new csys", "ProModelitemNameGet", 2, PRO_TK_BAD_CONTEXT,
         {"パッケージ構成部品を座標へ配置失敗しました."}, 1},
        {"no reference csys", "ProFeatureGeomitemVisit", 1, PRO_TK_GENERAL_ERROR,
         {"LAYOUT.prtに座標系CS0が必要です.\n"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_case();
        road_ = build_road(host::frame_from_offsets(10, 20, 30, 40, -50, 60));
        faults().fail(c.function, c.nth, PRO_TK_BAD_CONTEXT);
        EXPECT_EQ(run({"select BRACKET"}, road_.top), c.status);
        std::vector<std::string> expected = {kPrompt, angles, position, kPackaged};
        expected.insert(expected.end(), c.after_reports.begin(), c.after_reports.end());
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(layout_features(), 1u + c.new_csys);
        EXPECT_FALSE(bracket()->constrained);
        EXPECT_EQ(log().count("ProTreetoolRefresh"), 0u);
        if (c.new_csys == 0 || std::string(c.function) == "ProModelitemNameGet") {
            EXPECT_EQ(log().count("ProFeatureRedefine"), 0u);
        }
        EXPECT_EQ(host_.outstanding_handles(), 0u);
    }
}

// ---- the test of truth -----------------------------------------------------

struct Rotation {
    double rx, ry, rz;
};

// Places the packaged BRACKET at the rotation and a translation, runs the
// command and answers how far its placement moved (largest entry difference)
// and how far it turned (degrees); checks it ended constrained to CS1.
struct Outcome {
    double entries, degrees;
};

class TestOfTruth : public ConstraintPlacement {
protected:
    Outcome place_at(const Rotation &r) {
        start_case();
        road_ = build_road(host::frame_from_offsets(r.rx, r.ry, r.rz, 12.5, -7.25, 300.0));
        const Matrix before = bracket()->placement;
        EXPECT_EQ(run({"select BRACKET"}, road_.top), PRO_TK_NO_ERROR);
        EXPECT_TRUE(bracket()->constrained);
        EXPECT_TRUE(bracket()->constraint && bracket()->constraint->target_csys == "CS1" &&
                    bracket()->constraint->target_path == std::vector<int>{kLayoutId});
        EXPECT_NE(models().find(road_.layout)->csys_named("CS1"), nullptr);
        return {max_entry_difference(before, bracket()->placement),
                host::turned_degrees(before, bracket()->placement)};
    }
};

TEST_F(TestOfTruth, the_component_stays_where_it_sat) {
    const Rotation cases[] = {{10, 20, 30},  {-170, 45, -100}, {0, 90, 0},    {0, -90, 0},
                              {25, 90, 30},  {25, -90, 30},    {-120, 90, 60}, {0, 0, 0},
                              {180, 0, 180}, {0, 180, 0}};
    for (const Rotation &r : cases) {
        SCOPED_TRACE(std::to_string(r.rx) + " " + std::to_string(r.ry) + " " +
                     std::to_string(r.rz));
        EXPECT_LT(place_at(r).entries, 1e-9);
    }
}

TEST_F(TestOfTruth, any_ordinary_rotation_stays_within_the_readings_precision) {
    const double angles[] = {-179.5, -135, -90, -30, -0.001, 0.001, 45, 100, 179.999};
    const double tilts[] = {-89.9, -80, -45, -5, 0, 12.5, 60, 89.5, 89.9};
    for (double rx : angles)
        for (double ry : tilts)
            for (double rz : angles) {
                SCOPED_TRACE(std::to_string(rx) + " " + std::to_string(ry) + " " +
                             std::to_string(rz));
                EXPECT_LT(place_at({rx, ry, rz}).entries, 1e-6);
            }
}

// At the edge of the ordinary branch the cosine of Ry is a few ten-thousandths
// and carries a relative error of about 1e-16 / c^2; where Rx or Rz lies near
// 0 or 180 degrees the arc cosine magnifies it (an angle below about 0.006
// degrees may read as 0). The rotation changes by less than the second
// branch's own approximation.
TEST_F(TestOfTruth, at_the_edge_of_the_ordinary_branch_the_rotation_changes_by_a_hair) {
    const double angles[] = {-179.999, -90, -0.001, 0, 0.001, 30, 179.999};
    const double tilts[] = {-89.994, -89.99, -89.98, 89.98, 89.99, 89.994};
    double worst = 0;
    for (double rx : angles)
        for (double ry : tilts)
            for (double rz : angles) {
                SCOPED_TRACE(std::to_string(rx) + " " + std::to_string(ry) + " " +
                             std::to_string(rz));
                const Outcome o = place_at({rx, ry, rz});
                EXPECT_LT(o.degrees, 0.006);
                worst = std::max(worst, o.degrees);
            }
    RecordProperty("worst_degrees", std::to_string(worst));
}

// Within about 0.0057 degrees of a quarter turn about Y the reading takes the
// turn as exact: the rotation changes, by less than 0.006 degrees.
TEST_F(TestOfTruth, near_a_quarter_turn_about_y_the_rotation_changes_by_a_hair) {
    const double tilts[] = {89.995, 89.9975, 89.9999, -89.995, -89.9999};
    const double angles[] = {-150, -20, 0, 35, 170};
    for (double ry : tilts)
        for (double rx : angles)
            for (double rz : angles) {
                SCOPED_TRACE(std::to_string(rx) + " " + std::to_string(ry) + " " +
                             std::to_string(rz));
                const Outcome o = place_at({rx, ry, rz});
                EXPECT_LT(o.degrees, 0.006);
                EXPECT_LT(o.entries, 1e-4);
                // The position does not move.
                EXPECT_LT(host::moved_distance(host::frame_from_offsets(rx, ry, rz, 12.5, -7.25,
                                                                        300.0),
                                               bracket()->placement),
                          1e-9);
            }
}

// Two placements in a row: CS1 and CS2, each from its own offsets.
TEST_F(TestOfTruth, two_placements_give_cs1_and_cs2_each_with_its_own_offsets) {
    road_ = build_road(host::frame_from_offsets(10, 20, 30, 1, 2, 3));
    ProMdl plate = model_with_csys("PLATE", PRO_MDL_PART);
    const Matrix plate_at = host::frame_from_offsets(-170, 45, -100, -4, -5, -6);
    add_component(road_.top, 14, plate, plate_at, false);
    const Matrix bracket_at = bracket()->placement;

    run_from_menu({"select BRACKET"});
    run_from_menu({"select PLATE"});

    const host::Model &layout = *models().find(road_.layout);
    const host::Feature *cs1 = layout.csys_named("CS1");
    const host::Feature *cs2 = layout.csys_named("CS2");
    ASSERT_TRUE(cs1 && cs1->offsets && cs2 && cs2->offsets);
    const std::array<double, 6> &first = *cs1->offsets, &second = *cs2->offsets;
    EXPECT_NEAR(first[0], 10, 1e-9);
    EXPECT_NEAR(first[2], 30, 1e-9);
    EXPECT_EQ(first[3], 1.0);
    EXPECT_NEAR(second[0], -170, 1e-9);
    EXPECT_NEAR(second[1], 45, 1e-9);
    EXPECT_EQ(second[5], -6.0);

    EXPECT_EQ(bracket()->constraint->target_csys, "CS1");
    EXPECT_EQ(feature_of(road_.top, 14)->constraint->target_csys, "CS2");
    EXPECT_LT(max_entry_difference(bracket()->placement, bracket_at), 1e-9);
    EXPECT_LT(max_entry_difference(feature_of(road_.top, 14)->placement, plate_at), 1e-9);
    EXPECT_EQ(count_of(shown(), kPrompt), 2u);
    EXPECT_EQ(count_of(shown(), "パッケージ構成部品を座標CS2へ配置成功しました."), 1u);
}

// With rounding on, CS1 takes the offsets read rounded to multiples of
// 1 / scale (an exact half upwards) and the component moves onto its frame, by
// the distance between the read and the rounded translation; below a scale of
// 0.5 it takes them as they are and the component stays put.
TEST_F(TestOfTruth, rounded_offsets_move_the_component_onto_the_rounded_frame) {
    using Offsets = std::array<double, 6>;   // Rx, Ry, Rz, X, Y, Z
    const Offsets at = {10.4, 20.6, -29.5, 40.49, -50.5, 60.51};
    const struct {
        const char *what;
        double scale;
        Offsets expected;    // CS1's offsets, the frame the component ends on
        double tolerance;    // of CS1's offsets
        double moved;        // how far the component moves
    } cases[] = {
        {"whole units", 1.0, {10, 21, -29, 40, -50, 61}, 0,
         std::sqrt(0.49 * 0.49 + 0.5 * 0.5 + 0.49 * 0.49)},
        {"tenths", 10.0, {10.4, 20.6, -29.5, 40.5, -50.5, 60.5}, 0,
         std::sqrt(0.01 * 0.01 + 0.01 * 0.01)},
        {"hundredths", 100.0, {10.4, 20.6, -29.5, 40.49, -50.5, 60.51}, 0, 0},
        {"thousandths", 1000.0, {10.4, 20.6, -29.5, 40.49, -50.5, 60.51}, 0, 0},
        {"no rounding", 0.1, at, 1e-9, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_case();
        road_ = build_road(host::frame_from_offsets(at[0], at[1], at[2], at[3], at[4], at[5]));
        const Matrix before = bracket()->placement;
        rounding_scale = c.scale;
        ASSERT_EQ(run({"select BRACKET"}, road_.top), PRO_TK_NO_ERROR);
        const host::Feature *cs1 = models().find(road_.layout)->csys_named("CS1");
        ASSERT_TRUE(cs1 && cs1->offsets);
        for (std::size_t i = 0; i < 6; i++) {
            EXPECT_NEAR((*cs1->offsets)[i], c.expected[i], c.tolerance) << "offset " << i;
        }
        const Offsets &e = c.expected;
        EXPECT_LT(max_entry_difference(bracket()->placement,
                                       host::frame_from_offsets(e[0], e[1], e[2], e[3], e[4], e[5])),
                  1e-9);
        EXPECT_NEAR(host::moved_distance(before, bracket()->placement), c.moved, 1e-9);
    }
}

}  // namespace
