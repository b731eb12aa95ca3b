/*
 * Runs one add-in command again and again, each time in a fresh host with a single planned host
 * fault, and checks what each run leaves behind. sweep makes a clean run first, and plan uses its
 * call log to turn "the Nth call of the run" into "the kth call of function F", the form the
 * host's fault table takes. Each pass then raises N until no fault fires, and after the passes
 * each function the clean run called is withheld in turn. run_with does the work of one run:
 * prepare, load, plan, run, drain events, record into a Run, call the command's check, release
 * refused handles, unload and count outstanding handles. The Run queries read only the recorded
 * calls and the fault.
 */
#include "fault_sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <set>

#include "addin_host.h"
#include "api.h"
#include "api_text.h"
#include "elements.h"

namespace faults {

namespace {

// The phrase that Fault::describe puts after the call; the "?" after the switch covers a value
// outside the enumerators.
const char *kind_text(FaultKind kind) {
    switch (kind) {
    case FaultKind::none: return "no fault";
    case FaultKind::once: return "fails once";
    case FaultKind::from_then_on: return "fails from then on";
    case FaultKind::withheld: return "withheld";
    }
    return "?";
}

// Plans the fault of the run from the clean run's calls: the run is the
// same as the clean one up to its Nth call, so that call is the kth call of
// its function there.
void plan(host::Host &host, const Fault &fault, const std::vector<host::CallRecord> &clean) {
    // Nothing to plan for none, and withheld is set up in run_with before the add-in loads.
    if (fault.kind != FaultKind::once && fault.kind != FaultKind::from_then_on) return;
    std::map<std::string, int> before;
    // Counts each function's calls among the first nth-1 clean calls; clean calls A, B, A with nth
    // 3 give before[A] = 1, so the faulted call is A's second.
    for (std::size_t i = 0; i + 1 < std::size_t(fault.nth) && i < clean.size(); i++)
        before[clean[i].function]++;
    if (fault.kind == FaultKind::once) {
        // An nth past the clean run plans nothing, so no fault fires and the sweep's loop for this
        // pass stops.
        if (std::size_t(fault.nth) <= clean.size())
            host.faults().fail(fault.function, before[fault.function] + 1, fault.status);
        return;
    }
    // Every function is armed at its next call after the first nth-1, so whichever call comes Nth
    // fails, and so do the later ones.
    for (const std::string &function : host_functions())
        host.faults().fail(function, before[function] + 1, fault.status, true);
}

// The serial number in a handle's log text ("elem#7" gives 7), or -1.
long serial_in(const std::string &text, const std::string &prefix) {
    // rfind at position 0 is a prefix test.
    if (text.rfind(prefix, 0) != 0) return -1;
    std::string digits = text.substr(prefix.size());
    // Digits only: text such as "elem#7 (stale)" or a sign gives -1 rather than a number.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stol(digits);
}

// The handle of the same table as the probe with another serial number: a
// table's handles are its mark and a serial number, so they differ from each
// other as their serial numbers do.
template <class Handle>
Handle handle_like(Handle probe, long probe_serial, long serial) {
    // With probe serial 12 and wanted serial 7 this is key - 12 + 7; unsigned wrap-around keeps
    // the subtraction exact when the wanted serial is smaller.
    std::uintptr_t key = reinterpret_cast<std::uintptr_t>(probe);
    return reinterpret_cast<Handle>(key - std::uintptr_t(probe_serial) + std::uintptr_t(serial));
}

// Releases the handle of a release call that the host refused, when it is
// still live; the log text names it.
void release_refused(host::Host &host, const host::CallRecord &call) {
    // With no arguments, no logged text names the handle.
    if (call.args.empty()) return;
    const std::string &text = call.args[0];
    host::ElementStore &elements = host.elements();
    if (call.function == "ProElementFree" || call.function == "ProValueFree" ||
        call.function == "ProElempathFree") {
        const bool element = call.function == "ProElementFree";
        const bool value = call.function == "ProValueFree";
        long serial = serial_in(text, element ? "elem#" : value ? "value#" : "path#");
        if (serial < 0) return;
        if (element) {
            // A fresh probe gives the table's current mark; it is freed before the candidate is
            // tested, and the candidate is freed only if its description still equals the logged
            // text.
            ProElement probe = nullptr;
            ASSERT_EQ(elements.element_alloc(1, &probe), PRO_TK_NO_ERROR);
            ProElement handle =
                handle_like(probe, serial_in(elements.describe(probe), "elem#"), serial);
            elements.element_free(&probe);
            if (elements.describe(handle) == text) elements.element_free(&handle);
        } else if (value) {
            ProValue probe = nullptr;
            ASSERT_EQ(elements.value_alloc(&probe), PRO_TK_NO_ERROR);
            ProValue handle =
                handle_like(probe, serial_in(elements.describe(probe), "value#"), serial);
            elements.value_free(probe);
            if (elements.describe(handle) == text) elements.value_free(handle);
        } else {
            ProElempath probe = nullptr;
            ASSERT_EQ(elements.elempath_alloc(&probe), PRO_TK_NO_ERROR);
            ProElempath handle =
                handle_like(probe, serial_in(elements.describe(probe), "path#"), serial);
            elements.elempath_free(&probe);
            if (elements.describe(handle) == text) elements.elempath_free(&handle);
        }
    } else if (call.function == "ProSelectionFree") {
        // "selection#3 (what it names)": the serial is the first word's.
        long serial = serial_in(text.substr(0, text.find(' ')), "selection#");
        if (serial < 0) return;
        // An empty Selection is added only as a probe for the mark and freed at once.
        ProSelection probe = host.selections().add(host::Selection{});
        ProSelection handle = handle_like(
            probe, serial_in(host.selections().describe(probe), "selection#"), serial);
        host.selections().free(probe);
        // Compared in the same "selection#N (...)" form the log wrote, name part included.
        if (host::logtext::selection(handle) == text) host.selections().free(handle);
    }
}

// What a release function leaves outstanding when the host does not offer it.
struct Kept {
    bool elements, values, paths, selections;
};
// A withheld function missing from this map gets the full zero-handle check.
const std::map<std::string, Kept> kept_when_withheld = {
    {"ProElementFree", {true, true, false, false}},   // a tree holds its values
    {"ProValueFree", {false, true, false, false}},
    {"ProElempathFree", {false, false, true, false}},
    {"ProSelectionFree", {false, false, false, true}},
};

// An argument that names a handle the host never gave, or one already freed.
bool names_a_foreign_handle(const std::string &arg) {
    // Markers that the host's log text uses for handles it does not know or no longer holds; a
    // bare "0x" address also counts.
    return arg.find("unknown") != std::string::npos ||
           arg.find("not a live") != std::string::npos ||
           arg.find("(stale)") != std::string::npos || arg.rfind("0x", 0) == 0;
}

Run run_with(const Command &command, const Fault &fault,
             const std::vector<host::CallRecord> &clean) {
    Run run;
    run.fault = fault;
    // Each run starts from the settings the sweep found and leaves them so.
    const SettingsSnapshot settings;
    host::Host host;
    command.prepare(host);
    // Withheld before the add-in loads, so the add-in never sees the function offered.
    if (fault.kind == FaultKind::withheld) host.faults().withhold(fault.function);
    // A start-up command loads the add-in itself as its run.
    if (!command.is_startup) {
        std::string error;
        EXPECT_EQ(host.load_addin(linked_addin(), DEMO_ADDIN_DIR, &host::resolve, &error),
                  PRO_TK_NO_ERROR)
            << error;
    }
    // Clearing here leaves only the command's calls in the log, so N counts from the command's
    // first call, as plan assumes.
    host.log().clear();
    // Planned after the load so that the load's calls do not use up the armed call counts.
    plan(host, fault, clean);

    run.status = command.run(host);

    // Events the command did not take are dropped.
    std::string bad_line;
    while (!host.session().events().empty_queue()) host.session().events().next(&bad_line);
    run.calls = host.log().records();
    run.shown = shown(host);
    run.session_error = host.session_error();

    // The check runs while the host still stands, before handles are released and the add-in
    // unloads.
    command.check(host, run);

    for (const host::CallRecord &call : run.calls)
        for (const std::string &arg : call.args)
            EXPECT_FALSE(names_a_foreign_handle(arg))
                << call.function << " was handed " << arg;

    // Only refused release calls are acted on; release_refused ignores other faulted calls.
    for (const host::CallRecord &call : run.calls)
        if (call.faulted) release_refused(host, call);
    // The add-in's one line on standard output comes at its unload.
    const bool loaded = host.addin_loaded();
    ::testing::internal::CaptureStdout();
    // loaded is read first because unloading changes it.
    host.unload_addin();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), loaded ? "demo END \n" : "");

    auto kept = kept_when_withheld.find(fault.function);
    // Withheld release functions leave their handles by design, so only the counts they cannot
    // keep are checked.
    if (fault.kind == FaultKind::withheld && kept != kept_when_withheld.end()) {
        const host::HandleCounts counts = host.elements().counts();
        if (!kept->second.elements) {
            EXPECT_EQ(counts.elements, 0u);
        }
        if (!kept->second.values) {
            EXPECT_EQ(counts.values, 0u);
        }
        if (!kept->second.paths) {
            EXPECT_EQ(counts.paths, 0u);
        }
        if (!kept->second.selections) {
            EXPECT_EQ(host.selections().outstanding(), 0u);
        }
    } else {
        // Also the path for every other fault kind and for withheld functions that are not
        // releases.
        EXPECT_EQ(host.outstanding_handles(), 0u) << "host handles left outstanding";
    }
    return run;
}

}  // namespace

std::string Fault::describe() const {
    // For example "host call 3 (ProValueAlloc) fails once with status" and the number.
    if (kind == FaultKind::none) return kind_text(kind);
    if (kind == FaultKind::withheld) return function + " withheld";
    return "host call " + std::to_string(nth) + " (" + (function.empty() ? "none" : function) +
           ") " + kind_text(kind) + " with status " + std::to_string(status);
}

ProError Run::fault_status() const {
    // A withheld function never reaches the host, so the toolkit's general error is what its
    // callers see.
    return fault.kind == FaultKind::withheld ? PRO_TK_GENERAL_ERROR : fault.status;
}

bool Run::fault_fired() const {
    for (const host::CallRecord &call : calls)
        if (call.faulted) return true;
    return false;
}

bool Run::failed(const std::string &function) const {
    // A withheld function counts as failed although the log holds none of its calls.
    if (fault.kind == FaultKind::withheld && fault.function == function) return true;
    for (const host::CallRecord &call : calls)
        if (call.function == function && call.faulted) return true;
    return false;
}

bool Run::served(const std::string &function) const {
    for (const host::CallRecord &call : calls)
        if (call.function == function && !call.faulted) return true;
    return false;
}

std::size_t Run::count(const std::string &function) const {
    std::size_t n = 0;
    for (const host::CallRecord &call : calls) n += call.function == function;
    return n;
}

std::vector<bool> Run::outcomes(const std::string &function) const {
    std::vector<bool> out;
    for (const host::CallRecord &call : calls)
        if (call.function == function) out.push_back(call.faulted.has_value());
    return out;
}

std::vector<std::string> host_functions() {
    std::vector<std::string> names;
    // The order of these groups fixes the order of the names.
    for (const auto &group : {host::core_api(), host::element_api(), host::model_api(),
                              host::selection_api(), host::feature_api()})
        for (const host::ApiEntry &entry : group) names.push_back(entry.name);
    return names;
}

void queue(host::Host &host, const std::vector<std::string> &lines) {
    for (const std::string &line : lines) host.session().events().queue(line);
}

std::vector<std::string> shown(host::Host &host) {
    std::vector<std::string> texts;
    for (const host::ShownText &t : host.messages().shown()) texts.push_back(t.utf8);
    return texts;
}

Counts sweep(const Command &command) {
    Counts counts;
    // The clean run has no fault and no earlier calls; plan returns at once for none.
    const Run clean = run_with(command, Fault{}, {});
    // The message dereferences session_error only when the expectation fails, that is when it
    // holds a value.
    EXPECT_FALSE(clean.session_error) << *clean.session_error;
    counts.host_calls = clean.calls.size();
    // Every later run is measured against the clean one, so a failing clean run ends the sweep.
    if (::testing::Test::HasFailure()) return counts;

    struct Pass {
        FaultKind kind;
        ProError status;
    };
    std::vector<Pass> passes = {{FaultKind::once, kFaultStatus},
                                {FaultKind::from_then_on, kFaultStatus}};
    for (ProError status : kMeaningfulStatuses) passes.push_back({FaultKind::once, status});
    // kFaultStatus plus the four meaningful statuses: 5.
    counts.statuses_once = 1 + std::size(kMeaningfulStatuses);
    for (const Pass &pass : passes) {
        // No upper bound: the pass ends at the first nth whose run fires no fault.
        for (std::size_t nth = 1;; nth++) {
            Fault fault;
            fault.kind = pass.kind;
            fault.nth = int(nth);
            fault.status = pass.status;
            // Beyond the clean run the function stays empty, and describe shows "none".
            if (nth <= clean.calls.size()) fault.function = clean.calls[nth - 1].function;
            SCOPED_TRACE(command.name + ": " + fault.describe());
            const Run run = run_with(command, fault, clean.calls);
            if (!run.fault_fired()) {
                // The runs follow the clean one up to the failing call.
                EXPECT_GT(nth, clean.calls.size());
                break;
            }
            // Runs with the meaningful statuses are counted only through statuses_once.
            if (pass.status == kFaultStatus)
                (pass.kind == FaultKind::once ? counts.failed_once : counts.failed_from_then_on)++;
            if (::testing::Test::HasFatalFailure()) return counts;
        }
    }

    // The set keeps each function once, in name order.
    std::set<std::string> called;
    for (const host::CallRecord &call : clean.calls) called.insert(call.function);
    for (const std::string &function : called) {
        Fault fault;
        fault.kind = FaultKind::withheld;
        fault.function = function;
        SCOPED_TRACE(command.name + ": " + fault.describe());
        run_with(command, fault, clean.calls);
        counts.withheld++;
        if (::testing::Test::HasFatalFailure()) return counts;
    }
    return counts;
}

}  // namespace faults
