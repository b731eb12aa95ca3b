// The stand-in host: one host session, as the real host process has one.
//
// Constructing a Host makes it the current host of the process: the host
// functions that the add-in calls are served by it until it is destroyed,
// when the host that was current before it is current again.
// It holds the menu bar, the mode menus, the message window, the models, the
// element trees, the session's events and the loaded add-in.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gate.h"
#include "loader.h"
#include "menubar.h"
#include "menus.h"
#include "message_window.h"
#include "models.h"
#include "selection.h"
#include "session.h"

namespace host {

class ElementStore;

class Host {
public:
    Host();
    // Unloads the add-in first, while the host still serves its calls.
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // The host serving the add-in's calls, or null when there is none.
    static Host *current();

    Gate &gate() { return gate_; }

    // What the session did is kept for whoever reads it: the call log, the
    // lines printed, the menus listed and the texts shown. A session whose
    // records nobody reads afterwards (hostsim, which prints its lines as they
    // come) keeps none, so that it does not grow with its length.
    void keep_records(bool on);
    FaultPlan &faults() { return gate_.faults(); }
    CallLog &log() { return gate_.log(); }

    ElementStore &elements() { return *elements_; }

    // Host handles the add-in holds and has not freed: elements, values,
    // element paths and the selections it allocated (not the host's own list
    // of the last ProSelect).
    std::size_t outstanding_handles() const;

    SelectionStore &selections() { return selections_; }

    // The number of ProTreetoolRefresh calls the host has served.
    std::size_t treetool_refreshes() const { return treetool_refreshes_; }
    void count_treetool_refresh() { treetool_refreshes_++; }

    HostSettings &settings() { return settings_; }
    ModelStore &models() { return models_; }
    MenuBar &menubar() { return menubar_; }
    ModeMenus &menus() { return menus_; }
    MessageWindow &messages() { return messages_; }
    Session &session() { return session_; }

    // Queues event lines (script syntax); a line that is no event throws
    // std::invalid_argument.
    void queue(std::initializer_list<std::string_view> lines);
    // The first error of the session, "FILE:LINE: what", if any.
    const std::optional<std::string> &session_error() const { return session_.error(); }

    // Loads the add-in library and starts it, handing it resolve as the host's
    // function table (the stand-in host's is host::resolve, api.h). The
    // library's directory is the add-in directory, which the call log writes
    // as ADDIN from before the start-up on. Answers the start-up's status
    // (PRO_TK_E_NOT_FOUND when the library or an entry is missing); on failure
    // *error says why in one line and nothing stays loaded. An add-in already
    // loaded is unloaded first.
    ProError load_addin(const std::string &library, ProHostResolveFn resolve,
                        std::string *error = nullptr);
    // The same for an add-in linked into the process.
    ProError load_addin(AddinEntries entries, const std::string &addin_dir,
                        ProHostResolveFn resolve, std::string *error = nullptr);
    // Calls user_terminate_plus and closes the library; nothing when no add-in
    // is loaded.
    void unload_addin();
    bool addin_loaded() const { return addin_ != nullptr; }
    const Addin *addin() const { return addin_.get(); }

    // Takes events at the top level until they run out, "quit" comes or the
    // session stops on an error: "press NAME" runs a menu-bar push button;
    // any other event here is an error of the session.
    void run_events();

    // What the toolkit handed to ProToolkitVersionSet: release and build.
    std::optional<std::pair<int, int>> toolkit_version;

private:
    Gate gate_;
    std::unique_ptr<ElementStore> elements_;
    HostSettings settings_;
    ModelStore models_;
    SelectionStore selections_;
    std::size_t treetool_refreshes_ = 0;
    MenuBar menubar_;
    Session session_;
    ModeMenus menus_{session_};
    MessageWindow messages_{session_};
    std::unique_ptr<Addin> addin_;
    Host *previous_ = nullptr;
};

}  // namespace host
