// The host functions gathered into the function table handed to the add-in,
// and the gate of the current host that each of them passes first.
#include <cstring>

#include "api.h"
#include "host.h"

namespace host {

Gate *current_gate() {
    Host *h = Host::current();
    return h ? &h->gate() : nullptr;
}

void *resolve(const char *name) {
    if (!name) return nullptr;
    Host *h = Host::current();
    if (h && h->faults().withheld(name)) return nullptr;
    for (const auto &group :
         {element_api(), core_api(), model_api(), selection_api(), feature_api()})
        for (const ApiEntry &e : group)
            if (std::strcmp(e.name, name) == 0) return e.address;
    return nullptr;
}

}  // namespace host
