/* rounding_menu.cpp - the rounding command of the "demo" menu. */
#include "commands.h"

int rounding_menu_run(ProAppData app_data, int app_int)
{
    (void)app_data; (void)app_int;
    return 0;
}
