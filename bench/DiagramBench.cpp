// Laying out a large diagram, without painting: every element recomputes its
// boxes on a canvas that measures texts by their length and draws nothing.
// Against the painted figure of the Qt benchmark this shows what layout and
// the group shape lookups cost by themselves.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchModels.h"
#include "core/diagrams/FDCanvas.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElementGroup.h"
#include "core/document/FMDoc.h"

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

}  // namespace
