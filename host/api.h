// The host functions of the stand-in host as the add-in reaches them: plain
// functions with the toolkit's host-entry signatures (protk_host.h), each of
// which passes the gate of the current host and then does its work there.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// Passes the gate of the current host: the status to answer at once (there is
// no current host, or the fault plan fails the call), or nullopt to go on.
std::optional<ProError> enter(const char *function, std::vector<std::string> args);

// The function table handed to the add-in: the entry of a function by name,
// null for a function the host does not know or the fault plan withholds.
void *resolve(const char *name);

}  // namespace host
