/*
 * protk_host.h - the contract between a host and the toolkit library inside an
 * add-in: the start-up record that the host hands to the add-in's exported
 * entry, the function table (a resolver by name), and the host entries whose
 * shape differs from the toolkit call that reaches them.
 *
 * The host and the toolkit include this header; the add-in's own code does not.
 */
#ifndef PROTK_HOST_H
#define PROTK_HOST_H

#include <stdarg.h>

#include "protk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The toolkit's own release and build. A host older than these (a lower
 * release, or the same release with a lower build) cannot run the add-in. */
#define PROTK_RELEASE  30
#define PROTK_BUILD    120

/* Language ids as the host hands them over. */
#define PROTK_LANGUAGE_USASCII   0
#define PROTK_LANGUAGE_JAPANESE  1

/* Version of the start-up record's layout; the first field of the record. */
#define PROTK_STARTUP_VERSION  1

/* The host's function table: the address of the host's entry for a toolkit
 * call, by the call's name, or null when the host does not offer it. */
typedef void *(*ProHostResolveFn)(const char *name);

#define PROTK_ERROR_TEXT_SIZE  200

/* What the host hands to user_initialize_plus. */
typedef struct pro_host_startup {
    int              record_version;   /* PROTK_STARTUP_VERSION */
    int              host_release;
    int              host_build;
    const char      *addin_dir;        /* the add-in's directory D */
    int              app_id;
    int              language_id;      /* PROTK_LANGUAGE_... */
    int              argc;
    char           **argv;
    ProHostResolveFn resolve;
    /* Written by the toolkit when its start-up fails: why, in one line. */
    char             error_text[PROTK_ERROR_TEXT_SIZE];
} ProHostStartup;

/* The two exports of an add-in library. */
typedef ProError (*ProUserInitializePlusFn)(ProHostStartup *startup);
typedef void     (*ProUserTerminatePlusFn)(void);

/* ---- host entries of their own shape -------------------------------------
 * Message and menu-bar calls receive the add-in's text directory first, menu
 * file registrations its "menus" subdirectory; ProMessageDisplay receives the
 * caller's further arguments as a va_list.                                   */

typedef ProError (*ProHostMenubarMenuAddFn)(const char *text_dir, const char *menu_name,
                                            const char *label_key, const char *neighbor,
                                            int add_after, const ProWchar *message_file);
typedef ProError (*ProHostMenubarmenuPushbuttonAddFn)(
    const char *text_dir, const char *parent_menu, const char *name,
    const char *label_key, const char *help_key, const char *neighbor, int add_after,
    uiCmdCmdId command, const ProWchar *message_file);
typedef ProError (*ProHostMenuFileRegisterFn)(const char *menus_dir, const char *menu_name,
                                              const char *file_name, int *menu_id);
typedef ProError (*ProHostMenubuttonActionSetFn)(const char *menu_name,
                                                 const char *button_name,
                                                 ProMenubuttonAction action,
                                                 ProAppData app_data, int app_int);
typedef ProError (*ProHostMessageDisplayFn)(const char *text_dir,
                                            const ProWchar *message_file,
                                            const char *key, va_list *args);

/* Takes the toolkit's own release and build at start-up; a host may refuse
 * them with a non-zero status. Resolved under the name "ProToolkitVersionSet". */
typedef ProError (*ProHostToolkitVersionSetFn)(int release, int build);

/* ---- the rest: host entries shaped as the toolkit call ------------------- */

#define PROTK_CALL(name, params, args) typedef ProError (*ProHost##name##Fn) params;
#include "protk_calls.def"
#undef PROTK_CALL

#ifdef __cplusplus
}
#endif

#endif /* PROTK_HOST_H */
