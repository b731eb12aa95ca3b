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
// ("FILE:LINE: what" or "FILE: what"), in which case nothing is dumped.
int run_program(const ProgramOptions &options, std::FILE *out, std::FILE *err, std::istream &in);

}  // namespace host
