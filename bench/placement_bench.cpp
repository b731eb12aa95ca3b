// The cost of a constraint placement against the host's own cost of the
// visits it makes, on generated models of growing size.
//
// placement/N: one whole constraint placement of the packaged BRACKET through
// the add-in linked into this program, on a model of N components and N
// coordinate systems in the layout part (bench/generated_model.h); what it
// changed is undone, untimed, after each one.
// floor/N: the stand-in host visiting the same features and coordinate
// systems, through the same toolkit calls, with callbacks that only fetch
// each item's name.
//
// Each runs five times; after the runs a table gives, per size, the least
// time of each, their ratio and the time per visited item.
//
// lookups/N: on a model of N features, half coordinate systems and half
// components, the model found by its name in another case and the last
// 10,000 features each asked its type by id, through the toolkit's calls,
// then a coordinate system near the end asked its name. Lookups go through
// hash maps: the time per lookup stays the same whatever N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "api.h"
#include "commands.h"
#include "generated_model.h"
#include "host.h"
#include "protk.h"

extern "C" ProError user_initialize_plus(ProHostStartup *startup);
extern "C" void user_terminate_plus(void);

namespace {

// The host session of every benchmark, the add-in started in it and none of
// its records kept (main).
host::Host *session = nullptr;

ProMdl model_named(host::Host &h, const char *name) { return h.models().find(std::string(name)); }

// Items a placement visits: every feature of the top assembly, the layout
// part's reference feature, every coordinate system of the layout part (the
// new one, last, among them) and the component's one.
double placement_items(int n) { return double(n) + 1 + (n + 1) + 1; }
// The floor visits the same, without the new coordinate system.
double floor_items(int n) { return double(n) + 1 + n + 1; }

void count_items(benchmark::State &state, double items) {
    state.counters["items"] = items;
    state.counters["per_item"] =
        benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}

// The model is built once; after each placement (untimed) the new coordinate
// system is taken off the layout part again and BRACKET is put back as it
// was, packaged, so that every placement meets the same model.
void placement(benchmark::State &state) {
    const int n = int(state.range(0));
    host::Host &h = *session;
    bench::build_generated_model(h.models(), n, n);
    ProMdl top = model_named(h, "TOP");
    ProMdl layout = model_named(h, "LAYOUT");
    host::Model &assembly = *h.models().find(top);
    const host::Feature packaged = *assembly.feature(1);
    const std::size_t layout_features = h.models().find(layout)->features().size();
    bool placed = true;
    for (auto _ : state) {
        state.PauseTiming();
        h.queue({"select BRACKET"});
        state.ResumeTiming();

        ProError status = constraint_placement_run(&top, 0);

        state.PauseTiming();
        placed = placed && status == PRO_TK_NO_ERROR && assembly.feature(1)->constrained &&
                 h.models().find(layout)->features().size() == layout_features + 1;
        h.models().remove_last_feature(layout);
        *assembly.feature(1) = packaged;
        state.ResumeTiming();
    }
    if (!placed) state.SkipWithError("a placement did not place BRACKET");
    if (h.outstanding_handles() != 0) state.SkipWithError("a placement left host handles");
    count_items(state, placement_items(n));
}

ProError fetch_feature_name(ProFeature *feature, ProError, ProAppData) {
    ProName name;
    ProModelitemNameGet(feature, name);
    return PRO_TK_NO_ERROR;
}

// The layout part's reference is its first feature: the visit stops there.
ProError fetch_reference_name(ProFeature *feature, ProError, ProAppData) {
    ProName name;
    ProModelitemNameGet(feature, name);
    return PRO_TK_E_FOUND;
}

ProError fetch_csys_name(ProCsys csys, ProError, ProAppData owner) {
    ProGeomitem item;
    ProName name;
    ProCsysToGeomitem(static_cast<ProSolid>(owner), csys, &item);
    ProModelitemNameGet(&item, name);
    return PRO_TK_NO_ERROR;
}

void visits_floor(benchmark::State &state) {
    const int n = int(state.range(0));
    host::Host &h = *session;
    bench::build_generated_model(h.models(), n, n);
    ProSolid top = static_cast<ProSolid>(model_named(h, "TOP"));
    ProSolid layout = static_cast<ProSolid>(model_named(h, "LAYOUT"));
    ProSolid bracket = static_cast<ProSolid>(model_named(h, "BRACKET"));
    for (auto _ : state) {
        ProSolidFeatVisit(top, fetch_feature_name, nullptr, nullptr);
        ProSolidFeatVisit(layout, fetch_reference_name, nullptr, nullptr);
        ProSolidCsysVisit(layout, fetch_csys_name, nullptr, layout);
        ProSolidCsysVisit(bracket, fetch_csys_name, nullptr, bracket);
    }
    count_items(state, floor_items(n));
}

constexpr int kLookups = 10000;

void lookups(benchmark::State &state) {
    const int n = int(state.range(0));
    host::Host &h = *session;
    h.models().clear();
    ProMdl part = h.models().add("PART", PRO_MDL_PART);
    ProMdl big = h.models().add("BIG", PRO_MDL_ASSEMBLY);
    for (int id = 1; id <= n; id++)
        h.models().add_feature(big, id % 2 ? host::csys_feature(id, "C" + std::to_string(id))
                                           : host::component_feature(
                                                 id, part, host::identity_frame(), false));
    bool answered = true;
    for (auto _ : state) {
        ProMdl found = nullptr;
        answered = ProMdlInit(u"big", PRO_MDL_ASSEMBLY, &found) == PRO_TK_NO_ERROR &&
                   found == big && answered;
        for (int id = n; id > n - kLookups; id--) {
            ProModelitem item{PRO_FEATURE, id, found};
            ProFeattype type = 0;
            ProFeatureTypeGet(&item, &type);
            answered = answered && type == (id % 2 ? PRO_FEAT_CSYS : PRO_FEAT_COMPONENT);
        }
        ProModelitem last{PRO_CSYS, n - 1, found};
        ProName name;
        answered = ProModelitemNameGet(&last, name) == PRO_TK_NO_ERROR && answered;
        benchmark::DoNotOptimize(name);
    }
    if (!answered) state.SkipWithError("a lookup did not answer what the model holds");
    state.counters["per_lookup"] =
        benchmark::Counter(kLookups + 2, benchmark::Counter::kIsIterationInvariantRate |
                                             benchmark::Counter::kInvert);
}

BENCHMARK(lookups)->Arg(kLookups)->Arg(100000)->Unit(benchmark::kMicrosecond);

const std::vector<long> kSizes = {1000, 10000, 100000};

void sizes(benchmark::internal::Benchmark *b) {
    for (long n : kSizes) b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
}

BENCHMARK(visits_floor)->Name("floor")->Apply(sizes);
BENCHMARK(placement)->Apply(sizes);

// The console's report, then the table of both benchmarks side by side. The
// report is coloured on a terminal only: written to a file or a pipe it is
// plain text.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The least of the repetitions: what the code costs when the machine
        // lets it run; the others carry the load of whatever else runs.
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const double ms = run.GetAdjustedCPUTime() * to_ms(run.time_unit);
            auto [at, fresh] = times_[run.run_name.function_name].emplace(
                std::stol(run.run_name.args), ms);
            if (!fresh) at->second = std::min(at->second, ms);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n| N = M | placement | floor | ratio | per visited item |\n");
        std::printf("|---:|---:|---:|---:|---:|\n");
        for (long n : kSizes) {
            auto p = lookup("placement", n), f = lookup("floor", n);
            if (!p || !f) continue;
            std::printf("| %ld | %.3f ms | %.3f ms | %.2f | %.1f ns (floor %.1f ns) |\n", n, *p,
                        *f, *p / *f, *p * 1e6 / placement_items(int(n)),
                        *f * 1e6 / floor_items(int(n)));
        }
        auto p10 = lookup("placement", 10000), p100 = lookup("placement", 100000);
        if (p10 && p100)
            std::printf("\nplacement from 10,000 to 100,000: %.1f times\n", *p100 / *p10);
    }

private:
    static double to_ms(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1;
        case benchmark::kSecond: return 1e3;
        }
        return 1;
    }
    const double *lookup(const std::string &name, long n) const {
        auto it = times_.find(name);
        if (it == times_.end()) return nullptr;
        auto at = it->second.find(n);
        return at == it->second.end() ? nullptr : &at->second;
    }
    std::map<std::string, std::map<long, double>> times_;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    host::Host h;
    std::string error;
    if (h.load_addin(host::AddinEntries{user_initialize_plus, user_terminate_plus},
                     DEMO_ADDIN_DIR, &host::resolve, &error) != PRO_TK_NO_ERROR) {
        std::fprintf(stderr, "placement_bench: the add-in did not start: %s\n", error.c_str());
        return 1;
    }
    h.keep_records(false);   // nobody reads them here
    session = &h;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
