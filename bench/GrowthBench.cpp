// How the checks and loading grow with what a document holds: each benchmark
// doubles one count over four sizes (three for some), so the time per
// doubling can be read off; a check that grows linearly takes about twice as
// long per step. Every check runs as tessel-cli runs it: `check` over every
// instance, `syntax` over every constraint set, with one checker.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "BenchModels.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/testing/ModelBuilder.h"

namespace {

// Every instance of `pConcept` with its counts chosen at random.
void AddInstances(CFMDoc& doc, CFMFeature* pConcept, int instances, std::mt19937& random)
{
    for (int i = 0; i < instances; ++i) {
        CIsInSpecializationAIItem* instance = AddInstance(doc, "i" + std::to_string(i), pConcept);
        for (CAIItemValue* count : instance->GetValueList().Snapshot())
            count->SetInt(static_cast<int>(random() % 2));
    }
}

// `sets` constraint sets of `rules` rules each.
void AddSets(CFMDoc& doc, CFMFeature* pConcept, int sets, int rules, std::mt19937& random)
{
    for (int s = 0; s < sets; ++s)
        AddConstraintSet(doc, "s" + std::to_string(s), pConcept, RulesFor(pConcept, rules, random));
}

long CheckEveryInstance(CFMDoc& doc)
{
    CountingSink sink;
    CConstraintChecker checker(sink);
    checker.SetDocument(&doc);
    for (CAIItem* item : doc.GetAIItems())
        if (item->IsInstanceItem()) {
            checker.SetInstanceId(item->GetId());
            checker.RunInstanceCheck();
        }
    return sink.lines;
}

long CheckEverySetsSyntax(CFMDoc& doc)
{
    CountingSink sink;
    CConstraintChecker checker(sink);
    checker.SetDocument(&doc);
    for (CConstraint* set : doc.GetConstraintSets()) {
        checker.SetConstraintSet(set);
        checker.RunSyntaxCheck();
    }
    return sink.lines;
}

// mode 0: `syntax` of every set; 1: `check` of every instance.
void RunCheck(benchmark::State& state, CFMDoc& doc, int64_t mode)
{
    long lines = 0;
    for (auto _ : state)
        lines = mode == 0 ? CheckEverySetsSyntax(doc) : CheckEveryInstance(doc);
    state.counters["report_lines"] = double(lines);
}

// 5,000 features, one set of 1,000 rules, `instances` instances.
void BM_CheckOverInstances(benchmark::State& state)
{
    std::mt19937 random(1);
    CFMDoc doc;
    doc.OnNewDocument();
    CFMFeature* pConcept = BuildConcept(doc, "Main", 5'000);
    AddInstances(doc, pConcept, static_cast<int>(state.range(0)), random);
    AddSets(doc, pConcept, 1, 1'000, random);
    RunCheck(state, doc, 1);
}
BENCHMARK(BM_CheckOverInstances)
    ->ArgName("instances")
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

// `features` features, one instance, `sets` sets of one rule each; mode as
// RunCheck's.
void BM_SetsOverFeatures(benchmark::State& state)
{
    std::mt19937 random(2);
    CFMDoc doc;
    doc.OnNewDocument();
    CFMFeature* pConcept = BuildConcept(doc, "Main", static_cast<int>(state.range(0)));
    AddInstances(doc, pConcept, 1, random);
    AddSets(doc, pConcept, static_cast<int>(state.range(1)), 1, random);
    RunCheck(state, doc, state.range(2));
}
BENCHMARK(BM_SetsOverFeatures)
    ->ArgNames({"features", "sets", "mode"})
    ->ArgsProduct({{5'000}, {12'500, 25'000, 50'000, 100'000}, {0}})
    ->Args({5'000, 100'000, 1})
    ->ArgsProduct({{5'000, 10'000, 20'000, 40'000}, {2'000}, {0}})
    ->Unit(benchmark::kMillisecond);

// A concept "Root" of `features` features F0, F1... right below it and one
// set whose rules name them by their dotted paths, Root.F0, Root.F1...
void BM_SyntaxOfDottedPaths(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    CFMDoc doc;
    doc.OnNewDocument();
    CFMFeature* root = AddConcept(doc, "Root");
    std::string rules;
    for (int i = 0; i < features; ++i) {
        AddFeature(doc, root, "F" + std::to_string(i));
        rules += "Root.F" + std::to_string(i) + '\n';
    }
    AddConstraintSet(doc, "Paths", root, rules);
    RunCheck(state, doc, 0);
}
BENCHMARK(BM_SyntaxOfDottedPaths)
    ->ArgName("features")
    ->Arg(5'000)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond);

// `instances` instances of a concept of 100 features and 20 rules.
void BM_CheckManyInstances(benchmark::State& state)
{
    std::mt19937 random(3);
    CFMDoc doc;
    doc.OnNewDocument();
    CFMFeature* pConcept = BuildConcept(doc, "Main", 100);
    AddInstances(doc, pConcept, static_cast<int>(state.range(0)), random);
    AddSets(doc, pConcept, 1, 20, random);
    RunCheck(state, doc, 1);
}
BENCHMARK(BM_CheckManyInstances)
    ->ArgName("instances")
    ->Arg(5'000)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond);

// Converting (loading, then writing) a document whose selectable item has
// `options` options, and as many features, each with a value that chooses an
// option of its own.
void BM_ConvertManyOptions(benchmark::State& state)
{
    const int options = static_cast<int>(state.range(0));
    const std::string path = TemporaryPath("options-" + std::to_string(options));
    {
        CFMDoc doc;
        doc.OnNewDocument();
        CFMFeature* pConcept = BuildConcept(doc, "Main", options - 1);
        CSelectableAIItem* item = AddSelectableItem(doc, "", {});
        CSelectableAIItemOptionList list;
        for (int i = 0; i < options; ++i) {
            list.push_back(std::make_unique<CSelectableAIItemOption>());
            list.back()->SetName("o" + std::to_string(i));
        }
        item->SetOptions(std::move(list));
        CFMElementVector elements{pConcept};
        pConcept->CollectDescendantsOfType(elements, kElementFeature);
        for (std::size_t i = 0; i < elements.size(); ++i)
            elements[i]->FindValue(item->GetId())->SetInt(static_cast<int>(item->GetOptions()[i]->GetHandle()));
        if (!doc.OnSaveDocument(path))
            state.SkipWithError(doc.GetFileError().c_str());
    }
    for (auto _ : state) {
        CFMDoc doc;
        if (!doc.OnOpenDocument(path))
            state.SkipWithError(doc.GetFileError().c_str());
        benchmark::DoNotOptimize(doc.SaveToBytes());
        state.PauseTiming();
        doc.DeleteContents();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ConvertManyOptions)
    ->ArgName("options")
    ->Arg(40'000)
    ->Arg(80'000)
    ->Arg(160'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
