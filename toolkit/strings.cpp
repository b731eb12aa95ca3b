// strings.cpp - the toolkit's narrow/wide conversions.
//
// Narrow text is EUC-JP (the add-in's own texts are EUC-JP whatever the
// language), wide text is UTF-16 in host byte order. ASCII converts as it is;
// every other character goes through the platform's converter
// (toolkit_platform.h), one whole character at a time. What does not convert becomes
// a replacement and conversion goes on after it: U+FFFD in wide for each
// malformed or unknown EUC-JP sequence, "?" in narrow for each character
// EUC-JP lacks and for each unpaired surrogate.
//
// The caller sizes the destination from the source: at most one wide char per
// narrow byte, at most three narrow bytes per wide char, plus the terminator.
// No character is written that would not fit that bound.
#include <cstring>
#include <string>

#include "toolkit_platform.h"
#include "toolkit_internal.h"

namespace protk {
namespace {

constexpr ProWchar wide_replacement = 0xFFFD;
constexpr char narrow_replacement = '?';

bool is_euc_trail(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }

// The length of the EUC-JP sequence that starts at text (left bytes remain):
// its lead byte and the trail bytes that follow in the trail range. A whole
// but unassigned character is skipped as one, a cut one up to where it breaks.
std::size_t euc_sequence_length(const char *text, std::size_t left) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t trails = 0;
    if (byte(0) == 0x8F)  // JIS X 0212: two trail bytes
        trails = 2;
    else if (byte(0) == 0x8E || is_euc_trail(byte(0)))  // half-width kana, JIS X 0208
        trails = 1;
    std::size_t length = 1;
    while (length <= trails && length < left && is_euc_trail(byte(length))) ++length;
    return length;
}

bool is_high_surrogate(ProWchar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(ProWchar unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void close_converters() { platform::close_converters(); }

}  // namespace protk

extern "C" ProWchar *wide_from_narrow(ProWchar *dst, const char *src) {
    if (dst == nullptr) return nullptr;
    if (src == nullptr) src = "";

    std::size_t left = std::strlen(src);
    const char *in = src;
    ProWchar *out = dst;  // one wide char per narrow byte at most
    while (left > 0) {
        const auto lead = static_cast<unsigned char>(*in);
        if (lead < 0x80) {
            *out++ = lead;
            ++in;
            --left;
            continue;
        }
        const std::size_t length = protk::euc_sequence_length(in, left);
        ProWchar units[2];
        std::size_t count = protk::platform::wide_from_euc_char(in, length, units);
        if (count == 0 || count > length) {  // no character, or more than its bound
            units[0] = protk::wide_replacement;
            count = 1;
        }
        for (std::size_t i = 0; i < count; i++) *out++ = units[i];
        in += length;
        left -= length;
    }
    *out = 0;
    return dst;
}

extern "C" char *narrow_from_wide(char *dst, const ProWchar *src) {
    if (dst == nullptr) return nullptr;
    if (src == nullptr) src = u"";

    const ProWchar *in = src;
    char *out = dst;  // three narrow bytes per wide char at most
    while (*in != 0) {
        if (*in < 0x80) {
            *out++ = static_cast<char>(*in++);
            continue;
        }
        // A surrogate pair is one character; its two units allow six bytes.
        const std::size_t count =
            protk::is_high_surrogate(in[0]) && protk::is_low_surrogate(in[1]) ? 2 : 1;
        char bytes[3];
        const std::size_t written = protk::platform::euc_from_wide_char(in, count, bytes);
        if (written == 0) {
            *out++ = protk::narrow_replacement;
        } else {
            std::memcpy(out, bytes, written);
            out += written;
        }
        in += count;
    }
    *out = '\0';
    return dst;
}
