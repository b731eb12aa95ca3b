/* transform.cpp - transform utilities; no state, no host calls. */
#include <stddef.h>
#include <string.h>

#include "transform.h"

const ProMatrix identity_matrix = {
    { 1.0, 0.0, 0.0, 0.0 },
    { 0.0, 1.0, 0.0, 0.0 },
    { 0.0, 0.0, 1.0, 0.0 },
    { 0.0, 0.0, 0.0, 1.0 },
};

void matrix_copy_or_identity(const double (*source)[4], double (*destination)[4])
{
    int i, j;

    if (source == NULL)
        source = identity_matrix;
    for (i = 0; i < 4; i++)
        for (j = 0; j < 4; j++)         /* no arithmetic: -0.0, inf and NaN arrive as they were */
            memcpy(&destination[i][j], &source[i][j], sizeof(double));
}

void matrix_multiply(const double (*left)[4], const double (*right)[4],
                     double (*result)[4])
{
    int i, j, k;

    // With left null, result is right copied unchanged; with both null, that copy is the identity.
    if (left == NULL) {
        matrix_copy_or_identity(right, result);
        return;
    }
    if (right == NULL) {
        matrix_copy_or_identity(left, result);
        return;
    }
    for (i = 0; i < 4; i++)
        for (j = 0; j < 4; j++) {
            // Each entry is zeroed, then summed in place, so result must be a third matrix:
            // written into left, result[i][0] would change the left[i][0] still needed for j = 1
            // to 3.
            result[i][j] = 0.0;
            for (k = 0; k < 4; k++)
                result[i][j] = left[i][k] * right[k][j] + result[i][j];
        }
}
