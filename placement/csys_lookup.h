/* csys_lookup.h - finding a coordinate system of a solid by its name. */
#ifndef DEMO_CSYS_LOOKUP_H
#define DEMO_CSYS_LOOKUP_H

#include "protk.h"

/* The app data of the coordinate-system visit. found tells a stop of the
 * action's from a visit that the host or the filter ended with the same
 * status: only the action's stop has stored a match. */
typedef struct csys_search_record {
    ProModelitem   *item;               /* the search item: its type and owner, and the match */
    const ProWchar *wanted_name;        /* the name looked for */
    int             found;              /* 1 once the match is stored */
} CsysSearchRecord;

/* Finds in solid the first coordinate system, in the host's visit order, whose
 * name equals wanted_name apart from the case of a-z. Returns PRO_TK_NO_ERROR
 * with *item written (type 25, its id, the solid as owner), or a non-zero
 * status with *item untouched: the visit's own, or PRO_TK_E_NOT_FOUND when
 * the visit ran to its end. */
ProError find_csys_by_name(ProSolid solid, const ProWchar *wanted_name, ProModelitem *item);

/* Filter of the visit: 0 for a coordinate system of the wanted name,
 * PRO_TK_CONTINUE for any other or one whose name the host cannot find, or the
 * host's status when the item or its name cannot be had otherwise. */
ProError csys_name_filter(ProCsys csys, ProAppData app_data);

/* Action of the visit: stores the coordinate system's item in the search item
 * and answers PRO_TK_USER_ABORT, or answers the failing conversion's status. */
ProError csys_found_action(ProCsys csys, ProError status, ProAppData app_data);

/* Copies item into the search item of the record and marks it found; always
 * PRO_TK_USER_ABORT. */
ProError geomitem_copy_stop(ProGeomitem *item, ProError status, ProAppData app_data);

#endif
