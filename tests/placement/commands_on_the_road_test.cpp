// The rounding and name-settings commands seen from the placement that
// follows them: the next coordinate system is rounded as chosen, and is
// created in the layout part named last.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "frames.h"
#include "placement_fixture.h"
#include "settings.h"
#include "settings_reset.h"

namespace {

using host::Matrix;

class CommandsOnTheRoad : public PlacementTest {
protected:
    void play_ok(std::initializer_list<std::string_view> lines) {
        play(lines);
        ASSERT_FALSE(host_.session_error()) << *host_.session_error();
    }

    const host::Feature *csys_of(ProMdl model, const std::string &name) {
        return models().find(model)->csys_named(name);
    }
};

// The choice of whole units reaches the next placement: the six offsets of
// CS1 are the reported ones rounded (how a scale rounds and moves the
// component: TestOfTruth). Rounding off again: CS2 takes the plate's offsets
// as they are and the plate stays put.
TEST_F(CommandsOnTheRoad, whole_units_round_the_next_placement_until_rounding_is_off_again) {
    Road road = build_road(host::frame_from_offsets(10.4, 20.6, -29.5, 40.49, -50.5, 60.51));
    ProMdl plate = model_with_csys("PLATE", PRO_MDL_PART);
    const Matrix plate_at = host::frame_from_offsets(-12.34, 5.55, 100.2, -4.44, 7.77, -0.51);
    add_component(road.top, 14, plate, plate_at, false);

    play_ok({"press demo", "pick 四捨五入.", "pick 小数点第一位.", "pick 拘束配置.",
             "select BRACKET", "pick 四捨五入.", "pick 四捨五入なし.", "pick 拘束配置.",
             "select PLATE", "pick QUIT"});

    const std::vector<std::string> texts = shown();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "作成される座標系は小数点第1位で四捨五入されます。\n");
    EXPECT_EQ(texts[2], "(Rx,Ry,Rz)=(10.40000 20.60000 -29.50000)\n");
    EXPECT_EQ(texts[3], "( X, Y, Z)=(40.49000 -50.50000 60.51000)\n");

    const host::Feature *cs1 = csys_of(road.layout, "CS1");
    ASSERT_TRUE(cs1 && cs1->offsets);
    EXPECT_EQ(*cs1->offsets, (std::array<double, 6>{10, 21, -29, 40, -50, 61}));
    EXPECT_EQ(feature_of(road.top, kBracketId)->constraint->target_csys, "CS1");

    const host::Feature *cs2 = csys_of(road.layout, "CS2");
    ASSERT_TRUE(cs2 && cs2->offsets);
    const std::array<double, 6> plate_offsets = {-12.34, 5.55, 100.2, -4.44, 7.77, -0.51};
    for (std::size_t i = 0; i < 6; i++) EXPECT_NEAR((*cs2->offsets)[i], plate_offsets[i], 1e-9);
    EXPECT_LT(max_entry_difference(feature_of(road.top, 14)->placement, plate_at), 1e-9);
    EXPECT_EQ(rounding_scale, 0.1);
}

// Renamed to another layout part of the top assembly (typed in lower case),
// the next coordinate system is created there and the component is
// constrained to it; the old layout part gets nothing.
TEST_F(CommandsOnTheRoad, the_next_placement_uses_the_layout_part_named_last) {
    Road road = build_road();
    ProMdl layout2 = model_with_csys("LAYOUT2", PRO_MDL_PART);
    constexpr int kLayout2Id = 15;
    add_component(road.top, kLayout2Id, layout2, host::identity_frame(), true);
    const Matrix bracket_at = feature_of(road.top, kBracketId)->placement;

    play_ok({"press demo", "pick 名前設定.", "type layout2", "enter", "enter", "enter",
             "pick 拘束配置.", "select BRACKET", "pick QUIT"});

    EXPECT_EQ(name_field(layout_part_name), "LAYOUT2");
    EXPECT_NE(csys_of(layout2, "CS1"), nullptr);
    EXPECT_EQ(csys_of(road.layout, "CS1"), nullptr);
    const host::Feature *bracket = feature_of(road.top, kBracketId);
    ASSERT_TRUE(bracket->constraint);
    EXPECT_EQ(bracket->constraint->target_owner, road.top);
    EXPECT_EQ(bracket->constraint->target_path, std::vector<int>{kLayout2Id});
    EXPECT_EQ(bracket->constraint->target_csys, "CS1");
    EXPECT_LT(max_entry_difference(bracket->placement, bracket_at), 1e-9);
    EXPECT_EQ(shown().back(), "パッケージ構成部品を座標CS1へ配置成功しました.");
}

}  // namespace
