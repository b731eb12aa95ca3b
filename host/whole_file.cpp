#include "whole_file.h"

#include "host_platform.h"
#include "paths.h"
#include "report.h"

namespace host {
namespace {

using platform::FileKind;
using platform::FileState;

// Makes a new temporary file in dir: .dump-N.tmp, N from 1 upward, each
// tried by an exclusive create, so that its name does not grow with the
// target's; like: the old file whose owner and bits it takes (null: none).
// The descriptor and *path, or -1 and *why.
int create_temporary(const std::string &dir, const FileState *like, std::string *path,
                     std::string *why) {
    for (int n = 1; n <= 10000; n++) {
        *path = path_in(dir, ".dump-" + std::to_string(n) + ".tmp");
        bool exists = false;
        const int fd = platform::create_file(*path, like, &exists, why);
        if (fd >= 0 || !exists) return fd;
    }
    if (why) *why = "no temporary name is free beside it";
    return -1;
}

bool fail(std::string *why, const std::string &what) {
    if (why) *why = what;
    return false;
}

// The path of the file that the chain of symbolic links at path ends in (a
// link's relative target taken from the link's directory), path itself when
// it names no link; the file need not exist. "" and *why when the chain
// cannot be followed.
std::string follow_links(const std::string &path, std::string *why) {
    std::string at = path;
    for (int hops = 0; hops <= 40; hops++) {   // Linux's own bound on a chain
        std::string next;
        if (!platform::read_link(at, &next, why)) return "";
        if (next.empty()) return at;
        at = is_absolute(next) ? next : path_in(directory_of(at), next);
    }
    if (why) *why = "too many levels of symbolic links";
    return "";
}

WholeFilePlan refused(const std::string &why) {
    WholeFilePlan plan;
    plan.why = why;
    return plan;
}

// A replacement of the file at path (state: what is there now), or why the
// rename would be refused.
WholeFilePlan plan_replacement(const std::string &path, const FileState &state) {
    WholeFilePlan plan;
    plan.target = follow_links(path, &plan.why);
    if (plan.target.empty()) return plan;
    plan.directory = directory_or_dot(plan.target);
    plan.exists = state.kind == FileKind::regular;
    const FileState dir = platform::file_state(plan.directory, &plan.why);
    if (!plan.why.empty()) return plan;
    if (dir.kind == FileKind::missing)
        return refused("there is no directory " + shown_file(plan.directory) + " to write it in");
    if (dir.kind != FileKind::directory)
        return refused(shown_file(plan.directory) + " is not a directory");
    if (!platform::may_write(plan.directory, true)) return refused("its directory cannot be written");
    if (!plan.exists) return plan;
    // What rename(2) refuses, though the file and its directory may be written.
    if (state.mount_point || state.volume != dir.volume) return refused("is a mount point");
    if (dir.sticky && !platform::acts_as(state.owner) && !platform::acts_as(dir.owner))
        return refused("is another user's file in a sticky directory");
    return plan;
}

// Writes text straight to the target, which is kept (a pipe, a device, or
// the file of an output stream at its end).
bool write_straight(const WholeFilePlan &plan, const std::string &text, std::string *why) {
    const int fd = platform::open_to_write(plan.target, plan.way == WholeFileWay::append, why);
    if (fd < 0) return false;
    const bool wrote = platform::write_all(fd, text, why);
    std::string close_why;
    const bool closed = platform::close_file(fd, false, &close_why);
    if (wrote && !closed) return fail(why, close_why);
    return wrote;
}

// Writes text to a temporary beside the target and renames it into its
// place; a signal on the way removes the temporary (SignalCleanup). like: the
// old file, whose owner and bits the new one takes (null: none).
bool write_replacing(const WholeFilePlan &plan, const FileState *like, const std::string &text,
                     std::string *why) {
    platform::SignalCleanup cleanup;   // signals held back until the temporary is named
    std::string temporary;
    const int fd = create_temporary(plan.directory, like, &temporary, why);
    if (fd < 0) return false;
    cleanup.remove_on_signal(temporary);
    cleanup.hold(false);
    std::string reason;
    bool done = platform::write_all(fd, text, &reason);
    std::string close_why;
    if (!platform::close_file(fd, true, &close_why) && done) {
        done = false;
        reason = close_why;
    }
    cleanup.hold(true);
    if (done) done = platform::replace_file(temporary, plan.target, &reason);
    if (!done) {
        platform::remove_file(temporary);
        return fail(why, reason);
    }
    return true;
}

}  // namespace

WholeFilePlan plan_whole_file(const std::string &path, const ProgramStreams &streams) {
    if (path.empty()) return refused("the name is empty");
    std::string why;
    const FileState state = platform::file_state(path, &why);
    if (!why.empty()) return refused(why);
    if (state.kind == FileKind::directory) return refused("is a directory");
    if (state.kind == FileKind::missing) return plan_replacement(path, state);

    // Written there, it would come back as input; a terminal or /dev/null
    // gives back nothing written to it.
    if (!state.device && platform::is_file_of(path, streams.in))
        return refused("is the standard input");
    if (!platform::may_write(path, false)) return refused("cannot be written");
    WholeFilePlan plan;
    plan.target = path;
    if (state.kind == FileKind::other) {
        plan.way = WholeFileWay::straight;
        return plan;
    }
    if (platform::is_file_of(path, streams.out) || platform::is_file_of(path, streams.err)) {
        plan.way = WholeFileWay::append;
        return plan;
    }
    return plan_replacement(path, state);
}

std::string cannot_write_whole(const std::string &path, const ProgramStreams &streams) {
    const WholeFilePlan plan = plan_whole_file(path, streams);
    if (!plan.why.empty() || plan.way != WholeFileWay::replace) return plan.why;
    // Tried under a temporary name, never the file's own, which a run that
    // writes it at the same moment may be making.
    platform::SignalCleanup cleanup;
    std::string temporary, why;
    const int fd = create_temporary(plan.directory, nullptr, &temporary, &why);
    if (fd < 0) return why;
    platform::close_file(fd, false, nullptr);
    platform::remove_file(temporary);
    return "";
}

bool write_whole_file(const std::string &path, const std::string &text, std::string *why,
                      const ProgramStreams &streams) {
    const WholeFilePlan plan = plan_whole_file(path, streams);
    if (!plan.why.empty()) return fail(why, plan.why);
    if (plan.way != WholeFileWay::replace) return write_straight(plan, text, why);
    std::string reason;
    const FileState old = platform::file_state(plan.target, &reason);
    if (!reason.empty()) return fail(why, reason);
    if (!write_replacing(plan, old.kind == FileKind::regular ? &old : nullptr, text, why))
        return false;
    // The rename is kept only once the directory that names the file is.
    if (!platform::sync_directory(plan.directory, &reason)) return fail(why, reason);
    return true;
}

}  // namespace host
