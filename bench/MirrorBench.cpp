// The two families of models whose references expand far beyond their size,
// loaded from their files and checked as `tessel-cli check` checks them.
//
// Doubling: C0 … CK, each but the last with two references to the next, an
// instance of C0 and the rule C0.C1.C2, whose path lists a reference's
// children and so builds about 2^(K+1) proxies; K = 24 passes the limit and
// is refused. Chain: C0 … C(N-1), each but the last with a reference to the
// next, checked with the same rule and then listed all the way down: the
// mirrors hold (N-1)·(N-2)/2 proxies, so N = 20,000 is refused.
//
// Reported: time, proxies made, the most bytes held on the heap during a run
// and whether the check refused the listing.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "HeapCounter.h"
#include "core/constraints/Constraint.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ReportSink.h"
#include "core/document/FMDoc.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/testing/ReferenceMirrors.h"

namespace {

class LimitSink : public CReportSink {
public:
    explicit LimitSink(std::string limitLine) : m_limitLine(std::move(limitLine)) {}
    void AppendLine(const std::string& text) override { bRefused = bRefused || text == m_limitLine; }
    bool bRefused = false;

private:
    std::string m_limitLine;
};

// The family's file, with an instance of C0 and a set of C0 holding the rule.
std::vector<uint8_t> FamilyFile(CFMDoc& doc, CFMFeature* c0)
{
    AddInstance(doc, "Order", c0);
    AddConstraintSet(doc, "Paths", c0, "C0.C1.C2\n");
    return doc.SaveToBytes();
}

// As `tessel-cli check FILE`: load, then check every instance; true when the
// report says the references expand beyond the limit.
bool CheckFile(CFMDoc& doc, const std::vector<uint8_t>& bytes)
{
    doc.LoadFromBytes(bytes);
    LimitSink sink(doc.GetMirrorLimitMessage());
    CConstraintChecker checker(sink);
    checker.SetDocument(&doc);
    for (CAIItem* item : doc.GetAIItems().Snapshot())
        if (item->IsInstanceItem()) {
            checker.SetInstanceId(item->GetId());
            checker.RunInstanceCheck();
        }
    return sink.bRefused;
}

// Each run loads the file anew, checks it, and for the chain lists every
// mirror all the way down; freeing the document is timed too.
void RunFamily(benchmark::State& state, const std::vector<uint8_t>& bytes, bool bListAll)
{
    std::size_t loaded = 0;
    {
        CFMDoc plain;
        plain.LoadFromBytes(bytes);
        loaded = plain.GetElements().size();
    }
    std::size_t made = 0;
    std::size_t peak = 0;
    bool bRefused = false;
    for (auto _ : state) {
        const std::size_t held = HeapCounter::InUse();
        HeapCounter::ResetPeak();
        {
            CFMDoc doc;
            bRefused = CheckFile(doc, bytes);
            if (bListAll)
                ListAllTheWayDown(doc, doc.GetRoot());
            bRefused = bRefused || doc.GetRefusedListings() > 0;
            made = doc.GetElements().size() - loaded;
        }
        peak = HeapCounter::Peak() - held;
    }
    state.counters["proxies_made"] = double(made);
    state.counters["peak_mb"] = double(peak) / 1e6;
    state.counters["refused"] = bRefused ? 1 : 0;
}

void BM_CheckDoublingReferences(benchmark::State& state)
{
    CFMDoc doc;
    const std::vector<CFMFeature*> concepts = BuildDoublingReferences(doc, static_cast<int>(state.range(0)));
    RunFamily(state, FamilyFile(doc, concepts[0]), false);
}
BENCHMARK(BM_CheckDoublingReferences)->DenseRange(16, 24, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CheckAndListReferenceChain(benchmark::State& state)
{
    CFMDoc doc;
    const std::vector<CFMFeature*> concepts = BuildReferenceChain(doc, static_cast<int>(state.range(0)));
    RunFamily(state, FamilyFile(doc, concepts[0]), true);
}
BENCHMARK(BM_CheckAndListReferenceChain)
    ->Arg(250)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
