// Copying and multiplying transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "transform.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// Compares the stored bytes instead of using ==, so a NaN matches the same NaN and -0.0 does not
// match +0.0.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Checks all sixteen entries with EXPECT rather than ASSERT, so one call reports every mismatching
// entry by its row and column.
void expect_bitwise_equal(const ProMatrix a, const ProMatrix b) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_TRUE(same_bits(a[i][j], b[i][j])) << "entry " << i << "," << j;
}

// Prefills a destination with a value the call under test must overwrite, so an entry it leaves
// untouched shows as a mismatch.
void fill(ProMatrix m, double value) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m[i][j] = value;
}

// Starts from the identity (null source) and puts the offsets in row 3, the row a point's
// homogeneous 1 multiplies: (1, 2, 3) goes to m[3][0..2].
void translation(ProMatrix m, double x, double y, double z) {
    matrix_copy_or_identity(nullptr, m);
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
}

// Rotations for row vectors: the point p goes to p . m.
void rotation_x(ProMatrix m, double a) {
    matrix_copy_or_identity(nullptr, m);
    m[1][1] = std::cos(a);  m[1][2] = std::sin(a);
    m[2][1] = -std::sin(a); m[2][2] = std::cos(a);
}
void rotation_z(ProMatrix m, double a) {
    matrix_copy_or_identity(nullptr, m);
    m[0][0] = std::cos(a);  m[0][1] = std::sin(a);
    m[1][0] = -std::sin(a); m[1][1] = std::cos(a);
}

// A matrix with the awkward values in known places.
void special_values(ProMatrix m) {
    // Entry (i, j) gets i*4 + j + 0.5, so every ordinary entry is distinct and nonzero, e.g.
    // m[3][2] = 14.5.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m[i][j] = i * 4 + j + 0.5;
    // Negative zero, infinity and NaN go in rows 0, 1 and 2, which leaves row 3 ordinary for the
    // identity-product test.
    m[0][0] = -0.0;
    m[1][2] = inf;
    m[2][3] = nan_value;
}

TEST(MatrixCopy, null_source_gives_the_identity) {
    ProMatrix m;
    fill(m, 7.0);
    matrix_copy_or_identity(nullptr, m);
    expect_bitwise_equal(m, identity_matrix);
}

TEST(MatrixCopy, keeps_negative_zero_infinity_and_nan_bit_for_bit) {
    ProMatrix source, copy;
    special_values(source);
    fill(copy, 1.0);
    matrix_copy_or_identity(source, copy);
    expect_bitwise_equal(copy, source);
    EXPECT_TRUE(std::signbit(copy[0][0]));
}

TEST(MatrixCopy, copying_onto_itself_leaves_it_unchanged) {
    ProMatrix m, before;
    special_values(m);
    std::memcpy(before, m, sizeof m);
    matrix_copy_or_identity(m, m);
    expect_bitwise_equal(m, before);
}

TEST(MatrixMultiply, both_operands_null_give_the_identity) {
    ProMatrix result;
    fill(result, 3.0);
    matrix_multiply(nullptr, nullptr, result);
    expect_bitwise_equal(result, identity_matrix);
}

TEST(MatrixMultiply, one_null_operand_copies_the_other_exactly) {
    ProMatrix m, result;
    special_values(m);
    // A null operand is taken as the identity without multiplying, so -0.0, infinity and NaN come
    // through unchanged, unlike the explicit product below.
    matrix_multiply(nullptr, m, result);
    expect_bitwise_equal(result, m);
    fill(result, 0.0);
    matrix_multiply(m, nullptr, result);
    expect_bitwise_equal(result, m);
}

TEST(MatrixMultiply, product_with_an_explicit_identity_computes_the_special_values_away) {
    ProMatrix m, result;
    special_values(m);
    matrix_multiply(m, identity_matrix, result);
    // -0.0 * 1 + 0 sums to +0.0.
    EXPECT_EQ(result[0][0], 0.0);
    // EXPECT_EQ treats -0.0 and +0.0 as equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(result[0][0]));
    // inf * 0 in the sums of the other entries of its row gives NaN there.
    EXPECT_TRUE(std::isnan(result[1][0]));
    EXPECT_TRUE(std::isnan(result[1][1]));
    EXPECT_TRUE(std::isinf(result[1][2]));
    // The NaN at m[2][3] meets a 0 of the identity in every sum of row 2, since NaN * 0 is NaN.
    EXPECT_TRUE(std::isnan(result[2][0]));
    // Rows without a special value come through exactly.
    for (int j = 0; j < 4; j++) EXPECT_EQ(result[3][j], m[3][j]);
}

TEST(MatrixMultiply, product_of_two_translations_adds_them) {
    ProMatrix left, right, result;
    translation(left, 1.0, 2.0, 3.0);
    translation(right, 10.0, 20.0, 30.0);
    matrix_multiply(left, right, result);
    // result[3][0] = 1*1 + 2*0 + 3*0 + 1*10 = 11: the left offset passes through the right's
    // identity block, and the right's offset is added.
    EXPECT_EQ(result[3][0], 11.0);
    EXPECT_EQ(result[3][1], 22.0);
    EXPECT_EQ(result[3][2], 33.0);
    EXPECT_EQ(result[3][3], 1.0);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++) EXPECT_EQ(result[i][j], identity_matrix[i][j]);
}

TEST(MatrixMultiply, applies_left_first_and_is_not_commutative) {
    ProMatrix rx, rz, xz, zx;
    rotation_x(rx, M_PI / 2);
    rotation_z(rz, M_PI / 2);
    // xz = rx . rz, so for a row vector p, p . xz = (p . rx) . rz, and rx acts first.
    matrix_multiply(rx, rz, xz);
    matrix_multiply(rz, rx, zx);

    // The point (0, 1, 0): about X it goes to (0, 0, 1), which Z leaves alone.
    double p[4] = {0, 1, 0, 1}, q[4] = {0, 0, 0, 0};
    for (int j = 0; j < 4; j++)
        for (int k = 0; k < 4; k++) q[j] += p[k] * xz[k][j];
    // Tolerances are needed because cos(M_PI / 2) is about 6e-17, not 0.
    EXPECT_NEAR(q[0], 0.0, 1e-15);
    EXPECT_NEAR(q[1], 0.0, 1e-15);
    EXPECT_NEAR(q[2], 1.0, 1e-15);

    // Row 0 of xz is row 0 of rz, about (0, 1, 0). Row 0 of zx is row 1 of rx, about (0, 0, 1). So
    // entry (0, 1) differs by about 1.
    double largest_difference = 0.0;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            largest_difference = std::fmax(largest_difference, std::fabs(xz[i][j] - zx[i][j]));
    EXPECT_GT(largest_difference, 0.5);
}

TEST(MatrixMultiply, accumulates_each_entry_in_the_stated_order) {
    // With k = 0..3 summed as a[k]*b[k] + sum, 1e17 + 1 - 1e17 + 1 loses the
    // first 1 (it is absorbed by 1e17) and keeps the last: the entry is 1, not 2 or 0.
    ProMatrix left = {{1e17, 1.0, -1e17, 1.0}, {0}, {0}, {0}};
    // right is 1 in column 0 only, so result[0][0] is just the sum of left's row 0.
    ProMatrix right = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    ProMatrix result;
    matrix_multiply(left, right, result);
    // Doubles near 1e17 are 16 apart, so 1e17 + 1 rounds back to 1e17; adding -1e17 then gives 0,
    // and the last 1 survives.
    EXPECT_EQ(result[0][0], 1.0);
}

}  // namespace
