// Deleting a concept of 100,000 features, with five AI items and ten
// instances, as one step of the history, and undoing that step. The undo
// replays what the deletion recorded, so it should cost no more than twice
// the deletion; step_bytes is what the step keeps while it is in the history
// (the deleted objects themselves not counted).

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchModels.h"
#include "core/history/EditStep.h"
#include "core/testing/ModelBuilder.h"

namespace {

struct DeletedConcept {
    CFMDoc doc;
    CFMFeature* big = nullptr;

    explicit DeletedConcept(int features)
    {
        doc.OnNewDocument();
        AddItemOfEveryKind(doc);
        big = BuildConcept(doc, "Big", features);
        for (int i = 0; i < 10; ++i) {
            CIsInSpecializationAIItem* instance = AddInstance(doc, "I" + std::to_string(i), big);
            instance->SetCount(big, 1);
        }
        doc.GetHistory().Clear();
    }
};

void BM_DeleteConceptAsAStep(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    double stepBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<DeletedConcept>(features);
        state.ResumeTiming();
        model->doc.DeleteElement(model->big, false);
        state.PauseTiming();
        stepBytes = double(model->doc.GetHistory().NextUndo()->Bytes());
        model.reset();
        state.ResumeTiming();
    }
    state.counters["step_bytes"] = stepBytes;
    state.counters["step_bytes_per_feature"] = stepBytes / features;
    state.SetItemsProcessed(state.iterations() * features);
}
BENCHMARK(BM_DeleteConceptAsAStep)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_UndoDeleteConcept(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<DeletedConcept>(features);
        model->doc.DeleteElement(model->big, false);
        state.ResumeTiming();
        model->doc.Undo();
        state.PauseTiming();
        benchmark::DoNotOptimize(model->doc.GetElements().size());
        model.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * features);
}
BENCHMARK(BM_UndoDeleteConcept)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
