/* offset_csys.cpp - the offset coordinate system in the layout part: the search
 * for its reference, the two coordinate-system trees and the creation. */
#include <math.h>
#include <stddef.h>

#include "messages.h"
#include "names.h"
#include "offset_csys.h"
#include "settings.h"

ProName wanted_csys_name;
int wanted_feat_type;
int wanted_geom_type;

/* The coordinate-system tree; rows 5, 10, 13, 16, 19, 22 and 25 are written
 * before each build. Each offset group pairs the kind (3 Rx, 4 Ry, 5 Rz, 0 X,
 * 1 Y, 2 Z) with its value. */
ElemTemplateRow csys_create_template[CSYS_CREATE_ROWS] = {
    /* level  id     value                                      row  role */
    { 0,      386,   ROW_NO_VALUE                          }, /*  0  root of the feature's tree */
    { 1,      387,   ROW_INT(PRO_FEAT_CSYS)                }, /*  1  feature type */
    { 1,      1964,  ROW_ZERO(PRO_VALUE_TYPE_WSTRING)      }, /*  2  never set: null */
    { 1,      2134,  ROW_NO_VALUE                          }, /*  3  group over row 4 */
    { 2,      2135,  ROW_NO_VALUE                          }, /*  4  group over row 5 */
    { 3,      2136,  ROW_ZERO(PRO_VALUE_TYPE_SELECTION)    }, /*  5  run time: the reference */
    { 1,      2147,  ROW_INT(0)                            }, /*  6  integer element */
    { 1,      2137,  ROW_NO_VALUE                          }, /*  7  group of the six offsets */
    { 2,      2138,  ROW_NO_VALUE                          }, /*  8  offset group 1 */
    { 3,      2140,  ROW_INT(3)                            }, /*  9    which offset: Rx */
    { 3,      2141,  ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 10    run time: Rx */
    { 2,      2138,  ROW_NO_VALUE                          }, /* 11  offset group 2 */
    { 3,      2140,  ROW_INT(4)                            }, /* 12    which offset: Ry */
    { 3,      2141,  ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 13    run time: Ry */
    { 2,      2138,  ROW_NO_VALUE                          }, /* 14  offset group 3 */
    { 3,      2140,  ROW_INT(5)                            }, /* 15    which offset: Rz */
    { 3,      2141,  ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 16    run time: Rz */
    { 2,      2138,  ROW_NO_VALUE                          }, /* 17  offset group 4 */
    { 3,      2140,  ROW_INT(0)                            }, /* 18    which offset: X */
    { 3,      2141,  ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 19    run time: X */
    { 2,      2138,  ROW_NO_VALUE                          }, /* 20  offset group 5 */
    { 3,      2140,  ROW_INT(1)                            }, /* 21    which offset: Y */
    { 3,      2141,  ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 22    run time: Y */
    { 2,      2138,  ROW_NO_VALUE                          }, /* 23  offset group 6 */
    { 3,      2140,  ROW_INT(2)                            }, /* 24    which offset: Z */
    { 3,      2141,  ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 25    run time: Z */
    { 1,      3054,  ROW_INT(0)                            }, /* 26  integer element */
    { 1,      3050,  ROW_INT(1)                            }, /* 27  integer element */
    { 1,      3051,  ROW_INT(0)                            }, /* 28  integer element */
};

/* The alternative coordinate-system tree; rows 4, 8, 11, 14, 17, 20 and 23
 * are written before each build. */
ElemTemplateRow csys_create_template_alt[CSYS_CREATE_ALT_ROWS] = {
    /* level  id     value                                      row  role */
    { 0,      386,   ROW_NO_VALUE                          }, /*  0  root of the feature's tree */
    { 1,      387,   ROW_INT(PRO_FEAT_CSYS)                }, /*  1  feature type */
    { 1,      789,   ROW_INT(4)                            }, /*  2  integer element */
    { 1,      790,   ROW_NO_VALUE                          }, /*  3  group over row 4 */
    { 2,      801,   ROW_ZERO(PRO_VALUE_TYPE_SELECTION)    }, /*  4  run time: the reference */
    { 1,      803,   ROW_NO_VALUE                          }, /*  5  group of the six offsets */
    { 2,      805,   ROW_NO_VALUE                          }, /*  6  offset group 1 */
    { 3,      806,   ROW_INT(3)                            }, /*  7    which offset: Rx */
    { 3,      807,   ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /*  8    run time: Rx */
    { 2,      805,   ROW_NO_VALUE                          }, /*  9  offset group 2 */
    { 3,      806,   ROW_INT(4)                            }, /* 10    which offset: Ry */
    { 3,      807,   ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 11    run time: Ry */
    { 2,      805,   ROW_NO_VALUE                          }, /* 12  offset group 3 */
    { 3,      806,   ROW_INT(5)                            }, /* 13    which offset: Rz */
    { 3,      807,   ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 14    run time: Rz */
    { 2,      805,   ROW_NO_VALUE                          }, /* 15  offset group 4 */
    { 3,      806,   ROW_INT(0)                            }, /* 16    which offset: X */
    { 3,      807,   ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 17    run time: X */
    { 2,      805,   ROW_NO_VALUE                          }, /* 18  offset group 5 */
    { 3,      806,   ROW_INT(1)                            }, /* 19    which offset: Y */
    { 3,      807,   ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 20    run time: Y */
    { 2,      805,   ROW_NO_VALUE                          }, /* 21  offset group 6 */
    { 3,      806,   ROW_INT(2)                            }, /* 22    which offset: Z */
    { 3,      807,   ROW_ZERO(PRO_VALUE_TYPE_DOUBLE)       }, /* 23    run time: Z */
};

/* The run-time rows of each tree: the reference, then the offset values in
 * the order Rx, Ry, Rz, X, Y, Z. */
#define OFFSET_COUNT 6
static const int csys_reference_row = 5;
static const int csys_offset_rows[OFFSET_COUNT] = { 10, 13, 16, 19, 22, 25 };
static const int alt_reference_row = 4;
static const int alt_offset_rows[OFFSET_COUNT] = { 8, 11, 14, 17, 20, 23 };

/* No item has been delivered into the record yet. */
#define NO_ITEM_TYPE (-1)

/* The six offsets in the order of the trees' offset groups. */
static void offsets_in_tree_order(const PlacementOffsets *offsets, double values[OFFSET_COUNT])
{
    values[0] = offsets->Rx;
    values[1] = offsets->Ry;
    values[2] = offsets->Rz;
    values[3] = offsets->X;
    values[4] = offsets->Y;
    values[5] = offsets->Z;
}

/* The multiple of 1 / rounding_scale nearest to v, an exact half upwards; v
 * itself below a scale of 0.5 (or a scale that is not a number). */
static double rounded_offset(double v)
{
    if (rounding_scale >= 0.5)
        return floor(rounding_scale * v + 0.5) / rounding_scale;
    return v;
}

ProError create_csys_in_layout_part(const PlacementOffsets *offsets, ProModelitem *item)
{
    ProName layout_name;
    ProMdl layout = NULL;
    ProSelection reference = NULL;
    ProError status;

    wide_from_narrow(layout_name, layout_part_name);
    status = ProMdlInit(layout_name, PRO_MDL_PART, &layout);
    if (status != PRO_TK_NO_ERROR) {
        message_show_format(LAYOUT_PART_MISSING_FORMAT, layout_part_name);
        return status;
    }

    wide_from_narrow(wanted_csys_name, layout_csys_name);
    wanted_geom_type = PRO_CSYS;
    wanted_feat_type = PRO_FEAT_CSYS;

    /* Found only when the visit's action delivered the item: a visit that the
     * host ends with PRO_TK_E_FOUND on its own delivers none. */
    item->type = NO_ITEM_TYPE;
    if (ProSolidFeatVisit(layout, layout_csys_feature_visit, NULL, item) != PRO_TK_E_FOUND ||
        item->type == NO_ITEM_TYPE) {
        message_show_format("%s.prtに座標系%sが必要です.\n", layout_part_name, layout_csys_name);
        return PRO_TK_GENERAL_ERROR;
    }

    /* The reference, selected without a component path. */
    status = ProSelectionAlloc(NULL, item, &reference);
    if (status != PRO_TK_NO_ERROR)
        return status;
    status = create_offset_csys_rounded(reference, offsets, CSYS_TO_REFERENCE_MODEL, item);
    ProSelectionFree(&reference);
    return status;
}

ProError layout_csys_feature_visit(ProFeature *feature, ProError status, ProAppData app_data)
{
    ProModelitem *record = (ProModelitem *)app_data;
    ProFeattype type;
    ProName name;

    (void)status;
    if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR || type != wanted_feat_type)
        return PRO_TK_NO_ERROR;
    if (ProModelitemNameGet(feature, name) != PRO_TK_NO_ERROR ||
        !wide_equal_exact(name, wanted_csys_name))
        return PRO_TK_NO_ERROR;

    /* The first match decides; it is found only once its item is delivered. */
    record->type = NO_ITEM_TYPE;
    status = ProFeatureGeomitemVisit(feature, wanted_geom_type, csys_geomitem_found_action,
                                     NULL, app_data);
    if (record->type == NO_ITEM_TYPE)
        return status != PRO_TK_NO_ERROR && status != PRO_TK_E_FOUND ? status
                                                                      : PRO_TK_E_NOT_FOUND;
    return PRO_TK_E_FOUND;
}

ProError csys_geomitem_found_action(ProGeomitem *item, ProError status, ProAppData app_data)
{
    ProModelitem *record = (ProModelitem *)app_data;

    (void)status;
    record->type = item->type;
    record->id = item->id;
    record->owner = item->owner;
    return PRO_TK_E_FOUND;
}

/* Builds the tree of the rows and has the host create the feature in the model
 * that mode names; the tree and the model selection are freed again. */
static ProError create_from_template(ElemTemplateRow *rows, int row_count,
                                     ProSelection reference, int mode, ProModelitem *feature)
{
    ProElement tree = NULL;
    ProAsmcomppath path;
    ProAsmcomppath *model_path = NULL;  /* none where the host gives none */
    ProModelitem reference_item;
    ProModelitem model_item;
    ProSelection model_selection = NULL;
    ProErrorlist errors;
    ProError status;

    status = elemtree_build_from_template(rows, row_count, NULL, &tree);
    if (status != PRO_TK_NO_ERROR)
        return status;

    if (ProSelectionAsmcomppathGet(reference, &path) == PRO_TK_NO_ERROR)
        model_path = &path;

    if (mode == CSYS_TO_REFERENCE_MODEL) {
        status = ProSelectionModelitemGet(reference, &reference_item);
        if (status == PRO_TK_NO_ERROR)
            status = ProMdlToModelitem(reference_item.owner, &model_item);
        if (status == PRO_TK_NO_ERROR)
            status = ProSelectionAlloc(model_path, &model_item, &model_selection);
    } else if (mode == CSYS_TO_TOP_ASSEMBLY) {
        status = model_path != NULL ? ProMdlToModelitem(model_path->owner, &model_item)
                                    : PRO_TK_GENERAL_ERROR;
        if (status == PRO_TK_NO_ERROR)
            status = ProSelectionAlloc(NULL, &model_item, &model_selection);
    } else {
        goto done;                      /* no model to create it in */
    }
    if (status == PRO_TK_NO_ERROR)
        status = ProFeatureCreate(model_selection, tree, NULL, 0, feature, &errors);

done:
    ProElementFree(&tree);
    if (model_selection != NULL)
        ProSelectionFree(&model_selection);
    return status;
}

ProError create_offset_csys_rounded(ProSelection reference, const PlacementOffsets *offsets,
                                    int mode, ProModelitem *feature)
{
    double values[OFFSET_COUNT];
    int i;

    offsets_in_tree_order(offsets, values);
    csys_create_template[csys_reference_row].value_data.v.r = reference;
    for (i = 0; i < OFFSET_COUNT; i++)
        csys_create_template[csys_offset_rows[i]].value_data.v.d = rounded_offset(values[i]);
    return create_from_template(csys_create_template, CSYS_CREATE_ROWS, reference, mode,
                                feature);
}

ProError create_offset_csys(ProSelection reference, const PlacementOffsets *offsets, int mode,
                            ProModelitem *feature)
{
    double values[OFFSET_COUNT];
    int i;

    offsets_in_tree_order(offsets, values);
    csys_create_template_alt[alt_reference_row].value_data.v.r = reference;
    for (i = 0; i < OFFSET_COUNT; i++)
        csys_create_template_alt[alt_offset_rows[i]].value_data.v.d = values[i];
    return create_from_template(csys_create_template_alt, CSYS_CREATE_ALT_ROWS, reference, mode,
                                feature);
}
