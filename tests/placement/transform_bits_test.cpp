// Products of transforms, bit for bit as committed here. The same expected
// bits hold for every build (64-bit, 32-bit under emulation, Windows), so a
// pass on each shows that the add-in computes the same doubles at both word
// sizes: SSE2 arithmetic rounded to double at every step, no fused
// multiply-add, no x87 extended precision.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "transform.h"

namespace {

using Bits = std::uint64_t[4][4];

// Two rigid transforms: a turn about x then z, and a translation.
const ProMatrix turned_a = {
    {0x1.d07b806c76111p-2, 0x1.c84c54c2d6338p-1, 0x0p+0, 0x0p+0},
    {-0x1.b3eb151026fe8p-1, 0x1.bbbcacd766e26p-2, 0x1.2e9cd95baba33p-2, 0x0p+0},
    {0x1.0db0cef6cc2a3p-2, -0x1.128723909c46ap-3, 0x1.e921dd42f09bap-1, 0x0p+0},
    {0x1.9p+3, -0x1.ap+1, 0x1.0aaaaaaaaaaabp+5, 0x1p+0}};
const ProMatrix turned_b = {
    {0x1.87996529f9d93p-1, 0x1.49d6e694619b8p-1, 0x0p+0, 0x0p+0},
    {0x1.8438c659a6154p-2, -0x1.cce9c31aa8196p-2, -0x1.9df33d9aad708p-1, 0x0p+0},
    {-0x1.0aac8c2cdfffep-1, 0x1.3c9b4685f3ce1p-1, -0x1.2d5004b88ad7p-1, 0x0p+0},
    {0x1.0624dd2f1a9fcp-10, 0x1.8e38e38e38e39p-1, -0x1.f44p+7, 0x1p+0}};

// Entries where wider intermediates would give other answers: products past
// the double range (inf - inf is NaN here, 0 in extended precision), products
// below it, and sums that lose their small terms in the stated order.
const ProMatrix extreme_s = {
    {1e300, -1e300, 1e-300, 3.0},
    {1e-160, 1e-160, 0.1, 0.2},
    {0.3, 1.0 / 3.0, -0.7, 1e16},
    {1e17, 1.0, -1e17, 1.0}};
const ProMatrix extreme_t = {
    {1e10, 1.0, 1e-20, 0.5},
    {1e10, 1.0, 1e-170, 0.25},
    {1e-10, 3.0, 7.0, 0.125},
    {1.0 / 7.0, 1.0, 1.0, 1.0}};

struct Product {
    const char *name;
    const double (*left)[4];
    const double (*right)[4];
    Bits expected;
};

const Product products[] = {
    {"a.b", turned_a, turned_b,
     {{0x3fe5e9ef54dbdd3eu, 0xbfbbe2a5fc7f3c54u, 0xbfe70ea598055e1fu, 0x0000000000000000u},
      {0xbfe4819d0d151cadu, 0xbfe1f20c36288181u, 0xbfe0c6c80f83c1deu, 0x0000000000000000u},
      {0xbfd634bc2551eacau, 0x3fea43a3d7dc7fe1u, 0xbfdd0bb7d94329c0u, 0x0000000000000000u},
      {0xc022107dffd8e337u, 0x403ee7e018cf5bd2u, 0xc070b1d350a93058u, 0x3ff0000000000000u}}},
    {"b.a", turned_b, turned_a,
     {{0xbfc9ccb27ec2d636u, 0x3feebed7e141782eu, 0x3fc85e59b04d38d7u, 0x0000000000000000u},
      {0x3fd5e798917a5844u, 0x3fd013b9aa94bb45u, 0xbfecf90f6a5c139cu, 0x0000000000000000u},
      {0xbfed5e0efca86c69u, 0xbfbe098ab0fb8b7eu, 0xbfd84952070fc26eu, 0x0000000000000000u},
      {0xc04b04c03506f192u, 0x403e9dcbd9fd3da8u, 0xc069ac7dcde0e5a6u, 0x3ff0000000000000u}}},
    {"s.t", extreme_s, extreme_t,
     {{0xfff8000000000000u, 0x4008000000000000u, 0x7a11a0fc668aac70u, 0x7e17e43c8800759cu},
      {0x3f9d41d41d6dcf1du, 0x3fe0000000000000u, 0x3fecccccccccccceu, 0x3fcb333333333334u},
      {0x43144d22b82121e7u, 0x4341c37937e07fffu, 0x4341c37937e07ffeu, 0x4341c37937e08000u},
      {0x4589d971e4fe8402u, 0xc386345785d8a000u, 0xc3a36dcc951d8c00u, 0x4360a741a4627800u}}},
};

std::uint64_t bits_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(MatrixMultiplyBits, products_are_the_same_bits_at_every_word_size) {
    for (const Product &p : products) {
        SCOPED_TRACE(p.name);
        ProMatrix result;
        matrix_multiply(p.left, p.right, result);
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) {
                char got[24];
                std::snprintf(got, sizeof got, "%a", result[i][j]);
                EXPECT_EQ(bits_of(result[i][j]), p.expected[i][j])
                    << "entry " << i << "," << j << " is " << got;
            }
    }
}

}  // namespace
