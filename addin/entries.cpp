/* entries.cpp - the add-in's start-up and shut-down entries. */
#include <stdio.h>

#include "commands.h"
#include "messages.h"

/* Puts the menu "tMenuBar" with the push button "demo" on the menu bar and
 * registers the command "DEMOact" behind the button. Returns 0; what the host
 * answers is not looked at. */
int user_initialize(int argc, char *argv[], char *version, char *build,
                    ProWchar err_buff[80])
{
    uiCmdCmdId command_id = 0;          /* stays 0 (no command) if the host writes none */

    (void)argc; (void)argv; (void)version; (void)build; (void)err_buff;

    ProMenubarMenuAdd("tMenuBar", "-MenuBar", "Help", 0, message_file_name);
    ProCmdActionAdd("DEMOact", demo_menu_run, 5, demo_access_available, 1, 1,
                    &command_id);
    ProMenubarmenuPushbuttonAdd("tMenuBar", "demo", "-demo", "-demo_Help", "", 1,
                                command_id, message_file_name);
    return 0;
}

/* Writes the closing line at unload. */
void user_terminate(void)
{
    fputs("demo END \n", stdout);
    fflush(stdout);
}
