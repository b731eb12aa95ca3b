// A function of the test run in a forked child of the test program, for what
// the test program itself must not change: its limits, its user.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct ChildRun {
    int exit_code = -1;   // -1: the child did not end by itself, or was not started
    std::string output;   // what it wrote to the descriptor it was handed
};

// Forks; the child runs body with the write end of a pipe and exits with its
// answer (at once, running no exit handlers of the test program). Answers
// what the child wrote and how it ended.
ChildRun run_in_child(const std::function<int(int fd)> &body);

// The exit code of a child that could not change its user.
constexpr int kCannotBecomeNobody = 77;

// Runs body as run_in_child does, in a child that is first made a user who
// owns none of the test's files (nobody, when the tests run as root, whom no
// permission bit stops), a member of the groups given and no others; exit
// code kCannotBecomeNobody when it cannot be.
ChildRun run_as_nobody(const std::function<int(int fd)> &body,
                       const std::vector<gid_t> &groups = {});

struct SignalledChild {
    bool stopped = false;    // stopped before it ended, and sent the signal
    bool in_place = false;   // what the check answered while it was stopped
    int exit_code = -1;      // -1: ended by a signal
    int signal = 0;          // the signal that ended it, 0 when it ended by itself
};

// Forks; the child runs body and exits with its answer. Once wait_until
// answers true (it waits for a sign of the child's work, such as a file
// written), the child is stopped where it stands; check answers whether it
// stands where the test wants it (a temporary file still there); then it is
// sent the signal and let go on. Answers how it ended.
SignalledChild signal_child_at(const std::function<int()> &body,
                               const std::function<bool()> &wait_until,
                               const std::function<bool()> &check, int signal);
