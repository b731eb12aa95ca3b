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

void FaultPlan::fail(const std::string &function, int nth, ProError status, bool from_then_on) {
    failures_[function].push_back({calls(function) + nth, status, from_then_on});
}

std::optional<ProError> FaultPlan::on_call(const std::string &function) {
    int n = ++counts_[function];
    auto it = failures_.find(function);
    if (it == failures_.end()) return std::nullopt;
    for (const Failure &f : it->second)
        if (n == f.nth || (f.from_then_on && n > f.nth)) return f.status;
    return std::nullopt;
}

int FaultPlan::calls(const std::string &function) const {
    auto it = counts_.find(function);
    return it == counts_.end() ? 0 : it->second;
}

void FaultPlan::clear() {
    withheld_.clear();
    failures_.clear();
    counts_.clear();
}

std::optional<ProError> Gate::enter(const char *function, std::vector<std::string> args) {
    std::optional<ProError> status = faults_.on_call(function);
    log_.append({function, std::move(args), status});
    return status;
}

}  // namespace host
