// hostsim: runs a session of the stand-in host with the add-in.
//
//   hostsim [--model FILE] [--script FILE|-] [--addin-dir DIR]
//           [--lang japanese|usascii] [--dump FILE]
#include <cstdio>
#include <functional>
#include <iostream>
#include <set>
#include <string>

#include "host_platform.h"
#include "loader.h"
#include "program.h"

namespace {

constexpr const char kUsage[] =
    "usage: hostsim [--model FILE] [--script FILE|-] [--addin-dir DIR] "
    "[--lang japanese|usascii] [--dump FILE]";

int usage_error(const std::string &what) {
    std::fprintf(stderr, "hostsim: %s\n%s\n", what.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    host::platform::use_binary_standard_streams();   // the same bytes on every platform
    host::ProgramOptions options;
    options.addin_dir = HOSTSIM_DEFAULT_ADDIN_DIR;

    // Each option takes one value; a setter answers false for a bad one.
    struct Option {
        const char *name;
        std::function<bool(const std::string &)> set;
    };
    const Option table[] = {
        {"--model",     [&](const std::string &v) { options.model_file = v; return true; }},
        {"--script",    [&](const std::string &v) { options.script_file = v; return true; }},
        {"--addin-dir", [&](const std::string &v) { options.addin_dir = v; return true; }},
        {"--dump",      [&](const std::string &v) { options.dump_file = v; return true; }},
        {"--lang",      [&](const std::string &v) {
             std::optional<int> id = host::language_id(v);
             if (id) options.language_id = *id;
             return id.has_value();
         }},
    };

    std::set<std::string> given;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", kUsage);
            host::OutputCheck output(stdout);
            if (output.flush()) return 0;
            std::fprintf(stderr, "%s\n", output.error_line().c_str());
            return 2;
        }
        const Option *option = nullptr;
        for (const Option &o : table)
            if (arg == o.name) option = &o;
        if (!option) return usage_error("unknown option " + arg);
        // A second value would silently win over the first.
        if (!given.insert(arg).second) return usage_error(arg + " given twice");
        if (i + 1 >= argc) return usage_error("missing value after " + arg);
        std::string value = argv[++i];
        if (!option->set(value)) return usage_error("bad value for " + arg + ": " + value);
    }
    return host::run_program(options, stdout, stderr, std::cin);
}
