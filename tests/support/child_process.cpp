#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

ChildRun run_in_child(const std::function<int(int fd)> &body) {
    ChildRun r;
    int ends[2];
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
    close(ends[1]);
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        r.output.append(buffer, std::size_t(n));
    close(ends[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    return r;
}
