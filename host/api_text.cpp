#include "api_text.h"


#include "encoding.h"
#include "host.h"

namespace host {
namespace logtext {

std::string str(const char *s) { return s ? utf8_from_euc(s) : "(null)"; }
std::string wstr(const ProWchar *w) { return w ? utf8_from_wide(w) : "(null)"; }
std::string num(int i) { return std::to_string(i); }
std::string set_or_null(bool set) { return set ? "set" : "null"; }

std::string model(ProMdl m) {
    Host *h = Host::current();
    return h ? h->models().describe(m) : "?";
}

std::string item(const ProModelitem *i) {
    if (!i) return "null";
    return "item type " + num(i->type) + " id " + num(i->id) + " of " + model(i->owner);
}

std::string path(const ProAsmcomppath *p) {
    if (!p) return "null";
    std::string out = "path " + model(p->owner);
    if (p->table_num < 0 || p->table_num > PRO_MAX_ASSEM_LEVEL)
        return out + " with " + num(p->table_num) + " ids";
    for (int i = 0; i < p->table_num; i++) out += "/" + num(p->comp_id_table[i]);
    return out;
}

std::string selection(ProSelection s) {
    Host *h = Host::current();
    return h ? h->selections().describe(s) : "?";
}

}  // namespace logtext
}  // namespace host
