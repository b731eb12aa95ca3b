// The arguments of host functions as the call log shows them (UTF-8 text).
//
// Strings are quoted ("demo"), wide strings marked (L"demo_msg.txt"), absent
// pointers written null. Handles are written by the names of the tables that
// gave them (models by name, selections and elements by serial), callbacks by
// their numbers in the log (CallLog::callback), out-pointers as out or null.
// Doubles are written in their shortest form that reads back to the same bits.
//
// Nothing here follows a pointer further than the toolkit's records reach:
// handles are described by the tables that gave them, a component path's ids
// are read only when its count is one the host accepts, and of a value only
// the string or transform that its record points to is read, as the host
// reads it when it takes the value.
#pragma once

#include <string>
#include <vector>

#include "protk.h"

namespace host {
namespace logtext {

std::string quoted(const std::string &utf8);   // "text", with \n, \t, \", \\ escaped
std::string str(const char *s);          // "text" (EUC-JP shown as UTF-8), null for none
std::string dir(const char *s);          // a directory: str() with the add-in's directory named
std::string wstr(const ProWchar *w);     // L"text", null for none
std::string num(int i);
std::string real(double d);              // shortest round-trip form: 10, -45, 0.1, 1e+300
std::string set_or_null(bool set);       // "set" or "null", for app data
std::string out(const void *p);          // "out" or "null", for out-pointers
std::string callback(const void *fn);    // "fn#3", "null"
template <class Fn>
std::string fn(Fn f) {
    return callback(reinterpret_cast<const void *>(f));
}
std::string model(ProMdl m);             // the model's name, "null" or "unknown model 0x..."
std::string item(const ProModelitem *i); // "item type 3 id 5 of TOP", "null"
std::string path(const ProAsmcomppath *p);   // "path TOP/5/7", "null"
// "selection#3 (item type 25 id 3 of LAYOUT, path TOP/11)"; a selection made
// without a path says "no path"; "null" or "not a live selection 0x...".
std::string selection(ProSelection s);
// A value-data record: "int 979", "double 10.5", "pointer BRACKET" (a model
// handle by its name, else set or null), "string "x"", "wstring L"x"",
// "selection ...", "transform null" or "transform [a b c d; ...]".
std::string value(const ProValueData *data);
// The tree under element, one line an element in tree order:
// "level 1 id 387 int 979", "level 0 id 386 no value". Empty when the handle
// is no live element.
std::vector<std::string> tree(ProElement element);

}  // namespace logtext
}  // namespace host
