// toolkit_platform.h - what the toolkit layer does differently on each platform.
//
// One small file per platform implements it (platform_posix.cpp,
// platform_windows.cpp); the build compiles the one of its target. The rest
// of the toolkit is the same source everywhere.
#pragma once

#include <cstddef>

#include "protk.h"

namespace protk {
namespace platform {

// Converts one whole EUC-JP character (its lead byte and trail bytes, 1 to 3
// bytes) to UTF-16: answers the units written to units (1 or 2), or 0 when
// the sequence is no character.
std::size_t wide_from_euc_char(const char *bytes, std::size_t length, ProWchar units[2]);

// Converts one character (one UTF-16 unit, or two for a surrogate pair) to
// EUC-JP: answers the bytes written to bytes (1 to 3), or 0 when EUC-JP lacks
// the character.
std::size_t euc_from_wide_char(const ProWchar *units, std::size_t count, char bytes[3]);

// Releases what the conversions hold; the next conversion takes it again.
void close_converters();

}  // namespace platform
}  // namespace protk
