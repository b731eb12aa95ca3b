// Input shown in the host's error lines.
//
// An error line quotes what the user handed in (a script line, a button, a
// name, a piece of a model file). Whatever those bytes are, the line stays one
// readable line of UTF-8: bytes that are not UTF-8, and control characters,
// are written as \xNN, and a long input is cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The most characters of an input that an error line shows.
constexpr std::size_t kShownInputMax = 200;

// The bytes with every byte that does not belong to a well-formed UTF-8
// character, and every control character (below 0x20, and 0x7F), written as
// \xNN (upper-case hex); the rest is kept.
std::string escape_bytes(std::string_view bytes);

// The same cut to at most max characters of the input (a \xNN counts as one),
// with "..." after a cut.
std::string shown_input(std::string_view bytes, std::size_t max = kShownInputMax);

}  // namespace host
