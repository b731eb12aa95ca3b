#include "encoding.h"

#include <cstring>

#include "host_platform.h"

namespace host {

namespace {

using platform::Encoding;

// The bytes of the replacement character in each target encoding.
std::string_view replacement(Encoding e) {
    switch (e) {
    case Encoding::utf8: return "\xEF\xBF\xBD";
    case Encoding::utf16:
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return std::string_view("\xFF\xFD", 2);
#else
        return std::string_view("\xFD\xFF", 2);
#endif
    case Encoding::euc: return "?";
    }
    return "?";
}

bool in_range(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

unsigned utf16_unit(const unsigned char *p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return unsigned(p[0] << 8) | p[1];
#else
    return p[0] | unsigned(p[1] << 8);
#endif
}

// The bytes a lead byte (or first unit) calls for: 1 to 4; 1 for a byte
// that starts no character.
std::size_t wanted_length(Encoding e, const unsigned char *p, std::size_t left) {
    switch (e) {
    case Encoding::utf8: return 1;   // utf8_length reads UTF-8
    case Encoding::utf16: {
        if (left < 2) return left;
        unsigned unit = utf16_unit(p);
        bool pair = unit >= 0xD800 && unit <= 0xDBFF && left >= 4 &&
                    in_range(static_cast<unsigned char>(utf16_unit(p + 2) >> 8), 0xDC, 0xDF);
        return pair ? 4 : 2;
    }
    case Encoding::euc: return p[0] == 0x8F ? 3 : (p[0] == 0x8E || p[0] >= 0xA1) ? 2 : 1;
    }
    return 1;
}

bool is_euc_trail(unsigned char c) { return in_range(c, 0xA1, 0xFE); }

// The length of the character that starts the input, so that a character
// that does not convert is skipped whole; 1 for a byte that starts no valid
// one. *cut: the input ends inside the character (it is all that is left),
// or, in UTF-8, the byte starts no well-formed character.
std::size_t char_length(Encoding e, const unsigned char *p, std::size_t left, bool *cut) {
    *cut = false;
    if (e == Encoding::utf8) {
        bool ends_inside = false;
        std::size_t n = utf8_length(std::string_view(reinterpret_cast<const char *>(p), left),
                                    &ends_inside);
        if (n > 0) return n;
        *cut = true;
        return ends_inside ? left : 1;
    }
    std::size_t n = wanted_length(e, p, left);
    if (e == Encoding::utf16) return n;
    std::size_t whole = 1;
    while (whole < n && whole < left && is_euc_trail(p[whole])) whole++;
    if (whole == n) return n;
    *cut = whole == left;
    return *cut ? left : 1;
}

// ASCII is the same in all three; in UTF-16 it is one unit.
void append_ascii(Encoding to, unsigned char c, std::string &out) {
    if (to != Encoding::utf16) {
        out += static_cast<char>(c);
        return;
    }
    const char16_t unit = c;
    out.append(reinterpret_cast<const char *>(&unit), sizeof unit);
}

// Converts one whole character of n bytes through the platform. EUC-JP has
// no one-byte character besides ASCII as the host reads and writes it: a byte
// 0x80-0x9F alone is a C1 control, which no text holds and which a terminal
// acts on (0x9B starts a control sequence), so it is refused before the
// platform sees it, and so is a one-byte result in EUC-JP (a C1 control, or
// iconv's ASCII look-alikes of YEN SIGN and OVERLINE).
bool convert_one(Encoding from, Encoding to, const unsigned char *p, std::size_t n,
                 std::string &out) {
    if (from == Encoding::euc && n == 1) return false;   // not ASCII: that never comes here
    const std::size_t before = out.size();
    if (!platform::convert_char(from, to, reinterpret_cast<const char *>(p), n, out))
        return false;
    if (to == Encoding::euc && out.size() == before + 1) {
        out.resize(before);
        return false;
    }
    return true;
}

std::string convert(Encoding from, Encoding to, const char *data, std::size_t size) {
    if (from == to) return std::string(data, size);
    std::string out;
    out.reserve(size * 2);
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    std::size_t left = size;
    while (left > 0) {
        if (from != Encoding::utf16 && p[0] < 0x80) {
            append_ascii(to, p[0], out);
            p++;
            left--;
            continue;
        }
        if (from == Encoding::utf16 && left >= 2 && utf16_unit(p) < 0x80) {
            append_ascii(to, static_cast<unsigned char>(utf16_unit(p)), out);
            p += 2;
            left -= 2;
            continue;
        }
        bool cut = false;
        std::size_t n = char_length(from, p, left, &cut);
        if (cut || !convert_one(from, to, p, n, out)) out += replacement(to);
        p += n;
        left -= n;
    }
    return out;
}

std::u16string to_u16(const std::string &bytes) {
    std::u16string out(bytes.size() / 2, u'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

}  // namespace

std::size_t utf8_length(std::string_view s, bool *ends_inside) {
    if (ends_inside) *ends_inside = false;
    if (s.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;   // the range of the first continuation byte
    if (in_range(b0, 0xC2, 0xDF)) {
        n = 2;
    } else if (in_range(b0, 0xE0, 0xEF)) {
        n = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (in_range(b0, 0xF0, 0xF4)) {
        n = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < n; i++) {
        if (i == s.size()) {
            if (ends_inside) *ends_inside = true;
            return 0;
        }
        if (!in_range(byte(i), i == 1 ? low : 0x80, i == 1 ? high : 0xBF)) return 0;
    }
    return n;
}

std::string utf8_from_euc(std::string_view euc) {
    return convert(Encoding::euc, Encoding::utf8, euc.data(), euc.size());
}

std::string euc_from_utf8(std::string_view utf8) {
    return convert(Encoding::utf8, Encoding::euc, utf8.data(), utf8.size());
}

std::optional<std::string> euc_exact_from_utf8(std::string_view utf8) {
    std::string euc = euc_from_utf8(utf8);
    if (utf8_from_euc(euc) != utf8) return std::nullopt;
    return euc;
}

std::string shown_from_euc(std::string_view euc) {
    std::string shown = utf8_from_euc(euc);
    std::string out;
    out.reserve(shown.size());
    for (char c : shown) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && c != '\n' && c != '\t') || b == 0x7F)
            out += replacement(Encoding::utf8);
        else
            out += c;
    }
    return out;
}

std::u16string utf16_from_utf8(std::string_view utf8) {
    return to_u16(convert(Encoding::utf8, Encoding::utf16, utf8.data(), utf8.size()));
}

std::string utf8_from_utf16(std::u16string_view utf16) {
    return convert(Encoding::utf16, Encoding::utf8, reinterpret_cast<const char *>(utf16.data()),
                   utf16.size() * 2);
}

// EUC-JP and UTF-16 meet through UTF-8, so that each kind of bad input is
// replaced in one place.
std::u16string utf16_from_euc(std::string_view euc) { return utf16_from_utf8(utf8_from_euc(euc)); }

std::string euc_from_utf16(std::u16string_view utf16) { return euc_from_utf8(utf8_from_utf16(utf16)); }

std::string utf8_from_euc(const char *euc) { return euc ? utf8_from_euc(std::string_view(euc)) : ""; }

std::string utf8_from_wide(const ProWchar *wide) { return utf8_from_utf16(wide_string(wide)); }

std::u16string wide_string(const ProWchar *wide) {
    return wide ? std::u16string(wide) : std::u16string();
}

}  // namespace host
