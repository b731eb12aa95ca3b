/*
 * Turns host-function arguments into the call log's UTF-8 text. Plain values are formatted
 * directly. Handles are named through the current host's tables and the log's callback numbers.
 * When no host is current, each of these functions falls back to a placeholder such as "?", set or
 * null. path, selection and value build on model and item, and tree walks an element snapshot
 * through value.
 */
#include "api_text.h"

#include <charconv>
#include <cstdio>

#include "comppaths.h"
#include "elements.h"
#include "encoding.h"
#include "host.h"
#include "selection.h"

namespace host {
namespace logtext {

// Only these five characters are escaped; every other byte, multi-byte UTF-8 included, is copied
// unchanged.
std::string quoted(const std::string &utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out + '"';
}

std::string str(const char *s) { return s ? quoted(utf8_from_euc(s)) : "null"; }

// Without a current host there is no log to name the directory, so the text is shown as str()
// shows it.
std::string dir(const char *s) {
    Host *h = Host::current();
    if (!s || !h) return str(s);
    return quoted(h->log().directory(utf8_from_euc(s)));
}

std::string wstr(const ProWchar *w) { return w ? "L" + quoted(utf8_from_wide(w)) : "null"; }
std::string num(int i) { return std::to_string(i); }

std::string real(double d) {
    char text[32];
    // to_chars with no format gives the shortest text that reads back to the same double, and 32
    // characters leave room for the longest such form.
    std::to_chars_result end = std::to_chars(text, text + sizeof text, d);
    return std::string(text, end.ptr);
}

std::string set_or_null(bool set) { return set ? "set" : "null"; }
std::string out(const void *p) { return p ? "out" : "null"; }

std::string callback(const void *fn) {
    Host *h = Host::current();
    // Without a host only presence is known, so a callback shows as set rather than by its log
    // number.
    if (!fn || !h) return fn ? "set" : "null";
    return h->log().callback(fn);
}

std::string model(ProMdl m) {
    Host *h = Host::current();
    return h ? h->models().describe(m) : "?";
}

std::string item(const ProModelitem *i) {
    if (!i) return "null";
    return "item type " + num(i->type) + " id " + num(i->id) + " of " + model(i->owner);
}

namespace {

std::string path_text(ProMdl owner, const std::vector<int> &ids) {
    std::string out = "path " + model(owner);
    for (int id : ids) out += "/" + num(id);
    return out;
}

}  // namespace

std::string path(const ProAsmcomppath *p) {
    if (!p) return "null";
    // With a count outside 0..PRO_MAX_ASSEM_LEVEL the id table is not read and only the count is
    // shown. Otherwise owner TOP with ids 5 and 7 reads path TOP/5/7.
    if (p->table_num < 0 || p->table_num > PRO_MAX_ASSEM_LEVEL)
        return "path " + model(p->owner) + " with " + num(p->table_num) + " ids";
    return path_text(p->owner, std::vector<int>(p->comp_id_table, p->comp_id_table + p->table_num));
}

std::string selection(ProSelection s) {
    Host *h = Host::current();
    if (!h) return "?";
    std::string name = h->selections().describe(s);
    // describe already names null and dead handles; only a selection the table still holds gets
    // its item and path appended.
    const Selection *found = s ? h->selections().find(s) : nullptr;
    if (!found) return name;
    return name + " (" + item(&found->item) + ", " +
           (found->path ? path_text(found->path->owner, found->path->ids) : "no path") + ")";
}

std::string value(const ProValueData *data) {
    if (!data) return "null";
    switch (data->type) {
    case PRO_VALUE_TYPE_INT: return "int " + num(data->v.i);
    case PRO_VALUE_TYPE_DOUBLE: return "double " + real(data->v.d);
    case PRO_VALUE_TYPE_POINTER: {
        Host *h = Host::current();
        ProMdl m = static_cast<ProMdl>(data->v.p);
        // A pointer is named only when it is a model handle the store holds; no other pointer is
        // followed.
        if (m && h && h->models().find(m)) return "pointer " + model(m);
        return std::string("pointer ") + set_or_null(data->v.p != nullptr);
    }
    case PRO_VALUE_TYPE_STRING: return "string " + str(data->v.s);
    case PRO_VALUE_TYPE_WSTRING: return "wstring " + wstr(data->v.w);
    case PRO_VALUE_TYPE_SELECTION: return "selection " + selection(data->v.r);
    case PRO_VALUE_TYPE_TRANSFORM: {
        if (!data->v.t) return "transform null";
        std::string out = "transform [";
        // Each entry is followed by a space inside a row, "; " between rows and "]" after the
        // last, so the identity reads transform [1 0 0 0; 0 1 0 0; 0 0 1 0; 0 0 0 1].
        for (int row = 0; row < 4; row++)
            for (int col = 0; col < 4; col++)
                out += real(data->v.t[row][col]) + (col < 3 ? " " : row < 3 ? "; " : "]");
        return out;
    }
    default: return "type " + num(data->type);
    }
}

namespace {

// Depth-first, each node before its children, one level deeper per generation. A value of type 0
// is written as empty value instead of being passed to value().
void tree_lines(const ElementNode &node, int level, std::vector<std::string> *lines) {
    std::string line = "level " + num(level) + " id " + num(node.id) + " ";
    line += node.value ? (node.value->type == 0 ? "empty value" : value(&*node.value))
                       : "no value";
    lines->push_back(std::move(line));
    for (const ElementNode &child : node.children) tree_lines(child, level + 1, lines);
}

}  // namespace

std::vector<std::string> tree(ProElement element) {
    std::vector<std::string> lines;
    Host *h = Host::current();
    if (!h) return lines;
    if (std::optional<ElementNode> node = h->elements().snapshot(element))
        tree_lines(*node, 0, &lines);
    return lines;
}

}  // namespace logtext
}  // namespace host
