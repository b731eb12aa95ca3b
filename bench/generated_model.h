// The generated models of the benchmark and of the memory measurement.
//
// The top assembly "TOP" (current) holds `components` components: first the
// packaged part "BRACKET", turned and moved off the origin, then constrained
// parts "PART1" ... "PART100" in turn, and last the constrained layout part
// "LAYOUT". LAYOUT holds `csys` coordinate systems: its reference "CS0" at
// the origin first, then "CS1" ... as earlier placements would have left
// them. Every part has a "CS0". So a placement of BRACKET visits every
// feature of TOP before it meets LAYOUT and every coordinate system of LAYOUT
// before it meets the new one.
#pragma once

#include "models.h"

namespace bench {

// The number of part models that the filling components place, in turn.
constexpr int kFillerParts = 100;

// Replaces the models of the store with the generated ones; components and
// csys are at least 2 and 1.
void build_generated_model(host::ModelStore &models, int components, int csys);

}  // namespace bench
