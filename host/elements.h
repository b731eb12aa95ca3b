// Element trees of the stand-in host: elements, values and element paths.
//
// The add-in reaches these objects only through handles of three tables
// (host/handles.h), one a kind, so a handle of one kind is unknown as another
// and a freed one is never found again. An element has an element id, at most
// one value (which it owns) and ordered children (which it owns as well:
// freeing an element frees its whole subtree and the values in it). A value
// holds a value-data record (protk.h) or nothing yet. An element path is a list
// of path items; item type PRO_ELEM_PATH_ITEM_TYPE_ID steps to the first child
// with that element id.
//
// Two faces:
//  - the work of the host functions (ProElementAlloc and the rest), with the
//    toolkit's arguments and status codes; host/api_elements.cpp passes the
//    gate and then calls these;
//  - a C++ face for the rest of the host: build a tree from an ElementNode,
//    read a tree back as an ElementNode, find an element by path, count the
//    handles that are still live.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "handles.h"
#include "protk.h"

namespace host {

// The most items an element path takes.
constexpr int kMaxElempathItems = 25;

// ---- value-data records ----------------------------------------------------
// Shorthands for the records a tree built by the host carries.

ProValueData int_value(int i);
ProValueData double_value(double d);
ProValueData pointer_value(void *p);
ProValueData string_value(const char *s);
ProValueData wstring_value(const ProWchar *w);
ProValueData selection_value(ProSelection r);
ProValueData transform_value(ProMatrix &t);

// ---- plain trees -----------------------------------------------------------

// One element and its subtree as plain data: what build() makes into handles
// and what snapshot() reads back.
//
// value: nullopt for an element without value; a record of type 0 for a value
// that holds no data; otherwise the value's record. The pointers of a record
// (strings, transforms, ...) are those the value holds: valid while the value
// lives (for a tree made by build(), the value's own copy of the data).
struct ElementNode {
    ProElemId id = 0;
    std::optional<ProValueData> value;
    std::vector<ElementNode> children;

    // The first child with the id, or null.
    const ElementNode *child(ProElemId child_id) const;
    // Walks from this node, each id choosing the first child with it; an empty
    // path gives this node. Null when a step is missing.
    const ElementNode *find(const std::vector<ProElemId> &path) const;
};

// Live handles by kind.
struct HandleCounts {
    std::size_t elements = 0;
    std::size_t values = 0;
    std::size_t paths = 0;
    std::size_t total() const { return elements + values + paths; }
};

class ElementStore {
public:
    ElementStore();
    ~ElementStore();
    ElementStore(const ElementStore &) = delete;
    ElementStore &operator=(const ElementStore &) = delete;

    // ---- the work of the host functions --------------------------------------
    // Each checks its arguments first and changes nothing when it refuses:
    // a null handle or null output pointer gives PRO_TK_BAD_INPUTS, a handle that
    // is not live in the right table PRO_TK_INVALID_HANDLE. Outputs are written
    // only on PRO_TK_NO_ERROR.

    ProError element_alloc(ProElemId id, ProElement *element);
    // Frees *element with its subtree and values, detaching it from its parent
    // first; sets *element to null.
    ProError element_free(ProElement *element);
    // Appends element as the last child of tree (path null) or of the element
    // at path under tree (PRO_TK_E_NOT_FOUND when there is none). An element
    // that already has a parent, or that is the target or one of its ancestors,
    // gives PRO_TK_BAD_INPUTS.
    ProError tree_element_add(ProElement tree, ProElempath path, ProElement element);
    // The element at path under tree (an empty path gives tree);
    // PRO_TK_E_NOT_FOUND when a step is missing. A path item of a type other
    // than PRO_ELEM_PATH_ITEM_TYPE_ID gives PRO_TK_BAD_INPUTS.
    ProError tree_element_get(ProElement tree, ProElempath path, ProElement *element) const;
    // The element's own value handle (it stays owned by the element);
    // PRO_TK_E_NOT_FOUND when it has none.
    ProError element_value_get(ProElement element, ProValue *value) const;
    // The element takes ownership of value and frees the value it had, unless
    // it is the same one. A value owned by another element: PRO_TK_BAD_INPUTS.
    ProError element_value_set(ProElement element, ProValue value);

    ProError value_alloc(ProValue *value);
    // Copies the type and the eight bytes; the data pointed to is not copied.
    // A type outside 1..7 gives PRO_TK_BAD_INPUTS.
    ProError value_data_set(ProValue value, const ProValueData *data);
    // PRO_TK_E_NOT_FOUND for a value without data.
    ProError value_data_get(ProValue value, ProValueData *data) const;
    // Frees the value; the element that owned it then has no value.
    ProError value_free(ProValue value);

    ProError elempath_alloc(ProElempath *path);
    // Copies count items (0..kMaxElempathItems; items may be null for 0).
    ProError elempath_data_set(ProElempath path, const ProElempathItem *items, int count);
    // Frees *path and sets it to null.
    ProError elempath_free(ProElempath *path);

    // ---- C++ face -------------------------------------------------------------

    // Makes the tree of node and answers its root. The values copy what their
    // strings, wide strings and transforms point to, so the tree does not
    // depend on the caller's data; the other pointer types are kept as given.
    // The caller (or the add-in it hands the root to) frees it with
    // element_free. A value type outside 0..7 anywhere in node throws
    // std::invalid_argument before anything is made.
    ProElement build(const ElementNode &node);

    // The tree under element as plain data; nullopt for a handle that is not a
    // live element.
    std::optional<ElementNode> snapshot(ProElement element) const;

    // The element reached from tree by the ids (first child with each id; an
    // empty path gives tree), or null when a step is missing or tree is not a
    // live element.
    ProElement find(ProElement tree, const std::vector<ProElemId> &path) const;

    // Whether the handle is a live handle of each kind.
    bool is_element(ProElement element) const;
    bool is_value(ProValue value) const;
    bool is_elempath(ProElempath path) const;

    HandleCounts counts() const;
    // Elements, values and element paths held by the add-in and not freed.
    std::size_t outstanding() const { return counts().total(); }

    // A handle as text for the call log: "elem#3", "value#2", "path#1" for a
    // live one, the same with " (stale)" for one of ours that is no longer live,
    // "null", or the raw bits in hex for anything else.
    std::string describe(const void *handle) const;

private:
    struct Element;
    struct Value;
    struct Elempath;

    Element *element_of(ProElement element) const;
    Value *value_of(ProValue value) const;
    Elempath *elempath_of(ProElempath path) const;

    // The element reached from start by the items, or null when a step is
    // missing; *bad set when an item is of a type the host does not walk.
    ProElement walk(ProElement start, const std::vector<ProElempathItem> &items,
                    bool *bad) const;
    void free_subtree(ProElement root);
    ProElement build_node(const ElementNode &node);

    HandleTable<Element> elements_;
    HandleTable<Value> values_;
    HandleTable<Elempath> paths_;
};

}  // namespace host
