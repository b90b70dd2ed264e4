// Bringing the navigator in line with a document that holds many constraint
// sets, instances and concepts: one object is added, then the page hears the
// hint that synchronises its folders. The tree is not shown, so the figures
// are the synchronisation's own work, not painting.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/document/FMDocUpdateContext.h"
#include "core/testing/ModelBuilder.h"
#include "ui/navigator/NavigatorContensProppage.h"

namespace {

// N constraint sets and 100 instances spread over 10 concepts. The instances
// stay few because each one gives every element a value, which the model
// builds at a cost that grows with the instances already there.
void Fill(CFMDoc& doc, int count)
{
    std::vector<CFMFeature*> concepts;
    for (int i = 0; i < 10; ++i)
        concepts.push_back(AddConcept(doc, "C" + std::to_string(i), CFMCardinality()));
    for (int i = 0; i < count; ++i)
        AddConstraintSet(doc, "S" + std::to_string(i), concepts[std::size_t(i) % concepts.size()]);
    for (int i = 0; i < 100; ++i)
        AddInstance(doc, "", concepts[std::size_t(i) % concepts.size()]);
}

void BM_NavigatorSyncAfterOneNewSet(benchmark::State& state)
{
    CFMDoc doc;
    doc.OnNewDocument();
    Fill(doc, int(state.range(0)));
    CNavigatorContensProppage page;
    CFMDocUpdateContext everything(true);
    page.OnDocumentUpdate(&doc, nullptr, 0, &everything);
    CFMDocUpdateContext changed;
    changed.m_bDiagramsChanged = true;
    changed.m_bConceptsChanged = true;
    for (auto _ : state) {
        CConstraint* set = doc.AddConstraintSet(std::make_unique<CConstraint>());
        page.OnDocumentUpdate(&doc, nullptr, 0, &changed);
        state.PauseTiming();
        doc.DeleteConstraintSet(set);
        page.OnDocumentUpdate(&doc, nullptr, 0, &changed);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NavigatorSyncAfterOneNewSet)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_NavigatorFirstFill(benchmark::State& state)
{
    CFMDoc doc;
    doc.OnNewDocument();
    Fill(doc, int(state.range(0)));
    CFMDocUpdateContext everything(true);
    for (auto _ : state) {
        CNavigatorContensProppage page;
        page.OnDocumentUpdate(&doc, nullptr, 0, &everything);
        benchmark::DoNotOptimize(page.FindDocumentItem(&doc));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NavigatorFirstFill)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
