// forwarders.cpp - the toolkit functions of protk.h, each handing its call to
// the host's entry bound at start-up.
//
// Most are forwarded as they are and generated from protk_calls.def. The
// message and menu-bar calls add the add-in's text directory, menu-file
// registration its "menus" subdirectory, and the binding of a button action
// replaces the toolkit's own ProMenuDelete / ProMenuHold by trampolines of
// the button-action type. Before start-up and after terminate every entry is
// its stand-in, so each forwarder answers PRO_TK_GENERAL_ERROR.
#include <cstdarg>

#include "toolkit_internal.h"

using protk::host;
using protk::menus_dir;
using protk::text_dir;

namespace {

// Button actions that stand for ProMenuDelete / ProMenuHold: the host calls a
// button action with two arguments, which these two functions do not take.
int menu_delete_action(ProAppData, int) { return ProMenuDelete(); }
int menu_hold_action(ProAppData, int) { return ProMenuHold(); }

using AnyFunction = void (*)(void);

// Toolkit functions the add-in may bind as button actions as they are, cast
// to ProMenubuttonAction, and what the host is handed in their place.
const struct {
    ProError (*toolkit_call)(void);
    ProMenubuttonAction host_action;
} bound_as_actions[] = {
    // toolkit call     trampoline
    {ProMenuDelete,     menu_delete_action},
    {ProMenuHold,       menu_hold_action},
};

// The action to hand the host for an action the add-in binds.
ProMenubuttonAction host_action_for(ProMenubuttonAction action) {
    for (const auto &row : bound_as_actions)
        if (reinterpret_cast<AnyFunction>(action) ==
            reinterpret_cast<AnyFunction>(row.toolkit_call))
            return row.host_action;
    return action;
}

}  // namespace

extern "C" {

#define PROTK_CALL(name, params, args) \
    ProError name params { return host().name args; }
#include "protk_calls.def"
#undef PROTK_CALL

ProError ProMenubarMenuAdd(const char *menu_name, const char *label_key,
                           const char *neighbor, int add_after,
                           const ProWchar *message_file) {
    return host().ProMenubarMenuAdd(text_dir().c_str(), menu_name, label_key, neighbor,
                                    add_after, message_file);
}

ProError ProMenubarmenuPushbuttonAdd(const char *parent_menu, const char *name,
                                     const char *label_key, const char *help_key,
                                     const char *neighbor, int add_after,
                                     uiCmdCmdId command, const ProWchar *message_file) {
    return host().ProMenubarmenuPushbuttonAdd(text_dir().c_str(), parent_menu, name,
                                              label_key, help_key, neighbor, add_after,
                                              command, message_file);
}

ProError ProMenuFileRegister(const char *menu_name, const char *file_name, int *menu_id) {
    return host().ProMenuFileRegister(menus_dir().c_str(), menu_name, file_name, menu_id);
}

ProError ProMenubuttonActionSet(const char *menu_name, const char *button_name,
                                ProMenubuttonAction action, ProAppData app_data,
                                int app_int) {
    return host().ProMenubuttonActionSet(menu_name, button_name, host_action_for(action),
                                         app_data, app_int);
}

ProError ProMessageDisplay(const ProWchar *message_file, const char *key, ...) {
    va_list args;
    va_start(args, key);
    ProError status =
        host().ProMessageDisplay(text_dir().c_str(), message_file, key, &args);
    va_end(args);
    return status;
}

}  // extern "C"
