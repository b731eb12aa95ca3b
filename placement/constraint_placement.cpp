/* constraint_placement.cpp - the constraint placement command of the "demo" menu. */
#include "commands.h"

int constraint_placement_run(ProAppData app_data, int app_int)
{
    (void)app_data; (void)app_int;
    return PRO_TK_NO_ERROR;
}
