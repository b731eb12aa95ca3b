// The gate that every host function of the stand-in host passes first: it
// writes the call log and applies the fault plan.
//
// The log is kept from the start, for whoever reads it (the tests); a session
// whose log nobody reads stops keeping it (hostsim), and then a call's
// arguments are never even written out as text.
//
// A fault plan withholds host functions by name (the host then does not offer
// them to the add-in at all) or makes a function fail on its Nth call, once or
// from then on, with a chosen status and without doing its work.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protk.h"

namespace host {

// The arguments of a call that matter, as text (UTF-8).
using CallArgs = std::vector<std::string>;

struct CallRecord {
    std::string function;
    std::vector<std::string> args;     // the arguments that matter, as text (UTF-8)
    std::optional<ProError> faulted;   // the status the fault plan answered instead
};

class CallLog {
public:
    // Whether calls are written to the log; switching it off empties it.
    bool keeping() const { return keeping_; }
    void keep(bool on) {
        keeping_ = on;
        if (!on) clear();
    }

    void append(CallRecord record) { records_.push_back(std::move(record)); }
    const std::vector<CallRecord> &records() const { return records_; }
    // The argument lists of every call of one function, in call order.
    std::vector<std::vector<std::string>> calls(const std::string &function) const;
    // The names of the functions called, in call order.
    std::vector<std::string> functions() const;
    std::size_t count(const std::string &function) const;
    void clear() { records_ = {}; }

private:
    std::vector<CallRecord> records_;
    bool keeping_ = true;
};

class FaultPlan {
public:
    // The host does not offer this function: the add-in's call of it answers
    // the toolkit's general error without reaching the host.
    void withhold(const std::string &function) { withheld_.insert(function); }
    bool withheld(const std::string &function) const { return withheld_.count(function) != 0; }

    // The nth call of the function from now on (counted from 1) answers status
    // instead of doing its work; with from_then_on, every later call does too.
    void fail(const std::string &function, int nth, ProError status, bool from_then_on = false);

    // Counts one call and answers the status to fail it with, if any. The
    // name is a literal, as the host functions pass it: its address stands
    // for it from the first call on.
    std::optional<ProError> on_call(const char *function);

    // The number of calls counted for a function so far.
    int calls(const std::string &function) const;

    void clear();

private:
    struct Failure {
        int nth;                        // counted over all calls of the function
        ProError status;
        bool from_then_on;
    };
    struct Function {
        int calls = 0;
        std::vector<Failure> failures;
    };
    Function &function(std::string_view name);

    std::set<std::string> withheld_;
    // Entries stay where they are until clear(). The address of each name
    // that on_call meets leads to its entry, through a small table indexed by
    // the address's bits (a name that shares a place with another is looked
    // up by name again), so that counting a call neither allocates nor
    // compares names nor hashes them.
    struct Known {
        const char *name = nullptr;
        Function *function = nullptr;
    };
    static constexpr std::size_t kKnown = 256;   // the 8 top bits of place()
    static std::size_t place(const char *name) {
        // Fibonacci hashing: the top bits of the address times 2^64 / phi.
        const std::uint64_t address = reinterpret_cast<std::uintptr_t>(name);
        return std::size_t((address * 0x9E3779B97F4A7C15u) >> 56);
    }
    std::map<std::string, Function, std::less<>> functions_;
    std::array<Known, kKnown> known_{};
};

class Gate {
public:
    FaultPlan &faults() { return faults_; }
    CallLog &log() { return log_; }

    // Counts the call for the fault plan and, while the log is kept, logs it
    // with the arguments that args() answers; answers the status to return
    // instead of doing the work.
    template <class Args>
    std::optional<ProError> enter(const char *function, const Args &args) {
        std::optional<ProError> status = faults_.on_call(function);
        if (log_.keeping()) log_.append({function, args(), status});
        return status;
    }

private:
    FaultPlan faults_;
    CallLog log_;
};

}  // namespace host
