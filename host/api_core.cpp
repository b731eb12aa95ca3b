// The host functions of menus, commands, the message window, models and the
// rest, as the add-in's toolkit reaches them (every one but the element-tree
// functions, which are in api_elements.cpp).
//
// Each passes the gate first with the arguments that matter as UTF-8 text,
// then checks its arguments and does its work on the current host. Functions
// that have no behaviour yet are offered all the same and answer
// PRO_TK_NOT_IMPLEMENTED after the gate.
#include <string>

#include "api.h"
#include "encoding.h"
#include "host.h"

namespace host {

namespace {

// ---- arguments as text for the call log -------------------------------------

std::string str(const char *s) { return s ? utf8_from_euc(s) : "(null)"; }
std::string wstr(const ProWchar *w) { return w ? utf8_from_wide(w) : "(null)"; }
std::string num(int i) { return std::to_string(i); }

std::string model(ProMdl m) {
    Host *h = Host::current();
    return h ? h->models().describe(m) : "?";
}

std::string item(const ProModelitem *i) {
    if (!i) return "null";
    return "item type " + num(i->type) + " id " + num(i->id) + " of " + model(i->owner);
}

std::string set_or_null(bool set) { return set ? "set" : "null"; }

// The host that serves a call once it has passed the gate (the gate refuses
// every call when there is none).
Host &served() { return *Host::current(); }

// ---- menu bar and commands ---------------------------------------------------

ProError menubar_menu_add(const char *text_dir, const char *menu_name, const char *label_key,
                          const char *neighbor, int add_after, const ProWchar *message_file) {
    if (auto s = enter("ProMenubarMenuAdd", {str(text_dir), str(menu_name), str(label_key),
                                             str(neighbor), num(add_after), wstr(message_file)}))
        return *s;
    if (!text_dir || !menu_name || !neighbor) return PRO_TK_BAD_INPUTS;
    Host &h = served();
    std::string label;
    if (label_key && message_file)
        label = utf8_from_euc(
            h.messages().text(text_dir, utf8_from_wide(message_file), label_key).value_or(""));
    return h.menubar().add_menu(menu_name, label, neighbor, add_after);
}

ProError cmd_action_add(const char *name, uiCmdCmdActFn action, int priority,
                        uiCmdAccessFn access, int allow_in_non_active_window,
                        int allow_in_accessory_window, uiCmdCmdId *id) {
    if (auto s = enter("ProCmdActionAdd", {str(name), set_or_null(action != nullptr), num(priority),
                                           set_or_null(access != nullptr),
                                           num(allow_in_non_active_window),
                                           num(allow_in_accessory_window)}))
        return *s;
    return served().menubar().add_command(name, action, priority, access, id);
}

ProError menubarmenu_pushbutton_add(const char *text_dir, const char *parent_menu,
                                    const char *name, const char *label_key,
                                    const char *help_key, const char *neighbor, int add_after,
                                    uiCmdCmdId command, const ProWchar *message_file) {
    if (auto s = enter("ProMenubarmenuPushbuttonAdd",
                       {str(text_dir), str(parent_menu), str(name), str(label_key), str(help_key),
                        str(neighbor), num(add_after), num(command), wstr(message_file)}))
        return *s;
    if (!text_dir || !parent_menu || !name || !neighbor) return PRO_TK_BAD_INPUTS;
    Host &h = served();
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
    if (auto s = enter("ProMenuFileRegister", {str(menus_dir), str(menu_name), str(file_name)}))
        return *s;
    if (!menus_dir || !menu_name || !file_name || !menu_id) return PRO_TK_BAD_INPUTS;
    return served().menus().register_file(menus_dir, menu_name, file_name, menu_id);
}

ProError menubutton_action_set(const char *menu_name, const char *button_name,
                               ProMenubuttonAction action, ProAppData app_data, int app_int) {
    if (auto s = enter("ProMenubuttonActionSet", {str(menu_name), str(button_name),
                                                  set_or_null(action != nullptr), num(app_int)}))
        return *s;
    if (!menu_name || !button_name) return PRO_TK_BAD_INPUTS;
    return served().menus().set_action(menu_name, button_name, action, app_data, app_int);
}

ProError menu_create(int menu_type, const char *menu_name, int *menu_id) {
    if (auto s = enter("ProMenuCreate", {num(menu_type), str(menu_name)})) return *s;
    if (!menu_name || !menu_id) return PRO_TK_BAD_INPUTS;
    return served().menus().create(menu_name, menu_id);
}

ProError menu_process(const char *menu_name, int *value) {
    if (auto s = enter("ProMenuProcess", {str(menu_name)})) return *s;
    if (!menu_name || !value) return PRO_TK_BAD_INPUTS;
    return served().menus().process(menu_name, value);
}

ProError menu_delete() {
    if (auto s = enter("ProMenuDelete", {})) return *s;
    return served().menus().close(std::nullopt);
}

ProError menu_delete_with_status(int status) {
    if (auto s = enter("ProMenuDeleteWithStatus", {num(status)})) return *s;
    return served().menus().close(status);
}

ProError menu_hold() {
    if (auto s = enter("ProMenuHold", {})) return *s;
    return PRO_TK_NO_ERROR;   // the menu stays open: nothing to do
}

ProError menubutton_activate(const char *menu_name, const char *button_name) {
    if (auto s = enter("ProMenubuttonActivate", {str(menu_name), str(button_name)})) return *s;
    if (!menu_name || !button_name) return PRO_TK_BAD_INPUTS;
    return served().menus().switch_button(menu_name, button_name, true);
}

ProError menubutton_deactivate(const char *menu_name, const char *button_name) {
    if (auto s = enter("ProMenubuttonDeactivate", {str(menu_name), str(button_name)})) return *s;
    if (!menu_name || !button_name) return PRO_TK_BAD_INPUTS;
    return served().menus().switch_button(menu_name, button_name, false);
}

// ---- message window ----------------------------------------------------------

ProError message_display(const char *text_dir, const ProWchar *message_file, const char *key,
                         va_list *args) {
    if (auto s = enter("ProMessageDisplay", {str(text_dir), wstr(message_file), str(key)}))
        return *s;
    if (!text_dir || !message_file || !key) return PRO_TK_BAD_INPUTS;
    return served().messages().display(text_dir, message_file, key, args);
}

ProError message_string_read(int max_chars, ProWchar *buffer) {
    if (auto s = enter("ProMessageStringRead", {num(max_chars)})) return *s;
    return served().messages().string_read(max_chars, buffer);
}

// ---- start-up ----------------------------------------------------------------

ProError toolkit_version_set(int release, int build) {
    if (auto s = enter("ProToolkitVersionSet", {num(release), num(build)})) return *s;
    Host &h = served();
    h.toolkit_version = {release, build};
    return h.settings().toolkit_version_answer;
}

// ---- models ------------------------------------------------------------------

ProError mdl_current_get(ProMdl *out) {
    if (auto s = enter("ProMdlCurrentGet", {})) return *s;
    if (!out) return PRO_TK_BAD_INPUTS;
    ProMdl current = served().models().current();
    if (!current) return PRO_TK_BAD_CONTEXT;
    *out = current;
    return PRO_TK_NO_ERROR;
}

ProError mdl_type_get(ProMdl m, ProMdlType *type) {
    if (auto s = enter("ProMdlTypeGet", {model(m)})) return *s;
    const Model *found = served().models().find(m);
    if (!found || !type) return PRO_TK_BAD_INPUTS;
    *type = found->type;
    return PRO_TK_NO_ERROR;
}

// ---- offered, without behaviour yet --------------------------------------------

ProError not_implemented(const char *function, std::vector<std::string> args) {
    if (auto s = enter(function, std::move(args))) return *s;
    return PRO_TK_NOT_IMPLEMENTED;
}

ProError mdl_init(const ProWchar *name, ProMdlType type, ProMdl *) {
    return not_implemented("ProMdlInit", {wstr(name), num(type)});
}
ProError mdl_name_get(ProMdl m, ProWchar *) { return not_implemented("ProMdlNameGet", {model(m)}); }
ProError mdl_to_modelitem(ProMdl m, ProModelitem *) {
    return not_implemented("ProMdlToModelitem", {model(m)});
}
ProError modelitem_name_get(ProModelitem *i, ProWchar *) {
    return not_implemented("ProModelitemNameGet", {item(i)});
}
ProError select_items(const char *option, int max_count, ProSelection *, ProSelFunctions *, void *,
                void *, ProSelection **, int *) {
    return not_implemented("ProSelect", {str(option), num(max_count)});
}
ProError selection_alloc(ProAsmcomppath *, ProModelitem *i, ProSelection *) {
    return not_implemented("ProSelectionAlloc", {item(i)});
}
ProError selection_free(ProSelection *) { return not_implemented("ProSelectionFree", {}); }
ProError selection_asmcomppath_get(ProSelection, ProAsmcomppath *) {
    return not_implemented("ProSelectionAsmcomppathGet", {});
}
ProError selection_modelitem_get(ProSelection, ProModelitem *) {
    return not_implemented("ProSelectionModelitemGet", {});
}
ProError asmcomp_mdl_get(ProAsmcomp *c, ProMdl *) {
    return not_implemented("ProAsmcompMdlGet", {item(c)});
}
ProError asmcomppath_init(ProSolid assembly, ProIdTable, int count, ProAsmcomppath *) {
    return not_implemented("ProAsmcomppathInit", {model(assembly), num(count)});
}
ProError asmcomppath_trf_get(ProAsmcomppath *, int bottom_up, ProMatrix) {
    return not_implemented("ProAsmcomppathTrfGet", {num(bottom_up)});
}
ProError solid_feat_visit(ProSolid solid, ProFeatureVisitAction, ProFeatureFilterAction,
                          ProAppData) {
    return not_implemented("ProSolidFeatVisit", {model(solid)});
}
ProError solid_csys_visit(ProSolid solid, ProCsysVisitAction, ProCsysFilterAction, ProAppData) {
    return not_implemented("ProSolidCsysVisit", {model(solid)});
}
ProError feature_geomitem_visit(ProFeature *f, ProType item_type, ProGeomitemAction,
                                ProGeomitemFilter, ProAppData) {
    return not_implemented("ProFeatureGeomitemVisit", {item(f), num(item_type)});
}
ProError feature_type_get(ProFeature *f, ProFeattype *) {
    return not_implemented("ProFeatureTypeGet", {item(f)});
}
ProError feature_status_get(ProFeature *f, ProFeatStatus *) {
    return not_implemented("ProFeatureStatusGet", {item(f)});
}
ProError csys_to_geomitem(ProSolid owner, ProCsys, ProGeomitem *) {
    return not_implemented("ProCsysToGeomitem", {model(owner)});
}
ProError axis_to_geomitem(ProSolid owner, ProAxis, ProGeomitem *) {
    return not_implemented("ProAxisToGeomitem", {model(owner)});
}
ProError surface_to_geomitem(ProSolid owner, ProSurface, ProGeomitem *) {
    return not_implemented("ProSurfaceToGeomitem", {model(owner)});
}
ProError feature_elemtree_create(ProFeature *f, ProElement *) {
    return not_implemented("ProFeatureElemtreeCreate", {item(f)});
}
ProError feature_create(ProSelection, ProElement, ProFeatureCreateOptions *, int option_count,
                        ProFeature *, ProErrorlist *) {
    return not_implemented("ProFeatureCreate", {num(option_count)});
}
ProError feature_redefine(ProAsmcomppath *, ProFeature *f, ProElement, ProFeatureCreateOptions *,
                          int option_count, ProErrorlist *) {
    return not_implemented("ProFeatureRedefine", {item(f), num(option_count)});
}
ProError treetool_refresh(ProMdl m) { return not_implemented("ProTreetoolRefresh", {model(m)}); }

// The entry's address, checked against the host-entry type of the toolkit
// contract: a function of another shape does not compile.
template <class Fn>
void *entry(Fn fn) {
    return reinterpret_cast<void *>(fn);
}

}  // namespace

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
        {"ProMdlInit",                   entry<ProHostProMdlInitFn>(mdl_init)},
        {"ProMdlNameGet",                entry<ProHostProMdlNameGetFn>(mdl_name_get)},
        {"ProMdlToModelitem",            entry<ProHostProMdlToModelitemFn>(mdl_to_modelitem)},
        {"ProModelitemNameGet",          entry<ProHostProModelitemNameGetFn>(modelitem_name_get)},
        {"ProSelect",                    entry<ProHostProSelectFn>(select_items)},
        {"ProSelectionAlloc",            entry<ProHostProSelectionAllocFn>(selection_alloc)},
        {"ProSelectionFree",             entry<ProHostProSelectionFreeFn>(selection_free)},
        {"ProSelectionAsmcomppathGet",   entry<ProHostProSelectionAsmcomppathGetFn>(selection_asmcomppath_get)},
        {"ProSelectionModelitemGet",     entry<ProHostProSelectionModelitemGetFn>(selection_modelitem_get)},
        {"ProAsmcompMdlGet",             entry<ProHostProAsmcompMdlGetFn>(asmcomp_mdl_get)},
        {"ProAsmcomppathInit",           entry<ProHostProAsmcomppathInitFn>(asmcomppath_init)},
        {"ProAsmcomppathTrfGet",         entry<ProHostProAsmcomppathTrfGetFn>(asmcomppath_trf_get)},
        {"ProSolidFeatVisit",            entry<ProHostProSolidFeatVisitFn>(solid_feat_visit)},
        {"ProSolidCsysVisit",            entry<ProHostProSolidCsysVisitFn>(solid_csys_visit)},
        {"ProFeatureGeomitemVisit",      entry<ProHostProFeatureGeomitemVisitFn>(feature_geomitem_visit)},
        {"ProFeatureTypeGet",            entry<ProHostProFeatureTypeGetFn>(feature_type_get)},
        {"ProFeatureStatusGet",          entry<ProHostProFeatureStatusGetFn>(feature_status_get)},
        {"ProCsysToGeomitem",            entry<ProHostProCsysToGeomitemFn>(csys_to_geomitem)},
        {"ProAxisToGeomitem",            entry<ProHostProAxisToGeomitemFn>(axis_to_geomitem)},
        {"ProSurfaceToGeomitem",         entry<ProHostProSurfaceToGeomitemFn>(surface_to_geomitem)},
        {"ProFeatureElemtreeCreate",     entry<ProHostProFeatureElemtreeCreateFn>(feature_elemtree_create)},
        {"ProFeatureCreate",             entry<ProHostProFeatureCreateFn>(feature_create)},
        {"ProFeatureRedefine",           entry<ProHostProFeatureRedefineFn>(feature_redefine)},
        {"ProTreetoolRefresh",           entry<ProHostProTreetoolRefreshFn>(treetool_refresh)},
    };
}

}  // namespace host
