// Component paths of the stand-in host: an owner model and the ids of the
// component features that lead down from it, top level first.
//
// Walking a path checks each step: the id must be a component feature of the
// model reached so far. The walk gives the model at the path's end (the owner
// itself for a path of no ids) and the transform that takes that model's
// coordinates into the owner's: for ids c1 .. cn from the top, with P(c) the
// placement of component c in the model that holds it and row vectors,
// P(cn) * ... * P(c1).
#pragma once

#include <optional>
#include <vector>

#include "frames.h"
#include "models.h"
#include "protk.h"

namespace host {

struct ComponentPath {
    ProMdl owner = nullptr;
    std::vector<int> ids;   // top level first
};

struct PathEnd {
    ProMdl model = nullptr;   // the model at the end of the path
    Matrix transform;         // its coordinates into the owner's
};

// The end of a path, or nullopt when the owner is not a model of the host or
// a step is not a component of the model reached so far.
std::optional<PathEnd> walk_path(const ModelStore &models, const ComponentPath &path);

// The path of a toolkit record; nullopt when its count is outside
// 0..PRO_MAX_ASSEM_LEVEL. Only the ids in use are read.
std::optional<ComponentPath> path_from_record(const ProAsmcomppath &record);

// Writes a path into a toolkit record; the ids not in use are -1. A path of
// more than PRO_MAX_ASSEM_LEVEL ids is never made by the host.
void path_to_record(const ComponentPath &path, ProAsmcomppath *record);

// True when the ids of `path` begin with all the ids of `prefix` (same owner).
bool path_starts_with(const ComponentPath &path, const ComponentPath &prefix);

}  // namespace host
