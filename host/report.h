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
// The most characters of the file's name that an error line starts with
// (its place): a path is longer than other inputs, and shown whole up to this.
constexpr std::size_t kShownFileMax = 400;
// The most characters of a whole error line: room for its place, its words
// and a few inputs cut to kShownInputMax, so that no input, however it
// reaches the line, makes it longer.
constexpr std::size_t kErrorLineMax = 1000;

// The bytes with every byte that does not belong to a well-formed UTF-8
// character, every control character (below 0x20, 0x7F, and the two bytes of
// a C1 control, U+0080-U+009F), and the three bytes of a byte-order mark
// (U+FEFF, which shows as nothing), written as \xNN (upper-case hex); the
// rest is kept.
std::string escape_bytes(std::string_view bytes);

// The same cut to at most max characters of the input (a \xNN counts as one,
// and so does a byte-order mark or a C1 control), with "..." after a cut.
std::string shown_input(std::string_view bytes, std::size_t max = kShownInputMax);

// A file's name as an error line starts with it ("NAME: what",
// "NAME:LINE: what"): shown as shown_input shows it, cut to kShownFileMax
// characters, so that a long path leaves room for the words after it (the
// reason); '' for an empty name.
std::string shown_file(std::string_view name);

// An error line as it is printed: escaped and cut to kErrorLineMax
// characters as shown_input does. A \xNN that shown_input already wrote into
// the line counts as one character too, so that inputs quoted in the line,
// each cut to kShownInputMax, always leave room for its words.
std::string error_line(std::string_view line);

}  // namespace host
