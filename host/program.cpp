#include "program.h"

#include "host.h"
#include "textfiles.h"

namespace host {

const char kDefaultScript[] =
    "press demo\n"
    "pick 拘束配置.\n"
    "cancel\n"
    "pick QUIT\n";

namespace {

int failure(std::FILE *out, std::FILE *err, const std::string &line) {
    std::fflush(out);
    std::fprintf(err, "%s\n", line.c_str());
    std::fflush(err);
    return 2;
}

}  // namespace

int run_program(const ProgramOptions &options, std::FILE *out, std::FILE *err, std::istream &in) {
    Host host;
    host.settings().language_id = options.language_id;
    host.session().set_output(out);

    std::string error;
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
        std::optional<std::string> text = read_file(*options.script_file);
        if (!text) return failure(out, err, *options.script_file + ": cannot read the script");
        std::optional<Script> script = parse_script(*text, *options.script_file, &error);
        if (!script) return failure(out, err, error);
        host.session().events().add(*script);
    }

    if (host.load_addin(options.addin_dir + "/libdemo.so", &error) != PRO_TK_NO_ERROR)
        return failure(out, err, error);
    host.run_events();
    host.unload_addin();
    std::fflush(out);
    if (host.session_error()) return failure(out, err, *host.session_error());

    for (const std::string &line : host.models().summary()) std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
    if (options.dump_file && !host.models().dump_file(*options.dump_file, &error))
        return failure(out, err, error);
    return 0;
}

}  // namespace host
