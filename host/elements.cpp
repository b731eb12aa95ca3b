/*
 * Holds element trees, values and element paths behind three handle tables and does the work of
 * the toolkit element functions on them, along with a C++ face that builds, reads back and
 * searches trees. Elements name their parent and children by handle, and a value names the element
 * that owns it. element_value_set, value_free, element_free and tree_element_add keep those links
 * in step with each other, so a walk over children only meets live handles. build checks a whole
 * ElementNode before making any handle, then copies string, wide-string and transform data into
 * the values it makes.
 */
#include "elements.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace host {

namespace {

// Tags of the three handle tables ("ELM", "VAL", "PTH").
constexpr std::uint32_t kElementTag = 0x454C4D;
constexpr std::uint32_t kValueTag = 0x56414C;
constexpr std::uint32_t kElempathTag = 0x505448;

// The types from PRO_VALUE_TYPE_INT through PRO_VALUE_TYPE_TRANSFORM are taken as one contiguous
// range; type 0, which marks a value without data, is outside it.
bool is_data_type(ProValueDataType type) {
    return type >= PRO_VALUE_TYPE_INT && type <= PRO_VALUE_TYPE_TRANSFORM;
}

// The whole record is zeroed first, so the union bytes that the set member does not cover carry no
// leftovers into later memcpy copies.
ProValueData record(ProValueDataType type) {
    ProValueData data;
    std::memset(&data, 0, sizeof data);
    data.type = type;
    return data;
}

// Recurses over the whole tree before build_node runs, so a bad type deep in the tree throws while
// no handle has been made yet; type 0 passes.
void check_buildable(const ElementNode &node) {
    if (node.value && node.value->type != 0 && !is_data_type(node.value->type))
        throw std::invalid_argument("element " + std::to_string(node.id) +
                                    ": value type " + std::to_string(node.value->type));
    for (const ElementNode &child : node.children) check_buildable(child);
}

}  // namespace

ProValueData int_value(int i) {
    ProValueData d = record(PRO_VALUE_TYPE_INT);
    d.v.i = i;
    return d;
}

ProValueData double_value(double x) {
    ProValueData d = record(PRO_VALUE_TYPE_DOUBLE);
    d.v.d = x;
    return d;
}

ProValueData pointer_value(void *p) {
    ProValueData d = record(PRO_VALUE_TYPE_POINTER);
    d.v.p = p;
    return d;
}

// Only the pointer is stored; the text is copied only when build() makes the value.
ProValueData string_value(const char *s) {
    ProValueData d = record(PRO_VALUE_TYPE_STRING);
    d.v.s = const_cast<char *>(s);  // the record's field is not const; nothing writes it
    return d;
}

ProValueData wstring_value(const ProWchar *w) {
    ProValueData d = record(PRO_VALUE_TYPE_WSTRING);
    d.v.w = const_cast<ProWchar *>(w);
    return d;
}

ProValueData selection_value(ProSelection r) {
    ProValueData d = record(PRO_VALUE_TYPE_SELECTION);
    d.v.r = r;
    return d;
}

// The record points at the caller's matrix; build() copies it into the value, a record passed to
// value_data_set keeps pointing at the caller's matrix.
ProValueData transform_value(ProMatrix &t) {
    ProValueData d = record(PRO_VALUE_TYPE_TRANSFORM);
    d.v.t = t;
    return d;
}

// A linear scan where the first match wins, so a later sibling with the same id is never reached
// by id.
const ElementNode *ElementNode::child(ProElemId child_id) const {
    for (const ElementNode &c : children)
        if (c.id == child_id) return &c;
    return nullptr;
}

// For path {5, 7}: the first child with id 5, then its first child with id 7; a missing step stops
// the walk with null.
const ElementNode *ElementNode::find(const std::vector<ProElemId> &path) const {
    const ElementNode *node = this;
    for (ProElemId id : path) {
        node = node->child(id);
        if (!node) return nullptr;
    }
    return node;
}

// ---- the objects behind the handles -------------------------------------------

struct ElementStore::Element {
    ProElemId id = 0;
    ProValue value = nullptr;        // owned; null when the element has none
    ProElement parent = nullptr;     // null for a root
    std::vector<ProElement> children;  // owned, in order
};

struct ElementStore::Value {
    std::optional<ProValueData> data;  // nullopt until data is set
    ProElement owner = nullptr;        // the element that owns the value, if any
    // The value's own copy of what its record points to, for values that
    // build() made; the record's pointer then points here.
    std::string text;
    // wide backs PRO_VALUE_TYPE_WSTRING records and matrix backs PRO_VALUE_TYPE_TRANSFORM; values
    // from value_alloc leave text, wide and matrix empty, since value_data_set copies only the
    // pointer.
    std::u16string wide;
    ProMatrix matrix = {};
};

struct ElementStore::Elempath {
    std::vector<ProElempathItem> items;
};

ElementStore::ElementStore()
    : elements_(kElementTag), values_(kValueTag), paths_(kElempathTag) {}

// Defined here because Element, Value and Elempath are complete only in this file, and the tables'
// destructors need the full types.
ElementStore::~ElementStore() = default;

// Every handle check goes through these three lookups; null means the handle is not live in that
// table.
ElementStore::Element *ElementStore::element_of(ProElement element) const {
    return elements_.find(element);
}

ElementStore::Value *ElementStore::value_of(ProValue value) const {
    return values_.find(value);
}

ElementStore::Elempath *ElementStore::elempath_of(ProElempath path) const {
    return paths_.find(path);
}

bool ElementStore::is_element(ProElement element) const { return element_of(element); }
bool ElementStore::is_value(ProValue value) const { return value_of(value); }
bool ElementStore::is_elempath(ProElempath path) const { return elempath_of(path); }

// start must be a live element, since each step uses the lookup without a check. Item types are
// checked in order as the walk goes, so once a step misses, the types of the later items are never
// looked at and *bad stays false.
ProElement ElementStore::walk(ProElement start, const std::vector<ProElempathItem> &items,
                              bool *bad) const {
    *bad = false;
    ProElement at = start;
    for (const ProElempathItem &item : items) {
        if (item.type != PRO_ELEM_PATH_ITEM_TYPE_ID) {
            *bad = true;
            return nullptr;
        }
        const Element *e = element_of(at);
        auto it = std::find_if(e->children.begin(), e->children.end(), [&](ProElement c) {
            return element_of(c)->id == item.path_item;
        });
        if (it == e->children.end()) return nullptr;
        at = *it;
    }
    return at;
}

// Frees root, every element below it and their values. The caller has
// detached root from its parent already.
void ElementStore::free_subtree(ProElement root) {
    // An explicit stack instead of recursion, so a deep tree does not deepen the call stack.
    std::vector<ProElement> pending{root};
    while (!pending.empty()) {
        ProElement handle = pending.back();
        pending.pop_back();
        // release takes the Element out of the table; it is destroyed at the end of the iteration,
        // after its value is removed and its children are queued.
        std::unique_ptr<Element> e = elements_.release(handle);
        if (!e) continue;
        if (e->value) values_.remove(e->value);
        pending.insert(pending.end(), e->children.begin(), e->children.end());
    }
}

// ---- elements -------------------------------------------------------------------

ProError ElementStore::element_alloc(ProElemId id, ProElement *element) {
    if (!element) return PRO_TK_BAD_INPUTS;
    auto e = std::make_unique<Element>();
    e->id = id;
    *element = elements_.add<ProElement>(std::move(e));
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::element_free(ProElement *element) {
    if (!element || !*element) return PRO_TK_BAD_INPUTS;
    Element *e = element_of(*element);
    if (!e) return PRO_TK_INVALID_HANDLE;
    // The element is taken out of its parent's children first, so the parent keeps no handle to
    // freed elements; the find succeeds because parent and child links are always set together.
    if (e->parent) {
        std::vector<ProElement> &siblings = element_of(e->parent)->children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), *element));
    }
    free_subtree(*element);
    *element = nullptr;
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::tree_element_add(ProElement tree, ProElempath path, ProElement element) {
    if (!tree || !element) return PRO_TK_BAD_INPUTS;
    Element *e = element_of(element);
    if (!element_of(tree) || !e) return PRO_TK_INVALID_HANDLE;
    ProElement target = tree;
    if (path) {
        const Elempath *p = elempath_of(path);
        if (!p) return PRO_TK_INVALID_HANDLE;
        bool bad = false;
        target = walk(tree, p->items, &bad);
        if (bad) return PRO_TK_BAD_INPUTS;
        if (!target) return PRO_TK_E_NOT_FOUND;
    }
    // This check comes after the path is resolved, so a bad or missing path reports its own status
    // first.
    if (e->parent) return PRO_TK_BAD_INPUTS;
    // No cycles: element must be neither the target nor above it.
    for (ProElement up = target; up; up = element_of(up)->parent)
        if (up == element) return PRO_TK_BAD_INPUTS;
    element_of(target)->children.push_back(element);
    e->parent = target;
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::tree_element_get(ProElement tree, ProElempath path,
                                        ProElement *element) const {
    // Unlike tree_element_add, a null path is refused here; a path with no items answers tree
    // itself.
    if (!tree || !path || !element) return PRO_TK_BAD_INPUTS;
    const Elempath *p = elempath_of(path);
    if (!element_of(tree) || !p) return PRO_TK_INVALID_HANDLE;
    bool bad = false;
    ProElement found = walk(tree, p->items, &bad);
    if (bad) return PRO_TK_BAD_INPUTS;
    if (!found) return PRO_TK_E_NOT_FOUND;
    *element = found;
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::element_value_get(ProElement element, ProValue *value) const {
    if (!element || !value) return PRO_TK_BAD_INPUTS;
    const Element *e = element_of(element);
    if (!e) return PRO_TK_INVALID_HANDLE;
    if (!e->value) return PRO_TK_E_NOT_FOUND;
    *value = e->value;
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::element_value_set(ProElement element, ProValue value) {
    if (!element || !value) return PRO_TK_BAD_INPUTS;
    Element *e = element_of(element);
    Value *v = value_of(value);
    if (!e || !v) return PRO_TK_INVALID_HANDLE;
    // Setting the value an element already owns is a no-op; otherwise the next steps would free
    // the very value being set.
    if (e->value == value) return PRO_TK_NO_ERROR;
    // A value has at most one owner, so freeing a tree never frees a value twice.
    if (v->owner) return PRO_TK_BAD_INPUTS;
    if (e->value) values_.remove(e->value);
    e->value = value;
    v->owner = element;
    return PRO_TK_NO_ERROR;
}

// ---- values ---------------------------------------------------------------------

ProError ElementStore::value_alloc(ProValue *value) {
    if (!value) return PRO_TK_BAD_INPUTS;
    *value = values_.add<ProValue>(std::make_unique<Value>());
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::value_data_set(ProValue value, const ProValueData *data) {
    if (!value || !data) return PRO_TK_BAD_INPUTS;
    Value *v = value_of(value);
    if (!v) return PRO_TK_INVALID_HANDLE;
    if (!is_data_type(data->type)) return PRO_TK_BAD_INPUTS;
    // The copy starts from a zeroed record, so only the type and the union bytes come from data.
    ProValueData copy = record(data->type);
    std::memcpy(&copy.v, &data->v, sizeof copy.v);
    v->data = copy;
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::value_data_get(ProValue value, ProValueData *data) const {
    if (!value || !data) return PRO_TK_BAD_INPUTS;
    const Value *v = value_of(value);
    if (!v) return PRO_TK_INVALID_HANDLE;
    if (!v->data) return PRO_TK_E_NOT_FOUND;
    data->type = v->data->type;
    // Only type and v of the caller's record are written.
    std::memcpy(&data->v, &v->data->v, sizeof data->v);
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::value_free(ProValue value) {
    if (!value) return PRO_TK_BAD_INPUTS;
    Value *v = value_of(value);
    if (!v) return PRO_TK_INVALID_HANDLE;
    // The owner's link is cleared first, so that element no longer names a freed value and a later
    // free of it does not touch the value again.
    if (v->owner) element_of(v->owner)->value = nullptr;
    values_.remove(value);
    return PRO_TK_NO_ERROR;
}

// ---- element paths --------------------------------------------------------------

ProError ElementStore::elempath_alloc(ProElempath *path) {
    if (!path) return PRO_TK_BAD_INPUTS;
    *path = paths_.add<ProElempath>(std::make_unique<Elempath>());
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::elempath_data_set(ProElempath path, const ProElempathItem *items,
                                         int count) {
    // A count of 0 with null items is accepted and clears the path's items.
    if (!path || count < 0 || count > kMaxElempathItems || (count > 0 && !items))
        return PRO_TK_BAD_INPUTS;
    Elempath *p = elempath_of(path);
    if (!p) return PRO_TK_INVALID_HANDLE;
    p->items.assign(items, items + count);
    return PRO_TK_NO_ERROR;
}

ProError ElementStore::elempath_free(ProElempath *path) {
    if (!path || !*path) return PRO_TK_BAD_INPUTS;
    // remove reports whether the handle was live, which tells a stale handle from a freed one
    // here.
    if (!paths_.remove(*path)) return PRO_TK_INVALID_HANDLE;
    *path = nullptr;
    return PRO_TK_NO_ERROR;
}

// ---- C++ face -------------------------------------------------------------------

ProElement ElementStore::build(const ElementNode &node) {
    check_buildable(node);
    return build_node(node);
}

// The element is added to the table before its value and children, so its handle exists for their
// owner and parent links.
ProElement ElementStore::build_node(const ElementNode &node) {
    auto e = std::make_unique<Element>();
    e->id = node.id;
    Element *made = e.get();
    ProElement handle = elements_.add<ProElement>(std::move(e));

    if (node.value) {
        // The Value lives behind a unique_ptr, so moving it into the table keeps text, wide and
        // matrix at one address and the record's pointers into them stay valid.
        auto v = std::make_unique<Value>();
        v->owner = handle;
        ProValueData data = *node.value;
        switch (data.type) {
        // Type 0: the value is made with no data, and snapshot later reads it back as a type-0
        // record.
        case 0:
            break;
        case PRO_VALUE_TYPE_STRING:
            if (data.v.s) {
                v->text = data.v.s;
                data.v.s = v->text.data();
            }
            break;
        case PRO_VALUE_TYPE_WSTRING:
            if (data.v.w) {
                v->wide = data.v.w;
                data.v.w = v->wide.data();
            }
            break;
        case PRO_VALUE_TYPE_TRANSFORM:
            if (data.v.t) {
                std::memcpy(v->matrix, data.v.t, sizeof v->matrix);
                data.v.t = v->matrix;
            }
            break;
        // Int, double, pointer and selection records are kept as given: a pointer or selection
        // still names what the caller passed.
        default:
            break;
        }
        if (data.type != 0) v->data = data;
        made->value = values_.add<ProValue>(std::move(v));
    }

    for (const ElementNode &child : node.children) {
        ProElement c = build_node(child);
        element_of(c)->parent = handle;
        made->children.push_back(c);
    }
    return handle;
}

std::optional<ElementNode> ElementStore::snapshot(ProElement element) const {
    const Element *e = element_of(element);
    if (!e) return std::nullopt;
    ElementNode node;
    node.id = e->id;
    if (e->value) {
        const Value *v = value_of(e->value);
        // A value without data comes back as a type-0 record, so feeding the result to build gives
        // a value without data again.
        node.value = v->data ? *v->data : record(0);
    }
    // Children are live elements by the tree links, so each recursive snapshot has a value to
    // dereference.
    for (ProElement c : e->children) node.children.push_back(*snapshot(c));
    return node;
}

ProElement ElementStore::find(ProElement tree, const std::vector<ProElemId> &path) const {
    if (!element_of(tree)) return nullptr;
    std::vector<ProElempathItem> items;
    // All items are ID items, so walk never sets bad here and only a missing step gives null.
    for (ProElemId id : path) items.push_back({PRO_ELEM_PATH_ITEM_TYPE_ID, id});
    bool bad = false;
    return walk(tree, items, &bad);
}

HandleCounts ElementStore::counts() const {
    return {elements_.live(), values_.live(), paths_.live()};
}

std::string ElementStore::describe(const void *handle) const {
    if (!handle) return "null";
    // A handle of one of the three tables, live or stale, by its kind and serial.
    auto named = [&](const auto &table, const char *prefix, std::string *out) {
        if (!table.marks(handle)) return false;
        *out = prefix + std::to_string(table.serial(handle)) +
               (table.find(handle) ? "" : " (stale)");
        return true;
    };
    std::string name;
    if (named(elements_, "elem#", &name) || named(values_, "value#", &name) ||
        named(paths_, "path#", &name))
        return name;
    auto key = reinterpret_cast<std::uintptr_t>(handle);
    // The buffer holds "0x", two hex digits for each byte of the key and the terminator: 19 chars
    // for an 8-byte key.
    char hex[2 + 2 * sizeof key + 1];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(key));
    return hex;
}

}  // namespace host
