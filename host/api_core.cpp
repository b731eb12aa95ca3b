// The host functions of menus, commands, the message window, start-up and the
// current model, as the add-in's toolkit reaches them (models, items, visits
// and component paths are in api_models.cpp, selections in api_selection.cpp,
// feature trees in api_features.cpp, element trees in api_elements.cpp).
//
// Each passes the gate first with the arguments that matter as UTF-8 text,
// then checks its arguments and does its work on the current host.
#include <cstdarg>
#include <string>

#include "api.h"
#include "api_text.h"
#include "encoding.h"
#include "host.h"
#include "textfiles.h"

namespace host {

namespace {

using namespace logtext;

// ---- menu bar and commands ---------------------------------------------------

ProError menubar_menu_add(const char *text_dir, const char *menu_name, const char *label_key,
                          const char *neighbor, int add_after, const ProWchar *message_file) {
    // The lambda goes to the gate, which runs it only while the log is kept. It captures by
    // reference, so it reads the arguments as they are at entry.
    if (auto s = enter("ProMenubarMenuAdd", [&] {
            return CallArgs{dir(text_dir), str(menu_name), str(label_key),
                            str(neighbor), num(add_after), wstr(message_file)};
        }))
        return *s;
    // label_key and message_file may be null, which gives an empty label. text_dir, menu_name and
    // neighbor are required.
    if (!text_dir || !menu_name || !neighbor) return PRO_TK_BAD_INPUTS;
    Host &h = served();
    std::string label;
    // The label is the key's text in the named message file of text_dir, converted from EUC to
    // UTF-8. A key the file lacks gives an empty label through value_or.
    if (label_key && message_file)
        label = utf8_from_euc(
            h.messages().text(text_dir, utf8_from_wide(message_file), label_key).value_or(""));
    return h.menubar().add_menu(menu_name, label, neighbor, add_after);
}

ProError cmd_action_add(const char *name, uiCmdCmdActFn action, int priority,
                        uiCmdAccessFn access, int allow_in_non_active_window,
                        int allow_in_accessory_window, uiCmdCmdId *id) {
    if (auto s = enter("ProCmdActionAdd", [&] {
            return CallArgs{str(name), fn(action), num(priority), fn(access),
                            num(allow_in_non_active_window), num(allow_in_accessory_window),
                            out(id)};
        }))
        return *s;
    // Unlike the other entries here, it checks no argument itself: name, action, priority, access
    // and the id output all go straight to the menu bar.
    return served().menubar().add_command(name, action, priority, access, id);
}

ProError menubarmenu_pushbutton_add(const char *text_dir, const char *parent_menu,
                                    const char *name, const char *label_key,
                                    const char *help_key, const char *neighbor, int add_after,
                                    uiCmdCmdId command, const ProWchar *message_file) {
    if (auto s = enter("ProMenubarmenuPushbuttonAdd", [&] {
            return CallArgs{dir(text_dir), str(parent_menu), str(name), str(label_key),
                            str(help_key), str(neighbor), num(add_after), num(command),
                            wstr(message_file)};
        }))
        return *s;
    // label_key, help_key and message_file are optional, and a missing one leaves the matching
    // text empty.
    if (!text_dir || !parent_menu || !name || !neighbor) return PRO_TK_BAD_INPUTS;
    Host &h = served();
    // This is the same lookup as the menu label above, shared by label and help. A null key, no
    // message file or a key not in the file each give an empty string.
    auto text_of = [&](const char *key) {
        if (!key || !message_file) return std::string();
        return utf8_from_euc(
            h.messages().text(text_dir, utf8_from_wide(message_file), key).value_or(""));
    };
    PushButton button{name, text_of(label_key), text_of(help_key), command};
    return h.menubar().add_push_button(parent_menu, std::move(button), neighbor, add_after);
}

// ---- mode menus --------------------------------------------------------------

ProError menu_file_register(const char *menus_dir, const char *menu_name, const char *file_name,
                            int *menu_id) {
    if (auto s = enter("ProMenuFileRegister", [&] {
            return CallArgs{dir(menus_dir), str(menu_name), str(file_name), out(menu_id)};
        }))
        return *s;
    // All four arguments are required, and a null one is refused before the menus are touched.
    if (!menus_dir || !menu_name || !file_name || !menu_id) return PRO_TK_BAD_INPUTS;
    return served().menus().register_file(menus_dir, menu_name, file_name, menu_id);
}

ProError menubutton_action_set(const char *menu_name, const char *button_name,
                               ProMenubuttonAction action, ProAppData app_data, int app_int) {
    if (auto s = enter("ProMenubuttonActionSet", [&] {
            // app_data is opaque to the host, so the log shows only whether it is set.
            return CallArgs{str(menu_name), str(button_name), fn(action),
                            set_or_null(app_data != nullptr), num(app_int)};
        }))
        return *s;
    if (!menu_name || !button_name) return PRO_TK_BAD_INPUTS;
    // app_data and app_int reach the menus as given, without being read here.
    return served().menus().set_action(menu_name, button_name, action, app_data, app_int);
}

ProError menu_create(int menu_type, const char *menu_name, int *menu_id) {
    if (auto s = enter("ProMenuCreate", [&] {
            return CallArgs{num(menu_type), str(menu_name), out(menu_id)};
        }))
        return *s;
    // menu_type is only logged; the menus get the name and the id output.
    if (!menu_name || !menu_id) return PRO_TK_BAD_INPUTS;
    return served().menus().create(menu_name, menu_id);
}

ProError menu_process(const char *menu_name, int *value) {
    if (auto s = enter("ProMenuProcess", [&] { return CallArgs{str(menu_name), out(value)}; })) return *s;
    if (!menu_name || !value) return PRO_TK_BAD_INPUTS;
    return served().menus().process(menu_name, value);
}

ProError menu_delete() {
    if (auto s = enter("ProMenuDelete")) return *s;
    // nullopt closes the menu without a status, whereas menu_delete_with_status passes the one it
    // is given.
    return served().menus().close(std::nullopt);
}

ProError menu_delete_with_status(int status) {
    if (auto s = enter("ProMenuDeleteWithStatus", [&] { return CallArgs{num(status)}; })) return *s;
    return served().menus().close(status);
}

// It only passes the gate, so the fault plan can still fail it.
ProError menu_hold() {
    if (auto s = enter("ProMenuHold")) return *s;
    return PRO_TK_NO_ERROR;   // the menu stays open: nothing to do
}

ProError menubutton_activate(const char *menu_name, const char *button_name) {
    if (auto s = enter("ProMenubuttonActivate", [&] {
            return CallArgs{str(menu_name), str(button_name)};
        }))
        return *s;
    if (!menu_name || !button_name) return PRO_TK_BAD_INPUTS;
    // Activation and deactivation share switch_button, and the flag says which one: true here,
    // false in menubutton_deactivate.
    return served().menus().switch_button(menu_name, button_name, true);
}

ProError menubutton_deactivate(const char *menu_name, const char *button_name) {
    if (auto s = enter("ProMenubuttonDeactivate", [&] {
            return CallArgs{str(menu_name), str(button_name)};
        }))
        return *s;
    if (!menu_name || !button_name) return PRO_TK_BAD_INPUTS;
    return served().menus().switch_button(menu_name, button_name, false);
}

// ---- message window ----------------------------------------------------------

// The arguments of a message as the text that they make of the key's text,
// read from a copy of the list; "args set" or "args null" when there is no
// such text to expand.
std::string message_text(const char *text_dir, const ProWchar *message_file, const char *key,
                         va_list *args) {
    // The fallback is built first so that every early return below answers the same text.
    const std::string given = std::string("args ") + set_or_null(args != nullptr);
    if (!text_dir || !message_file || !key) return given;
    std::optional<std::string> text =
        served().messages().text(text_dir, utf8_from_wide(message_file), key);
    // There are two fallback cases: the key is not in the message file, or its text names
    // arguments while no list was given, so there is nothing to expand them from.
    if (!text || (!args && !message_arguments(*text).empty())) return given;
    // With no list, the text needs no arguments here, so it is expanded from none.
    if (!args) return quoted(utf8_from_euc(expand_message(*text, nullptr)));
    // The list is copied because expanding consumes it, and message_display later hands the same
    // *args on to the message window. Reading the original here would leave it spent for that
    // call.
    va_list copy;
    va_copy(copy, *args);
    std::string shown = expand_message(*text, &copy);
    // Each va_copy needs a matching va_end.
    va_end(copy);
    // The text is quoted so the log tells expanded text apart from the "args set" and "args null"
    // fallbacks.
    return quoted(utf8_from_euc(shown));
}

ProError message_display(const char *text_dir, const ProWchar *message_file, const char *key,
                         va_list *args) {
    // message_text runs inside the lambda, so the message file is read for the log only while the
    // log is kept.
    if (auto s = enter("ProMessageDisplay", [&] {
            return CallArgs{dir(text_dir), wstr(message_file), str(key),
                            message_text(text_dir, message_file, key, args)};
        }))
        return *s;
    if (!text_dir || !message_file || !key) return PRO_TK_BAD_INPUTS;
    // args is passed on untouched, since the log worked on a copy.
    return served().messages().display(text_dir, message_file, key, args);
}

ProError message_string_read(int max_chars, ProWchar *buffer) {
    if (auto s = enter("ProMessageStringRead", [&] {
            return CallArgs{num(max_chars), out(buffer)};
        })) return *s;
    // Neither max_chars nor buffer is checked here; both go to the message window as given.
    return served().messages().string_read(max_chars, buffer);
}

// ---- start-up ----------------------------------------------------------------

ProError toolkit_version_set(int release, int build) {
    if (auto s = enter("ProToolkitVersionSet", [&] { return CallArgs{num(release), num(build)}; }))
        return *s;
    Host &h = served();
    // The release and build are recorded before the answer is returned, so they are kept even when
    // the configured answer is an error status.
    h.toolkit_version = {release, build};
    // The status is the one set in the host's settings, not one derived from release or build.
    return h.settings().toolkit_version_answer;
}

// ---- models ------------------------------------------------------------------

ProError mdl_current_get(ProMdl *current_out) {
    if (auto s = enter("ProMdlCurrentGet", [&] { return CallArgs{out(current_out)}; })) return *s;
    // A null output is bad input, and it is checked before the current model is looked up.
    if (!current_out) return PRO_TK_BAD_INPUTS;
    ProMdl current = served().models().current();
    // Having no current model is a context error, and the output is then left unwritten.
    if (!current) return PRO_TK_BAD_CONTEXT;
    *current_out = current;
    return PRO_TK_NO_ERROR;
}

ProError mdl_type_get(ProMdl m, ProMdlType *type) {
    if (auto s = enter("ProMdlTypeGet", [&] { return CallArgs{model(m), out(type)}; })) return *s;
    // The handle is looked up before type is checked, so an unknown model and a null output both
    // answer PRO_TK_BAD_INPUTS.
    const Model *found = served().models().find(m);
    if (!found || !type) return PRO_TK_BAD_INPUTS;
    *type = found->type;
    return PRO_TK_NO_ERROR;
}

}  // namespace

// resolve compares each name here with strcmp, so a name must match the toolkit spelling exactly.
// It is also the name each function passes to the gate.
std::vector<ApiEntry> core_api() {
    return {
        // toolkit name                  host entry
        {"ProMenubarMenuAdd",            entry<ProHostMenubarMenuAddFn>(menubar_menu_add)},
        {"ProCmdActionAdd",              entry<ProHostProCmdActionAddFn>(cmd_action_add)},
        {"ProMenubarmenuPushbuttonAdd",  entry<ProHostMenubarmenuPushbuttonAddFn>(menubarmenu_pushbutton_add)},
        {"ProMenuFileRegister",          entry<ProHostMenuFileRegisterFn>(menu_file_register)},
        {"ProMenubuttonActionSet",       entry<ProHostMenubuttonActionSetFn>(menubutton_action_set)},
        {"ProMenuCreate",                entry<ProHostProMenuCreateFn>(menu_create)},
        {"ProMenuProcess",               entry<ProHostProMenuProcessFn>(menu_process)},
        {"ProMenuDelete",                entry<ProHostProMenuDeleteFn>(menu_delete)},
        {"ProMenuDeleteWithStatus",      entry<ProHostProMenuDeleteWithStatusFn>(menu_delete_with_status)},
        {"ProMenuHold",                  entry<ProHostProMenuHoldFn>(menu_hold)},
        {"ProMenubuttonActivate",        entry<ProHostProMenubuttonActivateFn>(menubutton_activate)},
        {"ProMenubuttonDeactivate",      entry<ProHostProMenubuttonDeactivateFn>(menubutton_deactivate)},
        {"ProMessageDisplay",            entry<ProHostMessageDisplayFn>(message_display)},
        {"ProMessageStringRead",         entry<ProHostProMessageStringReadFn>(message_string_read)},
        {"ProToolkitVersionSet",         entry<ProHostToolkitVersionSetFn>(toolkit_version_set)},
        {"ProMdlCurrentGet",             entry<ProHostProMdlCurrentGetFn>(mdl_current_get)},
        {"ProMdlTypeGet",                entry<ProHostProMdlTypeGetFn>(mdl_type_get)},
    };
}

}  // namespace host
