// Fuzz target: the names the host returns for models and coordinate systems.
// ProMdlNameGet and ProModelitemNameGet do their work in the host and then
// answer the next text of the input instead of the real name (at most 31
// characters and the terminator, as a host name), or fail with no name; once
// the texts run out the real names come back. The constraint placement runs
// on the default model.
//
// Mode bit 0: the sub-assembly SUB is picked (not packaged) instead of the
// packaged part BRACKET.
#include <cstdint>
#include <cstring>
#include <string>

#include "api.h"
#include "commands.h"
#include "fuzz_support.h"
#include "settings.h"

namespace {

fuzz::Input input;

// Answers the next text of the input in place of a name the host gave.
ProError answer_name(ProError status, ProWchar *name) {
    if (status != PRO_TK_NO_ERROR || input.texts.empty()) return status;
    fuzz::Text text = input.texts.front();
    input.texts.pop_front();
    if (text.no_text) return PRO_TK_E_NOT_FOUND;
    fuzz::write_text(text.units, PRO_NAME_SIZE - 1, name);
    return PRO_TK_NO_ERROR;
}

ProError model_name(ProMdl model, ProWchar *name) {
    auto real = reinterpret_cast<ProHostProMdlNameGetFn>(host::resolve("ProMdlNameGet"));
    return answer_name(real(model, name), name);
}

ProError item_name(ProModelitem *item, ProWchar *name) {
    auto real =
        reinterpret_cast<ProHostProModelitemNameGetFn>(host::resolve("ProModelitemNameGet"));
    return answer_name(real(item, name), name);
}

void *resolve(const char *name) {
    if (name && std::string(name) == "ProMdlNameGet") return reinterpret_cast<void *>(&model_name);
    if (name && std::string(name) == "ProModelitemNameGet")
        return reinterpret_cast<void *>(&item_name);
    return host::resolve(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static fuzz::Session session(resolve);
    session.begin();
    host::Host &h = session.host();
    input = fuzz::read_input(data, size);
    const bool sub = input.mode & 1;
    const int component_id = sub ? 13 : 12;
    const bool was_constrained = sub;

    h.session().events().queue(sub ? "select SUB" : "select BRACKET");
    h.session().events().queue("cancel");
    ProMdl top = h.models().current();
    const ProError status = ProError(constraint_placement_run(&top, 0));

    const host::Model &top_model = *h.models().find(top);
    const host::Model &layout = *h.models().find(h.models().find("LAYOUT"));
    const host::Feature &component = *top_model.feature(component_id);
    if (!was_constrained)
        FUZZ_CHECK(component.constrained == (status == PRO_TK_NO_ERROR),
                   "constrained, yet the command failed, or the other way round");
    if (component.constraint) {
        FUZZ_CHECK(status == PRO_TK_NO_ERROR, "redefined, yet the command failed");
        FUZZ_CHECK(layout.csys_named(component.constraint->target_csys) != nullptr,
                   "constrained to a coordinate system the layout part does not hold");
    }
    FUZZ_CHECK(layout.features().size() <= 2, "more than one new coordinate system");
    // Every line the road formats fits its 84 bytes.
    fuzz::check_shown(h, 84);
    for (const char *field : {layout_part_name, layout_csys_name, subassembly_csys_name,
                              part_csys_name})
        fuzz::check_name_field(field, "a setting");
    FUZZ_CHECK(std::strcmp(layout_part_name, "LAYOUT") == 0, "the layout part's name changed");
    session.end();
    return 0;
}
