// Writing a file whole: the file named is afterwards either as it was, byte
// for byte, or the whole new text, never a part of it. The new text is
// written to a temporary file beside the one it replaces (.dump-N.tmp, N the
// first number free), which is then renamed into its place; the temporary is
// removed whenever anything fails. Through a symbolic link, the file that the
// chain of links ends in is the one replaced, and the links stay links. What
// is not a regular file (a pipe, a device) is written straight and never
// replaced, and so is the very file that this process's standard output or
// error writes to, at its end, after what was printed there.
#pragma once

#include <string>

namespace host {

// Why write_whole_file could not write to path, or "" when it can: checked
// by trying (the new file or the temporary beside the old one made and
// removed at once), leaving nothing behind. Each reason is a phrase after
// "PATH: ": "is a directory", "there is no directory DIR to write it in",
// "cannot be written", "its directory cannot be written", "the name is
// empty", or the system's reason ("file name too long").
std::string cannot_write_whole(const std::string &path);

// Writes text to path as told above; false and *why (a phrase as above, or
// the system's reason, "file too large") when it cannot.
bool write_whole_file(const std::string &path, const std::string &text, std::string *why);

}  // namespace host
