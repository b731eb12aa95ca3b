// What a session changed: the lines hostsim prints after it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "changes.h"
#include "models.h"

namespace {

TEST(SummaryNumber, shows_at_most_six_decimals_and_anything_below_1e_9_as_zero) {
    struct Case {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {0.0, "0"},      {-0.0, "0"},       {1e-10, "0"},    {-9.9e-10, "0"},
        {10.0, "10"},    {-45.0, "-45"},    {0.1, "0.1"},    {1.25, "1.25"},
        {179.9999999994152, "180"},         {-1e-7, "-0"},   {2.5e-6, "0.000003"},
        {1e20, "100000000000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A value that rounds to zero at six decimals keeps its sign only
        // when it is at least 1e-9: "-0" is dropped to "0" as well.
        EXPECT_EQ(host::summary_number(c.value), std::string(c.text) == "-0" ? "0" : c.text);
    }
}

class ChangeSummary : public ::testing::Test {
protected:
    void SetUp() override {
        top_ = models_.add("TOP", PRO_MDL_ASSEMBLY);
        layout_ = models_.add("LAYOUT", PRO_MDL_PART);
        bracket_ = models_.add("BRACKET", PRO_MDL_PART);
        models_.add_feature(layout_, host::csys_feature(1, "CS0"));
        models_.add_feature(bracket_, host::csys_feature(2, "CS0"));
        models_.add_feature(top_, host::component_feature(11, layout_, host::identity_frame(), true));
        models_.add_feature(top_, host::component_feature(12, bracket_, kPacked, false));
        models_.add_feature(top_, host::component_feature(13, bracket_, kPacked, false));
    }

    host::Feature &feature(ProMdl model, int id) { return *models_.find(model)->feature(id); }

    const host::Matrix kPacked = host::frame_from_offsets(10, 20, 30, 120, -45, 60);
    host::ModelStore models_;
    ProMdl top_ = nullptr, layout_ = nullptr, bracket_ = nullptr;
};

TEST_F(ChangeSummary, says_so_when_nothing_changed) {
    host::ModelSnapshot before = host::snapshot(models_);
    EXPECT_EQ(host::change_summary(before, models_),
              std::vector<std::string>{"no change to the models"});
}

TEST_F(ChangeSummary, lists_a_new_csys_with_its_offsets_and_a_component_constrained_onto_it) {
    host::ModelSnapshot before = host::snapshot(models_);
    host::Feature cs1 = host::csys_feature(3, "CS1");
    cs1.frame = kPacked;
    cs1.offsets = std::array<double, 6>{10, 20, 30, 120, -45, 60.000000000001};
    models_.add_feature(layout_, cs1);
    host::Feature &bracket = feature(top_, 12);
    bracket.constrained = true;
    bracket.constraint = host::CsysConstraint{"CS0", top_, {11}, "CS1"};
    bracket.placement[3][0] += 1e-12;   // a last-bit difference still counts as a change

    EXPECT_EQ(host::change_summary(before, models_),
              (std::vector<std::string>{
                  "new csys LAYOUT/CS1: Rx 10 Ry 20 Rz 30 X 120 Y -45 Z 60",
                  "component TOP/BRACKET#12: constrained to LAYOUT/CS1, moved 0 (0°)"}));
}

TEST_F(ChangeSummary, tells_how_far_a_component_moved_and_turned) {
    host::ModelSnapshot before = host::snapshot(models_);
    // The second bracket turned a further 90 degrees about Z and moved by (3, 4, 0).
    feature(top_, 13).placement = host::frame_from_offsets(10, 20, 120, 123, -41, 60);
    feature(top_, 11).constrained = false;
    EXPECT_EQ(host::change_summary(before, models_),
              (std::vector<std::string>{"component TOP/LAYOUT#11: packaged, moved 0 (0°)",
                                        "component TOP/BRACKET#13: moved 5 (90°)"}));
}

// The angle of a turn is told to six decimals at every size, from a last-bit
// turn (shown as 0, as anything below 1e-9 is) up to a half turn. Each turn is
// about the bracket's own X axis, which lies askew in the assembly; the last
// row is a placement read back into offsets and made again, whose entries
// differ from the first by at most 8.5e-14.
TEST_F(ChangeSummary, tells_the_angle_of_a_turn_of_any_size) {
    auto turned = [this](double degrees) {
        return host::multiply(host::frame_from_offsets(degrees, 0, 0, 0, 0, 0), kPacked);
    };
    struct Case {
        const char *what;
        host::Matrix from, to;
        const char *angle;
    };
    const Case cases[] = {
        {"0", kPacked, turned(0.0), "0"},
        {"1e-12", kPacked, turned(1e-12), "0"},
        {"1e-6", kPacked, turned(1e-6), "0.000001"},
        {"1", kPacked, turned(1.0), "1"},
        {"90", kPacked, turned(90.0), "90"},
        {"179.9999", kPacked, turned(179.9999), "179.9999"},
        {"180", kPacked, turned(180.0), "180"},
        {"made again", host::frame_from_offsets(0.5, -0.5, 1.5, 2.5, -2.5, 0.05),
         host::frame_from_offsets(0.49999999999823797, -0.49999999999823797, 1.499999999995171,
                                  2.5, -2.5, 0.05),
         "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host::Feature &bracket = feature(top_, 13);
        bracket.placement = c.from;
        host::ModelSnapshot before = host::snapshot(models_);
        bracket.placement = c.to;
        // A last-bit move, so that even a turn of 0 is a change that is shown.
        bracket.placement[3][0] = std::nextafter(bracket.placement[3][0], 1e9);
        EXPECT_EQ(host::change_summary(before, models_),
                  std::vector<std::string>{std::string("component TOP/BRACKET#13: moved 0 (") +
                                           c.angle + "°)"});
    }
}

TEST_F(ChangeSummary, names_new_features_of_other_kinds_and_a_csys_without_offsets) {
    host::ModelSnapshot before = host::snapshot(models_);
    models_.add_feature(layout_, host::csys_feature(4, "CS2"));
    models_.add_feature(top_, host::component_feature(14, bracket_, host::identity_frame(), false));
    host::Feature datum;
    datum.id = 15;
    datum.type = 923;
    datum.name = "PLANE";
    models_.add_feature(top_, datum);
    EXPECT_EQ(host::change_summary(before, models_),
              (std::vector<std::string>{"new component TOP/BRACKET#14",
                                        "new feature TOP/PLANE#15 (type 923)",
                                        "new csys LAYOUT/CS2"}));
}

}  // namespace
