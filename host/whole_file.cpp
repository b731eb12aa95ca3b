#include "whole_file.h"

#include "host_platform.h"
#include "paths.h"

namespace host {
namespace {

using platform::FileKind;
using platform::FileState;

// Makes a new temporary file in dir: .dump-N.tmp, N from 1 upward, each
// tried by an exclusive create, so that its name does not grow with the
// target's. The descriptor and *path, or -1 and *why.
int create_temporary(const std::string &dir, int permissions, std::string *path,
                     std::string *why) {
    for (int n = 1; n <= 10000; n++) {
        *path = path_in(dir, ".dump-" + std::to_string(n) + ".tmp");
        bool exists = false;
        const int fd = platform::create_file(*path, permissions, &exists, why);
        if (fd >= 0 || !exists) return fd;
    }
    if (why) *why = "no temporary name is free beside it";
    return -1;
}

bool fail(std::string *why, const std::string &what) {
    if (why) *why = what;
    return false;
}

// Writes text straight to what is at path, which is kept (a pipe, a device,
// or the file of the standard output at its end).
bool write_straight(const std::string &path, bool append, const std::string &text,
                    std::string *why) {
    const int fd = platform::open_to_write(path, append, why);
    if (fd < 0) return false;
    const bool wrote = platform::write_all(fd, text, why);
    std::string close_why;
    const bool closed = platform::close_file(fd, false, &close_why);
    if (wrote && !closed) return fail(why, close_why);
    return wrote;
}

}  // namespace

std::string cannot_write_whole(const std::string &path) {
    if (path.empty()) return "the name is empty";
    std::string why;
    const FileState state = platform::file_state(path, &why);
    if (!why.empty()) return why;
    switch (state.kind) {
    case FileKind::directory:
        return "is a directory";
    case FileKind::other:
        return platform::may_write(path, false) ? "" : "cannot be written";
    case FileKind::regular: {
        if (!platform::may_write(path, false)) return "cannot be written";
        if (state.standard_stream) return "";
        const std::string target = platform::resolve_links(path, &why);
        if (target.empty()) return why;
        const std::string dir = directory_of(target);
        if (!platform::may_write(dir.empty() ? "." : dir, true)) return "its directory cannot be written";
        std::string temporary;
        const int fd = create_temporary(dir, static_cast<int>(state.permissions), &temporary, &why);
        if (fd < 0) return why;
        platform::close_file(fd, false, nullptr);
        platform::remove_file(temporary);
        return "";
    }
    case FileKind::missing:
        break;
    }
    // A new file, or the missing end of a chain of links.
    const std::string target = platform::resolve_links(path, &why);
    if (target.empty()) return why;
    const std::string dir = directory_of(target);
    const std::string shown_dir = dir.empty() ? "." : dir;
    const FileState dir_state = platform::file_state(shown_dir, &why);
    if (!why.empty()) return why;
    if (dir_state.kind != FileKind::directory)
        return "there is no directory " + shown_dir + " to write it in";
    if (!platform::may_write(shown_dir, true)) return "its directory cannot be written";
    bool exists = false;
    const int fd = platform::create_file(target, -1, &exists, &why);
    if (fd < 0) return why;
    platform::close_file(fd, false, nullptr);
    platform::remove_file(target);
    return "";
}

bool write_whole_file(const std::string &path, const std::string &text, std::string *why) {
    if (path.empty()) return fail(why, "the name is empty");
    std::string reason;
    const FileState state = platform::file_state(path, &reason);
    if (!reason.empty()) return fail(why, reason);
    if (state.kind == FileKind::directory) return fail(why, "is a directory");
    if (state.kind == FileKind::other) return write_straight(path, false, text, why);
    if (state.standard_stream) return write_straight(path, true, text, why);

    const std::string target = platform::resolve_links(path, &reason);
    if (target.empty()) return fail(why, reason);
    const int permissions =
        state.kind == FileKind::regular ? static_cast<int>(state.permissions) : -1;
    std::string temporary;
    const int fd = create_temporary(directory_of(target), permissions, &temporary, why);
    if (fd < 0) return false;
    bool done = platform::write_all(fd, text, &reason);
    std::string close_why;
    if (!platform::close_file(fd, true, &close_why) && done) {
        done = false;
        reason = close_why;
    }
    if (done) done = platform::replace_file(temporary, target, &reason);
    if (!done) {
        platform::remove_file(temporary);
        return fail(why, reason);
    }
    return true;
}

}  // namespace host
