// The host functions of the stand-in host as the add-in reaches them: plain
// functions with the toolkit's host-entry signatures (protk_host.h), each of
// which passes the gate of the current host and then does its work there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gate.h"
#include "host.h"
#include "protk_host.h"

namespace host {

struct ApiEntry {
    const char *name;
    void *address;
};

// The entries of each group, by toolkit name.
std::vector<ApiEntry> element_api();     // element trees, values, element paths
std::vector<ApiEntry> core_api();        // menus, messages, start-up, the current model
std::vector<ApiEntry> model_api();       // models, items, visits, component paths, refresh
std::vector<ApiEntry> selection_api();   // selections
std::vector<ApiEntry> feature_api();     // feature trees, creation, redefinition

// The gate of the current host, or null when there is none.
Gate *current_gate();

// Passes the gate of the current host: the status to answer at once (there is
// no current host, or the fault plan fails the call), or nullopt to go on.
// args() answers the call's arguments for the log; it runs only while the log
// is kept.
template <class Args>
std::optional<ProError> enter(const char *function, const Args &args) {
    Gate *gate = current_gate();
    if (!gate) return PRO_TK_BAD_CONTEXT;
    return gate->enter(function, args);
}

// The same for a call without arguments that matter.
inline std::optional<ProError> enter(const char *function) {
    return enter(function, [] { return CallArgs{}; });
}

// The host that serves a call once it has passed the gate (the gate refuses
// every call when there is none).
inline Host &served() { return *Host::current(); }

// The entry's address, checked against the host-entry type of the toolkit
// contract: a function of another shape does not compile.
template <class Fn>
void *entry(Fn fn) {
    return reinterpret_cast<void *>(fn);
}

// The function table handed to the add-in: the entry of a function by name,
// null for a function the host does not know or the fault plan withholds.
void *resolve(const char *name);

}  // namespace host
