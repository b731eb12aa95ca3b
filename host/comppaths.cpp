/*
 * Converts between component paths and toolkit records and follows them. walk_path steps from the
 * owner through component features and composes their placements, and path_starts_with compares
 * two paths by prefix.
 */
#include "comppaths.h"

#include <algorithm>

namespace host {

// For ids {c1, c2} the transform starts as identity, becomes P(c1) after the first step and P(c2)
// * P(c1) after the second; an empty id list answers the owner with identity.
std::optional<PathEnd> walk_path(const ModelStore &models, const ComponentPath &path) {
    const Model *at = models.find(path.owner);
    if (!at) return std::nullopt;
    PathEnd end{path.owner, identity_frame()};
    for (int id : path.ids) {
        const Feature *component = at->feature(id);
        if (!component || !component->is_component()) return std::nullopt;
        // The deeper placement applies first: P(cn) * ... * P(c1).
        end.transform = multiply(component->placement, end.transform);
        end.model = component->model;
        at = models.find(end.model);
        if (!at) return std::nullopt;
    }
    return end;
}

std::optional<ComponentPath> path_from_record(const ProAsmcomppath &record) {
    if (record.table_num < 0 || record.table_num > PRO_MAX_ASSEM_LEVEL) return std::nullopt;
    ComponentPath path;
    path.owner = record.owner;
    path.ids.assign(record.comp_id_table, record.comp_id_table + record.table_num);
    return path;
}

void path_to_record(const ComponentPath &path, ProAsmcomppath *record) {
    record->owner = path.owner;
    std::size_t n = std::min(path.ids.size(), std::size_t(PRO_MAX_ASSEM_LEVEL));
    for (std::size_t i = 0; i < std::size_t(PRO_MAX_ASSEM_LEVEL); i++)
        record->comp_id_table[i] = i < n ? path.ids[i] : -1;
    record->table_num = int(n);
}

bool path_starts_with(const ComponentPath &path, const ComponentPath &prefix) {
    // The size check comes first, so std::equal never reads past the end of path; an empty prefix
    // with the same owner matches every path of that owner.
    return path.owner == prefix.owner && path.ids.size() >= prefix.ids.size() &&
           std::equal(prefix.ids.begin(), prefix.ids.end(), path.ids.begin());
}

}  // namespace host
