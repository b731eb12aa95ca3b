/* placement_reading.h - where a component of the top assembly sits. */
#ifndef DEMO_PLACEMENT_READING_H
#define DEMO_PLACEMENT_READING_H

#include "protk.h"

/* A component's placement as offsets from the assembly's frame: translations
 * in the transform's units, rotations in degrees about the fixed axes X, then
 * Y, then Z. */
typedef struct placement_offsets {
    double X;
    double Y;
    double Z;
    double Rx;
    double Ry;
    double Rz;
} PlacementOffsets;

/* The elements of a component's tree: its placement transform and its
 * constraints (absent while the component is packaged). */
extern const ProElempathItem transform_elem_path[1];
extern const ProElempathItem constraints_elem_path[1];

/* 1.0 above 1.0; -1.0 below -1.0 and for a value that is not a number; else x. */
double clamp_unit(double x);

/* Reads the placement of the component feature item: reports the angles (not
 * near a quarter turn about Y) and the position, and whether the component is
 * packaged (its tree has no element 605). The angles are those of the
 * rotation block m = Rx * Ry * Rz (row vectors), turned into degrees by
 * 180.0 / 3.1415926536. Where the cosine of Ry is below 0.0001 (within about
 * 0.0057 degrees of a quarter turn about Y) only Rz - Rx (or Rz + Rx) is
 * fixed: Ry is taken as 90 or 270, Rx as 0 and all of the rest goes into Rz,
 * and only the position is reported; clamp_unit keeps the arc functions'
 * inputs within their domain. Returns 0 with *offsets and *packaged (1
 * packaged, 0 constrained) written; PRO_TK_GENERAL_ERROR with its message
 * when the tree holds no usable transform; another host status without
 * message. On failure neither output is written. The feature's element tree
 * is released before it returns. */
ProError read_component_placement(const ProModelitem *component, PlacementOffsets *offsets,
                                  int *packaged);

#endif
