// Building and deleting large models through the document's operations.
//
// Each workload runs at two sizes; twice the work should take about twice as
// long. The bytes-per-element counter is what the heap holds per feature of a
// built model with five AI items of different kinds.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <deque>
#include <memory>

#include "aiitems/AIItemKinds.h"
#include "aiitems/SelectableAIItem.h"
#include "instances/IsInSpecializationAIItem.h"
#include "model/FMDoc.h"
#include "model/FMFeature.h"
#include "model/FMFeatureReference.h"
#include "model/FMGroup.h"

namespace {

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void AddItemOfEveryKind(CFMDoc& doc)
{
    CAIItem* items[] = {new CTextualAIItem, new CNumericAIItem, new CBooleanAIItem, new CIntegerAIItem,
                        new CSelectableAIItem};
    auto* selectable = static_cast<CSelectableAIItem*>(items[4]);
    CSelectableAIItemOptionList options;
    for (const char* name : {"early", "middle", "late"}) {
        options.push_back(std::make_unique<CSelectableAIItemOption>());
        options.back()->SetName(name);
    }
    selectable->SetOptions(std::move(options));
    for (CAIItem* item : items) {
        item->SetId(doc.NextId());
        doc.AddAIItem(item);
    }
}

void Attach(CFMDoc& doc, CFMElement* parent, CFMElement* child)
{
    doc.AddElement(child);
    parent->AddChild(child, true);
}

// A concept with `features` features, breadth first: every feature gets seven
// features of its own and a group of three more, so 100,000 features stand
// five levels deep and 200,000 six.
CFMFeature* BuildConcept(CFMDoc& doc, const char* name, int features)
{
    auto* root = new CFMFeature(name);
    doc.AddConcept(root);
    std::deque<CFMElement*> parents{root};
    int made = 0;
    while (made < features) {
        CFMElement* parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < 7 && made < features; ++i, ++made) {
            auto* f = new CFMFeature("f" + std::to_string(made));
            Attach(doc, parent, f);
            parents.push_back(f);
        }
        if (made >= features)
            break;
        auto* group = new CFMGroup;
        group->SetCardinality(CFMCardinality(1, 1));
        Attach(doc, parent, group);
        for (int i = 0; i < 3 && made < features; ++i, ++made) {
            auto* f = new CFMFeature("f" + std::to_string(made));
            Attach(doc, group, f);
            parents.push_back(f);
        }
    }
    return root;
}

void BM_BuildAndDeleteConcept(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    double bytesPerElement = 0;
    for (auto _ : state) {
        CFMDoc doc;
        doc.OnNewDocument();
        AddItemOfEveryKind(doc);
        const std::size_t before = HeapInUse();
        CFMFeature* big = BuildConcept(doc, "Big", features);
        bytesPerElement = double(HeapInUse() - before) / features;
        doc.DeleteElement(big, false);
        benchmark::DoNotOptimize(doc.GetElements().size());
    }
    state.counters["bytes_per_element"] = bytesPerElement;
    state.SetItemsProcessed(state.iterations() * features);
}
BENCHMARK(BM_BuildAndDeleteConcept)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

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
        auto* instance = new CIsInSpecializationAIItem(doc.NextId());
        doc.AddAIItem(instance);
        CFMFeature* target = BuildConcept(doc, "Target", features);
        auto* user = new CFMFeature("User");
        doc.AddConcept(user);
        for (int i = 0; i < references; ++i) {
            auto* reference = new CFMFeatureReference;
            reference->SetDocument(&doc);
            reference->SetTarget(target);
            Attach(doc, user, reference);
            benchmark::DoNotOptimize(reference->GetChildren().size());
        }
        doc.DeleteElement(target, false);
        benchmark::DoNotOptimize(doc.GetElements().size());
    }
    state.SetItemsProcessed(state.iterations() * features * references);
}
BENCHMARK(BM_ReferencesToOneConcept)->Arg(1'000)->Arg(2'000)->Unit(benchmark::kMillisecond);

}  // namespace
