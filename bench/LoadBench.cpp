// Loading a document next to the least a load could cost: making the same
// objects and linking them the same way, with nothing read.
//
// The document is a concept of N features (BuildConcept's shape) with one AI
// item of each kind, so every element holds five values: about 6 N objects.
// BM_LoadDocumentFile opens the file as tessel-cli does. BM_AllocateAndLink
// makes, in the file's order, an object of each class the file holds for each
// one it holds, through the classes' own factories, and links each as the
// loaded model has it: the document's element list, every children list and
// parent, both value lists and every value's owner and item, the names,
// cardinalities and contents. Both report the time per object (`per_object`)
// and the heap they end up holding; the load also reports its peak heap over
// the model it built (`peak_over_model`, the file's bytes included).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchModels.h"
#include "HeapCounter.h"
#include "core/aiitems/AIItem.h"
#include "core/aiitems/AIItemValue.h"
#include "core/diagrams/FDDiagram.h"
#include "core/document/FMDoc.h"
#include "core/model/FMElement.h"

namespace {

// What the minimal program makes: every element with its values, in the
// file's order (an element's values, then its children, depth first).
struct ValuePlan {
    const CRuntimeClass* c;
    std::size_t item;
    CAIItemValueContent content;
};

struct ElementPlan {
    const CRuntimeClass* c;
    std::size_t parent;  // kTop for a concept
    std::string name;
    CFMCardinality cardinality;
    std::vector<ValuePlan> values;
};

constexpr std::size_t kTop = ~std::size_t(0);

struct ModelPlan {
    std::vector<const CRuntimeClass*> items;
    std::vector<ElementPlan> elements;
    std::size_t objects = 0;
};

void PlanSubtree(CFMElement* top, const std::vector<CAIItem*>& items, ModelPlan& plan)
{
    std::vector<std::pair<CFMElement*, std::size_t>> waiting{{top, kTop}};
    while (!waiting.empty()) {
        auto [element, parent] = waiting.back();
        waiting.pop_back();
        const std::size_t index = plan.elements.size();
        ElementPlan& entry = plan.elements.emplace_back(ElementPlan{
            element->GetRuntimeClass(), parent, element->GetNameField(), element->GetCardinalityField(), {}});
        for (CAIItemValue* value : element->GetOwnValues()) {
            std::size_t item = 0;
            while (items[item] != value->GetItem())
                ++item;
            entry.values.push_back({value->GetRuntimeClass(), item, value->GetContent()});
        }
        plan.objects += 1 + entry.values.size();
        const std::vector<CFMElement*> children = element->GetOwnChildren().Snapshot();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            waiting.emplace_back(*child, index);
    }
}

ModelPlan PlanOf(CFMDoc& doc)
{
    ModelPlan plan;
    std::vector<CAIItem*> items(doc.GetAIItems().begin(), doc.GetAIItems().end());
    for (CAIItem* item : items)
        plan.items.push_back(item->GetRuntimeClass());
    plan.objects = items.size();
    for (CFMElement* top : doc.GetRoot()->GetOwnChildren())
        PlanSubtree(top, items, plan);
    return plan;
}

// The objects the minimal program made, freed as the document frees its own.
struct MadeModel {
    CFMElement root;
    CFMDocElementList elements;
    std::vector<CAIItem*> items;

    ~MadeModel()
    {
        for (CFMElement* element : elements.Snapshot())
            delete element;
        root.ClearOwnChildren();
        for (CAIItem* item : items)
            delete item;
    }
};

void Make(const ModelPlan& plan, MadeModel& made)
{
    for (const CRuntimeClass* c : plan.items)
        made.items.push_back(static_cast<CAIItem*>(c->CreateObject()));
    std::vector<CFMElement*> elements;
    elements.reserve(plan.elements.size());
    for (const ElementPlan& entry : plan.elements) {
        auto* element = static_cast<CFMElement*>(entry.c->CreateObject());
        elements.push_back(element);
        made.elements.AddTail(element);
        for (const ValuePlan& v : entry.values) {
            auto* value = static_cast<CAIItemValue*>(v.c->CreateObject());
            value->SetContent(v.content);
            element->AddValue(value);
            value->SetOwner(element);
            made.items[v.item]->EditableValueChain().AddTail(value);
            value->SetItem(made.items[v.item]);
        }
        element->SetCardinality(entry.cardinality);
        CFMElement* parent = entry.parent == kTop ? &made.root : elements[entry.parent];
        parent->EditableOwnChildren().AddTail(element);
        element->SetName(entry.name);
        element->SetParentField(entry.parent == kTop ? nullptr : parent);
    }
}

void BuildDocument(CFMDoc& doc, int features)
{
    doc.OnNewDocument();
    doc.DeleteDiagram(doc.GetDiagrams().front());
    AddItemOfEveryKind(doc);
    BuildConcept(doc, "Big", features);
}

void ReportPerObject(benchmark::State& state, std::size_t objects, std::size_t model)
{
    state.counters["objects"] = double(objects);
    state.counters["model_mb"] = double(model) / 1e6;
    state.counters["per_object"] = benchmark::Counter(
        double(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadDocumentFile(benchmark::State& state)
{
    const int features = static_cast<int>(state.range(0));
    const std::string path = TemporaryPath("load-" + std::to_string(features));
    std::size_t objects = 0;
    std::size_t bytes = 0;
    {
        CFMDoc doc;
        BuildDocument(doc, features);
        objects = PlanOf(doc).objects;
        bytes = doc.SaveToBytes().size();
        if (!doc.OnSaveDocument(path))
            state.SkipWithError(doc.GetFileError().c_str());
    }
    std::size_t model = 0;
    double peakOverModel = 0;
    for (auto _ : state) {
        CFMDoc doc;
        const HeapCounter::Held held = HeapCounter::Measure([&] {
            if (!doc.OnOpenDocument(path))
                state.SkipWithError(doc.GetFileError().c_str());
        });
        model = held.bytes;
        peakOverModel = held.peakOverHeld;
        state.PauseTiming();
        doc.DeleteContents();
        state.ResumeTiming();
    }
    ReportPerObject(state, objects, model);
    state.counters["peak_over_model"] = peakOverModel;
    state.counters["file_mb"] = double(bytes) / 1e6;
    std::remove(path.c_str());
}

void BM_AllocateAndLink(benchmark::State& state)
{
    ModelPlan plan;
    {
        CFMDoc doc;
        BuildDocument(doc, static_cast<int>(state.range(0)));
        plan = PlanOf(doc);
    }
    std::size_t model = 0;
    for (auto _ : state) {
        auto made = std::make_unique<MadeModel>();
        const std::size_t before = HeapCounter::InUse();
        Make(plan, *made);
        model = HeapCounter::InUse() - before;
        state.PauseTiming();
        made.reset();
        state.ResumeTiming();
    }
    ReportPerObject(state, plan.objects, model);
}

// Each size runs both, one after the other; 150,000 features make about
// 0.9 million objects.
void LoadSizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("features")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    for (int features : {18'750, 37'500, 75'000, 150'000})
        b->Arg(features);
}

BENCHMARK(BM_LoadDocumentFile)->Apply(LoadSizes);
BENCHMARK(BM_AllocateAndLink)->Apply(LoadSizes);

}  // namespace
