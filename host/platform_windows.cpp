// The stand-in host's platform seam on Windows: LoadLibraryW, '\' paths, and
// the system's conversions (UTF-8 and code page 20932, EUC-JP) through UTF-16;
// the toolkit's cp20932.h mends the code page where it differs from EUC-JP.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "../toolkit/cp20932.h"
#include "encoding.h"
#include "host_platform.h"

namespace host {
namespace platform {
namespace {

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

// One EUC-JP character to UTF-16; the count of units, 0 for none.
int units_from_euc(const char *p, std::size_t size, WCHAR *units) {
    char16_t wide[2];
    const std::size_t count = cp20932::wide_from_euc_char(p, size, wide);
    std::memcpy(units, wide, count * sizeof wide[0]);
    return static_cast<int>(count);
}

// One character in UTF-16 to EUC-JP; false when EUC-JP lacks it.
bool euc_from_units(const WCHAR *units, int count, std::string &out) {
    char bytes[3];
    const std::size_t written = cp20932::euc_from_wide_char(
        reinterpret_cast<const char16_t *>(units), static_cast<std::size_t>(count), bytes);
    out.append(bytes, written);
    return written > 0;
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
        count = units_from_euc(data, size, units);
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
