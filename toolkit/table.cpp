// table.cpp - the host's function table as the toolkit binds it.
//
// One row per host function: its name and the member of the table that holds
// it. Start-up walks the rows once and asks the host's resolver for each
// name; a name the host does not offer gets the stand-in of its signature, so
// no member is ever null and no forwarder needs to check.
#include "toolkit_internal.h"

namespace protk {
namespace {

// The unbound table: every member its stand-in. Being constexpr, it shows that
// the live table below is constant-initialized, so a forwarder called before
// start-up (even from a static constructor) finds the stand-ins.
constexpr HostTable unbound_table{};

HostTable bound_table = unbound_table;

template <typename Member>
struct EntryType;
template <typename Fn>
struct EntryType<Fn HostTable::*> {
    using type = Fn;
};

// Stores the host's entry at address in the member, or the member's stand-in
// when address is null.
template <auto Member>
void bind_entry(void *address) {
    using Fn = typename EntryType<decltype(Member)>::type;
    bound_table.*Member =
        address != nullptr ? reinterpret_cast<Fn>(address) : StandIn<Fn>::answer;
}

// ProMessageDisplay's own binder (see message_display_stand_in).
void bind_message_display(void *address) {
    bound_table.ProMessageDisplay = address != nullptr
                                        ? reinterpret_cast<ProHostMessageDisplayFn>(address)
                                        : message_display_stand_in;
}

struct Binding {
    const char *name;             // the host function, as the resolver knows it
    void (*bind)(void *address);  // stores it in its member of the table
};

#define TABLE_ROW(name) {#name, bind_entry<&HostTable::name>}

const Binding bindings[] = {
    // forwarded as they are: one row per line of protk_calls.def
#define PROTK_CALL(name, params, args) TABLE_ROW(name),
#include "protk_calls.def"
#undef PROTK_CALL

    // entries of their own shape
    TABLE_ROW(ProMenubarMenuAdd),
    TABLE_ROW(ProMenubarmenuPushbuttonAdd),
    TABLE_ROW(ProMenuFileRegister),
    TABLE_ROW(ProMenubuttonActionSet),
    {"ProMessageDisplay", bind_message_display},

    // start-up only
    TABLE_ROW(ProToolkitVersionSet),
};

#undef TABLE_ROW

}  // namespace

const HostTable &host() { return bound_table; }

void bind_host(ProHostResolveFn resolve) {
    for (const Binding &row : bindings)
        row.bind(resolve != nullptr ? resolve(row.name) : nullptr);
}

void unbind_host() { bound_table = unbound_table; }

}  // namespace protk
