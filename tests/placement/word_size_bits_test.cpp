// The add-in's reading of a component's placement, and the rounding of the
// offsets it creates, bit for bit as committed here. The transforms are given
// exactly (hexadecimal literals), so the same expected bits hold in every
// build: a pass at 64 bits and at 32 bits (under emulation) shows that the
// angles (square root, arc cosine and sine, degrees) and the rounding give the
// same doubles at both word sizes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "offset_csys.h"
#include "placement_fixture.h"
#include "placement_reading.h"
#include "settings.h"

namespace {

// Copies the double's bytes into an integer with memcpy, so expected values compare exactly,
// including NaN payloads and the sign of zero.
std::uint64_t bits_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One case: a placement given exactly as hexadecimal literals, with the read and rounded offsets
// stored as raw bits, so neither side passes through decimal text.
struct Reading {
    const char *name;
    double placement[4][4];
    std::uint64_t read[6];      // Rx, Ry, Rz, X, Y, Z as read_component_placement gives them
    std::uint64_t rounded[6];   // the same as the host keeps them, rounded to 0.001
};

const Reading readings[] = {
    {"turned (10, 20, 30), moved (120, -45, 60)",
     {{0x1.a0aa16f5e991bp-1, 0x1.e11f642522d1bp-2, -0x1.5e3a8748a0bf5p-2, 0x0p+0},
      {-0x1.c38d899f05d6cp-2, 0x1.c3df71b9af286p-1, 0x1.4e2f2c0fa463bp-3, 0x0p+0},
      {0x1.839b59faa8b48p-2, 0x1.276037ca5e4e8p-6, 0x1.d9d033a6cb461p-1, 0x0p+0},
      {0x1.ep+6, -0x1.68p+5, 0x1.ep+5, 0x1p+0}},
     {0x4023ffffffffb895u, 0x4033ffffffffb88cu, 0x403dffffffff94d3u, 0x405e000000000000u, 0xc046800000000000u, 0x404e000000000000u},
     {0x4024000000000000u, 0x4034000000000000u, 0x403e000000000000u, 0x405e000000000000u, 0xc046800000000000u, 0x404e000000000000u}},
    {"turned (-35.5, 12.25, 170), small and large moves",
     {{-0x1.ecbdb253bf0ep-1, 0x1.5b88bcede3769p-3, -0x1.b28a3516d3a75p-3, 0x0p+0},
      {-0x1.4829297203fb8p-6, -0x1.a572fabcf9d49p-1, -0x1.228cde5aedfdap-1, 0x0p+0},
      {-0x1.157425c7af9a1p-2, -0x1.1571fceb73671p-1, 0x1.975621c04a23fp-1, 0x0p+0},
      {0x1.0624dd2f1a9fcp-10, 0x1.388p+13, -0x1.4d553f7ced917p+8, 0x1p+0}},
     {0xc041bfffffffc097u, 0x40287fffffffa87du, 0x40653fffffffb417u, 0x3f50624dd2f1a9fcu, 0x40c3880000000000u, 0xc074d553f7ced917u},
     {0xc041c00000000000u, 0x4028800000000000u, 0x4065400000000000u, 0x3f50624dd2f1a9fcu, 0x40c3880000000000u, 0xc074d553f7ced917u}},
    {"near a quarter turn about x",
     {{0x1.6a065ef89b15dp-1, 0x1.6a065ef89b15cp-1, 0x1.1df37c4954c21p-7, 0x0p+0},
      {-0x1.95346a5360738p-8, -0x1.93964f026d189p-8, 0x1.fffb02584db1ep-1, 0x0p+0},
      {0x1.6a09e2c9ea5bbp-1, -0x1.6a09ea0423742p-1, 0x1.24ce775e18aaep-16, 0x0p+0},
      {0x1p+0, 0x1p+1, 0x1.8p+1, 0x1p+0}},
     {0x40567fef9db1dcaeu, 0xbfdfffffffff8402u, 0x40467fffffffafa0u, 0x3ff0000000000000u, 0x4000000000000000u, 0x4008000000000000u},
     {0x40567fef9db22d0eu, 0xbfe0000000000000u, 0x4046800000000000u, 0x3ff0000000000000u, 0x4000000000000000u, 0x4008000000000000u}},
    {"near a quarter turn about y",
     {{0x1.6e05a676cd4e9p-13, 0x0p+0, -0x1.ffffff7d2af5fp-1, 0x0p+0},
      {0x0p+0, 0x1p+0, 0x0p+0, 0x0p+0},
      {0x1.ffffff7d2af5fp-1, 0x0p+0, 0x1.6e05a676cd4e9p-13, 0x0p+0},
      {0x1.4p+2, 0x1.4p+2, 0x1.4p+2, 0x1p+0}},
     {0x0000000000000000u, 0x40567f5c28f57684u, 0x0000000000000000u, 0x4014000000000000u, 0x4014000000000000u, 0x4014000000000000u},
     {0x0000000000000000u, 0x40567f5c28f5c28fu, 0x0000000000000000u, 0x4014000000000000u, 0x4014000000000000u, 0x4014000000000000u}},
    {"near a half turn about x",
     {{-0x1.ffffffffffffep-3, -0x1.bb67ae8584cadp-2, 0x1.bb67ae8584caap-1, 0x0p+0},
      {-0x1.bb047385a01c2p-1, 0x1.00ab7912c5568p-1, 0x1.c98701025eb61p-11, 0x0p+0},
      {-0x1.bcf3bd391babp-2, -0x1.7f8d77eb5615p-1, -0x1.ffffcce4c8e66p-2, 0x0p+0},
      {-0x1.dp+2, 0x0p+0, 0x1.0c6f7a0b5ed8dp-20, 0x1p+0}},
     {0x40667ccccccc7c71u, 0xc04dffffffff94d4u, 0xc05dffffffff94d4u, 0xc01d000000000000u, 0x0000000000000000u, 0x3eb0c6f7a0b5ed8du},
     {0x40667ccccccccccdu, 0xc04e000000000000u, 0xc05e000000000000u, 0xc01d000000000000u, 0x0000000000000000u, 0x0000000000000000u}},
    {"small angles, long moves",
     {{0x1.ffffffeefde7ap-1, 0x1.b739fb1281a4dp-15, -0x1.24d1521093e0ep-15, 0x0p+0},
      {-0x1.b738ac27b1484p-15, 0x1.fffffff2eac42p-1, 0x1.24d1520e553aap-16, 0x0p+0},
      {0x1.24d3486e5debcp-15, -0x1.24c97875815bp-16, 0x1.fffffff975591p-1, 0x0p+0},
      {0x1.81cd6c8b43958p+13, -0x1.34a4587e7c06ep+13, 0x1p-1, 0x1p+0}},
     {0x3f50624ddd241bd2u, 0x3f60624ddd26c9c2u, 0x3f689374bb0e64b7u, 0x40c81cd6c8b43958u, 0xc0c34a4587e7c06eu, 0x3fe0000000000000u},
     {0x3f50624dd2f1a9fcu, 0x3f60624dd2f1a9fcu, 0x3f689374bc6a7efau, 0x40c81cd6c8b43958u, 0xc0c34a45810624ddu, 0x3fe0000000000000u}},
};

using PlacementBits = PlacementTest;

// Each value is also printed with %a, which shows a double exactly; 32 characters hold the longest
// such text, such as -0x1.fffffffffffffp+1023 at 24.
void expect_bits(const char *what, const double *got, const std::uint64_t *want) {
    for (int i = 0; i < 6; i++) {
        char text[32];
        std::snprintf(text, sizeof text, "%a", got[i]);
        EXPECT_EQ(bits_of(got[i]), want[i]) << what << " " << i << " is " << text;
    }
}

TEST_F(PlacementBits, reading_and_rounding_give_the_same_bits_at_every_word_size) {
    for (const Reading &r : readings) {
        SCOPED_TRACE(r.name);
        start_case();
        // The case's matrix is copied entry by entry into the host's own matrix type before the
        // component is added with it.
        host::Matrix placement;
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) placement[i][j] = r.placement[i][j];
        // LAYOUT goes in at the identity frame and BRACKET at the case's placement; the placement
        // read is BRACKET's, and the coordinate system built from it is created in LAYOUT, where
        // feature_of looks for it below.
        ProMdl layout = model_with_csys("LAYOUT", PRO_MDL_PART);
        ProMdl bracket = model_with_csys("BRACKET", PRO_MDL_PART);
        ProMdl top = models().add("TOP", PRO_MDL_ASSEMBLY);
        add_component(top, kLayoutId, layout, host::identity_frame(), true);
        add_component(top, kBracketId, bracket, placement, false);
        models().set_current(top);

        // The item for BRACKET is looked up by its id within TOP; this is the item
        // read_component_placement is given.
        ProModelitem component = component_item(top, kBracketId);
        // offsets starts value-initialised, so any field the read did not set would show as
        // all-zero bits.
        PlacementOffsets offsets{};
        int packaged = -1;
        // ASSERT ends the whole test on failure, not just this reading.
        ASSERT_EQ(read_component_placement(&component, &offsets, &packaged), PRO_TK_NO_ERROR);
        // Same order as the read column of Reading: the three angles, then the three offsets.
        const double read[6] = {offsets.Rx, offsets.Ry, offsets.Rz,
                                offsets.X, offsets.Y, offsets.Z};
        expect_bits("read", read, r.read);

        // Set before the creation call, which rounds the offsets it stores; 1000 gives the 0.001
        // steps that the rounded column holds.
        rounding_scale = 1000;
        ProModelitem made{0, 0, nullptr};
        // The offsets just read go straight into the creation, so the rounded bits depend on the
        // read bits as well as on the rounding.
        ASSERT_EQ(create_csys_in_layout_part(&offsets, &made), PRO_TK_NO_ERROR);
        const host::Feature *csys = feature_of(layout, made.id);
        // Both the feature and its offsets must exist before data() is read; data() yields six
        // values in the same Rx to Z order.
        ASSERT_TRUE(csys && csys->offsets);
        expect_bits("rounded", csys->offsets->data(), r.rounded);
    }
}

}  // namespace
