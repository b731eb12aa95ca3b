#include "report.h"

#include <cstdint>
#include <cstdio>

namespace host {

namespace {

// The length of the well-formed UTF-8 character at the start of s, or 0 when
// its first byte starts none (an overlong form, a surrogate, a value above
// U+10FFFF and a cut sequence are not well-formed).
std::size_t utf8_length(std::string_view s) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t low = 0, high = 0;   // the range of the first continuation byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2; low = 0x80; high = 0xBF;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        low = b0 == 0xE0 ? 0xA0 : 0x80;
        high = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        low = b0 == 0xF0 ? 0x90 : 0x80;
        high = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < n; i++)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return n;
}

// U+FEFF, the byte-order mark, in UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string hex_escape(unsigned char b) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", b);
    return text;
}

}  // namespace

std::string shown_input(std::string_view bytes, std::size_t max) {
    std::string shown;
    std::size_t chars = 0;
    while (!bytes.empty()) {
        if (chars == max) return shown + "...";
        std::size_t n = utf8_length(bytes);
        unsigned char b0 = static_cast<unsigned char>(bytes[0]);
        if (bytes.substr(0, 3) == kByteOrderMark) {
            // Shows as nothing: written out, so that the reader sees it.
            for (char b : kByteOrderMark) shown += hex_escape(static_cast<unsigned char>(b));
        } else if (n == 0 || b0 < 0x20 || b0 == 0x7F) {
            shown += hex_escape(b0);
            n = 1;
        } else {
            shown.append(bytes.substr(0, n));
        }
        bytes.remove_prefix(n);
        chars++;
    }
    return shown;
}

std::string escape_bytes(std::string_view bytes) { return shown_input(bytes, std::string::npos); }

std::string error_line(std::string_view line) { return shown_input(line, kErrorLineMax); }

}  // namespace host
