// startup.cpp - the add-in library's two exports: start-up and shut-down.
//
// The host calls user_initialize_plus with its start-up record. The toolkit
// runs its steps in order, each only after the earlier ones succeeded: store
// the record, check the host's release and build, bind the host's function
// table, derive the text directories, hand the host the toolkit's version,
// and call the add-in's user_initialize. A failing step ends the start-up
// with its status and a one-line reason in the record; the toolkit is then
// left as before start-up, with every forwarder answering
// PRO_TK_GENERAL_ERROR.
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "toolkit_platform.h"
#include "toolkit_internal.h"

namespace protk {
namespace {

// What the host handed over, and what start-up derived from it.
struct Startup {
    int         host_release = 0;
    int         host_build = 0;
    std::string addin_dir;      // D
    int         language_id = PROTK_LANGUAGE_USASCII;
    int         argc = 0;
    char      **argv = nullptr;
    std::string text_dir;       // D/text/L, D/text/usascii or D/text
    std::string menus_dir;      // its "menus"
};

Startup state;

const struct {
    int         id;
    const char *name;
} language_names[] = {
    // language id               directory name
    {PROTK_LANGUAGE_USASCII,     "usascii"},
    {PROTK_LANGUAGE_JAPANESE,    "japanese"},
};

std::string join(const std::string &dir, const char *name) {
    return (std::filesystem::path(dir) / name).string();
}

bool is_directory(const std::string &path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Writes the one-line reason of a failed start-up into the record and returns
// status.
__attribute__((format(printf, 3, 4)))
ProError fail(ProHostStartup &startup, ProError status, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(startup.error_text, sizeof startup.error_text, format, args);
    va_end(args);
    return status;
}

// ---- the steps of start-up, in order ----

ProError check_release(ProHostStartup &startup) {
    const bool older = startup.host_release < PROTK_RELEASE ||
                       (startup.host_release == PROTK_RELEASE &&
                        startup.host_build < PROTK_BUILD);
    if (older)
        return fail(startup, PRO_TK_INCOMPATIBLE,
                    "host release %d build %d is older than the toolkit's release %d "
                    "build %d",
                    startup.host_release, startup.host_build, PROTK_RELEASE, PROTK_BUILD);
    return PRO_TK_NO_ERROR;
}

ProError bind_table(ProHostStartup &startup) {
    bind_host(startup.resolve);
    return PRO_TK_NO_ERROR;
}

ProError derive_text_dirs(ProHostStartup &) {
    state.text_dir = choose_text_dir(state.addin_dir, state.language_id);
    state.menus_dir = join(state.text_dir, "menus");
    return PRO_TK_NO_ERROR;
}

ProError pass_toolkit_version(ProHostStartup &startup) {
    if (!offered(host().ProToolkitVersionSet))
        return fail(startup, PRO_TK_GENERAL_ERROR,
                    "host does not offer ProToolkitVersionSet for the toolkit's release %d "
                    "build %d",
                    PROTK_RELEASE, PROTK_BUILD);
    const ProError status = host().ProToolkitVersionSet(PROTK_RELEASE, PROTK_BUILD);
    if (status != PRO_TK_NO_ERROR)
        return fail(startup, status,
                    "host release %d build %d refused the toolkit's release %d build %d "
                    "with status %d",
                    startup.host_release, startup.host_build, PROTK_RELEASE, PROTK_BUILD,
                    status);
    return PRO_TK_NO_ERROR;
}

ProError call_user_initialize(ProHostStartup &startup) {
    std::string release = std::to_string(state.host_release);
    std::string build = std::to_string(state.host_build);
    ProWchar err_buff[80] = {};
    const int status =
        user_initialize(state.argc, state.argv, release.data(), build.data(), err_buff);
    if (status != 0)
        return fail(startup, status, "user_initialize answered status %d", status);
    return PRO_TK_NO_ERROR;
}

using Step = ProError (*)(ProHostStartup &startup);

const Step steps[] = {
    check_release,         // an older host cannot run the add-in
    bind_table,            // every host function by name, once
    derive_text_dirs,      // text and menus directories
    pass_toolkit_version,  // the host may refuse the toolkit
    call_user_initialize,  // the add-in's own start-up
};

// Checks the record and stores what it hands over.
ProError store_record(ProHostStartup *startup) {
    if (startup == nullptr) return PRO_TK_BAD_INPUTS;
    if (startup->record_version != PROTK_STARTUP_VERSION) {
        // A newer record only appends fields, so its reason line is where this
        // toolkit expects it; an older or unknown one may be shorter and is
        // not written to at all.
        if (startup->record_version > PROTK_STARTUP_VERSION)
            return fail(*startup, PRO_TK_BAD_INPUTS,
                        "start-up record version %d is not the toolkit's version %d",
                        startup->record_version, PROTK_STARTUP_VERSION);
        return PRO_TK_BAD_INPUTS;
    }
    startup->error_text[0] = '\0';
    if (startup->addin_dir == nullptr)
        return fail(*startup, PRO_TK_BAD_INPUTS, "start-up record has no add-in directory");
    if (startup->resolve == nullptr)
        return fail(*startup, PRO_TK_BAD_INPUTS, "start-up record has no function resolver");

    state.host_release = startup->host_release;
    state.host_build = startup->host_build;
    state.addin_dir = startup->addin_dir;
    state.language_id = startup->language_id;
    state.argc = startup->argc;
    state.argv = startup->argv;
    return PRO_TK_NO_ERROR;
}

// Leaves the toolkit as before start-up.
void reset() {
    unbind_host();
    close_converters();
    state = Startup{};
}

}  // namespace

const std::string &text_dir() { return state.text_dir; }
const std::string &menus_dir() { return state.menus_dir; }

const char *language_name(int language_id) {
    for (const auto &row : language_names)
        if (row.id == language_id) return row.name;
    return nullptr;
}

std::string choose_text_dir(const std::string &addin_dir, int language_id) {
    const std::string text = join(addin_dir, "text");
    if (const char *name = language_name(language_id)) {
        const std::string own = join(text, name);
        if (is_directory(own)) return own;
    }
    const std::string usascii = join(text, "usascii");
    if (is_directory(usascii)) return usascii;
    return text;
}

}  // namespace protk

extern "C" PROTK_EXPORT
ProError user_initialize_plus(ProHostStartup *startup) {
    ProError status = protk::store_record(startup);
    for (protk::Step step : protk::steps) {
        if (status != PRO_TK_NO_ERROR) break;
        status = step(*startup);
    }
    if (status != PRO_TK_NO_ERROR) protk::reset();
    return status;
}

extern "C" PROTK_EXPORT
void user_terminate_plus(void) {
    user_terminate();
    protk::reset();
}
