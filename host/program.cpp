#include "program.h"

#include <cerrno>
#include <fstream>

#include "api.h"
#include "changes.h"
#include "host.h"
#include "host_platform.h"
#include "loader.h"
#include "report.h"
#include "whole_file.h"

namespace host {

// Once the placement command and the host's selection work, the default
// script runs the whole road of a placement:
//   press demo / pick 拘束配置. / select BRACKET / pick QUIT / quit
const char kDefaultScript[] =
    "press demo\n"
    "pick 拘束配置.\n"
    "select BRACKET\n"
    "pick QUIT\n"
    "quit\n";

namespace {

int failure(std::FILE *out, std::FILE *err, const std::string &line) {
    std::fflush(out);
    std::fprintf(err, "%s\n", error_line(line).c_str());
    std::fflush(err);
    return 2;
}

}  // namespace

bool OutputCheck::flush() {
    errno = 0;
    const bool flushed = std::fflush(out_) == 0;
    const int error = errno;
    if (!flushed || std::ferror(out_)) {
        failed_ = true;
        if (why_.empty() && !flushed && error != 0) why_ = platform::reason(error);
        std::clearerr(out_);
    }
    return !failed_;
}

std::string OutputCheck::error_line() const {
    return "(stdout): cannot write the output" + (why_.empty() ? "" : ": " + why_);
}

int run_program(const ProgramOptions &options, std::FILE *out, std::FILE *err, std::istream &in) {
    // A script file is read as it is played; the host's events read from it
    // until the host is gone.
    std::ifstream script_in;
    Host host;
    // Nobody reads this session's records afterwards: they are not kept, so a
    // long session does not grow with its length.
    host.keep_records(false);
    host.settings().language_id = options.language_id;
    host.session().set_output(out);

    std::string error;
    // A dump that could not be written at the end is refused before the
    // session, so that a session is not played for nothing; the check leaves
    // nothing behind. The dump is planned against the streams this session
    // reads and prints to.
    const ProgramStreams streams = {0, fileno(out), fileno(err)};
    if (options.dump_file) {
        const std::string &dump = *options.dump_file;
        std::string why = cannot_write_whole(dump, streams);
        if (!why.empty())
            return failure(out, err, shown_file(dump) + ": cannot write the dump: " + why);
    }
    if (options.model_file) {
        if (!host.models().load_file(*options.model_file, &error)) return failure(out, err, error);
    } else {
        host.models().load_default();
    }

    if (!options.script_file) {
        host.session().events().add(*parse_script(kDefaultScript, "(default script)", nullptr));
    } else if (*options.script_file == "-") {
        host.session().events().read_from(in, "(stdin)");
    } else {
        const std::string &file = *options.script_file;
        // Said when an open or a read of the script has just failed, with
        // the system's reason.
        auto cannot_read = [&] {
            const std::string why = platform::reason(errno);
            return failure(out, err, shown_file(file) + ": cannot read the script: " + why);
        };
        if (file.empty())
            return failure(out, err, "'': cannot read the script: the name is empty");
        const platform::FileState state = platform::file_state(file, nullptr);
        if (state.kind == platform::FileKind::directory)
            return failure(out, err, shown_file(file) + ": is a directory, not a script");
        if (state.kind == platform::FileKind::regular) {
            // Checked whole first, so that a bad line stops the session
            // before it starts, then opened again to be played.
            errno = 0;
            std::ifstream check(file, std::ios::binary);
            if (!check) return cannot_read();
            if (!check_script(check, file, &error)) return failure(out, err, error);
            if (check.bad()) return cannot_read();
        }
        // What is no regular file (a pipe, a named pipe, a terminal, a
        // device) can be read only once: it is opened once and played as
        // the input is, each line read when it is needed.
        errno = 0;
        script_in.open(file, std::ios::binary);
        if (!script_in) return cannot_read();
        host.session().events().read_from(script_in, file);
    }

    // What the session changes is told against the models as they were loaded.
    const ModelSnapshot before = snapshot(host.models());
    if (options.addin_dir.empty())
        return failure(out, err, "'': cannot load the add-in: the directory name is empty");
    if (host.load_addin(addin_library_path(options.addin_dir), &resolve, &error) != PRO_TK_NO_ERROR)
        return failure(out, err, error);
    host.run_events();
    host.unload_addin();
    // Nothing reads the script any more; closed, it may be the dump's file
    // (an open file cannot be replaced on Windows).
    script_in.close();
    // The session's lines and the add-in's, and the summary, all written to
    // out: a write that failed fails the run, and nothing is dumped after it.
    // The summary is written all the same, and its write asked for the
    // system's reason when an earlier one failed without it.
    OutputCheck output(out);
    output.flush();
    if (host.session_error()) return failure(out, err, *host.session_error());

    for (const std::string &line : change_summary(before, host.models()))
        std::fprintf(out, "%s\n", line.c_str());
    for (const std::string &line : host.models().summary()) std::fprintf(out, "%s\n", line.c_str());
    if (!output.flush()) return failure(out, err, output.error_line());
    if (options.dump_file && !host.models().dump_file(*options.dump_file, &error, streams))
        return failure(out, err, error);
    return 0;
}

}  // namespace host
