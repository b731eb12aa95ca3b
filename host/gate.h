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

// What a call hands the host, as text: its arguments and, for a call that
// hands over a whole element tree, that tree one line an element.
struct CallText {
    CallArgs args;
    std::vector<std::string> tree;
};

struct CallRecord {
    std::string function;
    std::vector<std::string> args;     // the arguments, as text (UTF-8)
    std::optional<ProError> faulted;   // the status the fault plan answered instead
    std::vector<std::string> tree;     // the element tree handed over, if any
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

    // A callback handed to the host as the log shows it: "fn#1", "fn#2", ...
    // numbered in the order the log first meets each address, so that two
    // arguments naming the same function read alike (clear() numbers afresh);
    // "null" for none.
    std::string callback(const void *address);
    // Directory arguments that begin with dir are written with placeholder in
    // its place, so that the log does not depend on where the add-in lies.
    void name_dir(std::string dir, std::string placeholder);
    std::string directory(const std::string &text) const;

    const std::vector<CallRecord> &records() const { return records_; }
    // The argument lists of every call of one function, in call order.
    std::vector<std::vector<std::string>> calls(const std::string &function) const;
    // The names of the functions called, in call order.
    std::vector<std::string> functions() const;
    std::size_t count(const std::string &function) const;
    void clear() {
        records_ = {};
        callbacks_ = {};
    }

private:
    std::vector<CallRecord> records_;
    std::vector<const void *> callbacks_;   // by number, from 1
    std::string dir_, dir_placeholder_;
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
    // with what args() answers (a CallArgs, or a CallText with a tree);
    // answers the status to return instead of doing the work.
    template <class Args>
    std::optional<ProError> enter(const char *function, const Args &args) {
        std::optional<ProError> status = faults_.on_call(function);
        if (log_.keeping()) {
            CallText text = as_text(args());
            log_.append({function, std::move(text.args), status, std::move(text.tree)});
        }
        return status;
    }

private:
    static CallText as_text(CallArgs args) { return {std::move(args), {}}; }
    static CallText as_text(CallText text) { return text; }

    FaultPlan faults_;
    CallLog log_;
};

}  // namespace host
