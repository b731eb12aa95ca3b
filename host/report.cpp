#include "report.h"

#include <cstdio>

#include "encoding.h"

namespace host {

namespace {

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
        const bool c1_control =
            n == 2 && b0 == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0;
        if (bytes.substr(0, 3) == kByteOrderMark || c1_control) {
            // A byte-order mark shows as nothing, and a terminal acts on a C1
            // control (U+0080-U+009F): written out, so that the reader sees it.
            for (char b : bytes.substr(0, n)) shown += hex_escape(static_cast<unsigned char>(b));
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
