/*
 * Starts and stops add-ins: load opens a library and looks up its two entries, start takes entries
 * linked into the process, and both hand user_initialize_plus the start-up record that
 * run_initialize builds. The terminate entry is kept only after a start-up that answers
 * PRO_TK_NO_ERROR, so the destructor calls user_terminate_plus just for an add-in that started,
 * then closes any library it opened. Statuses and language ids are also named here.
 */
#include "loader.h"

#include <cstring>

#include "encoding.h"
#include "host_platform.h"
#include "paths.h"
#include "report.h"

namespace host {

namespace {

struct StatusName {
    ProError status;
    const char *name;
};

// Statuses with names; status_name shows any other as its number.
constexpr StatusName kStatusNames[] = {
    {PRO_TK_NO_ERROR,        "PRO_TK_NO_ERROR"},
    {PRO_TK_GENERAL_ERROR,   "PRO_TK_GENERAL_ERROR"},
    {PRO_TK_BAD_INPUTS,      "PRO_TK_BAD_INPUTS"},
    {PRO_TK_USER_ABORT,      "PRO_TK_USER_ABORT"},
    {PRO_TK_E_NOT_FOUND,     "PRO_TK_E_NOT_FOUND"},
    {PRO_TK_E_FOUND,         "PRO_TK_E_FOUND"},
    {PRO_TK_LINE_TOO_LONG,   "PRO_TK_LINE_TOO_LONG"},
    {PRO_TK_CONTINUE,        "PRO_TK_CONTINUE"},
    {PRO_TK_BAD_CONTEXT,     "PRO_TK_BAD_CONTEXT"},
    {PRO_TK_NOT_IMPLEMENTED, "PRO_TK_NOT_IMPLEMENTED"},
    {PRO_TK_INVALID_HANDLE,  "PRO_TK_INVALID_HANDLE"},
    {PRO_TK_MSG_USER_QUIT,   "PRO_TK_MSG_USER_QUIT"},
    {PRO_TK_INCOMPATIBLE,    "PRO_TK_INCOMPATIBLE"},
};

struct LanguageName {
    int id;
    const char *name;
};

// Languages known by name: language_id answers nullopt for any other name, language_name the
// number for any other id.
constexpr LanguageName kLanguages[] = {
    {PROTK_LANGUAGE_USASCII,  "usascii"},
    {PROTK_LANGUAGE_JAPANESE, "japanese"},
};

}  // namespace

std::string addin_library_path(const std::string &addin_dir) {
    // A directory that already ends in a separator gets no second one: "addins/" and "addins" both
    // give "addins/" followed by the library's file name.
    if (!addin_dir.empty() && platform::is_path_separator(addin_dir.back()))
        return addin_dir + platform::addin_library_name;
    return addin_dir + platform::path_separator + platform::addin_library_name;
}

std::string addin_dir_of_library(const std::string &library) { return directory_or_dot(library); }

std::string status_name(ProError status) {
    for (const StatusName &s : kStatusNames)
        if (s.status == status) return s.name;
    return std::to_string(status);
}

std::optional<int> language_id(const std::string &name) {
    for (const LanguageName &l : kLanguages)
        if (name == l.name) return l.id;
    return std::nullopt;
}

std::string language_name(int id) {
    for (const LanguageName &l : kLanguages)
        if (id == l.id) return l.name;
    return std::to_string(id);
}

Addin::~Addin() {
    if (entries_.terminate) entries_.terminate();
    if (library_) platform::close_library(library_);
}

std::unique_ptr<Addin> Addin::load(const std::string &library, const HostSettings &settings,
                                   ProHostResolveFn resolve, ProError *status,
                                   std::string *error) {
    // Every failure of load answers PRO_TK_E_NOT_FOUND and an error line starting with the library
    // as shown; status and error may each be null.
    auto fail = [&](const std::string &what) -> std::unique_ptr<Addin> {
        if (status) *status = PRO_TK_E_NOT_FOUND;
        if (error) *error = shown_file(library) + ": " + what;
        return nullptr;
    };
    std::string why;
    void *handle = platform::open_library(library, &why);
    if (!handle) {
        // The system's reason may name the library again: shown as the line
        // starts with it, so that a long path leaves room for the reason.
        const std::string shown = shown_file(library);
        // Each place the full path appears is replaced by its shown form, and the search goes on
        // after the replacement so that text just put in is not matched again; an empty library is
        // skipped, as it would match everywhere.
        for (std::size_t at = why.find(library); !library.empty() && at != std::string::npos;
             at = why.find(library, at + shown.size()))
            why.replace(at, library.size(), shown);
        return fail("cannot load the add-in: " + why);
    }
    std::unique_ptr<Addin> addin(new Addin);
    addin->library_ = handle;   // closed by the destructor from here on
    auto initialize = reinterpret_cast<ProUserInitializePlusFn>(
        platform::library_entry(handle, "user_initialize_plus"));
    auto terminate = reinterpret_cast<ProUserTerminatePlusFn>(
        platform::library_entry(handle, "user_terminate_plus"));
    // Returning here destroys addin, which closes the library; neither entry has been stored yet,
    // so no entry of the add-in runs.
    if (!initialize) return fail("the add-in has no entry user_initialize_plus");
    if (!terminate) return fail("the add-in has no entry user_terminate_plus");

    addin->entries_.initialize = initialize;
    ProError rc = addin->run_initialize(addin_dir_of_library(library), settings, resolve, error);
    // From here the status is the start-up's own, not PRO_TK_E_NOT_FOUND.
    if (status) *status = rc;
    if (rc != PRO_TK_NO_ERROR) return nullptr;   // closed without user_terminate_plus
    addin->entries_.terminate = terminate;
    return addin;
}

std::unique_ptr<Addin> Addin::start(AddinEntries entries, const std::string &addin_dir,
                                    const HostSettings &settings, ProHostResolveFn resolve,
                                    ProError *status, std::string *error) {
    // An entry missing here answers PRO_TK_BAD_INPUTS, where load answers PRO_TK_E_NOT_FOUND for
    // one missing from the library.
    if (!entries.initialize || !entries.terminate) {
        if (status) *status = PRO_TK_BAD_INPUTS;
        if (error) *error = "the add-in lacks an entry";
        return nullptr;
    }
    std::unique_ptr<Addin> addin(new Addin);
    addin->entries_.initialize = entries.initialize;
    ProError rc = addin->run_initialize(addin_dir, settings, resolve, error);
    if (status) *status = rc;
    if (rc != PRO_TK_NO_ERROR) return nullptr;
    addin->entries_.terminate = entries.terminate;
    return addin;
}

ProError Addin::run_initialize(const std::string &addin_dir, const HostSettings &settings,
                               ProHostResolveFn resolve, std::string *error) {
    addin_dir_ = addin_dir;
    // The arguments are copied into the Addin so that the pointers argv_ holds, and the start-up
    // record hands on, stay valid as long as it lives; argv_ ends in a null that argc does not
    // count.
    arg_strings_ = settings.argv;
    argv_.clear();
    for (std::string &a : arg_strings_) argv_.push_back(a.data());
    argv_.push_back(nullptr);

    // Value-initialized anew so that every field not set below, the error text among them, starts
    // afresh for each start-up.
    startup_ = ProHostStartup{};
    startup_.record_version = PROTK_STARTUP_VERSION;
    startup_.host_release = settings.release;
    startup_.host_build = settings.build;
    startup_.addin_dir = addin_dir_.c_str();
    startup_.app_id = settings.app_id;
    startup_.language_id = settings.language_id;
    startup_.argc = int(arg_strings_.size());
    startup_.argv = argv_.data();
    startup_.resolve = resolve;

    ProError rc = entries_.initialize(&startup_);
    if (rc != PRO_TK_NO_ERROR && error) {
        // strnlen keeps the read within error_text even when the add-in leaves it unterminated;
        // the text is EUC and becomes UTF-8, giving "the add-in's start-up failed with status N
        // (NAME): reason".
        std::size_t n = strnlen(startup_.error_text, sizeof startup_.error_text);
        std::string reason = utf8_from_euc(std::string_view(startup_.error_text, n));
        *error = "the add-in's start-up failed with status " + std::to_string(rc) + " (" +
                 status_name(rc) + ")" + (reason.empty() ? "" : ": " + reason);
    }
    return rc;
}

}  // namespace host
