// What a session changed: the lines hostsim prints after it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <regex>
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

    // The summary after component 13 moved from one placement to the other.
    std::vector<std::string> summary_of_move(const host::Matrix &from, const host::Matrix &to) {
        host::Feature &bracket = feature(top_, 13);
        bracket.placement = from;
        const host::ModelSnapshot before = host::snapshot(models_);
        bracket.placement = to;
        return host::change_summary(before, models_);
    }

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
        // A last-bit move, so that even a turn of 0 is a change that is shown.
        host::Matrix to = c.to;
        to[3][0] = std::nextafter(to[3][0], 1e9);
        EXPECT_EQ(summary_of_move(c.from, to),
                  std::vector<std::string>{std::string("component TOP/BRACKET#13: moved 0 (") +
                                           c.angle + "°)"});
    }
}

// Two finite placements can lie further apart than a coordinate's difference
// or its square can hold, and further than the largest double: the distance
// is shown all the same, digit for digit.
TEST_F(ChangeSummary, tells_how_far_a_component_moved_however_far_that_is) {
    auto at = [](double x, double y, double z, double rz = 0) {
        return host::frame_from_offsets(0, 0, rz, x, y, z);
    };
    // Twice the double nearest 1e308, exactly.
    const std::string k2e308 =
        "20000000000000000219581272588809108348098461935462369267362136580631517080982298307432"
        "66579569893777981224993394423450312231805674862801766566140183962920920625433290058660"
        "54371394979399177118086676768932330002356853795252425890355256182391573414916245567940"
        "343568830210583605786415746545949771430860446236672";
    struct Case {
        const char *what;
        host::Matrix from, to;
        std::string moved;       // the whole text, or how it starts
        std::size_t digits = 0;  // 0: moved is the whole text; otherwise its length
        const char *angle = "0";
    };
    const Case cases[] = {
        {"from -1e308 to 1e308", at(-1e308, 0, 0), at(1e308, 0, 0), k2e308},
        {"from 1e308 to -1e308, turned", at(1e308, 0, 0), at(-1e308, 0, 0, 90), k2e308, 0, "90"},
        {"corner to corner of the doubles", at(-DBL_MAX, -DBL_MAX, -DBL_MAX),
         at(DBL_MAX, DBL_MAX, DBL_MAX), "62273916919", 309},
        {"squares past the largest double", at(0, 0, 0), at(1e200, 1e200, 0), "14142135623730", 201},
        {"just past the largest double", at(-9e307, 0, 0), at(9e307, 0, 0),
         "18000000000000000995959269143816122175837700956651558767606427096751381973902965451"
         "57415596371467031581421113760409148854706498875076331348807045701310375258129761892"
         "44605130214278173263602112348159977816548950851781842705358997293053805972899554980"
         "176432220101388577218008872710798338460788775209150441324544"},
        {"near, as before", at(120, -45, 60), at(123, -41, 60), "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = summary_of_move(c.from, c.to);
        ASSERT_EQ(lines.size(), 1u);
        const std::string head = "component TOP/BRACKET#13: moved ";
        ASSERT_EQ(lines[0].substr(0, head.size()), head);
        const std::string rest = lines[0].substr(head.size());
        const std::string moved = rest.substr(0, rest.find(' '));
        if (c.digits) {
            EXPECT_EQ(moved.substr(0, c.moved.size()), c.moved);
            EXPECT_EQ(moved.size(), c.digits);
            EXPECT_EQ(moved.find_first_not_of("0123456789"), std::string::npos) << moved;
        } else {
            EXPECT_EQ(moved, c.moved);
        }
        EXPECT_EQ(rest.substr(moved.size()), std::string(" (") + c.angle + "°)");
    }
}

// The distance as a double: finite whenever it is within the largest double,
// even when a square of a difference is not.
TEST(MovedDistance, is_finite_within_the_largest_double_and_inf_only_past_it) {
    auto at = [](double x, double y) { return host::frame_from_offsets(0, 0, 0, x, y, 0); };
    struct Case {
        const char *what;
        host::Matrix from, to;
        double distance;
    };
    const Case cases[] = {
        {"near", at(1, 2), at(4, 6), 5.0},
        {"squares past the largest double", at(0, 0), at(3e200, 4e200), 5e200},
        {"a difference near the largest double", at(-8e307, 0), at(8e307, 0), 2 * 8e307},
        {"past the largest double", at(-1e308, 0), at(1e308, 0), HUGE_VAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double d = host::moved_distance(c.from, c.to);
        if (std::isinf(c.distance))
            EXPECT_EQ(d, c.distance);
        else
            EXPECT_NEAR(d / c.distance, 1.0, 1e-15);
        EXPECT_EQ(host::moved_distance(c.from, c.to), host::moved_distance(c.to, c.from));
    }
}

// For any two finite placements, rigid or not, the summary shows numbers:
// never nan, never inf.
TEST_F(ChangeSummary, shows_no_nan_or_inf_for_any_two_finite_placements) {
    auto with = [](std::initializer_list<std::pair<int, double>> entries) {
        host::Matrix m = host::identity_frame();
        for (auto [index, value] : entries) m[std::size_t(index / 4)][std::size_t(index % 4)] = value;
        return m;
    };
    const double tiny = std::numeric_limits<double>::denorm_min();
    const host::Matrix placements[] = {
        host::identity_frame(),
        kPacked,
        with({{12, DBL_MAX}, {13, -DBL_MAX}, {14, DBL_MAX}}),
        with({{12, -DBL_MAX}, {13, DBL_MAX}, {14, -DBL_MAX}}),
        with({{0, DBL_MAX}, {1, -DBL_MAX}, {5, DBL_MAX}, {10, -DBL_MAX}}),
        with({{0, -DBL_MAX}, {4, DBL_MAX}, {8, DBL_MAX}, {2, -1e200}, {6, 1e200}}),
        with({{0, 0}, {5, 0}, {10, 0}}),
        with({{0, tiny}, {5, -tiny}, {12, tiny}}),
        with({{1, 1e160}, {4, -1e160}, {0, 1e-160}}),
    };
    const std::regex shown("component TOP/BRACKET#13: moved [0-9]+(\\.[0-9]+)? \\([0-9]+(\\.[0-9]+)?°\\)");
    for (std::size_t i = 0; i < std::size(placements); i++)
        for (std::size_t j = 0; j < std::size(placements); j++) {
            if (i == j) continue;
            SCOPED_TRACE(testing::Message() << "from " << i << " to " << j);
            const std::vector<std::string> lines = summary_of_move(placements[i], placements[j]);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(std::regex_match(lines[0], shown)) << lines[0];
            const double angle = host::turned_degrees(placements[i], placements[j]);
            EXPECT_TRUE(angle >= 0.0 && angle <= 180.0) << angle;
            EXPECT_TRUE(std::isfinite(host::quarter_distance(placements[i], placements[j])));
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
