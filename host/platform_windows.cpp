// The stand-in host's platform seam on Windows: LoadLibraryW, '\' paths, and
// the system's conversions (UTF-8 and code page 20932, EUC-JP) through UTF-16.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "encoding.h"
#include "platform.h"

namespace host {
namespace platform {
namespace {

constexpr UINT kEucCodePage = 20932;

UINT code_page(Encoding e) { return e == Encoding::euc ? kEucCodePage : CP_UTF8; }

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

bool convert_char(Encoding from, Encoding to, const char *data, std::size_t size,
                  std::string &out) {
    WCHAR units[4];
    int count = 0;
    if (from == Encoding::utf16) {
        if (size % 2 != 0 || size > sizeof units) return false;
        std::memcpy(units, data, size);
        count = static_cast<int>(size / 2);
    } else {
        count = MultiByteToWideChar(code_page(from), MB_ERR_INVALID_CHARS, data,
                                    static_cast<int>(size), units, 4);
        if (count <= 0) return false;
    }
    if (to == Encoding::utf16) {
        out.append(reinterpret_cast<const char *>(units), count * sizeof(WCHAR));
        return true;
    }
    char bytes[8];
    BOOL defaulted = FALSE;
    // UTF-8 takes neither flag nor default: it fails on an unpaired surrogate.
    const bool utf8 = to == Encoding::utf8;
    const int written =
        WideCharToMultiByte(code_page(to), utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS,
                            units, count, bytes, sizeof bytes, nullptr, utf8 ? nullptr : &defaulted);
    if (written <= 0 || defaulted) return false;
    out.append(bytes, written);
    return true;
}

void use_binary_standard_streams() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace platform
}  // namespace host
