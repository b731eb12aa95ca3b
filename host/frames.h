// Rigid transforms of the stand-in host's models.
//
// The host's convention (the toolkit's ProMatrix): 4x4 doubles, rows 0 to 2
// the rotation, row 3 the translation, points as row vectors (p' = p * m).
// A product a * b therefore applies a first and b second.
#pragma once

#include <array>

#include "protk.h"

namespace host {

using Matrix = std::array<std::array<double, 4>, 4>;

Matrix identity_frame();

// a * b, the ordinary row-by-column product.
Matrix multiply(const Matrix &a, const Matrix &b);

// The inverse of a rigid transform (rotation transposed, translation moved back).
Matrix rigid_inverse(const Matrix &m);

// The frame turned about the fixed axes X, then Y, then Z by rx, ry, rz degrees
// (right-handed; for row vectors the rotation block is Rx * Ry * Rz) and moved
// by (x, y, z). Finite offsets of any size make a finite frame.
Matrix frame_from_offsets(double rx, double ry, double rz, double x, double y, double z);

// True when all sixteen entries are finite numbers (no inf, no nan). The host
// refuses to make or keep a frame or placement that is not.
bool is_finite(const Matrix &m);

// True when the rotation block is orthonormal with determinant +1 and column 3
// is (0, 0, 0, 1), each entry within tolerance.
bool is_rigid(const Matrix &m, double tolerance = 1e-9);

// Copies between the host's Matrix and the toolkit's ProMatrix.
void to_promatrix(const Matrix &m, ProMatrix out);
Matrix from_promatrix(const ProMatrix in);

// How far b lies from a: the distance between their origins and the angle in
// degrees of the rotation that turns a's axes onto b's.
//
// For finite frames the distance is computed without an overflow on the way
// (a difference of two finite coordinates can itself pass the largest
// double); it is inf only when the distance itself does, up to 2 * sqrt(3)
// times the largest double. quarter_distance is a quarter of it, finite for
// any two finite frames. The angle is a number from 0 to 180 for any two
// finite frames, rigid or not.
double moved_distance(const Matrix &a, const Matrix &b);
double quarter_distance(const Matrix &a, const Matrix &b);
double turned_degrees(const Matrix &a, const Matrix &b);

}  // namespace host
