// Saving and loading a large document through real files.
//
// The document holds a concept of N features, five AI items of different kinds
// (5 N values) and five diagrams. Loading reports its peak heap use over the
// memory of the model it builds (`peak_over_model`).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchModels.h"
#include "HeapCounter.h"
#include "core/diagrams/FDDiagram.h"
#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"

namespace {

// Five diagrams, each of a feature below the root with its children and
// grandchildren added.
void AddDiagrams(CFMDoc& doc, CFMFeature* root)
{
    int made = 0;
    for (CFMElement* top : root->GetChildren()) {
        if (top->GetElementType() != kElementFeature || made++ == 5)
            continue;
        CFDDiagram* diagram = doc.CreateDiagram(top);
        for (CFMElement* child : top->GetChildren()) {
            diagram->AddElementFor(child);
            for (CFMElement* grandchild : child->GetChildren())
                diagram->AddElementFor(grandchild);
        }
    }
}

void BuildDocument(CFMDoc& doc, int features)
{
    doc.OnNewDocument();
    AddItemOfEveryKind(doc);
    AddDiagrams(doc, BuildConcept(doc, "Big", features));
}

void BM_SaveDocument(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    const std::string path = TemporaryPath("file-" + std::to_string(features));
    CFMDoc doc;
    BuildDocument(doc, features);
    const std::size_t bytes = doc.SaveToBytes().size();
    for (auto _ : state)
        if (!doc.OnSaveDocument(path))
            state.SkipWithError(doc.GetFileError().c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["file_mb"] = double(bytes) / 1e6;
    std::remove(path.c_str());
}

// The same without the file: the writer alone.
void BM_SerializeDocument(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    CFMDoc doc;
    BuildDocument(doc, features);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = doc.SaveToBytes().size();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_LoadDocument(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    const std::string path = TemporaryPath("file-" + std::to_string(features));
    std::size_t bytes = 0;
    {
        CFMDoc doc;
        BuildDocument(doc, features);
        doc.OnSaveDocument(path);
        bytes = doc.SaveToBytes().size();
    }
    double peakOverModel = 0;
    for (auto _ : state) {
        CFMDoc doc;
        peakOverModel = HeapCounter::Measure([&] {
                            if (!doc.OnOpenDocument(path))
                                state.SkipWithError(doc.GetFileError().c_str());
                        }).peakOverHeld;
        state.PauseTiming();
        doc.DeleteContents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["peak_over_model"] = peakOverModel;
    std::remove(path.c_str());
}

BENCHMARK(BM_SaveDocument)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SerializeDocument)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadDocument)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
