// The gate that every host function of the stand-in host passes first: it
// writes the call log and applies the fault plan.
//
// A fault plan withholds host functions by name (the host then does not offer
// them to the add-in at all) or makes a function fail on its Nth call, once or
// from then on, with a chosen status and without doing its work.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protk.h"

namespace host {

struct CallRecord {
    std::string function;
    std::vector<std::string> args;     // the arguments that matter, as text (UTF-8)
    std::optional<ProError> faulted;   // the status the fault plan answered instead
};

class CallLog {
public:
    void append(CallRecord record) { records_.push_back(std::move(record)); }
    const std::vector<CallRecord> &records() const { return records_; }
    // The argument lists of every call of one function, in call order.
    std::vector<std::vector<std::string>> calls(const std::string &function) const;
    // The names of the functions called, in call order.
    std::vector<std::string> functions() const;
    std::size_t count(const std::string &function) const;
    void clear() { records_.clear(); }

private:
    std::vector<CallRecord> records_;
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

    // Counts one call and answers the status to fail it with, if any.
    std::optional<ProError> on_call(const std::string &function);

    // The number of calls counted for a function so far.
    int calls(const std::string &function) const;

    void clear();

private:
    struct Failure {
        int nth;                        // counted over all calls of the function
        ProError status;
        bool from_then_on;
    };
    std::set<std::string> withheld_;
    std::map<std::string, std::vector<Failure>> failures_;
    std::map<std::string, int> counts_;
};

class Gate {
public:
    FaultPlan &faults() { return faults_; }
    CallLog &log() { return log_; }

    // Logs the call; answers the status to return instead of doing the work.
    std::optional<ProError> enter(const char *function, std::vector<std::string> args);

private:
    FaultPlan faults_;
    CallLog log_;
};

}  // namespace host
