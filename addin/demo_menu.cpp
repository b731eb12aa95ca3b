/* demo_menu.cpp - the command "DEMOact" and its mode menu "demo". */
#include <stddef.h>

#include "commands.h"
#include "table_count.h"

#define DEMO_MENU "demo"

/* The buttons of "demo" in the order they are bound; takes_model marks the
 * one whose app data is the address of the run's model handle. */
static const struct {
    const char         *button;
    ProMenubuttonAction action;
    int                 takes_model;
} demo_buttons[] = {
    /* button          action                          model */
    { "demo",          HOST_ACTION(ProMenuDelete),     0 },
    { "名前設定.",     name_settings_run,              0 },
    { "四捨五入.",     rounding_menu_run,              0 },
    { "拘束配置.",     constraint_placement_run,       1 },
    { "QUIT",          HOST_ACTION(ProMenuDelete),     0 },
};

/* The commands that need an assembly, in the order they are switched. */
static const char *const assembly_commands[] = {
    "名前設定.",
    "四捨五入.",
    "拘束配置.",
};

uiCmdAccessState demo_access_available(uiCmdAccessMode mode)
{
    (void)mode;
    return ACCESS_AVAILABLE;
}

int demo_menu_run(uiCmdCmdId command, uiCmdValue *value, void *data)
{
    ProMdl model = NULL;                /* the placement command works on it */
    ProMdlType model_type = -1;         /* not an assembly unless the host says so */
    int menu_id = 0;
    int exit_value = 0;
    size_t i;

    (void)command; (void)value; (void)data;

    ProMdlCurrentGet(&model);
    ProMdlTypeGet(model, &model_type);

    ProMenuFileRegister(DEMO_MENU, "demo.mnu", &menu_id);
    for (i = 0; i < COUNT(demo_buttons); i++)
        ProMenubuttonActionSet(DEMO_MENU, demo_buttons[i].button, demo_buttons[i].action,
                               demo_buttons[i].takes_model ? (ProAppData)&model : NULL, 0);
    ProMenuCreate(0, DEMO_MENU, &menu_id);

    for (i = 0; i < COUNT(assembly_commands); i++) {
        if (model_type == PRO_MDL_ASSEMBLY)
            ProMenubuttonActivate(DEMO_MENU, assembly_commands[i]);
        else
            ProMenubuttonDeactivate(DEMO_MENU, assembly_commands[i]);
    }

    ProMenuProcess("", &exit_value);
    return 0;
}
