/* name_settings.cpp - the name-settings command of the "demo" menu. */
#include "commands.h"

int name_settings_run(ProAppData app_data, int app_int)
{
    (void)app_data; (void)app_int;
    return PRO_TK_NO_ERROR;
}
