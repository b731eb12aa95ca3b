// Selections of the stand-in host: a model item seen through a component path
// or without one, held behind a handle of a counted table.
//
// Two owners:
//  - the add-in: ProSelectionAlloc makes a selection that the add-in frees
//    with ProSelectionFree; these are counted as outstanding handles;
//  - the host: ProSelect's candidates and the list it answers. The list stays
//    valid until the next ProSelect, which frees it; the add-in cannot free
//    these (ProSelectionFree refuses them) and they are not counted as the
//    add-in's.
//
// What ProSelect picks: a `select PATH` event names the model names along a
// component path from the current model, separated by "/" and matched without
// regard to case; each step takes the first component of that model in the
// order of the features, or, as NAME#ID, the component feature of that id
// (which must place that model). An empty path, or the current model's own
// name, picks the current model itself. The selection of a pick is the item
// of the picked model itself (see items.h: type = the model's type, id -1,
// owner = the model) with the path from the current model down to it: owner
// the current model, the component ids top level first (no ids for the
// current model itself).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "comppaths.h"
#include "handles.h"
#include "models.h"
#include "protk.h"

namespace host {

class Session;

struct Selection {
    ProModelitem item{};
    std::optional<ComponentPath> path;   // nullopt: made without a path
    bool host_owned = false;
    int serial = 0;   // set by the store: the number the call log shows

    // The path as the host answers it: the one given, or, for a selection made
    // without one, the item's owner with no ids.
    ComponentPath effective_path() const;
};

class SelectionStore {
public:
    SelectionStore();

    // Takes a selection and answers its handle.
    ProSelection add(Selection selection);
    // The selection of a live handle, or null.
    Selection *find(ProSelection handle) const;
    // Frees one of the add-in's selections: PRO_TK_BAD_INPUTS for null,
    // PRO_TK_INVALID_HANDLE for a handle that is not live, PRO_TK_BAD_CONTEXT
    // for one of the host's own (it stays as it is).
    ProError free(ProSelection handle);

    // The host's list of the last ProSelect: the accepted selection is kept in
    // it; drop_list() frees the whole list.
    void keep_in_list(ProSelection handle) { list_.push_back(handle); }
    ProSelection *list() { return list_.data(); }
    std::size_t list_size() const { return list_.size(); }
    void drop_list();
    // Frees one of the host's own selections (a refused candidate).
    void drop(ProSelection handle);

    // The add-in's selections that are live.
    std::size_t outstanding() const { return table_.live() - host_owned_; }

    // A handle for the call log: "selection#N" for a live one (with " (host)"
    // for one of the host's own), "null", or "not a live selection 0x..."
    // for one that was freed or that the host never gave.
    std::string describe(ProSelection handle) const;

private:
    HandleTable<Selection> table_;
    std::size_t host_owned_ = 0;
    int serial_ = 0;
    std::vector<ProSelection> list_;
};

// The selection that a `select PATH` event picks in the current model, or
// nullopt with *error saying why the path names nothing.
std::optional<Selection> selection_of_pick(const ModelStore &models, ProMdl current,
                                           const std::string &path, std::string *error);

// The work of ProSelect once its arguments are checked: frees the last list,
// then takes events until a pick is accepted. Each `select` event makes a
// candidate that the post filter (when given) may refuse: a refused candidate
// prints "select PATH: refused by the selection filter" in the session output
// and the next event is taken. `cancel` answers PRO_TK_USER_ABORT; so does a
// session that stops (quit, an error, the events running out) and any event
// that does not fit, which is an error of the session like a path that names
// nothing. On PRO_TK_NO_ERROR the list holds the one accepted selection.
ProError run_selection(Session &session, const ModelStore &models, SelectionStore &store,
                       ProMdl current, ProSelectionPostFilter post_filter);

}  // namespace host
