/* commands.h - the add-in's menu-bar command and the "demo" menu's commands. */
#ifndef DEMO_COMMANDS_H
#define DEMO_COMMANDS_H

#include "protk.h"

/* The command "DEMOact": its access function and its action. */
uiCmdAccessState demo_access_available(uiCmdAccessMode mode);
int demo_menu_run(uiCmdCmdId command, uiCmdValue *value, void *data);

/* Button actions of the "demo" menu. */
int name_settings_run(ProAppData app_data, int app_int);
int rounding_menu_run(ProAppData app_data, int app_int);
int constraint_placement_run(ProAppData app_data, int app_int);

/* Button action of the four choices of the "demo1" menu: closes the menu and
 * hands its app int, the choice, to the menu's processing. Returns 0. */
int rounding_menu_pick(ProAppData app_data, int app_int);

/* A host function bound as a button action as it is (ProMenuDelete,
 * ProMenuHold); the toolkit hands the host an action of the right type. */
#define HOST_ACTION(fn) ((ProMenubuttonAction)(void (*)(void))(fn))

#endif
