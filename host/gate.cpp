/*
 * Records the host's calls and answers queries over them, and plans failures of host functions by
 * call count. CallLog keeps each call's function and arguments in order, gives callback addresses
 * stable names, and can replace a directory prefix in text with a placeholder. FaultPlan counts
 * the calls of each function by name; its on_call decides from that count whether the call fails
 * and with which status.
 */
#include "gate.h"

namespace host {

std::vector<std::vector<std::string>> CallLog::calls(const std::string &function) const {
    std::vector<std::vector<std::string>> out;
    for (const auto &r : records_)
        if (r.function == function) out.push_back(r.args);
    return out;
}

std::vector<std::string> CallLog::functions() const {
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const auto &r : records_) out.push_back(r.function);
    return out;
}

std::size_t CallLog::count(const std::string &function) const {
    std::size_t n = 0;
    for (const auto &r : records_) n += r.function == function;
    return n;
}

// Addresses are numbered in the order first seen, so the first address gives "fn#1" and the same
// address always gives the same name afterwards.
std::string CallLog::callback(const void *address) {
    if (!address) return "null";
    std::size_t n = 0;
    while (n < callbacks_.size() && callbacks_[n] != address) n++;
    if (n == callbacks_.size()) callbacks_.push_back(address);
    return "fn#" + std::to_string(n + 1);
}

void CallLog::name_dir(std::string dir, std::string placeholder) {
    dir_ = std::move(dir);
    dir_placeholder_ = std::move(placeholder);
}

std::string CallLog::directory(const std::string &text) const {
    // Without a directory set, the text is returned unchanged.
    if (dir_.empty() || text.compare(0, dir_.size(), dir_) != 0) return text;
    return dir_placeholder_ + text.substr(dir_.size());
}

FaultPlan::Function &FaultPlan::function(std::string_view name) {
    auto it = functions_.find(name);
    if (it == functions_.end()) it = functions_.emplace(std::string(name), Function{}).first;
    return it->second;
}

void FaultPlan::fail(const std::string &name, int nth, ProError status, bool from_then_on) {
    Function &f = function(name);
    // nth counts from the calls made so far: after 3 calls, nth 1 fails the 4th call, and with
    // from_then_on every later call too.
    f.failures.push_back({f.calls + nth, status, from_then_on});
}

std::optional<ProError> FaultPlan::on_call(const char *name) {
    Known &known = known_[place(name)];
    if (known.name != name) known = {name, &function(name)};
    Function *f = known.function;
    int n = ++f->calls;
    // When several failures match, the first one added decides the status.
    for (const Failure &failure : f->failures)
        if (n == failure.nth || (failure.from_then_on && n > failure.nth)) return failure.status;
    return std::nullopt;
}

int FaultPlan::calls(const std::string &name) const {
    auto it = functions_.find(name);
    return it == functions_.end() ? 0 : it->second.calls;
}

void FaultPlan::clear() {
    withheld_.clear();
    // The cached entries point into functions_, so they are reset together with it.
    known_ = {};
    functions_.clear();
}

}  // namespace host
