#include "frames.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace host {

namespace {

constexpr double kPi = 3.14159265358979323846;

// An angle of any finite size in radians. It is taken within a full turn
// first (fmod is exact, and leaves an angle below 360 in size as it is), so
// that its product with pi cannot overflow and no cosine or sine is nan.
double radians(double degrees) { return std::fmod(degrees, 360.0) * kPi / 180.0; }

}  // namespace

Matrix identity_frame() {
    Matrix m{};
    for (int i = 0; i < 4; i++) m[i][i] = 1.0;
    return m;
}

Matrix multiply(const Matrix &a, const Matrix &b) {
    Matrix r{};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++) sum += a[i][k] * b[k][j];
            r[i][j] = sum;
        }
    return r;
}

Matrix rigid_inverse(const Matrix &m) {
    Matrix r = identity_frame();
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) r[i][j] = m[j][i];
    // The origin moves back: t' = -t * R^T.
    for (int j = 0; j < 3; j++) {
        double sum = 0.0;
        for (int k = 0; k < 3; k++) sum += m[3][k] * r[k][j];
        r[3][j] = -sum;
    }
    return r;
}

Matrix frame_from_offsets(double rx, double ry, double rz, double x, double y, double z) {
    double cx = std::cos(radians(rx)), sx = std::sin(radians(rx));
    double cy = std::cos(radians(ry)), sy = std::sin(radians(ry));
    double cz = std::cos(radians(rz)), sz = std::sin(radians(rz));
    Matrix mx = identity_frame(), my = identity_frame(), mz = identity_frame();
    // Row-vector rotations: a positive angle turns Y to Z (X), Z to X (Y), X to Y (Z).
    mx[1][1] = cx;  mx[1][2] = sx;  mx[2][1] = -sx; mx[2][2] = cx;
    my[0][0] = cy;  my[0][2] = -sy; my[2][0] = sy;  my[2][2] = cy;
    mz[0][0] = cz;  mz[0][1] = sz;  mz[1][0] = -sz; mz[1][1] = cz;
    Matrix m = multiply(multiply(mx, my), mz);
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return m;
}

bool is_finite(const Matrix &m) {
    for (const auto &row : m)
        for (double v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

bool is_rigid(const Matrix &m, double tolerance) {
    if (!is_finite(m)) return false;
    for (int i = 0; i < 3; i++)
        if (std::fabs(m[i][3]) > tolerance) return false;
    if (std::fabs(m[3][3] - 1.0) > tolerance) return false;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            double dot = 0.0;
            for (int k = 0; k < 3; k++) dot += m[i][k] * m[j][k];
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > tolerance) return false;
        }
    double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                 m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                 m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return std::fabs(det - 1.0) <= tolerance;
}

void to_promatrix(const Matrix &m, ProMatrix out) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) out[i][j] = m[i][j];
}

Matrix from_promatrix(const ProMatrix in) {
    Matrix m{};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m[i][j] = in[i][j];
    return m;
}

double moved_distance(const Matrix &a, const Matrix &b) {
    double sum = 0.0;
    for (int j = 0; j < 3; j++) sum += (b[3][j] - a[3][j]) * (b[3][j] - a[3][j]);
    const double distance = std::sqrt(sum);
    if (std::isfinite(distance)) return distance;
    // A difference or a square passed the largest double. A quarter of each
    // coordinate is exact (but for the subnormal ones), and the differences
    // of quarters and the hypotenuse of three of them stay below it.
    return 4.0 * quarter_distance(a, b);
}

double quarter_distance(const Matrix &a, const Matrix &b) {
    double d[3];
    for (int j = 0; j < 3; j++) d[j] = b[3][j] * 0.25 - a[3][j] * 0.25;
    return std::hypot(d[0], d[1], d[2]);
}

namespace {

// The rotation block of a frame as turned_degrees takes it. A rigid frame's
// entries lie within 1 and are taken as they are; a block with an entry above
// 1e150 is scaled by a power of two (exactly) so that the products and sums
// of turned_degrees stay finite. The angle of a frame that is not rigid means
// little, but it is a number, never nan.
using Block = std::array<std::array<double, 3>, 3>;

Block rotation_block(const Matrix &m) {
    constexpr double kLargest = 1e150;   // products up to 1e300, their sums finite
    double largest = 0.0;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) largest = std::max(largest, std::fabs(m[i][j]));
    const int shift = largest > kLargest ? -std::ilogb(largest) : 0;
    Block r{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) r[i][j] = std::ldexp(m[i][j], shift);
    return r;
}

}  // namespace

double turned_degrees(const Matrix &frame_a, const Matrix &frame_b) {
    // The relative rotation r = a^T * b: its trace is 1 + 2 cos(angle), and its
    // antisymmetric part r - r^T holds the axis scaled by 2 sin(angle). Taking
    // the angle from both keeps its digits near 0 and near 180 degrees, where
    // the cosine alone changes too little to tell them.
    const Block a = rotation_block(frame_a), b = rotation_block(frame_b);
    double r[3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            r[i][j] = 0.0;
            for (int k = 0; k < 3; k++) r[i][j] += a[k][i] * b[k][j];
        }
    const double trace = r[0][0] + r[1][1] + r[2][2];
    const double sine2 = std::hypot(r[1][2] - r[2][1], r[2][0] - r[0][2], r[0][1] - r[1][0]);
    return std::atan2(sine2, trace - 1.0) * 180.0 / kPi;
}

}  // namespace host
