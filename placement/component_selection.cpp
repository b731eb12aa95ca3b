/* component_selection.cpp - selecting a component and showing its transform. */
#include <stddef.h>

#include "component_selection.h"
#include "messages.h"

// Lets the user pick a part or assembly component through the host's selection and reads the
// component path of the first pick. One route uses a post filter that admits only first-level
// components, then turns the pick into a feature item of the path's owner. The other route prints
// the pick's 4×4 transform and returns its position. Both routes use the same selection option.
static const char selection_option[] = "prt_or_asm";

ProError top_level_component_filter(ProSelection selection)
{
    ProAsmcomppath path;

    if (ProSelectionAsmcomppathGet(selection, &path) != PRO_TK_NO_ERROR)
        return PRO_TK_CONTINUE;
    // table_num counts the ids on the path: a path with ids [7] passes, while [7, 3] is a
    // component inside a sub-assembly and is skipped.
    return path.table_num == 1 ? PRO_TK_NO_ERROR : PRO_TK_CONTINUE;
}

ProError select_top_level_component(ProModelitem *item)
{
    ProSelFunctions functions;
    ProSelection *selections = NULL;
    ProAsmcomppath path;
    int count = 0;
    ProError status;

    functions.pre_filter = NULL;
    functions.post_filter = top_level_component_filter;
    functions.post_selact = NULL;
    functions.app_data = NULL;

    status = ProSelect(selection_option, 1, NULL, &functions, NULL, NULL, &selections, &count);
    if (status != PRO_TK_NO_ERROR)
        return status;
    if (count < 1 || selections == NULL)
        return PRO_TK_E_NOT_FOUND;      /* the host picked nothing */

    if (ProSelectionAsmcomppathGet(selections[0], &path) != PRO_TK_NO_ERROR)
        return PRO_TK_GENERAL_ERROR;
    item->type = PRO_FEATURE;
    // With the filter holding the path to one id, that id is the component's feature id in the
    // owner.
    item->id = path.comp_id_table[0];
    item->owner = path.owner;
    return PRO_TK_NO_ERROR;
}

ProError show_selected_component_transform(double *x, double *y, double *z)
{
    ProSelection *selections = NULL;
    ProAsmcomppath path;
    ProMatrix transform;
    int count = 0;
    int row;

    message_show("Select packaged assembly component.");
    if (ProSelect(selection_option, 1, NULL, NULL, NULL, NULL, &selections, &count)
            != PRO_TK_NO_ERROR || count < 1 || selections == NULL)
        return PRO_TK_NO_ERROR;

    if (ProSelectionAsmcomppathGet(selections[0], &path) != PRO_TK_NO_ERROR)
        return PRO_TK_GENERAL_ERROR;
    if (ProAsmcomppathTrfGet(&path, 1, transform) != PRO_TK_NO_ERROR)
        return PRO_TK_GENERAL_ERROR;

    for (row = 0; row < 4; row++)
        message_show_format("%f\t%f\t%f\t%f\n", transform[row][0], transform[row][1],
                            transform[row][2], transform[row][3]);
    *x = transform[3][0];
    *y = transform[3][1];
    *z = transform[3][2];
    return PRO_TK_NO_ERROR;
}
