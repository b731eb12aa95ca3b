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

bool upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Whether the bytes start with a \xNN as hex_escape writes it.
bool starts_with_escape(std::string_view bytes) {
    return bytes.size() >= 4 && bytes[0] == '\\' && bytes[1] == 'x' && upper_hex(bytes[2]) &&
           upper_hex(bytes[3]);
}

// shown_input; with escapes_written, a \xNN already in the bytes is kept and
// counted as the one character it stands for.
std::string shown_bytes(std::string_view bytes, std::size_t max, bool escapes_written) {
    std::string shown;
    std::size_t chars = 0;
    while (!bytes.empty()) {
        if (chars == max) return shown + "...";
        std::size_t n = utf8_length(bytes);
        unsigned char b0 = static_cast<unsigned char>(bytes[0]);
        const bool c1_control =
            n == 2 && b0 == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0;
        if (escapes_written && starts_with_escape(bytes)) {
            n = 4;
            shown.append(bytes.substr(0, n));
        } else if (bytes.substr(0, 3) == kByteOrderMark || c1_control) {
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

}  // namespace

std::string shown_input(std::string_view bytes, std::size_t max) {
    return shown_bytes(bytes, max, false);
}

std::string escape_bytes(std::string_view bytes) { return shown_input(bytes, std::string::npos); }

std::string shown_file(std::string_view name) {
    return name.empty() ? "''" : shown_input(name, kShownFileMax);
}

std::string error_line(std::string_view line) { return shown_bytes(line, kErrorLineMax, true); }

}  // namespace host
