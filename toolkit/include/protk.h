/*
 * protk.h - the host CAD system's application toolkit, as the add-in sees it.
 *
 * Types, status codes and every host function that the add-in calls, by their
 * toolkit names and argument orders. The add-in includes this header and no
 * other header of the host. Each function here is a forwarder of the toolkit
 * library: it hands the call to the host through the function table that the
 * host gave at start-up, and answers PRO_TK_GENERAL_ERROR without calling
 * anything when the host does not offer the function.
 */
#ifndef PROTK_H
#define PROTK_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
typedef char16_t ProWchar;               /* a 16-bit wide character */
#else
#include <uchar.h>
typedef char16_t ProWchar;
#endif

/* ---- status codes -------------------------------------------------------- */

typedef int ProError;

#define PRO_TK_NO_ERROR            0
#define PRO_TK_GENERAL_ERROR      -1    /* also: the host lacks the function */
#define PRO_TK_BAD_INPUTS         -2    /* an argument is null or out of range */
#define PRO_TK_USER_ABORT         -3
#define PRO_TK_E_NOT_FOUND        -4
#define PRO_TK_E_FOUND            -5
#define PRO_TK_LINE_TOO_LONG      -6
#define PRO_TK_CONTINUE           -7
#define PRO_TK_BAD_CONTEXT        -8    /* the call makes no sense right now */
#define PRO_TK_NOT_IMPLEMENTED    -9    /* offered, but without behaviour yet */
#define PRO_TK_INVALID_HANDLE    -10    /* a handle the host never gave, or freed */
#define PRO_TK_MSG_USER_QUIT     -11    /* an entry closed without text */
#define PRO_TK_INCOMPATIBLE      -12    /* a host older than the toolkit */

/* ---- sizes and basic types ----------------------------------------------- */

#define PRO_NAME_SIZE        32         /* a host name, terminator included */
#define PRO_PATH_SIZE       260         /* a path or long text, terminator included */
#define PRO_MAX_ASSEM_LEVEL  25         /* ids of a component path */

typedef ProWchar ProName[PRO_NAME_SIZE];
typedef ProWchar ProPath[PRO_PATH_SIZE];
typedef void *ProAppData;
typedef double ProMatrix[4][4];         /* rows 0-2 rotation, row 3 translation */

/* Host handles: opaque, only the host looks inside. */
typedef struct pro_model     *ProMdl;
typedef ProMdl                ProSolid;
typedef ProMdl                ProAssembly;
typedef struct pro_selection *ProSelection;
typedef struct pro_element   *ProElement;
typedef struct pro_value     *ProValue;
typedef struct pro_elempath  *ProElempath;
typedef struct pro_csys      *ProCsys;
typedef struct pro_axis      *ProAxis;
typedef struct pro_surface   *ProSurface;

/* Model types. */
typedef int ProMdlType;
#define PRO_MDL_ASSEMBLY  1
#define PRO_MDL_PART      2

/* Item types of a model item. */
typedef int ProType;
#define PRO_FEATURE   3
#define PRO_SURFACE   5
#define PRO_AXIS     21
#define PRO_CSYS     25

/* Feature types and statuses. */
typedef int ProFeattype;
#define PRO_FEAT_CSYS        979
#define PRO_FEAT_COMPONENT  1000
typedef int ProFeatStatus;
#define PRO_FEAT_ACTIVE        0
#define PRO_FEAT_SUPPRESSED    1

/* The host's record of one item of a model. */
typedef struct pro_model_item {
    ProType type;
    int     id;
    ProMdl  owner;
} ProModelitem;
typedef ProModelitem ProFeature;
typedef ProModelitem ProGeomitem;
typedef ProModelitem ProAsmcomp;

/* A path from the top assembly down to a component. */
typedef int ProIdTable[PRO_MAX_ASSEM_LEVEL];
typedef struct pro_comp_path {
    ProSolid   owner;
    ProIdTable comp_id_table;
    int        table_num;
} ProAsmcomppath;

/* ---- element trees ------------------------------------------------------- */

typedef int ProElemId;

/* Value types of a value-data record. */
typedef int ProValueDataType;
#define PRO_VALUE_TYPE_NONE       -1    /* templates only: an element without value */
#define PRO_VALUE_TYPE_INT         1
#define PRO_VALUE_TYPE_DOUBLE      2
#define PRO_VALUE_TYPE_POINTER     3
#define PRO_VALUE_TYPE_STRING      4
#define PRO_VALUE_TYPE_WSTRING     5
#define PRO_VALUE_TYPE_SELECTION   6
#define PRO_VALUE_TYPE_TRANSFORM   7

/* The host's record of one value: a type and eight bytes. */
typedef struct pro_value_data {
    ProValueDataType type;
    union {
        int          i;
        double       d;
        void        *p;
        char        *s;
        ProWchar    *w;
        ProSelection r;
        double     (*t)[4];             /* the address of a ProMatrix */
    } v;
} ProValueData;

/* One step of an element path. */
#define PRO_ELEM_PATH_ITEM_TYPE_ID  1
typedef struct pro_elempath_item {
    int type;
    int path_item;                      /* the element id, for type 1 */
} ProElempathItem;

/* What the host answers about a tree it refused. */
#define PRO_ERRORLIST_SIZE  16
typedef struct pro_errorlist {
    int error_number;
    struct {
        ProError  error;
        ProElemId elem_id;
    } error_list[PRO_ERRORLIST_SIZE];
} ProErrorlist;

typedef int ProFeatureCreateOptions;
#define PRO_FEAT_CR_NO_OPTS          0
#define PRO_FEAT_CR_DEFINE_MISS_ELEMS 1
#define PRO_FEAT_CR_FIX_MODEL_ON_FAIL 2

/* ---- callbacks ----------------------------------------------------------- */

/* Visits: a filter answers 0 to visit an item, PRO_TK_CONTINUE to skip it;
 * an action answers 0 to go on, anything else stops the visit and becomes its
 * result. */
typedef ProError (*ProFeatureFilterAction)(ProFeature *feature, ProAppData app_data);
typedef ProError (*ProFeatureVisitAction)(ProFeature *feature, ProError status,
                                          ProAppData app_data);
typedef ProError (*ProCsysFilterAction)(ProCsys csys, ProAppData app_data);
typedef ProError (*ProCsysVisitAction)(ProCsys csys, ProError status,
                                       ProAppData app_data);
typedef ProError (*ProGeomitemFilter)(ProGeomitem *item, ProAppData app_data);
typedef ProError (*ProGeomitemAction)(ProGeomitem *item, ProError status,
                                      ProAppData app_data);

/* Selection: the filter answers 0 to accept a pick, PRO_TK_CONTINUE to refuse. */
typedef ProError (*ProSelectionPostFilter)(ProSelection selection);
typedef struct pro_sel_functions {
    void                  *pre_filter;      /* not used by the add-in */
    ProSelectionPostFilter post_filter;
    void                  *post_selact;     /* not used by the add-in */
    ProAppData             app_data;        /* not used by the add-in */
} ProSelFunctions;

/* Mode-menu button actions: called with the app data and app int that were
 * bound to the button. ProMenuDelete and ProMenuHold may be bound as they
 * are, cast to this type. */
typedef int (*ProMenubuttonAction)(ProAppData app_data, int app_int);

/* Menu-bar commands. */
typedef int uiCmdCmdId;
typedef int uiCmdAccessMode;
typedef int uiCmdAccessState;
typedef struct ui_cmd_value uiCmdValue;
#define ACCESS_REMOVE       0
#define ACCESS_INVISIBLE    1
#define ACCESS_UNAVAILABLE  2
#define ACCESS_AVAILABLE    3
typedef int (*uiCmdCmdActFn)(uiCmdCmdId command, uiCmdValue *value, void *data);
typedef uiCmdAccessState (*uiCmdAccessFn)(uiCmdAccessMode mode);

/* ---- the add-in's entries, called by the toolkit ------------------------- */

int  user_initialize(int argc, char *argv[], char *version, char *build,
                     ProWchar err_buff[80]);
void user_terminate(void);

/* ---- string conversions of the toolkit ----------------------------------- */

/* Narrow (the host language's encoding, EUC-JP) to 16-bit wide and back.
 * Destination first; both convert up to the source's terminator and return
 * the destination (null for a null destination). The caller sizes the
 * destination. A character that cannot be converted comes back as a
 * replacement character: U+FFFD in a wide string, '?' in a narrow one. The
 * narrow encoding is EUC-JP whatever the host's language, since the add-in's
 * own texts are EUC-JP; the language only chooses the text directory. */
ProWchar *wide_from_narrow(ProWchar *dst, const char *src);
char     *narrow_from_wide(char *dst, const ProWchar *src);

/* ---- host functions ------------------------------------------------------ */

/* menu bar and commands */
ProError ProMenubarMenuAdd(const char *menu_name, const char *label_key,
                           const char *neighbor, int add_after,
                           const ProWchar *message_file);
ProError ProCmdActionAdd(const char *name, uiCmdCmdActFn action, int priority,
                         uiCmdAccessFn access, int allow_in_non_active_window,
                         int allow_in_accessory_window, uiCmdCmdId *id);
ProError ProMenubarmenuPushbuttonAdd(const char *parent_menu, const char *name,
                                     const char *label_key, const char *help_key,
                                     const char *neighbor, int add_after,
                                     uiCmdCmdId command,
                                     const ProWchar *message_file);

/* mode menus */
ProError ProMenuFileRegister(const char *menu_name, const char *file_name,
                             int *menu_id);
/* The toolkit's own ProMenuDelete and ProMenuHold may be bound as button
 * actions: the host is then handed actions of the button-action type that
 * call them, so nothing is ever called through a mismatched type. */
ProError ProMenubuttonActionSet(const char *menu_name, const char *button_name,
                                ProMenubuttonAction action, ProAppData app_data,
                                int app_int);
ProError ProMenuCreate(int menu_type, const char *menu_name, int *menu_id);
ProError ProMenuProcess(const char *menu_name, int *value);
ProError ProMenuDelete(void);
ProError ProMenuDeleteWithStatus(int status);
ProError ProMenuHold(void);
ProError ProMenubuttonActivate(const char *menu_name, const char *button_name);
ProError ProMenubuttonDeactivate(const char *menu_name, const char *button_name);

/* message window: each further argument is the address of a value (a string
 * is its own address), as many as the key's text asks for */
ProError ProMessageDisplay(const ProWchar *message_file, const char *key, ...);
ProError ProMessageStringRead(int max_chars, ProWchar *buffer);

/* models */
ProError ProMdlCurrentGet(ProMdl *model);
ProError ProMdlTypeGet(ProMdl model, ProMdlType *type);
ProError ProMdlInit(const ProWchar *name, ProMdlType type, ProMdl *model);
ProError ProMdlNameGet(ProMdl model, ProWchar *name /* PRO_NAME_SIZE */);
ProError ProMdlToModelitem(ProMdl model, ProModelitem *item);
ProError ProModelitemNameGet(ProModelitem *item, ProWchar *name /* PRO_NAME_SIZE */);

/* selection */
ProError ProSelect(const char *option, int max_count, ProSelection *initial,
                   ProSelFunctions *functions, void *environment,
                   void *app_actions, ProSelection **selections, int *count);
ProError ProSelectionAlloc(ProAsmcomppath *path, ProModelitem *item,
                           ProSelection *selection);
ProError ProSelectionFree(ProSelection *selection);
ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath *path);
ProError ProSelectionModelitemGet(ProSelection selection, ProModelitem *item);

/* assemblies */
ProError ProAsmcompMdlGet(ProAsmcomp *component, ProMdl *model);
ProError ProAsmcomppathInit(ProSolid assembly, ProIdTable ids, int count,
                            ProAsmcomppath *path);
ProError ProAsmcomppathTrfGet(ProAsmcomppath *path, int bottom_up,
                              ProMatrix transform);

/* visits and item queries */
ProError ProSolidFeatVisit(ProSolid solid, ProFeatureVisitAction action,
                           ProFeatureFilterAction filter, ProAppData app_data);
ProError ProSolidCsysVisit(ProSolid solid, ProCsysVisitAction action,
                           ProCsysFilterAction filter, ProAppData app_data);
ProError ProFeatureGeomitemVisit(ProFeature *feature, ProType item_type,
                                 ProGeomitemAction action, ProGeomitemFilter filter,
                                 ProAppData app_data);
ProError ProFeatureTypeGet(ProFeature *feature, ProFeattype *type);
ProError ProFeatureStatusGet(ProFeature *feature, ProFeatStatus *status);
ProError ProCsysToGeomitem(ProSolid owner, ProCsys csys, ProGeomitem *item);
ProError ProAxisToGeomitem(ProSolid owner, ProAxis axis, ProGeomitem *item);
ProError ProSurfaceToGeomitem(ProSolid owner, ProSurface surface, ProGeomitem *item);

/* element trees */
ProError ProFeatureElemtreeCreate(ProFeature *feature, ProElement *tree);
ProError ProElementAlloc(ProElemId id, ProElement *element);
ProError ProElementFree(ProElement *element);
ProError ProElemtreeElementAdd(ProElement tree, ProElempath path, ProElement element);
ProError ProElemtreeElementGet(ProElement tree, ProElempath path, ProElement *element);
ProError ProElementValueGet(ProElement element, ProValue *value);
ProError ProElementValueSet(ProElement element, ProValue value);
ProError ProElempathAlloc(ProElempath *path);
ProError ProElempathDataSet(ProElempath path, ProElempathItem *items, int count);
ProError ProElempathFree(ProElempath *path);
ProError ProValueAlloc(ProValue *value);
ProError ProValueDataGet(ProValue value, ProValueData *data);
ProError ProValueDataSet(ProValue value, ProValueData *data);
ProError ProValueFree(ProValue value);

/* features and the model tree */
ProError ProFeatureCreate(ProSelection model, ProElement tree,
                          ProFeatureCreateOptions *options, int option_count,
                          ProFeature *feature, ProErrorlist *errors);
ProError ProFeatureRedefine(ProAsmcomppath *path, ProFeature *feature,
                            ProElement tree, ProFeatureCreateOptions *options,
                            int option_count, ProErrorlist *errors);
ProError ProTreetoolRefresh(ProMdl model);

#ifdef __cplusplus
}
#endif

#endif /* PROTK_H */
