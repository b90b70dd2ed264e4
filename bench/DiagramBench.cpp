// Laying out a large diagram, without painting: every element recomputes its
// boxes on a canvas that measures texts by their length and draws nothing.
// Against the painted figure of the Qt benchmark this shows what layout and
// the group shape lookups cost by themselves. Arranging the whole model as a
// tidy tree, and adding it with "Add Descendants", on the same canvas.

#include <benchmark/benchmark.h>

#include <limits>
#include <string>

#include "BenchModels.h"
#include "core/diagrams/FDCanvas.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElementGroup.h"
#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"

namespace {

class CNullCanvas : public CFDCanvas {
public:
    FDSize MeasureText(const std::string& text) override { return {7 * int32_t(text.size()), 14}; }
    void DrawRectangle(const FDRect&) override { ++calls; }
    void DrawCenteredText(const std::string&, const FDRect&) override { ++calls; }
    void DrawLine(FDPoint, FDPoint) override { ++calls; }
    void DrawPolygon(std::span<const FDPoint>) override { ++calls; }
    void DrawEllipse(const FDRect&) override { ++calls; }
    void DrawPie(const FDRect&, FDPoint, FDPoint) override { ++calls; }
    void SelectBrush(const FDBrush&) override {}
    void SelectFont(const FDFont&) override {}
    void SaveState() override {}
    void RestoreState() override {}

    long calls = 0;
};

struct BigDiagram {
    explicit BigDiagram(int elements)
    {
        doc.OnNewDocument();
        AddItemOfEveryKind(doc);
        diagram = BuildDiagram(doc, BuildConcept(doc, "Big", elements), elements);
        PlaceAsTree(*diagram, 60, 80);
    }
    CFMDoc doc;
    CFDDiagram* diagram = nullptr;
};

void BM_LayOutDiagram(benchmark::State& state)
{
    BigDiagram big(static_cast<int>(state.range(0)));
    CNullCanvas canvas;
    for (auto _ : state) {
        big.diagram->Draw(canvas);
        benchmark::DoNotOptimize(canvas.calls);
    }
    state.SetItemsProcessed(state.iterations() * big.diagram->GetElementList().size());
}
BENCHMARK(BM_LayOutDiagram)->Arg(5'000)->Unit(benchmark::kMicrosecond);

// The lookups one drawing makes: each group once for its mark and once for
// every child's edge.
void BM_GroupShapeLookups(benchmark::State& state)
{
    BigDiagram big(static_cast<int>(state.range(0)));
    long lookups = 0;
    for (auto _ : state) {
        for (CFDElement* e : big.diagram->GetElementList()) {
            if (!e->BringsChildren())
                continue;
            const auto* group = static_cast<const CFDElementGroup*>(e);
            for (std::size_t i = 0; i <= group->GetChildElements().size(); ++i)
                benchmark::DoNotOptimize(group->GetGroupShape());
            lookups += 1 + long(group->GetChildElements().size());
        }
    }
    state.counters["lookups_per_draw"] = double(lookups) / double(state.iterations());
}
BENCHMARK(BM_GroupShapeLookups)->Arg(5'000)->Unit(benchmark::kMicrosecond);

// The size of the Linux kernel's feature model: every feature of the concept
// in the diagram, with the textual values and the group shapes of
// BuildDiagram.
constexpr int kLinuxFeatures = 6'467;

struct WholeModelDiagram {
    explicit WholeModelDiagram(int features)
    {
        doc.OnNewDocument();
        AddItemOfEveryKind(doc);
        pConcept = BuildConcept(doc, "Linux", features);
        diagram = BuildDiagram(doc, pConcept, std::numeric_limits<int>::max());
    }
    CFMDoc doc;
    CFMFeature* pConcept = nullptr;
    CFDDiagram* diagram = nullptr;
};

// Each run lays the tree out the other way, so that every box moves.
void BM_ArrangeWholeModel(benchmark::State& state)
{
    WholeModelDiagram whole(static_cast<int>(state.range(0)));
    CNullCanvas canvas;
    const FDLayoutDirection directions[] = {FDLayoutDirection::TopDown, FDLayoutDirection::LeftToRight};
    std::size_t run = 0;
    for (auto _ : state)
        whole.diagram->Arrange(*whole.diagram->GetRootElement(), directions[run++ % 2], canvas);
    state.counters["elements"] = double(whole.diagram->GetElementList().size());
}
BENCHMARK(BM_ArrangeWholeModel)->Arg(kLinuxFeatures)->Unit(benchmark::kMillisecond);

// "Add Descendants" on the root of a new diagram: every element comes in and
// is laid out.
void BM_AddDescendantsOfTheRoot(benchmark::State& state)
{
    WholeModelDiagram whole(static_cast<int>(state.range(0)));
    CNullCanvas canvas;
    for (auto _ : state) {
        state.PauseTiming();
        CFDDiagram* fresh = whole.doc.CreateDiagram(whole.pConcept);
        state.ResumeTiming();
        fresh->AddDescendantsOf(*fresh->GetRootElement(), canvas);
        state.PauseTiming();
        whole.doc.DeleteDiagram(fresh);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddDescendantsOfTheRoot)->Arg(kLinuxFeatures)->Unit(benchmark::kMillisecond);

}  // namespace
