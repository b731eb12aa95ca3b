// Fuzz target: the entries typed at the four name prompts. The host's
// ProMessageStringRead answers each read with the next text of the input, as
// wide text, or with no text; the name-settings command runs twice, so that
// the second run's prompts show what the first one stored.
//
// Mode bit 0: the host counts the terminator in the characters it is asked
// for (it writes at most max - 1 and the terminator) or not (max and the
// terminator).
#include <cstdint>
#include <string>

#include "api.h"
#include "commands.h"
#include "fuzz_support.h"
#include "settings.h"

namespace {

fuzz::Input input;

ProError read_entry(int max_chars, ProWchar *buffer) {
    if (input.texts.empty()) return PRO_TK_MSG_USER_QUIT;
    fuzz::Text text = input.texts.front();
    input.texts.pop_front();
    if (text.no_text) return PRO_TK_USER_ABORT;
    if (buffer == nullptr || max_chars <= 0) return PRO_TK_BAD_INPUTS;
    fuzz::write_text(text.units, (input.mode & 1) ? max_chars - 1 : max_chars, buffer);
    return PRO_TK_NO_ERROR;
}

void *resolve(const char *name) {
    if (name && std::string(name) == "ProMessageStringRead")
        return reinterpret_cast<void *>(&read_entry);
    return host::resolve(name);
}

void reset_name(char *field, const char *value) {
    std::memset(field, 0, NAME_FIELD_SIZE);
    std::strcpy(field, value);
}

// An entry the narrow encoding holds as it is: printable ASCII only.
bool plain_ascii(const std::u16string &units) {
    for (char16_t u : units)
        if (u < 0x20 || u > 0x7E) return false;
    return true;
}

std::string upper(const std::u16string &units) {
    std::string out;
    for (char16_t u : units) out += char(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static fuzz::Session session(resolve);
    session.begin();
    char *const fields[4] = {layout_part_name, layout_csys_name, subassembly_csys_name,
                             part_csys_name};
    const char *const initial[4] = {"LAYOUT", "CS0", "CS0", "CS0"};
    for (int i = 0; i < 4; i++) reset_name(fields[i], initial[i]);

    input = fuzz::read_input(data, size);
    const fuzz::Input given = input;
    for (int round = 0; round < 2; round++) {
        FUZZ_CHECK(name_settings_run(nullptr, 0) == PRO_TK_NO_ERROR, "the command failed");
        for (int i = 0; i < 4; i++) fuzz::check_name_field(fields[i], initial[i]);
    }
    // The prompt line holds the longest prompt with a whole 31-byte value.
    fuzz::check_shown(session.host(), 104);

    // A plain ASCII entry of at most 31 characters at the first prompt of the
    // second run is stored upper-cased, as typed.
    if (given.texts.size() > 4) {
        const fuzz::Text &t = given.texts[4];
        if (!t.no_text && plain_ascii(t.units) && t.units.size() <= 31)
            FUZZ_CHECK(upper(t.units) == layout_part_name, "a plain entry not stored as typed");
    }
    session.end();
    return 0;
}
