#include "program.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "api.h"
#include "changes.h"
#include "host.h"
#include "host_platform.h"
#include "loader.h"
#include "report.h"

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

namespace fs = std::filesystem;

int failure(std::FILE *out, std::FILE *err, const std::string &line) {
    std::fflush(out);
    std::fprintf(err, "%s\n", error_line(line).c_str());
    std::fflush(err);
    return 2;
}

// Why a dump could not be written to a path, or "" when it can: checked
// before the session runs, so that a session is not played for nothing. The
// file itself is not created.
std::string unwritable(const std::string &path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return "is a directory";
    if (fs::exists(status)) return platform::may_write(path, false) ? "" : "cannot be written";
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) dir = ".";
    if (!fs::is_directory(dir, ec)) return "there is no directory " + dir.string() + " to write it in";
    return platform::may_write(dir.string(), true) ? "" : "its directory cannot be written";
}

}  // namespace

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
    if (options.dump_file) {
        std::string why = unwritable(*options.dump_file);
        if (!why.empty()) return failure(out, err, *options.dump_file + ": cannot write the dump: " + why);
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
        std::error_code ec;
        if (fs::is_directory(*options.script_file, ec))
            return failure(out, err, *options.script_file + ": is a directory, not a script");
        // Checked whole first, so that a bad line stops the session before
        // it starts, then opened again to be played.
        const std::string cannot_read = *options.script_file + ": cannot read the script";
        std::ifstream check(*options.script_file, std::ios::binary);
        if (!check) return failure(out, err, cannot_read);
        if (!check_script(check, *options.script_file, &error)) return failure(out, err, error);
        if (check.bad()) return failure(out, err, cannot_read);
        script_in.open(*options.script_file, std::ios::binary);
        if (!script_in) return failure(out, err, cannot_read);
        host.session().events().read_from(script_in, *options.script_file);
    }

    // What the session changes is told against the models as they were loaded.
    const ModelSnapshot before = snapshot(host.models());
    if (host.load_addin(addin_library_path(options.addin_dir), &resolve, &error) != PRO_TK_NO_ERROR)
        return failure(out, err, error);
    host.run_events();
    host.unload_addin();
    std::fflush(out);
    if (host.session_error()) return failure(out, err, *host.session_error());

    for (const std::string &line : change_summary(before, host.models()))
        std::fprintf(out, "%s\n", line.c_str());
    for (const std::string &line : host.models().summary()) std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
    if (options.dump_file && !host.models().dump_file(*options.dump_file, &error))
        return failure(out, err, error);
    return 0;
}

}  // namespace host
