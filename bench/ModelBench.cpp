// Building and deleting large models through the document's operations.
//
// Each workload runs at two sizes; twice the work should take about twice as
// long. The bytes-per-element counter is what the heap holds per feature of a
// built model with five AI items of different kinds.

#include <benchmark/benchmark.h>

#include "BenchModels.h"
#include "HeapCounter.h"
#include "core/testing/ModelBuilder.h"

namespace {

void BM_BuildAndDeleteConcept(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    double bytesPerElement = 0;
    for (auto _ : state) {
        CFMDoc doc;
        doc.OnNewDocument();
        AddItemOfEveryKind(doc);
        const std::size_t before = HeapCounter::InUse();
        CFMFeature* big = BuildConcept(doc, "Big", features);
        bytesPerElement = double(HeapCounter::InUse() - before) / features;
        doc.DeleteElement(big, false);
        benchmark::DoNotOptimize(doc.GetElements().size());
    }
    state.counters["bytes_per_element"] = bytesPerElement;
    state.SetItemsProcessed(state.iterations() * features);
}
BENCHMARK(BM_BuildAndDeleteConcept)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A thousand references to one concept, each listed once, which builds its
// mirror of the concept's whole subtree; then the concept is deleted, which
// takes every reference and proxy with it.
void BM_ReferencesToOneConcept(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    const int references = 1000;
    for (auto _ : state) {
        CFMDoc doc;
        doc.OnNewDocument();
        AddAIItem<CIsInSpecializationAIItem>(doc);
        CFMFeature* target = BuildConcept(doc, "Target", features);
        CFMFeature* user = AddConcept(doc, "User", CFMCardinality());
        for (int i = 0; i < references; ++i) {
            // Pointed at the concept without the mirror, so that the listing
            // below is what builds it.
            auto unlisted = std::make_unique<CFMFeatureReference>();
            unlisted->SetTarget(target);
            CFMFeatureReference* reference = doc.InsertElement(user, std::move(unlisted));
            benchmark::DoNotOptimize(reference->GetChildren().size());
        }
        doc.DeleteElement(target, false);
        benchmark::DoNotOptimize(doc.GetElements().size());
    }
    state.SetItemsProcessed(state.iterations() * features * references);
}
BENCHMARK(BM_ReferencesToOneConcept)
    ->Arg(1'000)
    ->Arg(2'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One more instance in a document of 100,000 features that holds N already:
// each element gets its count without its other values being searched, so the
// time should not grow with N.
void BM_AddInstanceBesideOthers(benchmark::State& state)
{
    const int others = static_cast<int>(state.range(0));
    CFMDoc doc;
    doc.OnNewDocument();
    BuildConcept(doc, "Big", 100'000);
    for (int i = 0; i < others; ++i)
        AddAIItem<CIsInSpecializationAIItem>(doc);
    for (auto _ : state) {
        auto* instance = AddAIItem<CIsInSpecializationAIItem>(doc);
        state.PauseTiming();
        doc.RemoveAIItem(instance);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddInstanceBesideOthers)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
