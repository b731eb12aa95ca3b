// The host functions of selections (host/selection.h says what a selection
// is and who owns it).
//
// ProSelect picks in the current model: the option, the maximum count, the
// initial selections, the environment and the actions are not read, and one
// pick ends the selection, so a selection that succeeds answers a list of one.
#include <string>

#include "api.h"
#include "api_text.h"
#include "comppaths.h"
#include "host.h"
#include "items.h"
#include "selection.h"

namespace host {

namespace {

using namespace logtext;

// The selection-function record as the log shows it: its four slots.
std::string functions_text(const ProSelFunctions *f) {
    if (!f) return "null";
    return "{" + callback(f->pre_filter) + ", " + fn(f->post_filter) + ", " +
           callback(f->post_selact) + ", " + set_or_null(f->app_data != nullptr) + "}";
}

ProError select_items(const char *option, int max_count, ProSelection *initial,
                      ProSelFunctions *functions, void *environment, void *actions,
                      ProSelection **selections, int *count) {
    if (auto s = enter("ProSelect", [&] {
            return CallArgs{str(option), num(max_count), set_or_null(initial != nullptr),
                            functions_text(functions), set_or_null(environment != nullptr),
                            set_or_null(actions != nullptr), out(selections), out(count)};
        }))
        return *s;
    if (!selections || !count) return PRO_TK_BAD_INPUTS;
    Host &h = served();
    ProMdl current = h.models().current();
    if (!current) return PRO_TK_BAD_CONTEXT;
    ProError status = run_selection(h.session(), h.models(), h.selections(), current,
                                    functions ? functions->post_filter : nullptr);
    if (status != PRO_TK_NO_ERROR) return status;
    *selections = h.selections().list();
    *count = int(h.selections().list_size());
    return PRO_TK_NO_ERROR;
}

// The item must name a model, feature or coordinate system of the host; a
// path must walk from its owner down to the item's model.
ProError selection_alloc(ProAsmcomppath *p, ProModelitem *i, ProSelection *result) {
    if (auto s = enter("ProSelectionAlloc", [&] { return CallArgs{path(p), item(i), out(result)}; })) return *s;
    Host &h = served();
    if (!i || !result || !find_item(h.models(), *i)) return PRO_TK_BAD_INPUTS;
    Selection selection;
    selection.item = *i;
    if (p) {
        selection.path = path_from_record(*p);
        std::optional<PathEnd> end =
            selection.path ? walk_path(h.models(), *selection.path) : std::nullopt;
        if (!end || end->model != i->owner) return PRO_TK_BAD_INPUTS;
    }
    *result = h.selections().add(std::move(selection));
    return PRO_TK_NO_ERROR;
}

// The host's own selections (ProSelect's list) are refused with
// PRO_TK_BAD_CONTEXT and stay as they are.
ProError selection_free(ProSelection *variable) {
    if (auto s = enter("ProSelectionFree",
                       [&] { return CallArgs{variable ? selection(*variable) : "null"}; }))
        return *s;
    if (!variable) return PRO_TK_BAD_INPUTS;
    ProError status = served().selections().free(*variable);
    if (status == PRO_TK_NO_ERROR) *variable = nullptr;
    return status;
}

// A selection made without a path answers its item's owner and no ids.
ProError selection_asmcomppath_get(ProSelection s, ProAsmcomppath *result) {
    if (auto st = enter("ProSelectionAsmcomppathGet", [&] {
            return CallArgs{selection(s), out(result)};
        }))
        return *st;
    if (!s || !result) return PRO_TK_BAD_INPUTS;
    const Selection *found = served().selections().find(s);
    if (!found) return PRO_TK_INVALID_HANDLE;
    path_to_record(found->effective_path(), result);
    return PRO_TK_NO_ERROR;
}

ProError selection_modelitem_get(ProSelection s, ProModelitem *result) {
    if (auto st = enter("ProSelectionModelitemGet", [&] {
            return CallArgs{selection(s), out(result)};
        }))
        return *st;
    if (!s || !result) return PRO_TK_BAD_INPUTS;
    const Selection *found = served().selections().find(s);
    if (!found) return PRO_TK_INVALID_HANDLE;
    *result = found->item;
    return PRO_TK_NO_ERROR;
}

}  // namespace

std::vector<ApiEntry> selection_api() {
    return {
        {"ProSelect",                  entry<ProHostProSelectFn>(select_items)},
        {"ProSelectionAlloc",          entry<ProHostProSelectionAllocFn>(selection_alloc)},
        {"ProSelectionFree",           entry<ProHostProSelectionFreeFn>(selection_free)},
        {"ProSelectionAsmcomppathGet", entry<ProHostProSelectionAsmcomppathGetFn>(selection_asmcomppath_get)},
        {"ProSelectionModelitemGet",   entry<ProHostProSelectionModelitemGetFn>(selection_modelitem_get)},
    };
}

}  // namespace host
