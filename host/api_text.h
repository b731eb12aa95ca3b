// The arguments of host functions as the call log shows them (UTF-8 text).
//
// Nothing here follows a pointer further than the toolkit's records reach:
// handles are described by the tables that gave them, and a component path's
// ids are read only when its count is one the host accepts.
#pragma once

#include <string>

#include "protk.h"

namespace host {
namespace logtext {

std::string str(const char *s);          // an EUC-JP string, "(null)" for none
std::string wstr(const ProWchar *w);     // a wide string, "(null)" for none
std::string num(int i);
std::string set_or_null(bool set);       // "set" or "null", for callbacks and outputs
std::string model(ProMdl m);             // the model's name, "null" or "unknown model 0x..."
std::string item(const ProModelitem *i); // "item type 3 id 5 of TOP", "null"
std::string path(const ProAsmcomppath *p);   // "path TOP/5/7", "null"
std::string selection(ProSelection s);   // "selection#3", "null" or "unknown selection 0x..."

}  // namespace logtext
}  // namespace host
