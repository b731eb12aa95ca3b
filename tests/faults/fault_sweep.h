// A fault sweep: one command of the add-in run again and again, each time in a
// fresh host session with the add-in linked into the test program, and each
// time with one host fault.
//
// A clean run first counts the command's host calls. Then, for N = 1, 2, ...,
// the Nth host call of the run fails once, and in a second pass every host
// call from the Nth on fails; each pass ends at the first N at which no fault
// fired. Then each host function that the clean run called is withheld in
// turn: the host does not offer it and the toolkit answers for it.
//
// Every run ends with the add-in unloaded and no host handle outstanding. A
// release that the host refused keeps its handle by its nature: the sweep
// releases that handle itself before it counts, so anything else that was
// left behind still shows. The command's own check sees each run while its
// host still stands.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host.h"

namespace faults {

// The status a failing host call answers in the sweep: one that no step of
// the add-in makes up itself, so that a status passed on unchanged shows.
constexpr ProError kFaultStatus = PRO_TK_BAD_CONTEXT;

// The statuses that mean something besides failure (a visit stopped, found,
// not found, passed over): the once pass is run with each of them too, since
// a host may fail a call with any status.
constexpr ProError kMeaningfulStatuses[] = {PRO_TK_USER_ABORT, PRO_TK_E_FOUND,
                                            PRO_TK_E_NOT_FOUND, PRO_TK_CONTINUE};

enum class FaultKind { none, once, from_then_on, withheld };

struct Fault {
    FaultKind kind = FaultKind::none;
    int nth = 0;               // once, from_then_on: the host call, counted over the run
    std::string function;      // the function of that call, or the one withheld
    ProError status = kFaultStatus;   // what a failing call answers
    std::string describe() const;
};

// What one run left, for the command's check.
struct Run {
    Fault fault;
    ProError status = PRO_TK_NO_ERROR;      // the command's result
    std::vector<host::CallRecord> calls;    // every host call of the run, in order
    std::vector<std::string> shown;         // the message window's texts, UTF-8
    std::optional<std::string> session_error;

    // The status a call of the faulted function answers: the sweep's, or the
    // toolkit's for a function the host does not offer.
    ProError fault_status() const;
    bool fault_fired() const;
    // The host did not offer the function: its calls are not in the log.
    bool withheld(const std::string &function) const {
        return fault.kind == FaultKind::withheld && fault.function == function;
    }
    // The function was withheld or one of its calls failed.
    bool failed(const std::string &function) const;
    // The function reached the host and did its work at least once.
    bool served(const std::string &function) const;
    std::size_t count(const std::string &function) const;
    // The calls of a function, in order: true for each one that failed.
    std::vector<bool> outcomes(const std::string &function) const;
};

struct Command {
    std::string name;
    // Models, settings and events of the session, before the add-in is loaded.
    std::function<void(host::Host &)> prepare;
    // The command itself; its result.
    std::function<ProError(host::Host &)> run;
    // What must hold after the run.
    std::function<void(host::Host &, const Run &)> check;
    // The run is the add-in's start-up: the sweep does not load it first.
    bool is_startup = false;
};

struct Counts {
    std::size_t host_calls = 0;           // of the clean run
    std::size_t failed_once = 0;          // runs in which one call failed (with kFaultStatus)
    std::size_t statuses_once = 0;        // the statuses each call failed with once
    std::size_t failed_from_then_on = 0;  // runs in which the calls from the Nth on failed
    std::size_t withheld = 0;             // runs with one function withheld
};

// Sweeps the command; each run is checked under a SCOPED_TRACE of its fault.
Counts sweep(const Command &command);

// Every function that the stand-in host offers, by toolkit name.
std::vector<std::string> host_functions();

// Queues event lines (script syntax) for the session.
void queue(host::Host &host, const std::vector<std::string> &lines);

// The texts shown in the message window, in UTF-8.
std::vector<std::string> shown(host::Host &host);

}  // namespace faults
