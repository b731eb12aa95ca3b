// Reading a component's placement transform as three translations and three
// angles, against transforms built by the axis convention: the rotation block
// is Rx * Ry * Rz for row vectors, so m[0][2] = -sin Ry.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "api.h"
#include "encoding.h"
#include "placement_fixture.h"
#include "placement_reading.h"
#include "protk_host.h"

namespace {

using host::Matrix;

// Every angle comes back scaled by pi / 3.1415926536: the divisor is the
// ten-decimal value.
double as_read(double degrees) { return degrees * M_PI / 3.1415926536; }

const double kHalfTurn = M_PI * 180.0 / 3.1415926536;   // 179.9999999994152

TEST(ClampUnit, keeps_values_within_minus_one_and_one) {
    const struct {
        double in, out;
    } cases[] = {{1.5, 1.0}, {-1.5, -1.0}, {1.0, 1.0}, {-1.0, -1.0}, {0.25, 0.25},
                 {std::nextafter(1.0, 2.0), 1.0}, {-HUGE_VAL, -1.0}, {NAN, -1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(clamp_unit(c.in), c.out);
    }
}

class PlacementReading : public PlacementTest {
protected:
    // TOP with the component 12 of a part, at the transform given.
    void place(const Matrix &placement, bool constrained = false) {
        ProMdl part = model_with_csys("BRACKET", PRO_MDL_PART);
        top_ = models().add("TOP", PRO_MDL_ASSEMBLY);
        add_component(top_, 12, part, placement, constrained);
        models().set_current(top_);
    }

    ProError read() {
        ProModelitem item = component_item(top_, 12);
        return read_component_placement(&item, &offsets_, &packaged_);
    }

    ProMdl top_ = nullptr;
    PlacementOffsets offsets_{};
    int packaged_ = -1;
};

// A rotation block with m[0][2] = -s about Y (Rx = Rz = 0), built entry by
// entry so that s and c need not be a rigid pair.
Matrix about_y(double s, double c) {
    Matrix m = host::identity_frame();
    m[0][0] = c;
    m[0][2] = -s;
    m[2][0] = s;
    m[2][2] = c;
    return m;
}

const char kPackagedLine[] = "選択した構成部品は無拘束のパッケージ状態です.\n";

TEST_F(PlacementReading, identity_with_a_translation_reports_zero_angles_and_the_position) {
    place(host::frame_from_offsets(0, 0, 0, 10, 20, 30));
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    EXPECT_EQ(offsets_.X, 10.0);
    EXPECT_EQ(offsets_.Y, 20.0);
    EXPECT_EQ(offsets_.Z, 30.0);
    EXPECT_EQ(offsets_.Rx, 0.0);
    EXPECT_EQ(offsets_.Ry, 0.0);
    EXPECT_EQ(offsets_.Rz, 0.0);
    EXPECT_EQ(packaged_, 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"(Rx,Ry,Rz)=( 0.00000  0.00000  0.00000)\n",
                                                 "( X, Y, Z)=(10.00000 20.00000 30.00000)\n",
                                                 kPackagedLine}));
}

TEST_F(PlacementReading, reports_the_lines_in_fields_of_eight) {
    place(host::frame_from_offsets(10, 20, 30, -1.5, 123.456789, 0.000004));
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    EXPECT_EQ(shown(), (std::vector<std::string>{"(Rx,Ry,Rz)=(10.00000 20.00000 30.00000)\n",
                                                 "( X, Y, Z)=(-1.50000 123.45679  0.00000)\n",
                                                 kPackagedLine}));
    // The add-in's bytes are EUC-JP.
    EXPECT_EQ(shown_euc()[2], host::euc_from_utf8(kPackagedLine));
}

TEST_F(PlacementReading, a_half_turn_about_z_reads_short_of_180) {
    Matrix m = host::identity_frame();
    m[0][0] = -1;
    m[1][1] = -1;
    place(m);
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    EXPECT_EQ(offsets_.Rz, kHalfTurn);
    EXPECT_NEAR(offsets_.Rz, 179.9999999994152, 1e-12);
    EXPECT_NE(offsets_.Rz, 180.0);
    EXPECT_EQ(offsets_.Rx, 0.0);
    EXPECT_EQ(offsets_.Ry, 0.0);
    EXPECT_EQ(shown()[0], "(Rx,Ry,Rz)=( 0.00000  0.00000 180.00000)\n");
}

// Transforms built from three angles by the convention give the angles back.
TEST_F(PlacementReading, gives_back_the_angles_a_transform_was_built_from) {
    // Close to a quarter turn about Y the arc cosines lose precision.
    const struct {
        double rx, ry, rz, tolerance;
    } cases[] = {{10, 20, 30, 1e-9},   {-170, 45, -100, 1e-9}, {179, 0.5, -179, 1e-9},
                 {-45, -60, 135, 1e-9}, {90, 30, -90, 1e-9},    {-120, -10, 1, 1e-9},
                 {0, -89.99, 0, 1e-5},  {5, 89.99, 175, 1e-5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rx) + " " + std::to_string(c.ry) + " " +
                     std::to_string(c.rz));
        start_case();
        place(host::frame_from_offsets(c.rx, c.ry, c.rz, 1, 2, 3));
        ASSERT_EQ(read(), PRO_TK_NO_ERROR);
        EXPECT_NEAR(offsets_.Rx, c.rx, c.tolerance);
        EXPECT_NEAR(offsets_.Ry, c.ry, c.tolerance);
        EXPECT_NEAR(offsets_.Rz, c.rz, c.tolerance);
        EXPECT_EQ(shown().size(), 3u);   // angles, position, packaged
    }
}

// The ordinary branch holds while the cosine of Ry is at least 0.0001.
TEST_F(PlacementReading, the_threshold_on_the_cosine_of_ry_is_inclusive) {
    // No double m[0][2] gives a cosine of exactly 0.0001 (1 - s * s moves in
    // steps far coarser than the cosine's): take the sine whose cosine, as the
    // reading computes it, is the smallest at or above 0.0001 (1.00000000806e-4),
    // and the next sine up, whose cosine falls below it.
    double s = std::sqrt(1.0 - 0.0001 * 0.0001);
    while (std::sqrt(1.0 - s * s) < 0.0001) s = std::nextafter(s, 0.0);
    while (std::sqrt(1.0 - std::nextafter(s, 2.0) * std::nextafter(s, 2.0)) >= 0.0001)
        s = std::nextafter(s, 2.0);
    ASSERT_GE(std::sqrt(1.0 - s * s), 0.0001);
    const double above = std::nextafter(s, 2.0);
    ASSERT_LT(std::sqrt(1.0 - above * above), 0.0001);

    place(about_y(s, std::sqrt(1.0 - s * s)));
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    EXPECT_NEAR(offsets_.Ry, 89.99427042174676, 1e-9);   // arc cos 0.0001
    EXPECT_EQ(shown().size(), 3u);                        // the angle line is shown

    start_case();
    place(about_y(above, std::sqrt(1.0 - above * above)));
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    EXPECT_EQ(offsets_.Ry, 90.0);
    EXPECT_EQ(offsets_.Rx, 0.0);
    EXPECT_EQ(shown().size(), 2u);   // position and packaged only
    EXPECT_EQ(shown()[0].rfind("( X, Y, Z)=", 0), 0u);
}

// Near a quarter turn about Y only Rz - Rx (+90) or Rz + Rx (-90) is fixed:
// it all goes into Rz, Ry is 90 or 270 and Rx 0, and no angle line is shown.
TEST_F(PlacementReading, a_quarter_turn_about_y_puts_the_rest_into_rz) {
    const struct {
        const char *what;
        Matrix m;
        double ry, rz;
    } cases[] = {
        {"m[0][2] = -1", about_y(1.0, 0.0), 90.0, 0.0},
        {"25/90/30", host::frame_from_offsets(25, 90, 30, 0, 0, 0), 90.0, 5.0},
        {"25/-90/30", host::frame_from_offsets(25, -90, 30, 0, 0, 0), 270.0, 55.0},
        {"0/-90/-40", host::frame_from_offsets(0, -90, -40, 0, 0, 0), 270.0, -40.0},
        {"a hair above 1", about_y(-std::nextafter(1.0, 2.0), 0.0), 270.0, 0.0},
        {"a hair below -1", about_y(std::nextafter(1.0, 2.0), 0.0), 90.0, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_case();
        place(c.m);
        ASSERT_EQ(read(), PRO_TK_NO_ERROR);
        EXPECT_EQ(offsets_.Ry, c.ry);
        EXPECT_EQ(offsets_.Rx, 0.0);
        EXPECT_FALSE(std::signbit(offsets_.Rx));
        EXPECT_NEAR(offsets_.Rz, c.rz, 1e-9);
        ASSERT_EQ(shown().size(), 2u);
        EXPECT_EQ(shown()[0], "( X, Y, Z)=( 0.00000  0.00000  0.00000)\n");
    }
}

// Floating-point error in the host's matrix may put m[1][1] or m[1][0] a hair
// beyond +-1 at a quarter turn about Y: Rz is still a number, with its sign.
TEST_F(PlacementReading, entries_a_hair_beyond_one_at_a_quarter_turn_still_give_a_number) {
    const double hair = std::nextafter(1.0, 2.0);
    const struct {
        const char *what;
        double m10, m11, rz;
    } cases[] = {
        {"m[1][1] above 1", 0.0, hair, 0.0},
        {"m[1][1] below -1", 0.0, -hair, kHalfTurn},
        {"m[1][0] above 1", hair, 0.0, -as_read(90)},
        {"m[1][0] below -1", -hair, 0.0, as_read(90)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_case();
        Matrix m = about_y(1.0, 0.0);
        m[1][0] = c.m10;
        m[1][1] = c.m11;
        place(m);
        ASSERT_EQ(read(), PRO_TK_NO_ERROR);
        EXPECT_FALSE(std::isnan(offsets_.Rz));
        EXPECT_EQ(offsets_.Rz, c.rz);
    }
}

// A zero entry, of either sign, changes no sign in the ordinary branch.
TEST_F(PlacementReading, zero_entries_leave_the_angles_positive) {
    Matrix m = host::identity_frame();   // a half turn about X and one about Z
    m[0][0] = -1;
    m[0][1] = -0.0;
    m[0][2] = -0.0;
    m[1][1] = 1;
    m[1][2] = -0.0;
    m[2][2] = -1;
    place(m);
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    EXPECT_EQ(offsets_.Ry, 0.0);
    EXPECT_FALSE(std::signbit(offsets_.Ry));
    EXPECT_EQ(offsets_.Rz, kHalfTurn);
    EXPECT_EQ(offsets_.Rx, kHalfTurn);
}

TEST_F(PlacementReading, a_constrained_component_is_not_packaged) {
    place(host::frame_from_offsets(0, 0, 0, 1, 2, 3), true);
    packaged_ = 7;
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    EXPECT_EQ(packaged_, 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"(Rx,Ry,Rz)=( 0.00000  0.00000  0.00000)\n",
                                                 "( X, Y, Z)=( 1.00000  2.00000  3.00000)\n"}));
}

TEST_F(PlacementReading, a_position_too_long_for_the_line_is_cut_to_it) {
    place(host::frame_from_offsets(0, 0, 0, 1e300, -1e300, 1e300));
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    ASSERT_EQ(shown_euc().size(), 3u);
    EXPECT_EQ(shown_euc()[1].size(), 83u);
    EXPECT_EQ(shown_euc()[1].rfind("( X, Y, Z)=(1000000", 0), 0u);
}

// Host failures are passed on unchanged, without message and without output.
TEST_F(PlacementReading, a_failing_host_query_is_passed_on_and_writes_nothing) {
    const struct {
        const char *function;
        int nth;
    } cases[] = {{"ProFeatureElemtreeCreate", 1},
                 {"ProElemtreeElementGet", 1},
                 {"ProElementValueGet", 1},
                 {"ProValueDataGet", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.function);
        start_case();
        place(host::frame_from_offsets(10, 20, 30, 1, 2, 3));
        faults().fail(c.function, c.nth, PRO_TK_BAD_CONTEXT);
        offsets_ = PlacementOffsets{-1, -2, -3, -4, -5, -6};
        packaged_ = 9;
        EXPECT_EQ(read(), PRO_TK_BAD_CONTEXT);
        EXPECT_EQ(offsets_.X, -1.0);
        EXPECT_EQ(offsets_.Rz, -6.0);
        EXPECT_EQ(packaged_, 9);
        EXPECT_TRUE(shown().empty());
        EXPECT_EQ(host_.outstanding_handles(), 0u);
    }
}

// A failing fetch of the constraints reads as packaged, whatever its status.
TEST_F(PlacementReading, a_failing_constraints_fetch_reads_as_packaged) {
    place(host::frame_from_offsets(0, 0, 0, 1, 2, 3), true);
    faults().fail("ProElemtreeElementGet", 2, PRO_TK_GENERAL_ERROR);
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    EXPECT_EQ(packaged_, 1);
    EXPECT_EQ(shown().back(), kPackagedLine);
}

TEST_F(PlacementReading, releases_the_tree_it_is_handed) {
    place(host::frame_from_offsets(1, 2, 3, 4, 5, 6));
    ASSERT_EQ(read(), PRO_TK_NO_ERROR);
    EXPECT_EQ(log().count("ProElementFree"), 1u);
    EXPECT_EQ(host_.outstanding_handles(), 0u);
}

// ---- a transform value the reading cannot use --------------------------------
// The add-in is started with a host whose ProValueDataGet answers the value of
// element 611 altered: null, or of another type.

enum class Alteration { none, null_transform, double_value };
Alteration alteration = Alteration::none;
ProHostProValueDataGetFn real_value_data_get = nullptr;

ProError altered_value_data_get(ProValue value, ProValueData *data) {
    ProError status = real_value_data_get(value, data);
    if (status != PRO_TK_NO_ERROR || data->type != PRO_VALUE_TYPE_TRANSFORM) return status;
    if (alteration == Alteration::null_transform) data->v.t = nullptr;
    if (alteration == Alteration::double_value) {
        data->type = PRO_VALUE_TYPE_DOUBLE;
        data->v.d = 1.0;
    }
    return status;
}

void *resolve_with_altered_value(const char *name) {
    if (std::string(name) == "ProValueDataGet") {
        real_value_data_get = reinterpret_cast<ProHostProValueDataGetFn>(host::resolve(name));
        return reinterpret_cast<void *>(&altered_value_data_get);
    }
    return host::resolve(name);
}

TEST_F(PlacementReading, a_null_transform_or_another_value_fails_with_its_message) {
    std::string error;
    ASSERT_EQ(host_.load_addin(linked_addin(), DEMO_ADDIN_DIR, &resolve_with_altered_value, &error),
              PRO_TK_NO_ERROR)
        << error;

    for (Alteration a : {Alteration::null_transform, Alteration::double_value}) {
        SCOPED_TRACE(a == Alteration::null_transform ? "null transform" : "a double");
        start_case();
        place(host::frame_from_offsets(10, 20, 30, 1, 2, 3));
        alteration = a;
        offsets_ = PlacementOffsets{-1, -2, -3, -4, -5, -6};
        packaged_ = 9;
        EXPECT_EQ(read(), PRO_TK_GENERAL_ERROR);
        alteration = Alteration::none;
        EXPECT_EQ(shown(), (std::vector<std::string>{"座標の取得に失敗しました."}));
        EXPECT_EQ(offsets_.Y, -2.0);
        EXPECT_EQ(offsets_.Rx, -4.0);
        EXPECT_EQ(packaged_, 9);
        EXPECT_EQ(host_.outstanding_handles(), 0u);
    }
}

}  // namespace
