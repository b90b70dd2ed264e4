// Checking an instance against large constraint sets.
//
// A concept of N features holding references to a second concept of N / 10
// features; an instance of the first with binding times; one set of R rules
// for the first concept and one of R / 10 for the second, which is checked
// once per reference. Rules join five paths, bare names and dotted paths
// mixed, with every operator.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "BenchModels.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/testing/ModelBuilder.h"

namespace {

constexpr int kReferences = 5;

struct CheckedDocument {
    CFMDoc doc;
    int32_t instanceId = 0;
    CFMFeature* main = nullptr;

    CheckedDocument(int features, int rules, int references = kReferences)
    {
        std::mt19937 random(1);
        doc.OnNewDocument();
        AddItemOfEveryKind(doc);
        main = BuildConcept(doc, "Main", features);
        CFMFeature* sub = BuildConcept(doc, "Sub", features / 10);
        for (int i = 0; i < references; ++i)
            AddReference(doc, main, sub);

        CIsInSpecializationAIItem* instance = AddInstance(doc, "", main);
        for (CAIItem* item : doc.GetAIItems())
            if (item->GetType() == kAIItemSelectable) {
                auto* times = static_cast<CSelectableAIItem*>(item);
                instance->SetBindingItemId(times->GetId());
                instance->GetOrCreateBindingValue()->SetInt(static_cast<int>(times->GetOptions()[1]->GetHandle()));
                int i = 0;
                for (CAIItemValue* value : times->GetValueList().Snapshot())
                    value->SetInt(static_cast<int>(times->GetOptions()[i++ % 3]->GetHandle()));
            }
        for (CAIItemValue* count : instance->GetValueList().Snapshot())
            count->SetInt(static_cast<int>(random() % 2));
        instanceId = instance->GetId();

        AddConstraintSet(doc, "Main rules", main, RulesFor(main, rules, random));
        AddConstraintSet(doc, "Sub rules", sub, RulesFor(sub, rules / 10, random));
    }
};

void BM_CheckInstance(benchmark::State& state)
{
    CheckedDocument checked(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    long lines = 0;
    for (auto _ : state) {
        CountingSink sink;
        CConstraintChecker checker(sink);
        checker.SetDocument(&checked.doc);
        checker.SetInstanceId(checked.instanceId);
        checker.RunInstanceCheck();
        lines = sink.lines;
    }
    state.counters["report_lines"] = double(lines);
}
BENCHMARK(BM_CheckInstance)
    ->Args({10'000, 10'000})
    ->Args({10'000, 20'000})
    ->Args({20'000, 10'000})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One rule of `literals` paths, as long as the longest rules of real models
// (21,000 literals): checked for syntax (mode 0) or against the instance, with
// its random counts and binding times (1) or with every feature included and
// bound later than the instance, joined by "&" (2), which keeps every one of
// them in the list of later-bound features.
void BM_CheckLongRule(benchmark::State& state)
{
    const int literals = static_cast<int>(state.range(0));
    const int64_t mode = state.range(1);
    // Without references every name is a feature's own.
    CheckedDocument checked(literals, 0, 0);
    std::mt19937 random(2);
    std::string text;
    if (mode == 2) {
        auto* instance = static_cast<CIsInSpecializationAIItem*>(checked.doc.FindAIItemById(checked.instanceId));
        auto* times = static_cast<CSelectableAIItem*>(checked.doc.FindAIItemById(instance->GetBindingItemId()));
        // The instance's own binding value may have been given any option above.
        instance->GetBindingValue()->SetInt(static_cast<int>(times->GetOptions()[1]->GetHandle()));
        const int late = static_cast<int>(times->GetOptions()[2]->GetHandle());
        for (int i = 0; i < literals; ++i)
            text += (i ? " & f" : "f") + std::to_string(i);
        CFMElementVector features;
        checked.main->CollectDescendants(features);
        for (CFMElement* feature : features) {
            feature->FindValue(checked.instanceId)->SetInt(1);
            feature->FindValue(times->GetId())->SetInt(late);
        }
    } else {
        text = RulesFor(checked.main, 1, random, literals);
    }
    CConstraint* rule = AddConstraintSet(checked.doc, "Long rule", checked.main, text);
    int errors = 0;
    long lines = 0;
    for (auto _ : state) {
        CountingSink sink;
        CConstraintChecker checker(sink);
        checker.SetDocument(&checked.doc);
        if (mode == 0) {
            checker.SetConstraintSet(rule);
            checker.RunSyntaxCheck();
        } else {
            checker.SetInstanceId(checked.instanceId);
            checker.CheckInstanceAgainstSet(rule, nullptr);
        }
        errors = checker.GetErrorCount();
        lines = sink.lines;
    }
    state.counters["errors"] = errors;
    state.counters["report_lines"] = double(lines);
}
BENCHMARK(BM_CheckLongRule)
    ->ArgNames({"literals", "mode"})
    ->Args({21'000, 0})
    ->Args({21'000, 1})
    ->Args({1'000, 2})
    ->Args({2'000, 2})
    ->Args({21'000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
