// A function of the test run in a forked child of the test program, for what
// the test program itself must not change: its limits, its user.
#pragma once

#include <functional>
#include <string>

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
// permission bit stops); exit code kCannotBecomeNobody when it cannot be.
ChildRun run_as_nobody(const std::function<int(int fd)> &body);
