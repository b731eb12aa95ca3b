/* elemtree.h - element trees described by static templates. */
#ifndef DEMO_ELEMTREE_H
#define DEMO_ELEMTREE_H

#include "protk.h"

#define ELEMTREE_MAX_LEVELS 10          /* tree levels 0 to 9 */

/* One row of a template, in tree order. The value-data record is handed to
 * the host as it stands in the row; value type -1 is an element without value. */
typedef struct elem_template_row {
    int          level;                 /* 0 for the root; n is a child of the last row at n - 1 */
    ProElemId    elem_id;
    ProValueData value_data;
} ElemTemplateRow;

/* The value-data record of a template row: no value, a fixed int, or zero
 * (null, 0.0) of a type, for a value written at run time or never set. */
#define ROW_NO_VALUE    { PRO_VALUE_TYPE_NONE, { 0 } }
#define ROW_INT(n)      { PRO_VALUE_TYPE_INT, { n } }
#define ROW_ZERO(type)  { type, { 0 } }

/* Builds the tree of rows[0 .. row_count - 1] and stores its root in *tree.
 * The root is the element of the last level-0 row, or root when the rows have
 * none. Returns PRO_TK_NO_ERROR, after which the caller owns the tree; or the
 * first failing host status, after which *tree is unchanged and what the build
 * made of its own is released again. A row whose level lies outside 0 to 9 or
 * has no parent gives PRO_TK_BAD_INPUTS in the same way. */
ProError elemtree_build_from_template(const ElemTemplateRow *rows, int row_count,
                                      ProElement root, ProElement *tree);

/* Fetches the element of tree at the path of items. Returns the host's status:
 * PRO_TK_NO_ERROR with *element written, non-zero when the tree has none or
 * the path cannot be made or filled. The element stays part of the tree. */
ProError elemtree_element_get(ProElement tree, ProElempathItem *items, int item_count,
                              ProElement *element);

/* Gives element a new value made from value_data, freeing its old one.
 * Always PRO_TK_NO_ERROR. */
ProError element_value_replace(ProElement element, ProValueData *value_data);

#endif
