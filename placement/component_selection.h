/* component_selection.h - picking a component placed directly in the top assembly. */
#ifndef DEMO_COMPONENT_SELECTION_H
#define DEMO_COMPONENT_SELECTION_H

#include "protk.h"

/* Selection filter: 0 for a candidate whose component path holds exactly one
 * id (a part or sub-assembly of the top assembly's first level),
 * PRO_TK_CONTINUE for any other or one whose path the host cannot give. */
ProError top_level_component_filter(ProSelection selection);

/* Lets the user pick one first-level component and writes its feature item:
 * type 3, its feature id, the top assembly as owner. Returns PRO_TK_NO_ERROR
 * with *item written; the selection's status, PRO_TK_E_NOT_FOUND for an empty
 * selection or PRO_TK_GENERAL_ERROR for a pick without a component path, each
 * with *item untouched. Shows no prompt of its own. */
ProError select_top_level_component(ProModelitem *item);

/* Diagnostic: lets the user pick any part or assembly component, shows its
 * transform row by row and writes its position into *x, *y, *z. Returns 0,
 * also when nothing was picked (then only the prompt is shown and nothing
 * written); PRO_TK_GENERAL_ERROR when the path or transform cannot be had. */
ProError show_selected_component_transform(double *x, double *y, double *z);

#endif
