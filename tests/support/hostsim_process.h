// The hostsim command started as a child process, the one way every test
// starts a program: a cross build runs it through its emulator (qemu-i386 for
// the 32-bit build), as CTest runs the test programs, since the machine's own
// kernel need not run the build's programs. A session whose point is not the
// process runs the same program in the test's own process instead.
#pragma once

#include <string>
#include <vector>

#include "program.h"
#include "temp_dir.h"

struct HostsimRun {
    int exit_code = -1;   // -1: killed by a signal, or not started
    std::string out;
    std::string err;
    // The standard output's lines, each without its LF.
    std::vector<std::string> out_lines() const;
};

// Runs hostsim with the arguments and the input on its standard input; its
// standard output and standard error are caught in files in dir. When
// merge_err is true, standard error goes to the same file as the output, in
// the order the lines are written, and err stays empty.
HostsimRun run_hostsim(const TempDir &dir, std::vector<std::string> args,
                       const std::string &input = "", bool merge_err = false);

// Runs the command line (a program's path, then its arguments) as
// run_hostsim runs hostsim's.
HostsimRun run_command(const TempDir &dir, std::vector<std::string> command,
                       const std::string &input = "", bool merge_err = false);

// The command line that run_hostsim starts: the emulator (when the build has
// one), the hostsim program, then the arguments.
std::vector<std::string> hostsim_command(std::vector<std::string> args);

// Runs the session of hostsim's options in this process, as hostsim's main
// does: host::run_program with the process's standard output (which the
// add-in writes to as well) caught in a file in dir for the run, its error
// lines in another, and the input as its standard input.
HostsimRun run_program_here(const TempDir &dir, const host::ProgramOptions &options,
                            const std::string &input = "");
