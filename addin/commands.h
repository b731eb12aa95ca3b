/* commands.h - the add-in's menu-bar command and the "demo" menu's commands. */
#ifndef DEMO_COMMANDS_H
#define DEMO_COMMANDS_H

#include "protk.h"

/* The command "DEMOact": its access function, which answers ACCESS_AVAILABLE
 * whatever the host asks, and its action. demo_menu_run registers "demo.mnu",
 * binds the five buttons of "demo" from a static table ("demo" and "QUIT" to
 * ProMenuDelete, the three commands to the actions below; "拘束配置." gets the
 * address of the current model's handle as its app data), switches the three
 * commands on when the current model is an assembly and off otherwise, and
 * processes the menu until "QUIT" or "demo" closes it. Returns 0; what the
 * host answers is not looked at. */
uiCmdAccessState demo_access_available(uiCmdAccessMode mode);
int demo_menu_run(uiCmdCmdId command, uiCmdValue *value, void *data);

/* Button actions of the "demo" menu. */

/* "名前設定.": asks for the four names in turn (layout part, its reference
 * coordinate system, the default coordinate systems of sub-assembly and of
 * part components), each prompt showing the current value whole on a line of
 * 104 bytes (the longest prompt with a 31-byte value). An entry is read by
 * prompt_wstring_with_default with a max of 32; one that brings no text, one
 * whose EUC-JP form is longer than 31 bytes or one with a character that
 * EUC-JP lacks keeps that name. Each name is stored upper-cased (a-z only) in
 * place at the end of its own prompt. Returns PRO_TK_NO_ERROR in every case. */
int name_settings_run(ProAppData app_data, int app_int);

/* "四捨五入.": registers "demo1.mnu", binds its six buttons from a static
 * table (the four choices to rounding_menu_pick with app ints 1, 2, 3 and 0,
 * "Quit" to ProMenuDelete, "demo" to ProMenuHold) and processes the menu,
 * nested inside "demo". A choice of 0 to 3 rebuilds rounding_scale from 0.1
 * (0.1, 1.0, 10.0 or 100.0, each exactly) and reports it; the choice starts
 * at -1, so a close that hands back nothing, or anything outside 0 to 3,
 * changes nothing and shows nothing. Returns 0. */
int rounding_menu_run(ProAppData app_data, int app_int);

/* "拘束配置.": app_data is the address of the top assembly's handle. Shows
 * its prompt, lets the user select a first-level component
 * (select_top_level_component), reads its placement
 * (read_component_placement) and, for a packaged component, creates the new
 * coordinate system in the layout part (create_csys_in_layout_part), reads
 * its name and constrains the component onto it (place_component_on_csys);
 * then refreshes the model tree (ProTreetoolRefresh). The first failing step
 * ends it with its status; 0 when it ran to its end, also for a component
 * that is not packaged. */
int constraint_placement_run(ProAppData app_data, int app_int);

/* Button action of the four choices of the "demo1" menu: closes the menu and
 * hands its app int, the choice, to the menu's processing. Returns 0. */
int rounding_menu_pick(ProAppData app_data, int app_int);

/* A host function bound as a button action as it is (ProMenuDelete,
 * ProMenuHold); the toolkit hands the host an action of the right type. */
#define HOST_ACTION(fn) ((ProMenubuttonAction)(void (*)(void))(fn))

#endif
