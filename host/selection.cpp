/*
 * Turns the path of a `select` event into a Selection and keeps selections behind handles of a
 * counted table. parse_pick splits the path into steps, and selection_of_pick walks those steps
 * down from the current model through its component features. run_selection drives ProSelect: it
 * frees the previous list, takes session events, adds each pick to the store as a host-owned
 * candidate, and asks the post filter about it. A refused candidate is dropped, and an accepted
 * one is kept in the list. The store counts host-owned selections apart, so outstanding() reports
 * only the add-in's.
 */
#include "selection.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "items.h"
#include "report.h"
#include "session.h"

namespace host {

namespace {

constexpr std::uint32_t kSelectionTag = 0x53454C;   // "SEL"

// One step of a pick path: a model name and, after "#", a feature id.
struct PickStep {
    std::string model_name;
    std::optional<int> feature_id;
};

// Splits "SUB/BOLT#7" into its steps; nullopt with *error for an empty step or
// an id that is not a whole number from 1 to the highest a model file may
// give (a component's id always comes from the file: the host makes none).
std::optional<std::vector<PickStep>> parse_pick(const std::string &path, std::string *error) {
    std::vector<PickStep> steps;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        // A length of npos takes the rest of the string. "SUB/BOLT#7" gives "SUB" (the slash is at
        // 3), then "BOLT#7" from 4 to the end.
        std::string step = path.substr(start, slash == std::string::npos ? slash : slash - start);
        PickStep parsed;
        std::size_t hash = step.find('#');
        // With no '#', hash is npos and the whole step is the name.
        parsed.model_name = step.substr(0, hash);
        // Catches "", "/X", "A//B" and "#7", each of which has an empty step or an empty name.
        if (parsed.model_name.empty()) {
            *error = "a step of the path names no model";
            return std::nullopt;
        }
        if (hash != std::string::npos) {
            const std::string digits = step.substr(hash + 1);
            int id = 0;
            // "BOLT#" has no digits and fails here.
            bool ok = !digits.empty();
            for (char c : digits) {
                // Stops before overflow: id*10+d <= kMaxFileFeatureId holds exactly when id <=
                // (kMaxFileFeatureId-d)/10 in integer division, so id never passes the limit.
                ok = ok && c >= '0' && c <= '9' && id <= (kMaxFileFeatureId - (c - '0')) / 10;
                if (!ok) break;
                id = id * 10 + (c - '0');
            }
            // Rejects "#0" and "#000". Leading zeros otherwise pass, so "#007" reads as 7.
            if (!ok || id < 1) {
                *error = "'" + shown_input(step) + "': a feature id after '#' is a whole number from 1 to " +
                         std::to_string(kMaxFileFeatureId);
                return std::nullopt;
            }
            parsed.feature_id = id;
        }
        steps.push_back(std::move(parsed));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return steps;
}

}  // namespace

ComponentPath Selection::effective_path() const {
    // A path made without ids stands for the owner itself.
    return path ? *path : ComponentPath{item.owner, {}};
}

SelectionStore::SelectionStore() : table_(kSelectionTag) {}

ProSelection SelectionStore::add(Selection selection) {
    if (selection.host_owned) host_owned_++;
    // Pre-increment, so the first selection gets serial 1. Serials keep rising and are not reused
    // after a free.
    selection.serial = ++serial_;
    // The table takes ownership of the heap copy.
    return table_.add<ProSelection>(std::make_unique<Selection>(std::move(selection)));
}

Selection *SelectionStore::find(ProSelection handle) const {
    // A null handle is answered without touching the table.
    return handle ? table_.find(handle) : nullptr;
}

ProError SelectionStore::free(ProSelection handle) {
    if (!handle) return PRO_TK_BAD_INPUTS;
    Selection *s = find(handle);
    if (!s) return PRO_TK_INVALID_HANDLE;
    // The host's selections stay valid until the next ProSelect frees them.
    if (s->host_owned) return PRO_TK_BAD_CONTEXT;
    table_.remove(handle);
    return PRO_TK_NO_ERROR;
}

void SelectionStore::drop(ProSelection handle) {
    Selection *s = find(handle);
    // Dead handles and the add-in's selections are ignored, so host_owned_ falls only for a live
    // host-owned one. This keeps outstanding() = live - host_owned_ right.
    if (!s || !s->host_owned) return;
    table_.remove(handle);
    host_owned_--;
}

void SelectionStore::drop_list() {
    for (ProSelection handle : list_) drop(handle);
    // Cleared so that freed handles do not linger in list().
    list_.clear();
}

std::string SelectionStore::describe(ProSelection handle) const {
    if (!handle) return "null";
    if (const Selection *s = find(handle))
        return "selection#" + std::to_string(s->serial) + (s->host_owned ? " (host)" : "");
    char hex[48];
    std::snprintf(hex, sizeof hex, "not a live selection 0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
    return hex;
}

std::optional<Selection> selection_of_pick(const ModelStore &models, ProMdl current,
                                           const std::string &path, std::string *error) {
    const Model *top = models.find(current);
    if (!top) {
        *error = "there is no current model";
        return std::nullopt;
    }
    Selection picked;
    picked.path = ComponentPath{current, {}};
    // Names are compared after fold_name, so "asm" matches "ASM". The selection is then the
    // current model with a path holding no ids.
    if (path.empty() || fold_name(path) == fold_name(top->name)) {
        picked.item = model_item(current, *top);
        return picked;
    }
    std::optional<std::vector<PickStep>> steps = parse_pick(path, error);
    if (!steps) return std::nullopt;
    // The depth is checked once on the whole parse, before any model lookup.
    if (steps->size() > std::size_t(PRO_MAX_ASSEM_LEVEL)) {
        *error = "a component path holds at most " + std::to_string(PRO_MAX_ASSEM_LEVEL) +
                 " components";
        return std::nullopt;
    }
    const Model *at = top;
    ProMdl at_handle = current;
    for (const PickStep &step : *steps) {
        ProMdl placed = models.find(step.model_name);
        const std::string named = shown_input(step.model_name) +
                                  (step.feature_id ? "#" + std::to_string(*step.feature_id) : "");
        const Feature *component = nullptr;
        // By id, the feature must be a component that places exactly this model. By name alone,
        // the first component of that model is taken.
        if (placed && step.feature_id) {
            component = at->feature(*step.feature_id);
            if (component && (!component->is_component() || component->model != placed))
                component = nullptr;
        } else if (placed) {
            component = at->first_component_of(placed);
        }
        if (!component) {
            *error = at->name + " holds no component " + named;
            return std::nullopt;
        }
        // A suppressed component is not on the screen for a user to pick: a
        // step by name takes the first of that model that is not suppressed.
        if (component->status == PRO_FEAT_SUPPRESSED && !step.feature_id) {
            const std::vector<Feature> &features = at->features();
            // The pointer difference gives the component's index, so the search runs forward in
            // feature order from it. If nothing active is found, component stays suppressed and
            // the check below fails.
            auto first = features.begin() + (component - features.data());
            auto active = std::find_if(first, features.end(), [placed](const Feature &f) {
                return f.is_component() && f.model == placed && f.status != PRO_FEAT_SUPPRESSED;
            });
            if (active != features.end()) component = &*active;
        }
        // A step with an explicit id gets no fallback: a suppressed NAME#ID is an error at once.
        if (component->status == PRO_FEAT_SUPPRESSED) {
            *error = step.feature_id
                         ? "component " + named + " of " + at->name + " is suppressed: it cannot be picked"
                         : "every component " + named + " of " + at->name +
                               " is suppressed: none can be picked";
            return std::nullopt;
        }
        // Ids are pushed as the walk descends, top level first.
        picked.path->ids.push_back(component->id);
        at_handle = component->model;
        // The next step looks inside the placed model.
        at = models.find(at_handle);
    }
    // The item is that of the last model reached, not of a component feature.
    picked.item = model_item(at_handle, *at);
    return picked;
}

ProError run_selection(Session &session, const ModelStore &models, SelectionStore &store,
                       ProMdl current, ProSelectionPostFilter post_filter) {
    // The previous answer is freed before any event is read, even if this call then gives up.
    store.drop_list();
    const std::string waiting_for = "a selection";
    for (;;) {
        std::optional<Event> event = session.wait(waiting_for);
        // wait has already recorded why: quit, end of events or a bad line.
        if (!event) return PRO_TK_USER_ABORT;
        if (event->kind == EventKind::cancel) return PRO_TK_USER_ABORT;
        if (event->kind != EventKind::select) {
            // misfit records an error, which stops the session.
            session.misfit(*event, waiting_for);
            return PRO_TK_USER_ABORT;
        }
        std::string why;
        std::optional<Selection> picked = selection_of_pick(models, current, event->text, &why);
        if (!picked) {
            session.fail(event->where(),
                         "select " + shown_input(event->text) + ": " + shown_input(why));
            return PRO_TK_USER_ABORT;
        }
        // Set before add, so the store counts the candidate as the host's and ProSelectionFree
        // refuses it.
        picked->host_owned = true;
        ProSelection candidate = store.add(std::move(*picked));
        ProError answer = post_filter ? post_filter(candidate) : PRO_TK_NO_ERROR;
        // The filter is add-in code. If the session stopped while it ran, the candidate is dropped
        // and the call gives up, whatever the filter answered.
        if (session.stopping()) {
            store.drop(candidate);
            return PRO_TK_USER_ABORT;
        }
        if (answer != PRO_TK_NO_ERROR) {
            store.drop(candidate);
            session.print("select " + shown_input(event->text) + ": refused by the selection filter");
            // A refused pick is not an error: the loop waits for the next event.
            continue;
        }
        store.keep_in_list(candidate);
        return PRO_TK_NO_ERROR;
    }
}

}  // namespace host
