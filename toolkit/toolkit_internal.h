// toolkit_internal.h - the toolkit layer's own state, shared by its files.
//
// The toolkit holds what the host handed over at start-up, the host's
// function table bound by name, and the text directories derived from the
// add-in directory. None of this is exported from the add-in library (the
// objects are built with hidden visibility); test programs that link the
// static library reach it directly.
#pragma once

#include <string>

#include "protk_host.h"

// The add-in library's two exports (startup.cpp). An ELF library exports
// what is marked with default visibility; a Windows DLL exports what its
// module-definition file (demo.def) lists.
//
// user_initialize_plus runs the start-up, each step only after the earlier
// ones succeeded: store the record; check the host's release and build
// against the toolkit's own (PRO_TK_INCOMPATIBLE for an older host); bind the
// function table by name, once; derive the text directories; hand the host
// the toolkit's version (ProToolkitVersionSet); call user_initialize, whose
// non-zero answer is handed back unchanged. A failing step answers its status
// with a one-line reason in the record and leaves the toolkit as before
// start-up. user_terminate_plus calls user_terminate and resets the toolkit.
#if defined(_WIN32)
#define PROTK_EXPORT
#else
#define PROTK_EXPORT __attribute__((visibility("default")))
#endif
extern "C" {
PROTK_EXPORT ProError user_initialize_plus(ProHostStartup *startup);
PROTK_EXPORT void user_terminate_plus(void);
}

namespace protk {

// The stand-in bound for a host function that the host does not offer: it
// answers PRO_TK_GENERAL_ERROR and calls nothing. One instance per signature.
template <typename Fn>
struct StandIn;

template <typename... Args>
struct StandIn<ProError (*)(Args...)> {
    static ProError answer(Args...) { return PRO_TK_GENERAL_ERROR; }
};

// The stand-in of ProMessageDisplay is a function of its own, not a StandIn:
// on 64-bit Windows va_list carries attributes that a template argument drops.
inline ProError message_display_stand_in(const char *, const ProWchar *, const char *,
                                         va_list *) {
    return PRO_TK_GENERAL_ERROR;
}

// The host's entries, one member per host function, each bound either to the
// host's entry or to its stand-in (never null). A default-constructed table
// is the unbound one: every member is its stand-in.
struct HostTable {
#define PROTK_CALL(name, params, args) \
    ProHost##name##Fn name = StandIn<ProHost##name##Fn>::answer;
#include "protk_calls.def"
#undef PROTK_CALL

    // Entries of their own shape (protk_host.h).
    ProHostMenubarMenuAddFn           ProMenubarMenuAdd =
        StandIn<ProHostMenubarMenuAddFn>::answer;
    ProHostMenubarmenuPushbuttonAddFn ProMenubarmenuPushbuttonAdd =
        StandIn<ProHostMenubarmenuPushbuttonAddFn>::answer;
    ProHostMenuFileRegisterFn         ProMenuFileRegister =
        StandIn<ProHostMenuFileRegisterFn>::answer;
    ProHostMenubuttonActionSetFn      ProMenubuttonActionSet =
        StandIn<ProHostMenubuttonActionSetFn>::answer;
    ProHostMessageDisplayFn           ProMessageDisplay = message_display_stand_in;

    // Not a toolkit call: start-up hands the host the toolkit's version.
    ProHostToolkitVersionSetFn        ProToolkitVersionSet =
        StandIn<ProHostToolkitVersionSetFn>::answer;
};

// Whether a bound entry is the host's own, not the stand-in.
template <typename Fn>
bool offered(Fn entry) {
    return entry != StandIn<Fn>::answer;
}

// ---- the function table (table.cpp) ----

// The table as bound now; every forwarder calls through it.
const HostTable &host();

// Resolves every host function by name, once, through resolve; a name the
// resolver answers null for is bound to its stand-in.
void bind_host(ProHostResolveFn resolve);

// Binds every entry back to its stand-in.
void unbind_host();

// ---- start-up state (startup.cpp) ----

// The text directory and its "menus" subdirectory chosen at start-up; empty
// before start-up and after terminate.
const std::string &text_dir();
const std::string &menus_dir();

// The name of a language id ("usascii", "japanese"), or null for an id that
// has none.
const char *language_name(int language_id);

// D/text/L when that directory exists, else D/text/usascii when it exists,
// else D/text. L is the language's name; an id without a name tries only
// usascii and text.
std::string choose_text_dir(const std::string &addin_dir, int language_id);

// ---- string conversions (strings.cpp) ----

// Closes the converters; the next conversion opens them again.
void close_converters();

}  // namespace protk
