// platform_windows.cpp - the toolkit's platform seam on Windows: the system's
// own conversions through code page 20932 (EUC-JP), as cp20932.h mends them.
#include "cp20932.h"
#include "toolkit_platform.h"

namespace protk {
namespace platform {

std::size_t wide_from_euc_char(const char *bytes, std::size_t length, ProWchar units[2]) {
    return cp20932::wide_from_euc_char(bytes, length, units);
}

std::size_t euc_from_wide_char(const ProWchar *units, std::size_t count, char bytes[3]) {
    return cp20932::euc_from_wide_char(units, count, bytes);
}

void close_converters() {}

}  // namespace platform
}  // namespace protk
