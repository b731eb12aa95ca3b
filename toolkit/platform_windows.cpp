// platform_windows.cpp - the toolkit's platform seam on Windows: '\' paths
// (as the host hands them over; '/' is taken as well) and the system's own
// conversions through code page 20932 (EUC-JP).
#include <windows.h>

#include "platform.h"

namespace protk {
namespace platform {
namespace {

constexpr UINT euc_code_page = 20932;

}  // namespace

const char path_separator = '\\';

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

std::size_t wide_from_euc_char(const char *bytes, std::size_t length, ProWchar units[2]) {
    const int written = MultiByteToWideChar(euc_code_page, MB_ERR_INVALID_CHARS, bytes,
                                            static_cast<int>(length),
                                            reinterpret_cast<LPWSTR>(units), 2);
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

std::size_t euc_from_wide_char(const ProWchar *units, std::size_t count, char bytes[3]) {
    BOOL defaulted = FALSE;
    const int written = WideCharToMultiByte(euc_code_page, WC_NO_BEST_FIT_CHARS,
                                            reinterpret_cast<LPCWCH>(units),
                                            static_cast<int>(count), bytes, 3, nullptr,
                                            &defaulted);
    return written > 0 && !defaulted ? static_cast<std::size_t>(written) : 0;
}

void close_converters() {}

}  // namespace platform
}  // namespace protk
