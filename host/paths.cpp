/*
 * Splits and joins paths using platform::is_path_separator. drive_end lets a ':' end a directory
 * only where the separator is '\'. directory_of cuts at the last separator, while path_in and
 * is_absolute treat a separator or a drive in the same way.
 */
#include "paths.h"

#include "host_platform.h"

namespace host {

namespace {

// "C:" on Windows: a drive, whose directory a name may follow at once.
bool drive_end(char c) { return platform::path_separator == '\\' && c == ':'; }

}  // namespace

std::string directory_of(const std::string &path) {
    std::size_t end = path.size();
    while (end > 0 && !platform::is_path_separator(path[end - 1])) end--;
    if (end == 0) {
        if (path.size() >= 2 && drive_end(path[1])) return path.substr(0, 2);
        return "";
    }
    std::string dir = path.substr(0, end - 1);
    // Keeps the separator when it is the root: "/a" gives "/", "C:\a" gives "C:\", and "a/b" gives
    // "a".
    if (dir.empty() || drive_end(dir.back())) dir = path.substr(0, end);
    return dir;
}

std::string directory_or_dot(const std::string &path) {
    const std::string dir = directory_of(path);
    return dir.empty() ? "." : dir;
}

bool is_absolute(const std::string &path) {
    if (!path.empty() && platform::is_path_separator(path[0])) return true;
    return path.size() >= 2 && drive_end(path[1]);
}

std::string path_in(const std::string &dir, const std::string &name) {
    if (dir.empty()) return name;
    if (platform::is_path_separator(dir.back()) || drive_end(dir.back())) return dir + name;
    return dir + platform::path_separator + name;
}

}  // namespace host
