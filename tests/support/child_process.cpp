/*
 * Runs test code in forked children, so that changes to process-wide state stay out of the test
 * program. run_in_child collects what the child writes to a pipe. run_as_nobody wraps the body so
 * that it first drops to user and group 65534. signal_child_at stops the child at a chosen moment,
 * runs a check, then signals it and resumes it.
 */
#include "child_process.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

ChildRun run_in_child(const std::function<int(int fd)> &body) {
    ChildRun r;
    int ends[2];
    // When pipe or fork fails, r keeps exit_code -1 and empty output.
    if (pipe(ends) != 0) return r;
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return r;
    }
    if (pid == 0) {
        close(ends[0]);
        _exit(body(ends[1]));
    }
    // The parent closes its write end so that read sees end of file once the child exits; without
    // this the loop would block forever.
    close(ends[1]);
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        r.output.append(buffer, std::size_t(n));
    close(ends[0]);
    int status = 0;
    // exit_code is set only on a normal exit; a child killed by a signal leaves it at -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    return r;
}

ChildRun run_as_nobody(const std::function<int(int fd)> &body, const std::vector<gid_t> &groups) {
    return run_in_child([&](int fd) {
        // Only root changes ids, and a non-root child runs the body as its own user. The groups
        // are set before setuid, because setgroups fails once root is given up.
        if (geteuid() == 0 && (setgroups(groups.size(), groups.data()) != 0 || setgid(65534) != 0 ||
                               setuid(65534) != 0))
            return kCannotBecomeNobody;
        return body(fd);
    });
}

SignalledChild signal_child_at(const std::function<int()> &body,
                               const std::function<bool()> &wait_until,
                               const std::function<bool()> &check, int signal) {
    SignalledChild r;
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) _exit(body());
    int status = 0;
    bool ended = false;
    // WUNTRACED lets waitpid report the stop; a child that exited before SIGSTOP reports its exit
    // here instead.
    if (wait_until() && kill(pid, SIGSTOP) == 0 && waitpid(pid, &status, WUNTRACED) == pid) {
        ended = !WIFSTOPPED(status);   // it had ended before the stop
        if (!ended) {
            r.stopped = true;
            r.in_place = check();
            // The signal is sent while the child is stopped, and SIGCONT lets the child go on and
            // take it.
            kill(pid, signal);
            kill(pid, SIGCONT);
        }
    }
    // When the child had already ended, status already holds its final state, so it is not waited
    // for a second time.
    if (!ended && waitpid(pid, &status, 0) != pid) return r;
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}
