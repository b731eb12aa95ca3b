// Loading an add-in as the host does: the library is opened (dlopen, or
// LoadLibraryW on Windows: host_platform.h), its entry user_initialize_plus is
// called with the start-up record, and at unload user_terminate_plus is called
// and the library closed. The two entries may
// also be given directly (an add-in linked into the process).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protk_host.h"

namespace host {

// The host's side of a start-up: what it hands over and how it answers the
// toolkit's version.
struct HostSettings {
    int release = PROTK_RELEASE;
    int build = PROTK_BUILD;
    int language_id = PROTK_LANGUAGE_JAPANESE;
    int app_id = 1;
    std::vector<std::string> argv = {"hostsim"};
    // What "ProToolkitVersionSet" answers: a non-zero status refuses the
    // toolkit's version.
    ProError toolkit_version_answer = PRO_TK_NO_ERROR;
};

// The language id of a name ("japanese", "usascii") and back.
std::optional<int> language_id(const std::string &name);
std::string language_name(int id);

struct AddinEntries {
    ProUserInitializePlusFn initialize = nullptr;
    ProUserTerminatePlusFn terminate = nullptr;
};

// A started add-in; destroying it calls user_terminate_plus and closes the
// library.
class Addin {
public:
    ~Addin();
    Addin(const Addin &) = delete;
    Addin &operator=(const Addin &) = delete;

    // Opens the library and starts it, with the library's directory
    // (addin_dir_of_library) as the add-in directory and resolve as the
    // host's function table. On failure answers null and *error: why, in one line
    // (for a start-up that failed: its status and the toolkit's reason); the
    // library is closed again.
    static std::unique_ptr<Addin> load(const std::string &library, const HostSettings &settings,
                                       ProHostResolveFn resolve, ProError *status,
                                       std::string *error);
    // Starts an add-in whose entries are in the process.
    static std::unique_ptr<Addin> start(AddinEntries entries, const std::string &addin_dir,
                                        const HostSettings &settings, ProHostResolveFn resolve,
                                        ProError *status, std::string *error);

    // The start-up record handed to the add-in (it stays valid while the
    // add-in is loaded: the toolkit may keep pointers into it).
    const ProHostStartup &startup() const { return startup_; }

private:
    Addin() = default;
    // Builds the record and calls user_initialize_plus.
    ProError run_initialize(const std::string &addin_dir, const HostSettings &settings,
                            ProHostResolveFn resolve, std::string *error);

    void *library_ = nullptr;
    AddinEntries entries_;
    std::string addin_dir_;
    std::vector<std::string> arg_strings_;
    std::vector<char *> argv_;
    ProHostStartup startup_{};
};

// The add-in library in its directory: DIR/libdemo.so, or DIR\demo.dll on
// Windows.
std::string addin_library_path(const std::string &addin_dir);
// The add-in directory of a library: the directory it lies in, "." for a bare
// file name, the root for a file in the root.
std::string addin_dir_of_library(const std::string &library);

// "PRO_TK_BAD_INPUTS" and so on for a status; the number for one the
// toolkit does not name.
std::string status_name(ProError status);

}  // namespace host
