/* rounding_menu.cpp - the rounding command of the "demo" menu: the mode menu
 * "demo1", in which the user chooses how the offsets of new coordinate
 * systems are rounded. */
#include <stddef.h>

#include "commands.h"
#include "messages.h"
#include "settings.h"
#include "table_count.h"

#define ROUNDING_MENU "demo1"

/* The choices run from 0 (no rounding) to ROUNDING_CHOICES - 1. */
#define ROUNDING_CHOICES 4

/* The buttons of "demo1" in the order they are bound. A choice button hands
 * its app int, the number of times 0.1 is multiplied by 10, to the menu's
 * processing; "demo" keeps the menu open. */
static const struct {
    const char         *button;
    ProMenubuttonAction action;
    int                 app_int;
} rounding_buttons[] = {
    /* button              action                      app int */
    { "小数点第一位.",     rounding_menu_pick,         1 },
    { "小数点第二位.",     rounding_menu_pick,         2 },
    { "小数点第三位.",     rounding_menu_pick,         3 },
    { "四捨五入なし.",     rounding_menu_pick,         0 },
    { "Quit",              HOST_ACTION(ProMenuDelete), 0 },
    { "demo",              HOST_ACTION(ProMenuHold),   0 },
};

int rounding_menu_pick(ProAppData app_data, int app_int)
{
    (void)app_data;
    ProMenuDeleteWithStatus(app_int);
    return 0;
}

int rounding_menu_run(ProAppData app_data, int app_int)
{
    int menu_id = 0;
    int choice = -1;                    /* no choice unless the processing writes one */
    int i;
    size_t b;

    (void)app_data; (void)app_int;

    ProMenuFileRegister(ROUNDING_MENU, "demo1.mnu", &menu_id);
    for (b = 0; b < COUNT(rounding_buttons); b++)
        ProMenubuttonActionSet(ROUNDING_MENU, rounding_buttons[b].button,
                               rounding_buttons[b].action, NULL, rounding_buttons[b].app_int);
    ProMenuCreate(0, ROUNDING_MENU, &menu_id);
    ProMenuProcess("", &choice);

    if (choice < 0 || choice >= ROUNDING_CHOICES)
        return 0;

    /* Each product is stored as a double: 0.1 * 10.0 comes out as exactly 1.0,
     * so the scale is exactly 0.1, 1.0, 10.0 or 100.0. */
    rounding_scale = 0.1;
    for (i = 0; i < choice; i++)
        rounding_scale = rounding_scale * 10.0;

    if (choice == 0)
        message_show_format("%s", "作成される座標系は四捨五入されません。\n");
    else
        message_show_format("作成される座標系は小数点第%0d位で四捨五入されます。\n", choice);
    return 0;
}
