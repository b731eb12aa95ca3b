/* elemtree.cpp - building element trees from templates, fetching and
 * replacing single elements. */
#include <stddef.h>

#include "elemtree.h"

/* Releases what an unfinished build made: the element of the failing row,
 * which is in no tree yet, and the tree hanging under a level-0 element of the
 * build's own. Elements added under a root the caller gave stay with it. */
static void release_unfinished(ProElement *unattached, ProElement made_root)
{
    if (*unattached != NULL)
        ProElementFree(unattached);
    if (made_root != NULL)
        ProElementFree(&made_root);
}

/* Gives the row's element its value; the value belongs to the element once set. */
static ProError element_value_from_row(ProElement element, const ElemTemplateRow *row)
{
    ProValue value = NULL;
    ProError status;

    status = ProValueAlloc(&value);
    if (status != PRO_TK_NO_ERROR)
        return status;
    status = ProValueDataSet(value, (ProValueData *)&row->value_data);
    if (status == PRO_TK_NO_ERROR)
        status = ProElementValueSet(element, value);
    if (status != PRO_TK_NO_ERROR)
        ProValueFree(value);
    return status;
}

ProError elemtree_build_from_template(const ElemTemplateRow *rows, int row_count,
                                      ProElement root, ProElement *tree)
{
    ProElement parents[ELEMTREE_MAX_LEVELS] = { NULL };  /* last element at each level */
    ProElement element;
    ProError status;
    int i;

    parents[0] = root;
    for (i = 0; i < row_count; i++) {
        const ElemTemplateRow *row = &rows[i];
        ProElement made_root = parents[0] != root ? parents[0] : NULL;

        if (row->level < 0 || row->level >= ELEMTREE_MAX_LEVELS ||
            (row->level > 0 && parents[row->level - 1] == NULL)) {
            element = NULL;
            release_unfinished(&element, made_root);
            return PRO_TK_BAD_INPUTS;
        }

        element = NULL;
        status = ProElementAlloc(row->elem_id, &element);
        if (status == PRO_TK_NO_ERROR && row->value_data.type != PRO_VALUE_TYPE_NONE)
            status = element_value_from_row(element, row);
        if (status != PRO_TK_NO_ERROR) {
            release_unfinished(&element, made_root);
            return status;
        }

        if (row->level != 0) {
            status = ProElemtreeElementAdd(parents[row->level - 1], NULL, element);
            if (status != PRO_TK_NO_ERROR) {    /* the element is in no tree */
                release_unfinished(&element, made_root);
                return status;
            }
        }
        parents[row->level] = element;
    }
    *tree = parents[0];
    return PRO_TK_NO_ERROR;
}

ProError elemtree_element_get(ProElement tree, ProElempathItem *items, int item_count,
                              ProElement *element)
{
    ProElempath path = NULL;
    ProError status;

    /* A path the host could not make or fill would reach some other element. */
    status = ProElempathAlloc(&path);
    if (status != PRO_TK_NO_ERROR)
        return status;
    status = ProElempathDataSet(path, items, item_count);
    if (status == PRO_TK_NO_ERROR)
        status = ProElemtreeElementGet(tree, path, element);
    ProElempathFree(&path);
    return status;
}

ProError element_value_replace(ProElement element, ProValueData *value_data)
{
    ProValue value = NULL;

    if (ProElementValueGet(element, &value) == PRO_TK_NO_ERROR)
        ProValueFree(value);
    value = NULL;
    ProValueAlloc(&value);
    ProValueDataSet(value, value_data);
    if (ProElementValueSet(element, value) != PRO_TK_NO_ERROR && value != NULL)
        ProValueFree(value);            /* no element took it */
    return PRO_TK_NO_ERROR;
}
