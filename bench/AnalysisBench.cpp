// The analyses of one concept on synthetic models the size of the large real
// ones, and on real models: the UVL or FeatureIDE files named in
// TESSEL_BENCH_MODELS (separated by ":"; scripts/analyze-real-models.sh
// names those in ../shared/data). Synthetic: N features (BuildConcept: seven optional features and an
// alternative group of three below every parent) and R rules of two or
// three paths ("a > b", "a > !b", "a | b", "a > (b | c)") between random
// features, all true in one random configuration. BM_StopUnderWay times how
// soon a run stops when asked; BM_RealModelFirstFindings how soon the
// analysis window's first findings are known. Counters: the solver calls, the findings, the CNF's size and
// the most heap the analysis held.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchModels.h"
#include "HeapCounter.h"
#include "core/analysis/AnalysisFindings.h"
#include "core/analysis/ConfigurationCount.h"
#include "core/analysis/DecisionPropagator.h"
#include "core/analysis/MinimalCause.h"
#include "core/analysis/ModelAnalysis.h"
#include "core/analysis/ModelEncoding.h"
#include "core/analysis/SatSolver.h"
#include "core/interchange/featureide/FeatureIdeFormat.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelBuilder.h"
#include "core/testing/PigeonholeModel.h"

namespace {

// A random configuration of the tree: each optional feature of an included
// parent in with even odds, one member of each group. Indexed by the number
// in the feature's name.
std::vector<bool> RandomConfiguration(CFMFeature* top, int features, std::mt19937& random)
{
    std::vector<bool> in(static_cast<std::size_t>(features), false);
    std::vector<CFMElement*> pending{top};
    while (!pending.empty()) {
        CFMElement* parent = pending.back();
        pending.pop_back();
        const std::vector<CFMElement*> children = parent->GetChildren().Snapshot();
        const bool group = parent->GetElementType() == kElementGroup;
        const std::size_t chosen = random() % std::max<std::size_t>(children.size(), 1);
        for (std::size_t i = 0; i < children.size(); ++i) {
            CFMElement* child = children[i];
            if (child->GetElementType() == kElementGroup) {
                pending.push_back(child);
                continue;
            }
            if (group ? i != chosen : random() % 2 == 0)
                continue;
            in[static_cast<std::size_t>(std::stoi(child->Name().substr(1)))] = true;
            pending.push_back(child);
        }
    }
    return in;
}

// Rules drawn at random and kept when the configuration satisfies them, so
// that the model stays satisfiable while its rules make features dead and
// core.
std::string RandomRules(CFMFeature* top, int features, int rules, std::mt19937& random)
{
    const std::vector<bool> in = RandomConfiguration(top, features, random);
    std::string text;
    for (int made = 0; made < rules;) {
        const unsigned a = random() % static_cast<unsigned>(features);
        const unsigned b = random() % static_cast<unsigned>(features);
        const unsigned c = random() % static_cast<unsigned>(features);
        auto name = [](unsigned f) { return "f" + std::to_string(f); };
        const unsigned kind = random() % 10;
        bool holds = false;
        std::string rule;
        if (kind == 0) {
            holds = in[a] || in[b];
            rule = name(a) + " | " + name(b);
        } else if (kind <= 2) {
            holds = !in[a] || !in[b];
            rule = name(a) + " > !" + name(b);
        } else if (kind == 3) {
            holds = !in[a] || in[b] || in[c];
            rule = name(a) + " > (" + name(b) + " | " + name(c) + ")";
        } else {
            holds = !in[a] || in[b];
            rule = name(a) + " > " + name(b);
        }
        if (!holds)
            continue;
        text += rule + '\n';
        ++made;
    }
    return text;
}

struct AnalysedDocument {
    CFMDoc doc;
    CFMFeature* main = nullptr;

    AnalysedDocument(int features, int rules)
    {
        std::mt19937 random(7);
        doc.OnNewDocument();
        main = BuildConcept(doc, "Main", features);
        AddConstraintSet(doc, "Main rules", main, RandomRules(main, features, rules, random));
    }
};

void Describe(benchmark::State& state, const CModelEncoding& encoding)
{
    state.counters["variables"] = encoding.GetVariableCount();
    state.counters["clauses"] = static_cast<double>(encoding.Clauses().size());
}

void BM_EncodeConcept(benchmark::State& state)
{
    AnalysedDocument analysed(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        CModelEncoding encoding(analysed.doc, analysed.main);
        benchmark::DoNotOptimize(encoding.Clauses().data());
        state.PauseTiming();
        Describe(state, encoding);
        state.ResumeTiming();
    }
}

// Void, core, dead and false-optional together, on an encoding made before.
void BM_VoidCoreDeadFalseOptional(benchmark::State& state)
{
    AnalysedDocument analysed(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const CModelEncoding encoding(analysed.doc, analysed.main);
    Describe(state, encoding);
    for (auto _ : state) {
        HeapCounter::ResetPeak();
        const std::size_t before = HeapCounter::InUse();
        const CModelAnalysis analysis(encoding);
        state.counters["peak_heap_MB"] = static_cast<double>(HeapCounter::Peak() - before) / 1e6;
        state.counters["solver_calls"] = static_cast<double>(analysis.GetSolverCalls());
        state.counters["void"] = analysis.IsVoid();
        state.counters["dead"] = static_cast<double>(analysis.GetDead().size());
        state.counters["core"] = static_cast<double>(analysis.GetCore().size());
        state.counters["false_optional"] = static_cast<double>(analysis.GetFalseOptional().size());
    }
}

void BM_RedundantRules(benchmark::State& state)
{
    AnalysedDocument analysed(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const CModelEncoding encoding(analysed.doc, analysed.main);
    const CModelAnalysis analysis(encoding);
    for (auto _ : state)
        state.counters["redundant"] = static_cast<double>(analysis.FindRedundantRules().size());
}

// The cause of each of the first dead features, per feature.
void BM_ExplainDead(benchmark::State& state)
{
    AnalysedDocument analysed(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const CModelEncoding encoding(analysed.doc, analysed.main);
    const CModelAnalysis analysis(encoding);
    CMinimalCause why(encoding);
    std::size_t next = 0;
    std::size_t facts = 0;
    for (auto _ : state) {
        if (analysis.GetDead().empty()) {
            state.SkipWithError("no dead feature");
            break;
        }
        facts = why.ExplainDead(analysis.GetDead()[next++ % analysis.GetDead().size()]).size();
    }
    state.counters["cause_facts"] = static_cast<double>(facts);
}

void BM_CountTree(benchmark::State& state)
{
    AnalysedDocument analysed(static_cast<int>(state.range(0)), 0);
    const COccurrences occurrences(analysed.main);
    std::size_t digits = 0;
    for (auto _ : state)
        digits = CountTreeConfigurations(occurrences).get_str().size();
    state.counters["digits"] = static_cast<double>(digits);
}

// A user's session in the instance window: each step ticks one occurrence,
// at random, that the last step left open, and propagates; a tick that
// conflicts is taken back at the next step. The first step
// (loading the solver and the model's own backbone) is made before timing
// and reported as first_step_ms, with the heap the propagator holds then
// and after the steps (with the models it keeps).
void RunPropagationSteps(benchmark::State& state, const CModelEncoding& encoding)
{
    HeapCounter::ResetPeak();
    const std::size_t before = HeapCounter::InUse();
    const auto start = std::chrono::steady_clock::now();
    CDecisionPropagator propagator(encoding);
    std::vector<int> ticked;
    CPropagation last = propagator.Propagate(ticked);
    state.counters["first_step_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["propagator_heap_MB"] = static_cast<double>(HeapCounter::InUse() - before) / 1e6;
    std::mt19937 random(11);
    const long callsBefore = propagator.GetSolverCalls();
    long steps = 0;
    long conflicts = 0;
    std::vector<double> stepTimes;
    for (auto _ : state) {
        if (last.state == CPropagation::kInvalid) {
            ticked.pop_back();
        } else {
            std::vector<int> open;
            for (int i = 0; i < static_cast<int>(last.forced.size()); ++i)
                if (last.forced[static_cast<std::size_t>(i)] == 0 && !encoding.Occurrences().IsGroup(i))
                    open.push_back(i);
            if (!open.empty())
                ticked.push_back(open[random() % open.size()]);
        }
        const auto stepStart = std::chrono::steady_clock::now();
        last = propagator.Propagate(ticked);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count();
        stepTimes.push_back(ms);
        // Ticked occurrences show 0 too: they are not offered again.
        for (int i : ticked)
            last.forced[static_cast<std::size_t>(i)] = 2;
        conflicts += last.state == CPropagation::kInvalid ? 1 : 0;
        ++steps;
    }
    state.counters["solver_calls_per_step"] =
        static_cast<double>(propagator.GetSolverCalls() - callsBefore) / static_cast<double>(std::max(steps, 1L));
    state.counters["heap_after_steps_MB"] = static_cast<double>(HeapCounter::InUse() - before) / 1e6;
    state.counters["conflicts"] = static_cast<double>(conflicts);
    std::sort(stepTimes.begin(), stepTimes.end());
    if (!stepTimes.empty()) {
        state.counters["median_step_ms"] = stepTimes[stepTimes.size() / 2];
        state.counters["worst_step_ms"] = stepTimes.back();
    }
    state.counters["ticks"] = static_cast<double>(ticked.size());
}

void BM_PropagationStep(benchmark::State& state)
{
    AnalysedDocument analysed(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const CModelEncoding encoding(analysed.doc, analysed.main);
    RunPropagationSteps(state, encoding);
}

// A tick against what the model forces, with the minimal cause of the
// conflict: the first feature forced out, ticked.
void RunConflict(benchmark::State& state, const CModelEncoding& encoding)
{
    CDecisionPropagator propagator(encoding);
    const CPropagation first = propagator.Propagate({});
    int against = -1;
    for (int i = 1; i < static_cast<int>(first.forced.size()) && against < 0; ++i)
        if (first.forced[static_cast<std::size_t>(i)] < 0 && encoding.Occurrences().IsListed(i))
            against = i;
    if (against < 0) {
        state.SkipWithError("nothing forced out");
        return;
    }
    std::size_t parts = 0;
    for (auto _ : state) {
        const CPropagation result = propagator.Propagate({against});
        parts = result.conflict.facts.size() + result.conflict.decisions.size();
    }
    state.counters["cause_parts"] = static_cast<double>(parts);
}

void BM_ConflictStep(benchmark::State& state)
{
    AnalysedDocument analysed(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const CModelEncoding encoding(analysed.doc, analysed.main);
    RunConflict(state, encoding);
}

// Completing after a few random ticks that hold together.
void RunCompletion(benchmark::State& state, const CModelEncoding& encoding)
{
    CDecisionPropagator propagator(encoding);
    std::vector<int> ticked;
    std::mt19937 random(5);
    for (int made = 0; made < 10; ++made) {
        const CPropagation last = propagator.Propagate(ticked);
        std::vector<int> open;
        for (int i = 0; i < static_cast<int>(last.forced.size()); ++i)
            if (last.forced[static_cast<std::size_t>(i)] == 0 && !encoding.Occurrences().IsGroup(i))
                open.push_back(i);
        ticked.push_back(open[random() % open.size()]);
        if (propagator.Propagate(ticked).state == CPropagation::kInvalid)
            ticked.pop_back();
    }
    std::size_t included = 0;
    const long callsBefore = propagator.GetSolverCalls();
    for (auto _ : state) {
        const std::optional<std::vector<bool>> completion = propagator.Complete(ticked);
        included = completion ? static_cast<std::size_t>(std::count(completion->begin(), completion->end(), true)) : 0;
    }
    state.counters["included"] = static_cast<double>(included);
    state.counters["solver_calls"] = static_cast<double>(propagator.GetSolverCalls() - callsBefore) /
                                     static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_Completion(benchmark::State& state)
{
    AnalysedDocument analysed(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const CModelEncoding encoding(analysed.doc, analysed.main);
    RunCompletion(state, encoding);
}

// About the sizes of the Linux kernel's model (6,467 features, 3,545 rules)
// and of Automotive02 (18,616 features, 1,369 rules).
#define TESSEL_ANALYSIS_SIZES ->Args({6'500, 3'500})->Args({18'600, 1'400})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_EncodeConcept) TESSEL_ANALYSIS_SIZES;
BENCHMARK(BM_VoidCoreDeadFalseOptional) TESSEL_ANALYSIS_SIZES->Iterations(3);
BENCHMARK(BM_RedundantRules) TESSEL_ANALYSIS_SIZES->Iterations(1);
BENCHMARK(BM_ExplainDead) TESSEL_ANALYSIS_SIZES;
BENCHMARK(BM_CountTree)->Arg(6'500)->Arg(18'600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropagationStep) TESSEL_ANALYSIS_SIZES->Iterations(40);
BENCHMARK(BM_Completion) TESSEL_ANALYSIS_SIZES;
BENCHMARK(BM_ConflictStep) TESSEL_ANALYSIS_SIZES;

// A real model's first concept, imported by the file's name.
struct RealModel {
    CFMDoc doc;
    CFMFeature* main = nullptr;

    explicit RealModel(const std::string& path)
    {
        CInterchangeReport report;
        if (path.ends_with(".xml"))
            ImportFeatureIdeModel(path, doc, report);
        else
            ImportUvl(path, doc, report);
        main = static_cast<CFMFeature*>(doc.GetConcepts().front());
    }
};

// Void, core, dead and false-optional of a real model, with the encoding.
void BM_RealModel(benchmark::State& state, const std::string& path)
{
    RealModel model(path);
    for (auto _ : state) {
        HeapCounter::ResetPeak();
        const std::size_t before = HeapCounter::InUse();
        const CModelEncoding encoding(model.doc, model.main);
        const CModelAnalysis analysis(encoding);
        state.counters["peak_heap_MB"] = static_cast<double>(HeapCounter::Peak() - before) / 1e6;
        Describe(state, encoding);
        state.counters["solver_calls"] = static_cast<double>(analysis.GetSolverCalls());
        state.counters["dead"] = static_cast<double>(analysis.GetDead().size());
        state.counters["core"] = static_cast<double>(analysis.GetCore().size());
        state.counters["false_optional"] = static_cast<double>(analysis.GetFalseOptional().size());
    }
}

void BM_RealModelRedundantRules(benchmark::State& state, const std::string& path)
{
    RealModel model(path);
    const CModelEncoding encoding(model.doc, model.main);
    const CModelAnalysis analysis(encoding);
    for (auto _ : state)
        state.counters["redundant"] = static_cast<double>(analysis.FindRedundantRules().size());
}

// Everything the analysis window shows, timed until its first findings
// (void, dead, core, false-optional); the whole run as a counter.
void BM_RealModelFirstFindings(benchmark::State& state, const std::string& path)
{
    RealModel model(path);
    const CModelEncoding encoding(model.doc, model.main);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point first;
        FindEverything(encoding, true, std::chrono::seconds(2), {},
                       [&](const CAnalysisFindings&) { first = std::chrono::steady_clock::now(); });
        const auto seconds = [&](auto end) { return std::chrono::duration<double>(end - start).count(); };
        state.SetIterationTime(seconds(first));
        state.counters["everything_s"] = seconds(std::chrono::steady_clock::now());
    }
}

void BM_RealModelExplainDead(benchmark::State& state, const std::string& path)
{
    RealModel model(path);
    const CModelEncoding encoding(model.doc, model.main);
    const CModelAnalysis analysis(encoding);
    CMinimalCause why(encoding);
    std::size_t next = 0;
    for (auto _ : state) {
        if (analysis.GetDead().empty()) {
            state.SkipWithError("no dead feature");
            break;
        }
        state.counters["cause_facts"] =
            static_cast<double>(why.ExplainDead(analysis.GetDead()[next++ % analysis.GetDead().size()]).size());
    }
}

// Encoding alone: the instance window makes it on its own thread.
void BM_RealModelEncode(benchmark::State& state, const std::string& path)
{
    RealModel model(path);
    for (auto _ : state) {
        const CModelEncoding encoding(model.doc, model.main);
        Describe(state, encoding);
    }
}

void BM_RealModelPropagationStep(benchmark::State& state, const std::string& path)
{
    RealModel model(path);
    const CModelEncoding encoding(model.doc, model.main);
    RunPropagationSteps(state, encoding);
}

void BM_RealModelConflictStep(benchmark::State& state, const std::string& path)
{
    RealModel model(path);
    const CModelEncoding encoding(model.doc, model.main);
    RunConflict(state, encoding);
}

void BM_RealModelCompletion(benchmark::State& state, const std::string& path)
{
    RealModel model(path);
    const CModelEncoding encoding(model.doc, model.main);
    RunCompletion(state, encoding);
}

void BM_RealModelCountTree(benchmark::State& state, const std::string& path)
{
    RealModel model(path);
    const COccurrences occurrences(model.main);
    for (auto _ : state)
        state.counters["digits"] = static_cast<double>(CountTreeConfigurations(occurrences).get_str().size());
}

const bool kRealModelsRegistered = [] {
    const char* list = std::getenv("TESSEL_BENCH_MODELS");
    std::istringstream paths(list ? list : "");
    for (std::string path; std::getline(paths, path, ':');) {
        if (path.empty())
            continue;
        const std::string name = path.substr(path.find_last_of('/') + 1);
        benchmark::RegisterBenchmark(("BM_RealModel/" + name).c_str(), BM_RealModel, path)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_RealModelRedundantRules/" + name).c_str(), BM_RealModelRedundantRules, path)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_RealModelFirstFindings/" + name).c_str(), BM_RealModelFirstFindings, path)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_RealModelExplainDead/" + name).c_str(), BM_RealModelExplainDead, path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RealModelCountTree/" + name).c_str(), BM_RealModelCountTree, path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RealModelEncode/" + name).c_str(), BM_RealModelEncode, path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RealModelPropagationStep/" + name).c_str(), BM_RealModelPropagationStep, path)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(40);
        benchmark::RegisterBenchmark(("BM_RealModelCompletion/" + name).c_str(), BM_RealModelCompletion, path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RealModelConflictStep/" + name).c_str(), BM_RealModelConflictStep, path)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// How soon a run stops once asked: every analysis on a worker, deep in a
// search that would not end by itself, until the worker has given up.
void BM_StopUnderWay(benchmark::State& state)
{
    CFMDoc doc;
    const CModelEncoding encoding(doc, AddPigeonholeConcept(doc, 12));
    for (auto _ : state) {
        state.PauseTiming();
        std::stop_source stop;
        auto run = std::async(std::launch::async, [&] {
            try {
                FindEverything(encoding, true, std::chrono::seconds(10), stop.get_token());
            } catch (const CAnalysisStopped&) {
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.ResumeTiming();
        stop.request_stop();
        run.wait();
    }
}
BENCHMARK(BM_StopUnderWay)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
