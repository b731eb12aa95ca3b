// The element-tree host functions: elements, values and element paths.
//
// Each entry logs the arguments that matter through the gate, answers the
// fault plan's status when it has one, and otherwise leaves the work to the
// current host's ElementStore.
#include <cstdio>
#include <string>

#include "api.h"
#include "api_text.h"
#include "elements.h"
#include "host.h"

namespace host {

namespace {

// It dereferences the current host unchecked, so call it only after enter has passed; the gate
// refuses every call when there is no host.
ElementStore &store() { return Host::current()->elements(); }

// A handle as the call log shows it; before there is a host, its raw bits.
std::string text(const void *handle) {
    if (Host *h = Host::current()) return h->elements().describe(handle);
    // The store is made and dropped for this one description, so the log works even before a host
    // exists.
    return ElementStore().describe(handle);
}

// What the add-in hands through a pointer to a handle variable.
template <class Handle>
std::string text_at(const Handle *variable) {
    // It is read inside the gate's lambda, before the store runs, so a free call logs the handle
    // it is about to release.
    return variable ? text(*variable) : "null";
}

// A value-data record as the call log shows it.
std::string text(const ProValueData *data) { return logtext::value(data); }

// This brings logtext::out in under the short name, since this file does not use namespace logtext
// and the calls below pass their outputs as plain pointers.
std::string out(const void *p) { return logtext::out(p); }

// Path items as "386/612"; an item of another type as "type:item". Read only
// when count is one the host accepts.
std::string text(const ProElempathItem *items, int count) {
    // The count is checked before the pointer, so a bad count shows "-" whether or not items is
    // null, and items are never read past the host's limit.
    if (count < 0 || count > kMaxElempathItems) return "-";
    if (!items) return "null";
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += '/';
        // Two ID items 386 and 612 give "386/612". An item of any other type gets its type number
        // and a colon before its value.
        if (items[i].type != PRO_ELEM_PATH_ITEM_TYPE_ID)
            out += std::to_string(items[i].type) + ':';
        out += std::to_string(items[i].path_item);
    }
    return out;
}

ProError element_alloc(ProElemId id, ProElement *element) {
    if (auto status = enter("ProElementAlloc", [&] {
            return CallArgs{std::to_string(id), out(element)};
        }))
        return *status;
    // Every entry in this file keeps the same order, gate first and then the store, so a status
    // from the gate returns before the store sees the call.
    return store().element_alloc(id, element);
}

ProError element_free(ProElement *element) {
    if (auto status = enter("ProElementFree", [&] { return CallArgs{text_at(element)}; }))
        return *status;
    return store().element_free(element);
}

ProError elemtree_element_add(ProElement tree, ProElempath path, ProElement element) {
    if (auto status = enter("ProElemtreeElementAdd", [&] {
            return CallArgs{text(tree), text(path), text(element)};
        }))
        return *status;
    return store().tree_element_add(tree, path, element);
}

ProError elemtree_element_get(ProElement tree, ProElempath path, ProElement *element) {
    if (auto status = enter("ProElemtreeElementGet", [&] {
            return CallArgs{text(tree), text(path), out(element)};
        }))
        return *status;
    return store().tree_element_get(tree, path, element);
}

ProError element_value_get(ProElement element, ProValue *value) {
    if (auto status = enter("ProElementValueGet", [&] {
            return CallArgs{text(element), out(value)};
        }))
        return *status;
    return store().element_value_get(element, value);
}

ProError element_value_set(ProElement element, ProValue value) {
    if (auto status = enter("ProElementValueSet", [&] {
            return CallArgs{text(element), text(value)};
        }))
        return *status;
    return store().element_value_set(element, value);
}

ProError elempath_alloc(ProElempath *path) {
    if (auto status = enter("ProElempathAlloc", [&] { return CallArgs{out(path)}; }))
        return *status;
    return store().elempath_alloc(path);
}

ProError elempath_data_set(ProElempath path, ProElempathItem *items, int count) {
    if (auto status = enter("ProElempathDataSet", [&] {
            // The count is also logged on its own, so an out-of-range count still appears beside
            // the "-" that text(items, count) gives.
            return CallArgs{text(path), std::to_string(count), text(items, count)};
        }))
        return *status;
    // items and count reach the store as given; kMaxElempathItems limits only the log's text.
    return store().elempath_data_set(path, items, count);
}

ProError elempath_free(ProElempath *path) {
    if (auto status = enter("ProElempathFree", [&] { return CallArgs{text_at(path)}; }))
        return *status;
    return store().elempath_free(path);
}

ProError value_alloc(ProValue *value) {
    if (auto status = enter("ProValueAlloc", [&] { return CallArgs{out(value)}; }))
        return *status;
    return store().value_alloc(value);
}

ProError value_data_get(ProValue value, ProValueData *data) {
    if (auto status = enter("ProValueDataGet", [&] { return CallArgs{text(value), out(data)}; }))
        return *status;
    return store().value_data_get(value, data);
}

ProError value_data_set(ProValue value, ProValueData *data) {
    if (auto status = enter("ProValueDataSet", [&] { return CallArgs{text(value), text(data)}; }))
        return *status;
    return store().value_data_set(value, data);
}

ProError value_free(ProValue value) {
    if (auto status = enter("ProValueFree", [&] { return CallArgs{text(value)}; })) return *status;
    return store().value_free(value);
}

}  // namespace

// resolve searches this list by exact name, so each string must match the toolkit function it
// stands for.
std::vector<ApiEntry> element_api() {
    return {
        {"ProElementAlloc",       entry<ProHostProElementAllocFn>(element_alloc)},
        {"ProElementFree",        entry<ProHostProElementFreeFn>(element_free)},
        {"ProElemtreeElementAdd", entry<ProHostProElemtreeElementAddFn>(elemtree_element_add)},
        {"ProElemtreeElementGet", entry<ProHostProElemtreeElementGetFn>(elemtree_element_get)},
        {"ProElementValueGet",    entry<ProHostProElementValueGetFn>(element_value_get)},
        {"ProElementValueSet",    entry<ProHostProElementValueSetFn>(element_value_set)},
        {"ProElempathAlloc",      entry<ProHostProElempathAllocFn>(elempath_alloc)},
        {"ProElempathDataSet",    entry<ProHostProElempathDataSetFn>(elempath_data_set)},
        {"ProElempathFree",       entry<ProHostProElempathFreeFn>(elempath_free)},
        {"ProValueAlloc",         entry<ProHostProValueAllocFn>(value_alloc)},
        {"ProValueDataGet",       entry<ProHostProValueDataGetFn>(value_data_get)},
        {"ProValueDataSet",       entry<ProHostProValueDataSetFn>(value_data_set)},
        {"ProValueFree",          entry<ProHostProValueFreeFn>(value_free)},
    };
}

}  // namespace host
