// A whole host session as the hostsim command runs it: load the models, load
// the add-in, play the events, unload, then summarise and dump the models.
#pragma once

#include <cstdio>
#include <istream>
#include <optional>
#include <string>

#include "protk_host.h"

namespace host {

struct ProgramOptions {
    std::optional<std::string> model_file;   // none: the built-in default model
    std::optional<std::string> script_file;  // none: the default script; "-": the input
    std::string addin_dir;                   // the library is addin_dir/libdemo.so
    int language_id = PROTK_LANGUAGE_JAPANESE;
    std::optional<std::string> dump_file;
};

// The events of a run without a script.
extern const char kDefaultScript[];

// Runs the session. Prints to out the session's lines (the add-in writes to
// the same stdout FILE), then one summary line a model, and writes the dump.
// Answers the exit code: 0, or 2 after printing one error line to err
// ("FILE:LINE: what" or "FILE: what"), in which case nothing is dumped. A
// write to out that fails is such an error: the dump is not written then.
int run_program(const ProgramOptions &options, std::FILE *out, std::FILE *err, std::istream &in);

// Whether every write to the standard output went through, asked at each
// flush. A write that failed before the flush (the add-in flushes the stream
// itself) leaves the stream's error mark but not the system's reason: the
// mark is cleared, so that the next write is tried, and the first write that
// fails within a flush gives the reason.
class OutputCheck {
public:
    explicit OutputCheck(std::FILE *out) : out_(out) {}
    // Flushes the output; false once any write to it has failed.
    bool flush();
    // "(stdout): cannot write the output: REASON", the reason when known.
    std::string error_line() const;

private:
    std::FILE *out_;
    bool failed_ = false;
    std::string why_;
};

}  // namespace host
