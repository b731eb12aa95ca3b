/*
 * Runs one host session: constructing a Host makes it the current host, and destroying it unloads
 * the add-in and puts back the host it replaced. Both load_addin overloads unload any add-in first
 * and name its directory as ADDIN in the call log before the start-up, so calls made during
 * start-up already log it that way. run_events feeds the queued events to the menu bar.
 */
#include "host.h"

#include "elements.h"

namespace host {

namespace {
// The current host of the process; each Host keeps the one before it in previous_, so nested hosts
// form a stack.
Host *current_host = nullptr;
}

Host::Host() : elements_(std::make_unique<ElementStore>()), previous_(current_host) {
    current_host = this;
}

Host::~Host() {
    unload_addin();
    // Only a host that is still current hands back; one destroyed out of order leaves the current
    // host as it is.
    if (current_host == this) current_host = previous_;
}

Host *Host::current() { return current_host; }

std::size_t Host::outstanding_handles() const {
    return elements_->outstanding() + selections_.outstanding();
}

void Host::queue(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) session_.events().queue(line);
}

// The log writes the add-in's directories as ADDIN/..., the same wherever it lies.
ProError Host::load_addin(const std::string &library, ProHostResolveFn resolve,
                          std::string *error) {
    unload_addin();
    log().name_dir(addin_dir_of_library(library), "ADDIN");
    ProError status = PRO_TK_NO_ERROR;
    addin_ = Addin::load(library, settings_, resolve, &status, error);
    return status;
}

ProError Host::load_addin(AddinEntries entries, const std::string &addin_dir,
                          ProHostResolveFn resolve, std::string *error) {
    unload_addin();
    log().name_dir(addin_dir, "ADDIN");
    ProError status = PRO_TK_NO_ERROR;
    addin_ = Addin::start(entries, addin_dir, settings_, resolve, &status, error);
    return status;
}

void Host::unload_addin() { addin_.reset(); }

void Host::run_events() {
    while (!session_.stopping()) {
        std::string bad_line;
        std::optional<Event> event = session_.next(&bad_line);
        // A line that reads as no event stops the session with that line as its error.
        if (!bad_line.empty()) {
            session_.fail(bad_line);
            return;
        }
        if (!event) return;
        switch (event->kind) {
        case EventKind::press:
            if (std::optional<std::string> why = menubar_.press(event->text))
                session_.fail(event->where(), *why);
            break;
        case EventKind::quit:
            session_.quit();
            return;
        default:
            session_.fail(event->where(), std::string("'") + event_keyword(event->kind) +
                                              "' comes while no menu or entry waits for it");
            break;
        }
    }
}

void Host::keep_records(bool on) {
    gate_.log().keep(on);
    session_.keep_printed(on);
    menus_.keep_printed(on);
    messages_.keep_shown(on);
}

}  // namespace host
