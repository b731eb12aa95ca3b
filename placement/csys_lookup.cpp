/* csys_lookup.cpp - the coordinate-system visit that finds one by its name. */
#include <stddef.h>

#include "csys_lookup.h"
#include "names.h"
#include "table_count.h"

/* A visited handle made into a model item of the search item's type. */
typedef ProError (*GeomitemConversion)(ProSolid owner, void *handle, ProGeomitem *item);

static ProError surface_item(ProSolid owner, void *handle, ProGeomitem *item)
{
    return ProSurfaceToGeomitem(owner, (ProSurface)handle, item);
}

static ProError axis_item(ProSolid owner, void *handle, ProGeomitem *item)
{
    return ProAxisToGeomitem(owner, (ProAxis)handle, item);
}

static ProError csys_item(ProSolid owner, void *handle, ProGeomitem *item)
{
    return ProCsysToGeomitem(owner, (ProCsys)handle, item);
}

static const struct {
    ProType            type;
    GeomitemConversion convert;
} geomitem_conversions[] = {
    /* item type     conversion */
    { PRO_SURFACE,   surface_item },
    { PRO_AXIS,      axis_item    },
    { PRO_CSYS,      csys_item    },
};

/* Fills item, a copy of the search item, from the visited handle by the
 * conversion of its type; PRO_TK_GENERAL_ERROR for a type without one. */
static ProError geomitem_from_handle(ProModelitem *item, void *handle)
{
    size_t i;

    for (i = 0; i < COUNT(geomitem_conversions); i++)
        if (geomitem_conversions[i].type == item->type)
            return geomitem_conversions[i].convert(item->owner, handle, item);
    return PRO_TK_GENERAL_ERROR;
}

ProError find_csys_by_name(ProSolid solid, const ProWchar *wanted_name, ProModelitem *item)
{
    ProModelitem search_item;
    CsysSearchRecord record;
    ProError status;

    search_item.type = PRO_CSYS;
    search_item.id = 0;                 /* written by the action */
    search_item.owner = solid;
    record.item = &search_item;
    record.wanted_name = wanted_name;
    record.found = 0;

    status = ProSolidCsysVisit(solid, csys_found_action, csys_name_filter, &record);
    /* A failure that the host or the filter answers as PRO_TK_USER_ABORT
     * stops the visit as the action does, but stores nothing. */
    if (status == PRO_TK_USER_ABORT && record.found) {
        item->type = search_item.type;
        item->id = search_item.id;
        item->owner = search_item.owner;
        return PRO_TK_NO_ERROR;
    }
    return status == PRO_TK_NO_ERROR ? PRO_TK_E_NOT_FOUND : status;
}

ProError csys_name_filter(ProCsys csys, ProAppData app_data)
{
    const CsysSearchRecord *record = (const CsysSearchRecord *)app_data;
    ProModelitem item = *record->item;
    ProName name;
    ProError status;

    status = geomitem_from_handle(&item, csys);
    if (status == PRO_TK_NO_ERROR)
        status = ProModelitemNameGet(&item, name);
    if (status == PRO_TK_NO_ERROR)
        return wide_compare_nocase(record->wanted_name, name) == 0 ? PRO_TK_NO_ERROR
                                                                   : PRO_TK_CONTINUE;
    return status == PRO_TK_E_NOT_FOUND ? PRO_TK_CONTINUE : status;
}

ProError csys_found_action(ProCsys csys, ProError status, ProAppData app_data)
{
    const CsysSearchRecord *record = (const CsysSearchRecord *)app_data;
    ProModelitem item = *record->item;

    (void)status;
    status = geomitem_from_handle(&item, csys);
    if (status != PRO_TK_NO_ERROR)
        return status;
    return geomitem_copy_stop(&item, PRO_TK_NO_ERROR, app_data);
}

ProError geomitem_copy_stop(ProGeomitem *item, ProError status, ProAppData app_data)
{
    CsysSearchRecord *record = (CsysSearchRecord *)app_data;

    (void)status;
    record->item->type = item->type;
    record->item->id = item->id;
    record->item->owner = item->owner;
    record->found = 1;
    return PRO_TK_USER_ABORT;
}
