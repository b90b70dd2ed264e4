// The model tree's analysis marks after an edit, on the Linux model (6,467
// features) and Automotive02 (18,616), imported from UVL: each iteration
// takes the last rule line out of the set or puts it back, as the editor
// writes it, and lasts until the new marks are there. That includes the
// runner's wait of 300 ms after an edit. Counters: the time the window's own
// thread is held, encoding every concept (the rest runs on the worker), and
// the marks shown.

#include <benchmark/benchmark.h>

#include <QSignalSpy>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/analysis/ModelEncoding.h"
#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelData.h"
#include "core/testing/ScratchFolder.h"
#include "ui/modeltree/AnalysisMarks.h"

namespace {

constexpr int kRunTimeoutMs = 60000;

double EncodingMilliseconds(CFMDoc& doc)
{
    const auto start = std::chrono::steady_clock::now();
    for (CFMElement* pConcept : doc.GetConcepts().Snapshot())
        benchmark::DoNotOptimize(CModelEncoding(doc, pConcept).Clauses().size());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void MarksAfterRuleEdit(benchmark::State& state, const std::string& model)
{
    if (!HasModelData()) {
        state.SkipWithError("no model data");
        return;
    }
    CFMDoc doc;
    ScratchFolder scratch;
    CInterchangeReport report;
    ImportUvl(UnpackedModel(model, scratch.Folder()).string(), doc, report);
    CConstraint* set = doc.GetConstraintSets().front();
    const std::string full = set->GetText();
    const std::string shorter = full.substr(0, full.find_last_of('\n', full.size() - 2));

    CAnalysisMarks marks(doc);
    QSignalSpy shown(&marks, &CAnalysisMarks::MarksChanged);
    if (!shown.wait(kRunTimeoutMs)) {
        state.SkipWithError("the first run did not end");
        return;
    }
    CFMDocUpdateContext edited;
    edited.m_bConstraintTextChanged = true;
    bool cut = false;
    for (auto _ : state) {
        cut = !cut;
        doc.SetConstraintText(*set, cut ? shorter : full, nullptr);
        marks.OnDocumentUpdate(edited);  // as the program's host passes it on
        if (!shown.wait(kRunTimeoutMs)) {
            state.SkipWithError("a run did not end");
            return;
        }
    }
    int marked = 0;
    for (CFMElement* e : doc.GetElements())
        marked += marks.MarkOf(e) != CAnalysisMarks::kUnmarked;
    state.counters["ui_thread_encoding_ms"] = EncodingMilliseconds(doc);
    state.counters["marked"] = marked;
}

void BM_MarksAfterRuleEditLinux(benchmark::State& state)
{
    MarksAfterRuleEdit(state, "linux-2.6.33.3.uvl");
}
BENCHMARK(BM_MarksAfterRuleEditLinux)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_MarksAfterRuleEditAutomotive02(benchmark::State& state)
{
    MarksAfterRuleEdit(state, "automotive2_4.uvl");
}
BENCHMARK(BM_MarksAfterRuleEditAutomotive02)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
