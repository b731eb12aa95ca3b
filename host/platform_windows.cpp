// The stand-in host's platform seam on Windows: LoadLibraryW, '\' paths, and
// the system's conversions (UTF-8 and code page 20932, EUC-JP) through UTF-16.
//
// Code page 20932 differs from EUC-JP in four places, mended here so that
// every platform converts alike (checked over every character by make
// windows): it writes a JIS X 0212 character as two
// bytes, the second in 0x21-0x7E, where EUC-JP writes 0x8F and two bytes in
// 0xA1-0xFE; it gives the user-defined rows 0xF5-0xFE private-use characters
// where EUC-JP has none; and it lacks the C1 controls 0x80-0x9F that EUC-JP
// carries as they are (all but its shifts 0x8E and 0x8F); and its table
// differs from EUC-JP's for one character (the rows of table_differences).
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "encoding.h"
#include "host_platform.h"

namespace host {
namespace platform {
namespace {

constexpr UINT kEucCodePage = 20932;

std::string last_error_text() {
    const DWORD code = GetLastError();
    char *text = nullptr;
    const DWORD size = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string why = size && text ? std::string(text, size) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' '))
        why.pop_back();
    return why;
}

}  // namespace

void *open_library(const std::string &path, std::string *error) {
    const std::u16string wide = utf16_from_utf8(path);
    HMODULE library = LoadLibraryW(reinterpret_cast<LPCWSTR>(wide.c_str()));
    if (!library && error) *error = last_error_text();
    return reinterpret_cast<void *>(library);
}

void *library_entry(void *library, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close_library(void *library) { FreeLibrary(static_cast<HMODULE>(library)); }

const char *const addin_library_name = "demo.dll";

const char path_separator = '\\';

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

bool may_write(const std::string &path, bool) {
    // A file or directory that is not read-only (Windows keeps no execute
    // right on directories).
    const std::u16string wide = utf16_from_utf8(path);
    return _waccess(reinterpret_cast<const wchar_t *>(wide.c_str()), 2) == 0;
}

namespace {

constexpr unsigned char kJisX0212Shift = 0x8F;

bool is_c1_control(unsigned code) {
    return code >= 0x80 && code <= 0x9F && code != 0x8E && code != kJisX0212Shift;
}

bool is_private_use(WCHAR unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

// Characters whose EUC-JP bytes the code page's table gives another meaning.
const struct {
    unsigned char euc[3];
    WCHAR unit;
} table_differences[] = {
    // JIS X 0212 TILDE: the code page reads it as the ASCII '~' and lacks U+FF5E.
    {{0x8F, 0xA2, 0xB7}, 0xFF5E},
};

// One EUC-JP character to UTF-16; the count of units, 0 for none.
int units_from_euc(const unsigned char *p, std::size_t size, WCHAR *units) {
    if (size == 1) {
        if (!is_c1_control(p[0])) return 0;
        units[0] = p[0];
        return 1;
    }
    for (const auto &row : table_differences)
        if (size == sizeof row.euc && std::memcmp(p, row.euc, size) == 0) {
            units[0] = row.unit;
            return 1;
        }
    char pair[2];
    if (size == 3 && p[0] == kJisX0212Shift) {
        pair[0] = static_cast<char>(p[1]);
        pair[1] = static_cast<char>(p[2] & 0x7F);
    } else if (size == 2 && p[0] != kJisX0212Shift) {
        pair[0] = static_cast<char>(p[0]);
        pair[1] = static_cast<char>(p[1]);
    } else {
        return 0;
    }
    int count = MultiByteToWideChar(kEucCodePage, MB_ERR_INVALID_CHARS, pair, 2, units, 4);
    return count > 0 && !is_private_use(units[0]) ? count : 0;
}

// One character in UTF-16 to EUC-JP; false when EUC-JP lacks it.
bool euc_from_units(const WCHAR *units, int count, std::string &out) {
    if (count == 1 && is_c1_control(units[0])) {
        out += static_cast<char>(units[0]);
        return true;
    }
    for (const auto &row : table_differences)
        if (count == 1 && units[0] == row.unit) {
            out.append(reinterpret_cast<const char *>(row.euc), sizeof row.euc);
            return true;
        }
    if (is_private_use(units[0])) return false;
    char bytes[8];
    BOOL defaulted = FALSE;
    const int written = WideCharToMultiByte(kEucCodePage, WC_NO_BEST_FIT_CHARS, units, count,
                                            bytes, sizeof bytes, nullptr, &defaulted);
    if (written <= 0 || defaulted) return false;
    const auto byte = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    if (written == 2 && byte(1) < 0x80) {  // JIS X 0212, as the code page writes it
        out += static_cast<char>(kJisX0212Shift);
        out += bytes[0];
        out += static_cast<char>(byte(1) | 0x80);
        return true;
    }
    if (written > 3 || (written == 1 && byte(0) < 0x80)) return false;  // no ASCII stand-ins
    out.append(bytes, written);
    return true;
}

}  // namespace

bool convert_char(Encoding from, Encoding to, const char *data, std::size_t size,
                  std::string &out) {
    WCHAR units[4];
    int count = 0;
    if (from == Encoding::utf16) {
        if (size % 2 != 0 || size > sizeof units) return false;
        std::memcpy(units, data, size);
        count = static_cast<int>(size / 2);
    } else if (from == Encoding::euc) {
        count = units_from_euc(reinterpret_cast<const unsigned char *>(data), size, units);
    } else {
        count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, static_cast<int>(size),
                                    units, 4);
    }
    if (count <= 0) return false;
    switch (to) {
    case Encoding::utf16:
        out.append(reinterpret_cast<const char *>(units), count * sizeof(WCHAR));
        return true;
    case Encoding::euc:
        return euc_from_units(units, count, out);
    case Encoding::utf8: {
        char bytes[8];
        const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units, count,
                                                bytes, sizeof bytes, nullptr, nullptr);
        if (written <= 0) return false;
        out.append(bytes, written);
        return true;
    }
    }
    return false;
}

void use_binary_standard_streams() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace platform
}  // namespace host
