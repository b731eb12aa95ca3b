// The host functions of models, their items, visits and component paths, and
// the model-tree refresh.
//
// Each passes the gate first, then checks its arguments: a null pointer or an
// item that names nothing of the host gives PRO_TK_BAD_INPUTS (also a model
// handle the host does not hold), a coordinate-system, axis or surface handle
// the host never gave PRO_TK_INVALID_HANDLE. Outputs are written only on
// PRO_TK_NO_ERROR.
//
// Visits go through the model's features in their order. A filter answers 0
// to visit an item and PRO_TK_CONTINUE to skip it; any other answer stops the
// visit, which answers it. An action answers 0 to go on; anything else stops
// the visit and is its answer. A visit that runs to its end answers
// PRO_TK_NO_ERROR, except that ProSolidCsysVisit answers PRO_TK_E_NOT_FOUND
// when its action ran for no coordinate system (none there, or every one
// skipped). Only active features have geometry: the coordinate systems of
// suppressed features are not visited. The actions get PRO_TK_NO_ERROR as
// their status argument. Features added while a visit runs are not visited by
// it.
#include <string>

#include "api.h"
#include "api_text.h"
#include "comppaths.h"
#include "encoding.h"
#include "host.h"
#include "items.h"

namespace host {

namespace {

using namespace logtext;

ModelStore &models() { return served().models(); }

// The feature that an item of type PRO_FEATURE names, or null.
Feature *feature_of(const ProModelitem *item) {
    if (!item) return nullptr;
    std::optional<ItemTarget> target = find_item(models(), *item, PRO_FEATURE);
    return target ? target->feature : nullptr;
}

// A visit reads the features in order while its callbacks ask the host for
// more: the feature a few places on is asked of the memory in good time.
void features_ahead(const std::vector<Feature> &features, std::size_t i) {
    constexpr std::size_t kAhead = 4;
    if (i + kAhead < features.size()) __builtin_prefetch(&features[i + kAhead]);
}

// Runs a filter (none visits everything): true to visit, false to skip, or
// the answer that stops the visit in *stop.
template <class Filter, class Item>
bool admitted(Filter filter, Item item, ProAppData data, ProError *stop) {
    if (!filter) return true;
    ProError answer = filter(item, data);
    if (answer == PRO_TK_NO_ERROR) return true;
    if (answer != PRO_TK_CONTINUE) *stop = answer;
    return false;
}

// A coordinate-system handle as the log shows it: the feature that has it.
std::string csys_name(ProCsys csys) {
    if (!csys) return "null";
    const CsysRef *ref = models().find_csys(csys);
    return ref ? "csys of feature " + num(ref->feature_id) + " of " + model(ref->model)
               : "unknown csys";
}

// The ids of a component path's id table that are in use, "{5, 7}"; the
// table itself only as set or null when none is.
std::string id_table(const int *ids, int count) {
    if (!ids || count <= 0 || count > PRO_MAX_ASSEM_LEVEL) return set_or_null(ids != nullptr);
    std::string text = "{";
    for (int i = 0; i < count; i++) text += (i ? ", " : "") + num(ids[i]);
    return text + "}";
}

// ---- models --------------------------------------------------------------------

ProError mdl_init(const ProWchar *name, ProMdlType type, ProMdl *result) {
    if (auto s = enter("ProMdlInit", [&] { return CallArgs{wstr(name), num(type), out(result)}; })) return *s;
    if (!name || !result) return PRO_TK_BAD_INPUTS;
    ProMdl found = models().find(utf8_from_wide(name));
    const Model *model = models().find(found);
    if (!model || model->type != type) return PRO_TK_E_NOT_FOUND;
    *result = found;
    return PRO_TK_NO_ERROR;
}

ProError mdl_name_get(ProMdl m, ProWchar *name) {
    if (auto s = enter("ProMdlNameGet", [&] { return CallArgs{model(m), out(name)}; })) return *s;
    const Model *found = models().find(m);
    if (!found || !name) return PRO_TK_BAD_INPUTS;
    copy_name(found->name, name);
    return PRO_TK_NO_ERROR;
}

ProError mdl_to_modelitem(ProMdl m, ProModelitem *result) {
    if (auto s = enter("ProMdlToModelitem", [&] { return CallArgs{model(m), out(result)}; })) return *s;
    const Model *found = models().find(m);
    if (!found || !result) return PRO_TK_BAD_INPUTS;
    *result = model_item(m, *found);
    return PRO_TK_NO_ERROR;
}

// A feature without a name answers PRO_TK_E_NOT_FOUND.
ProError modelitem_name_get(ProModelitem *i, ProWchar *name) {
    if (auto s = enter("ProModelitemNameGet", [&] { return CallArgs{item(i), out(name)}; })) return *s;
    if (!i || !name) return PRO_TK_BAD_INPUTS;
    std::optional<ItemTarget> target = find_item(models(), *i);
    if (!target) return PRO_TK_BAD_INPUTS;
    const std::string &text = item_name(*target);
    if (text.empty()) return PRO_TK_E_NOT_FOUND;
    copy_name(text, name);
    return PRO_TK_NO_ERROR;
}

// ---- visits and item queries ------------------------------------------------------

ProError solid_feat_visit(ProSolid solid, ProFeatureVisitAction action,
                          ProFeatureFilterAction filter, ProAppData data) {
    if (auto s = enter("ProSolidFeatVisit", [&] {
            return CallArgs{model(solid), fn(action), fn(filter), set_or_null(data != nullptr)};
        }))
        return *s;
    const Model *m = models().find(solid);
    if (!m || !action) return PRO_TK_BAD_INPUTS;
    // By index, counted at the start: a callback may add features.
    const std::size_t count = m->features().size();
    for (std::size_t i = 0; i < count; i++) {
        features_ahead(m->features(), i);
        ProFeature feature{PRO_FEATURE, m->features()[i].id, solid};
        ProError stop = PRO_TK_NO_ERROR;
        if (!admitted(filter, &feature, data, &stop)) {
            if (stop != PRO_TK_NO_ERROR) return stop;
            continue;
        }
        if (ProError answer = action(&feature, PRO_TK_NO_ERROR, data)) return answer;
    }
    return PRO_TK_NO_ERROR;
}

ProError solid_csys_visit(ProSolid solid, ProCsysVisitAction action, ProCsysFilterAction filter,
                          ProAppData data) {
    if (auto s = enter("ProSolidCsysVisit", [&] {
            return CallArgs{model(solid), fn(action), fn(filter), set_or_null(data != nullptr)};
        }))
        return *s;
    const Model *m = models().find(solid);
    if (!m || !action) return PRO_TK_BAD_INPUTS;
    bool visited = false;
    const std::size_t count = m->features().size();
    for (std::size_t i = 0; i < count; i++) {
        features_ahead(m->features(), i);
        const Feature &f = m->features()[i];
        if (!f.is_csys() || f.status != PRO_FEAT_ACTIVE) continue;
        ProCsys csys = f.csys;
        ProError stop = PRO_TK_NO_ERROR;
        if (!admitted(filter, csys, data, &stop)) {
            if (stop != PRO_TK_NO_ERROR) return stop;
            continue;
        }
        visited = true;
        if (ProError answer = action(csys, PRO_TK_NO_ERROR, data)) return answer;
    }
    return visited ? PRO_TK_NO_ERROR : PRO_TK_E_NOT_FOUND;
}

// The geometry of a feature: a coordinate-system feature that is active has
// one coordinate system (type PRO_CSYS); there is nothing of any other type.
ProError feature_geomitem_visit(ProFeature *f, ProType item_type, ProGeomitemAction action,
                                ProGeomitemFilter filter, ProAppData data) {
    if (auto s = enter("ProFeatureGeomitemVisit", [&] {
            return CallArgs{item(f), num(item_type), fn(action), fn(filter),
                            set_or_null(data != nullptr)};
        }))
        return *s;
    const Feature *feature = feature_of(f);
    if (!feature || !action) return PRO_TK_BAD_INPUTS;
    if (item_type != PRO_CSYS || !feature->is_csys() || feature->status != PRO_FEAT_ACTIVE)
        return PRO_TK_NO_ERROR;
    ProGeomitem geomitem{PRO_CSYS, feature->id, f->owner};
    ProError stop = PRO_TK_NO_ERROR;
    if (!admitted(filter, &geomitem, data, &stop)) return stop;
    return action(&geomitem, PRO_TK_NO_ERROR, data);
}

ProError feature_type_get(ProFeature *f, ProFeattype *type) {
    if (auto s = enter("ProFeatureTypeGet", [&] { return CallArgs{item(f), out(type)}; })) return *s;
    const Feature *feature = feature_of(f);
    if (!feature || !type) return PRO_TK_BAD_INPUTS;
    *type = feature->type;
    return PRO_TK_NO_ERROR;
}

ProError feature_status_get(ProFeature *f, ProFeatStatus *status) {
    if (auto s = enter("ProFeatureStatusGet", [&] { return CallArgs{item(f), out(status)}; })) return *s;
    const Feature *feature = feature_of(f);
    if (!feature || !status) return PRO_TK_BAD_INPUTS;
    *status = feature->status;
    return PRO_TK_NO_ERROR;
}

ProError csys_to_geomitem(ProSolid owner, ProCsys csys, ProGeomitem *result) {
    if (auto s = enter("ProCsysToGeomitem", [&] {
            return CallArgs{model(owner), csys_name(csys), out(result)};
        })) return *s;
    if (!models().find(owner) || !csys || !result) return PRO_TK_BAD_INPUTS;
    const CsysRef *ref = models().find_csys(csys);
    if (!ref) return PRO_TK_INVALID_HANDLE;
    if (ref->model != owner) return PRO_TK_BAD_INPUTS;
    *result = ProGeomitem{PRO_CSYS, ref->feature_id, owner};
    return PRO_TK_NO_ERROR;
}

// The models have no axes or surfaces: every handle is one the host never gave.
ProError no_such_geometry(ProSolid owner, const void *handle, ProGeomitem *result) {
    if (!models().find(owner) || !handle || !result) return PRO_TK_BAD_INPUTS;
    return PRO_TK_INVALID_HANDLE;
}

ProError axis_to_geomitem(ProSolid owner, ProAxis axis, ProGeomitem *result) {
    if (auto s = enter("ProAxisToGeomitem", [&] {
            return CallArgs{model(owner), set_or_null(axis != nullptr), out(result)};
        })) return *s;
    return no_such_geometry(owner, axis, result);
}

ProError surface_to_geomitem(ProSolid owner, ProSurface surface, ProGeomitem *result) {
    if (auto s = enter("ProSurfaceToGeomitem", [&] {
            return CallArgs{model(owner), set_or_null(surface != nullptr), out(result)};
        })) return *s;
    return no_such_geometry(owner, surface, result);
}

// ---- assemblies --------------------------------------------------------------------

ProError asmcomp_mdl_get(ProAsmcomp *c, ProMdl *result) {
    if (auto s = enter("ProAsmcompMdlGet", [&] { return CallArgs{item(c), out(result)}; })) return *s;
    const Feature *component = feature_of(c);
    if (!component || !component->is_component() || !result) return PRO_TK_BAD_INPUTS;
    *result = component->model;
    return PRO_TK_NO_ERROR;
}

// The ids must lead from the assembly through components; the ids not in use
// come back as -1.
ProError asmcomppath_init(ProSolid assembly, ProIdTable ids, int count, ProAsmcomppath *result) {
    if (auto s = enter("ProAsmcomppathInit", [&] {
            return CallArgs{model(assembly), id_table(ids, count), num(count), out(result)};
        }))
        return *s;
    if (!models().find(assembly) || !result || count < 0 || count > PRO_MAX_ASSEM_LEVEL ||
        (count > 0 && !ids))
        return PRO_TK_BAD_INPUTS;
    ComponentPath path{assembly, {}};
    if (count > 0) path.ids.assign(ids, ids + count);
    if (!walk_path(models(), path)) return PRO_TK_BAD_INPUTS;
    path_to_record(path, result);
    return PRO_TK_NO_ERROR;
}

// bottom_up non-zero: from the coordinates of the model at the path's end to
// the owner's, the product of the placements P(cn) * ... * P(c1); zero: the
// other way, its inverse.
ProError asmcomppath_trf_get(ProAsmcomppath *p, int bottom_up, ProMatrix transform) {
    if (auto s = enter("ProAsmcomppathTrfGet", [&] {
            return CallArgs{path(p), num(bottom_up), out(transform)};
        }))
        return *s;
    if (!p || !transform) return PRO_TK_BAD_INPUTS;
    std::optional<ComponentPath> record = path_from_record(*p);
    std::optional<PathEnd> end = record ? walk_path(models(), *record) : std::nullopt;
    if (!end) return PRO_TK_BAD_INPUTS;
    to_promatrix(bottom_up ? end->transform : rigid_inverse(end->transform), transform);
    return PRO_TK_NO_ERROR;
}

// ---- the model tree ------------------------------------------------------------------

ProError treetool_refresh(ProMdl m) {
    if (auto s = enter("ProTreetoolRefresh", [&] { return CallArgs{model(m)}; })) return *s;
    if (!models().find(m)) return PRO_TK_BAD_INPUTS;
    served().count_treetool_refresh();
    return PRO_TK_NO_ERROR;
}

}  // namespace

std::vector<ApiEntry> model_api() {
    return {
        {"ProMdlInit",               entry<ProHostProMdlInitFn>(mdl_init)},
        {"ProMdlNameGet",            entry<ProHostProMdlNameGetFn>(mdl_name_get)},
        {"ProMdlToModelitem",        entry<ProHostProMdlToModelitemFn>(mdl_to_modelitem)},
        {"ProModelitemNameGet",      entry<ProHostProModelitemNameGetFn>(modelitem_name_get)},
        {"ProSolidFeatVisit",        entry<ProHostProSolidFeatVisitFn>(solid_feat_visit)},
        {"ProSolidCsysVisit",        entry<ProHostProSolidCsysVisitFn>(solid_csys_visit)},
        {"ProFeatureGeomitemVisit",  entry<ProHostProFeatureGeomitemVisitFn>(feature_geomitem_visit)},
        {"ProFeatureTypeGet",        entry<ProHostProFeatureTypeGetFn>(feature_type_get)},
        {"ProFeatureStatusGet",      entry<ProHostProFeatureStatusGetFn>(feature_status_get)},
        {"ProCsysToGeomitem",        entry<ProHostProCsysToGeomitemFn>(csys_to_geomitem)},
        {"ProAxisToGeomitem",        entry<ProHostProAxisToGeomitemFn>(axis_to_geomitem)},
        {"ProSurfaceToGeomitem",     entry<ProHostProSurfaceToGeomitemFn>(surface_to_geomitem)},
        {"ProAsmcompMdlGet",         entry<ProHostProAsmcompMdlGetFn>(asmcomp_mdl_get)},
        {"ProAsmcomppathInit",       entry<ProHostProAsmcomppathInitFn>(asmcomppath_init)},
        {"ProAsmcomppathTrfGet",     entry<ProHostProAsmcomppathTrfGetFn>(asmcomppath_trf_get)},
        {"ProTreetoolRefresh",       entry<ProHostProTreetoolRefreshFn>(treetool_refresh)},
    };
}

}  // namespace host
