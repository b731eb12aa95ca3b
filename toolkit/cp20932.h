// cp20932.h - one EUC-JP character to UTF-16 and back through the Windows
// code page 20932, for the Windows seams of the toolkit and of the stand-in
// host alike.
//
// Code page 20932 differs from EUC-JP in four places, mended here so that
// every platform converts alike (checked over every character by make
// windows): it writes a JIS X 0212 character as two
// bytes, the second in 0x21-0x7E, where EUC-JP writes 0x8F and two bytes in
// 0xA1-0xFE; it gives the user-defined rows 0xF5-0xFE private-use characters
// where EUC-JP has none; and it lacks the C1 controls 0x80-0x9F that EUC-JP
// carries as they are (all but its shifts 0x8E and 0x8F); and its table
// differs from EUC-JP's for one character (the rows of table_differences).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>

namespace cp20932 {

constexpr UINT euc_code_page = 20932;
constexpr unsigned char jis_x0212_shift = 0x8F;

inline bool is_c1_control(unsigned code) {
    return code >= 0x80 && code <= 0x9F && code != 0x8E && code != jis_x0212_shift;
}

inline bool is_private_use(char16_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

// Characters whose EUC-JP bytes the code page's table gives another meaning.
struct TableDifference {
    unsigned char euc[3];
    char16_t unit;
};
constexpr TableDifference table_differences[] = {
    // JIS X 0212 TILDE: the code page reads it as the ASCII '~' and lacks U+FF5E.
    {{0x8F, 0xA2, 0xB7}, 0xFF5E},
};

// Converts one whole EUC-JP character (its lead byte and trail bytes, 1 to 3
// bytes) to UTF-16: answers the units written to units (1 or 2), or 0 when
// the sequence is no character.
inline std::size_t wide_from_euc_char(const char *bytes, std::size_t length, char16_t units[2]) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (length == 1) {
        if (!is_c1_control(byte(0))) return 0;
        units[0] = byte(0);
        return 1;
    }
    for (const auto &row : table_differences)
        if (length == sizeof row.euc && std::memcmp(bytes, row.euc, length) == 0) {
            units[0] = row.unit;
            return 1;
        }
    char pair[2];
    if (length == 3 && byte(0) == jis_x0212_shift) {
        pair[0] = bytes[1];
        pair[1] = static_cast<char>(byte(2) & 0x7F);
    } else if (length == 2 && byte(0) != jis_x0212_shift) {
        pair[0] = bytes[0];
        pair[1] = bytes[1];
    } else {
        return 0;
    }
    const int written = MultiByteToWideChar(euc_code_page, MB_ERR_INVALID_CHARS, pair, 2,
                                            reinterpret_cast<LPWSTR>(units), 2);
    if (written <= 0 || is_private_use(units[0])) return 0;
    return static_cast<std::size_t>(written);
}

// Converts one character (one UTF-16 unit, or two for a surrogate pair) to
// EUC-JP: answers the bytes written to bytes (1 to 3), or 0 when EUC-JP lacks
// the character.
inline std::size_t euc_from_wide_char(const char16_t *units, std::size_t count, char bytes[3]) {
    if (count == 1 && is_c1_control(units[0])) {
        bytes[0] = static_cast<char>(units[0]);
        return 1;
    }
    for (const auto &row : table_differences)
        if (count == 1 && units[0] == row.unit) {
            std::memcpy(bytes, row.euc, sizeof row.euc);
            return sizeof row.euc;
        }
    if (is_private_use(units[0])) return 0;
    char out[4];
    BOOL defaulted = FALSE;
    const int written = WideCharToMultiByte(euc_code_page, WC_NO_BEST_FIT_CHARS,
                                            reinterpret_cast<LPCWCH>(units),
                                            static_cast<int>(count), out, sizeof out, nullptr,
                                            &defaulted);
    if (written <= 0 || defaulted) return 0;
    const auto byte = [&](int i) { return static_cast<unsigned char>(out[i]); };
    if (written == 2 && byte(1) < 0x80) {  // JIS X 0212, as the code page writes it
        bytes[0] = static_cast<char>(jis_x0212_shift);
        bytes[1] = out[0];
        bytes[2] = static_cast<char>(byte(1) | 0x80);
        return 3;
    }
    if (written > 3 || (written == 1 && byte(0) < 0x80)) return 0;  // no ASCII stand-ins
    std::memcpy(bytes, out, static_cast<std::size_t>(written));
    return static_cast<std::size_t>(written);
}

}  // namespace cp20932
