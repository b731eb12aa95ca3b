// Paths taken apart and put together as the platform writes them: '/'
// everywhere, '\' and drive letters ("C:") as well on Windows
// (host_platform.h).
#pragma once

#include <string>

namespace host {

// The directory of a path as the path writes it: "" for the current one, the
// root kept as it is ("/", "C:\"), "C:" for "C:NAME" (that drive's current
// directory).
std::string directory_of(const std::string &path);

// The directory of a path as a name to open or to show: directory_of, "."
// for the current one.
std::string directory_or_dot(const std::string &path);

// Whether the path starts from the root (or, on Windows, from a drive), not
// from a directory it is taken from.
bool is_absolute(const std::string &path);

// The path of name in dir ("" for the current directory).
std::string path_in(const std::string &dir, const std::string &name);

}  // namespace host
