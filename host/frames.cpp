#include "frames.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) { return degrees * kPi / 180.0; }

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

bool is_rigid(const Matrix &m, double tolerance) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            if (!std::isfinite(m[i][j])) return false;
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
    return std::sqrt(sum);
}

double turned_degrees(const Matrix &a, const Matrix &b) {
    // The relative rotation r = a^T * b: its trace is 1 + 2 cos(angle), and its
    // antisymmetric part r - r^T holds the axis scaled by 2 sin(angle). Taking
    // the angle from both keeps its digits near 0 and near 180 degrees, where
    // the cosine alone changes too little to tell them.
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
