/* component_redefinition.h - placing a packaged component by one
 * coordinate-system constraint onto a coordinate system of the layout part. */
#ifndef DEMO_COMPONENT_REDEFINITION_H
#define DEMO_COMPONENT_REDEFINITION_H

#include "elemtree.h"
#include "protk.h"

#define COMPONENT_REDEFINE_ROWS 9

/* The app data of the search for the layout part in the top assembly. */
typedef struct layout_search_record {
    ProAsmcomppath path;                /* from the top assembly to the layout part */
    ProMdl         found_model;         /* the layout part, once found */
    int            found;               /* 1 once the action stored it */
    ProName        wanted_name;         /* layout_part_name, widened */
} LayoutSearchRecord;

/* The component tree of a redefinition; rows 2, 6 and 7 are written before
 * each build. */
extern ElemTemplateRow component_redefine_template[COMPONENT_REDEFINE_ROWS];

/* Filter of the search: 0 for an active component feature, PRO_TK_CONTINUE
 * for any other feature, or the failing status of ProFeatureTypeGet. */
ProError active_component_filter(ProFeature *feature, ProAppData app_data);

/* Action of the search: PRO_TK_E_FOUND at the first component whose model is
 * named as the layout part (case aside), its model and path in the record;
 * 0 to go on. */
ProError layout_component_action(ProFeature *feature, ProError status, ProAppData app_data);

/* Finds the layout part (layout_part_name, case aside) among the active
 * components placed directly in assembly. Returns 0 with its model and the
 * path to it in the record; PRO_TK_GENERAL_ERROR, with its message, when it is
 * not there; or the status of ProAsmcomppathInit, without message. */
ProError find_layout_component(ProAssembly assembly, LayoutSearchRecord *record);

/* Redefines component so that its coordinate system component_csys_name lies
 * on the coordinate system new_csys_name of the layout part. Returns 0; -1
 * when the layout part is not found, -4 when either coordinate system is not,
 * each with its message; or the status of the host, the build or the
 * redefinition, without message. Both coordinate systems are found by name
 * apart from case (find_csys_by_name); the tree and both selections it makes
 * are freed on every path. */
ProError constrain_component_to_csys(ProAssembly assembly, const ProWchar *new_csys_name,
                                     const ProWchar *component_csys_name,
                                     ProModelitem *component);

/* Constrains component by the coordinate system that the settings name for
 * its model type, and reports the outcome naming new_csys_name. Returns the
 * status of the redefinition. */
ProError place_component_on_csys(ProAssembly assembly, ProModelitem *component,
                                 const ProWchar *new_csys_name);

/* Shows the outcome of a placement onto new_csys_name: success for status 0,
 * failure otherwise. */
void report_placement_result(ProError status, const ProWchar *new_csys_name);

#endif
