/* offset_csys.h - a new coordinate system in the layout part, offset from its
 * reference coordinate system by a component's placement. */
#ifndef DEMO_OFFSET_CSYS_H
#define DEMO_OFFSET_CSYS_H

#include "elemtree.h"
#include "placement_reading.h"
#include "protk.h"

/* Which model receives a new coordinate system. */
#define CSYS_TO_REFERENCE_MODEL 200     /* the model that holds the reference */
#define CSYS_TO_TOP_ASSEMBLY    100     /* the assembly at the top of the reference's path */

#define CSYS_CREATE_ROWS      29
#define CSYS_CREATE_ALT_ROWS  24

/* What the search for the reference looks for: set before each search. */
extern ProName wanted_csys_name;        /* the reference's feature name, exactly */
extern int wanted_feat_type;            /* a coordinate-system feature */
extern int wanted_geom_type;            /* its coordinate-system item */

/* The coordinate-system trees, patched in place before each build. */
extern ElemTemplateRow csys_create_template[CSYS_CREATE_ROWS];
extern ElemTemplateRow csys_create_template_alt[CSYS_CREATE_ALT_ROWS];

/* Creates in the layout part a coordinate system offset from its reference by
 * the offsets, rounded as rounding_scale says. Returns 0 with *item holding
 * the new feature; the status of ProMdlInit (layout part missing) or
 * PRO_TK_GENERAL_ERROR (reference missing), each with its message; or the
 * status of a failed build or creation, without message. */
ProError create_csys_in_layout_part(const PlacementOffsets *offsets, ProModelitem *item);

/* Action of the layout part's feature visit: PRO_TK_E_FOUND at the first
 * coordinate-system feature named wanted_csys_name exactly, once its
 * coordinate-system item is in the record (app data); 0 to go on; the
 * geometry visit's status, or PRO_TK_E_NOT_FOUND, when that feature delivers
 * no coordinate-system item. */
ProError layout_csys_feature_visit(ProFeature *feature, ProError status, ProAppData app_data);

/* Action of the geometry visit: copies the item into the record (app data)
 * and answers PRO_TK_E_FOUND. */
ProError csys_geomitem_found_action(ProGeomitem *item, ProError status, ProAppData app_data);

/* Creates a coordinate system offset from the reference selection (the
 * caller's, freed by the caller) in the model that mode names, writing the
 * new feature into *feature. The offsets are rounded as rounding_scale says
 * (csys_create_template), or taken as they are (create_offset_csys, from
 * csys_create_template_alt). Returns the status of the build or of
 * ProFeatureCreate; 0 without creating anything for an unknown mode. */
ProError create_offset_csys_rounded(ProSelection reference, const PlacementOffsets *offsets,
                                    int mode, ProModelitem *feature);
ProError create_offset_csys(ProSelection reference, const PlacementOffsets *offsets, int mode,
                            ProModelitem *feature);

#endif
