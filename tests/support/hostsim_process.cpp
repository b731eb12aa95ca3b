/*
 * Runs hostsim, or any command, as a child process. Its standard input is read from a file, and
 * its output and errors are written to files in the temp dir, which are read back once it has
 * ended. hostsim_command puts the build's emulator words in front of the hostsim path.
 * run_program_here runs the same session in this process instead: it points descriptor 1 at a file
 * for the run, then points it back.
 */
#include "hostsim_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "textfiles.h"

std::vector<std::string> HostsimRun::out_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    // Splits on LF only: a final line without LF is still kept, and CR characters stay in their
    // lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> hostsim_command(std::vector<std::string> args) {
    // The build's emulator is a CMake list: the program, then its own options.
    std::vector<std::string> command;
    // The list splits on ';'. For example, "qemu-i386;-L;/x" gives three words; an empty list adds
    // nothing, and empty words from ";;" are skipped.
    std::istringstream emulator(HOSTSIM_EMULATOR);
    for (std::string word; std::getline(emulator, word, ';');)
        if (!word.empty()) command.push_back(word);
    command.push_back(HOSTSIM_PATH);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

HostsimRun run_hostsim(const TempDir &dir, std::vector<std::string> args, const std::string &input,
                       bool merge_err) {
    return run_command(dir, hostsim_command(std::move(args)), input, merge_err);
}

HostsimRun run_command(const TempDir &dir, std::vector<std::string> command,
                       const std::string &input, bool merge_err) {
    // The input file is written even when it is empty, so the child reads end of file at once.
    const std::string in = dir.write("hostsim-stdin.txt", input);
    const std::string out = dir.path("hostsim-stdout.txt");
    const std::string err = dir.path("hostsim-stderr.txt");
    std::vector<char *> argv;
    // argv points into the strings of command, which stay alive, unchanged, until the exec.
    for (std::string &word : command) argv.push_back(word.data());
    argv.push_back(nullptr);

    HostsimRun r;
    pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << command.front();
        return r;
    }
    if (pid == 0) {
        int fd_in = open(in.c_str(), O_RDONLY);
        int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // With merge_err set, both streams share one descriptor and so one file offset, and their
        // lines land in the order they are written.
        int fd_err = merge_err ? fd_out : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A file that cannot be opened and a failed exec both give 127, the same as a program that
        // itself exits with 127.
        if (fd_in < 0 || fd_out < 0 || fd_err < 0) _exit(127);
        dup2(fd_in, 0);
        dup2(fd_out, 1);
        dup2(fd_err, 2);
        // execv does not search PATH, so the first word must be a path to the program.
        execv(argv.front(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal leaves exit_code at -1.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = host::read_file(out).value_or("");
    if (!merge_err) r.err = host::read_file(err).value_or("");
    return r;
}

HostsimRun run_program_here(const TempDir &dir, const host::ProgramOptions &options,
                            const std::string &input) {
    const std::string out = dir.path("program-stdout.txt");
    const std::string err = dir.path("program-stderr.txt");
    HostsimRun r;
    std::FILE *err_file = std::fopen(err.c_str(), "wb");
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Flushed before the redirect so that earlier buffered output goes to the real standard output
    // and not to the file.
    std::fflush(stdout);
    // The duplicate of descriptor 1 lets the real standard output be restored after the run.
    int saved_fd = dup(1);
    if (!err_file || out_fd < 0 || saved_fd < 0 || dup2(out_fd, 1) < 0) {
        ADD_FAILURE() << "cannot catch the output of the session in " << dir.path();
    } else {
        std::istringstream in(input);
        // Writes through stdout and to descriptor 1 both land in the out file, since descriptor 1
        // now points at it.
        r.exit_code = host::run_program(options, stdout, err_file, in);
        // Flushed before restoring, so that buffered session output reaches the file and not the
        // real standard output.
        std::fflush(stdout);
        dup2(saved_fd, 1);
    }
    if (saved_fd >= 0) close(saved_fd);
    if (out_fd >= 0) close(out_fd);
    if (err_file) std::fclose(err_file);
    // Read only after the descriptors are closed and err_file is closed, which flushes its buffer,
    // so both files are complete.
    r.out = host::read_file(out).value_or("");
    r.err = host::read_file(err).value_or("");
    return r;
}
