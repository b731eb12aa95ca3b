// What a session changed in the models, for the lines hostsim prints after
// it: a snapshot taken before the add-in runs, compared with the models after.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "frames.h"
#include "models.h"

namespace host {

// What a change summary compares of one feature.
struct FeatureState {
    Matrix placement = identity_frame();
    bool constrained = false;
    std::string constraint;   // constraint_text() of the feature
};

// Per model handle, the states of its features by id.
using ModelSnapshot = std::unordered_map<ProMdl, std::unordered_map<int, FeatureState>>;

ModelSnapshot snapshot(const ModelStore &models);

// A number as the summary shows it: at most six decimals, trailing zeros and
// a trailing point dropped, and anything below 1e-9 in size as "0".
std::string summary_number(double value);

// Where a component is constrained to, "MODEL/CSYS" (the model at the end of
// the target's path), "" for a packaged one and "(unknown)" for a
// constraint the host does not hold.
std::string constraint_text(const ModelStore &models, const Feature &component);

// One line a change: first the new features, then the components that
// changed, each in the models' order and each model's feature order:
//   new csys LAYOUT/CS1: Rx 10 Ry 20 Rz 30 X 120 Y -45 Z 60
//   new csys LAYOUT/CS1                    (a csys without offsets)
//   new component TOP/BRACKET#15
//   new feature TOP/NAME#16 (type 917)
//   component TOP/BRACKET#12: constrained to LAYOUT/CS1, moved 0 (0°)
//   component TOP/BRACKET#12: moved 12.5 (30°)           (still packaged)
//   component TOP/BRACKET#12: packaged, moved 0 (0°)
// A component is listed when its placement differs in any bit, or it was
// constrained or packaged, or its constraint changed; "moved" is the distance
// between the origins and the angle between the frames. A model the snapshot
// does not hold counts as new with all its features. No change: one line
// "no change to the models".
std::vector<std::string> change_summary(const ModelSnapshot &before, const ModelStore &after);

}  // namespace host
