/* transform.h - copying and multiplying transforms (rows 0-2 rotation, row 3
 * translation; a point is a row vector on the left: point . transform). */
#ifndef DEMO_TRANSFORM_H
#define DEMO_TRANSFORM_H

#include "protk.h"

extern const ProMatrix identity_matrix;

/* Copies source into destination entry by entry, bit for bit; a null source
 * stands for the identity. destination may be source. */
void matrix_copy_or_identity(const double (*source)[4], double (*destination)[4]);

/* result = left . right, which applies left first and right second; a null
 * operand stands for the identity, and then the other is copied unchanged.
 * With both operands given, result must be a third transform. */
void matrix_multiply(const double (*left)[4], const double (*right)[4],
                     double (*result)[4]);

#endif
