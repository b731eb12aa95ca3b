// What the fuzz targets share: the input read as a mode byte and wide texts,
// a host session with the add-in started through a function table in which
// the target answers some host functions itself, and the checks of the
// add-in's fixed buffers.
//
// Input: byte 0 is the target's mode; the rest is UTF-16LE code units (an odd
// last byte is dropped), split into texts at each U+000A. A text that is the
// one unit U+FFFF stands for an answer without text (a non-zero status).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "host.h"
#include "protk_host.h"

extern "C" ProError user_initialize_plus(ProHostStartup *startup);
extern "C" void user_terminate_plus(void);

namespace fuzz {

// Stops the run with the reason: a finding.
[[noreturn]] inline void finding(const std::string &what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

#define FUZZ_CHECK(condition, what)                                   \
    do {                                                              \
        if (!(condition)) ::fuzz::finding(std::string(#condition " - ") + (what)); \
    } while (0)

struct Text {
    std::u16string units;
    bool no_text = false;   // answered with a non-zero status
};

struct Input {
    std::uint8_t mode = 0;
    std::deque<Text> texts;
};

inline Input read_input(const std::uint8_t *data, std::size_t size) {
    Input in;
    if (size == 0) return in;
    in.mode = data[0];
    Text current;
    bool any = false;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        char16_t unit = char16_t(data[i] | (data[i + 1] << 8));
        any = true;
        if (unit == u'\n') {
            current.no_text = current.units == u"\xFFFF";
            in.texts.push_back(current);
            current = Text{};
            continue;
        }
        current.units.push_back(unit);
    }
    if (any) {
        current.no_text = current.units == u"\xFFFF";
        in.texts.push_back(current);
    }
    return in;
}

// Writes a text as a host writes a name or an entry: at most max units, then
// a terminator (max + 1 units in all).
inline void write_text(const std::u16string &units, int max, ProWchar *buffer) {
    std::size_t n = units.size() < std::size_t(max) ? units.size() : std::size_t(max);
    for (std::size_t i = 0; i < n; i++) buffer[i] = units[i];
    buffer[n] = 0;
}

// A narrow text that is whole EUC-JP characters: no lead byte without its
// trail bytes at the end. Answers false for a text cut inside a character.
inline bool whole_euc_characters(const char *text) {
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    std::size_t length = std::strlen(text), pos = 0;
    while (pos < length) {
        std::size_t n = p[pos] == 0x8F ? 3 : (p[pos] == 0x8E || p[pos] >= 0xA1) ? 2 : 1;
        if (pos + n > length) return false;
        pos += n;
    }
    return true;
}

// A name field: terminated within its 32 bytes, at most 31 bytes of whole
// EUC-JP characters, no letter a-z.
inline void check_name_field(const char *field, const char *what) {
    const void *end = std::memchr(field, '\0', 32);
    FUZZ_CHECK(end != nullptr, std::string(what) + ": no terminator within 32 bytes");
    FUZZ_CHECK(whole_euc_characters(field), std::string(what) + ": ends inside a character");
    for (const char *c = field; *c; c++)
        FUZZ_CHECK(!(*c >= 'a' && *c <= 'z'), std::string(what) + ": a lower-case letter");
}

// Every text the message window showed fits a line of line_size bytes with
// its terminator and holds whole characters.
inline void check_shown(host::Host &host, std::size_t line_size) {
    for (const host::ShownText &t : host.messages().shown()) {
        FUZZ_CHECK(t.euc.size() < line_size, "a shown text longer than its line: " + t.utf8);
        FUZZ_CHECK(whole_euc_characters(t.euc.c_str()), "a shown text cut inside a character");
    }
}

// A host session with the add-in started through the given function table,
// kept for the whole fuzzing process as a host keeps its add-in. Each input
// starts from the default model and an empty message window, and must leave
// no host handle behind.
class Session {
public:
    explicit Session(ProHostResolveFn resolve) {
        std::string error;
        if (host_.load_addin({user_initialize_plus, user_terminate_plus}, DEMO_ADDIN_DIR, resolve,
                             &error) != PRO_TK_NO_ERROR)
            finding("the add-in did not start: " + error);
    }

    host::Host &host() { return host_; }

    void begin() {
        host_.models().load_default();
        host_.messages().clear();
        host_.log().clear();
        host_.session().restart();
    }
    void end() {
        std::string bad_line;
        while (!host_.session().events().empty_queue()) host_.session().events().next(&bad_line);
        FUZZ_CHECK(host_.outstanding_handles() == 0, "host handles left outstanding");
    }

private:
    host::Host host_;
};

}  // namespace fuzz
