/*
 * Classifies the occurrences of a concept by collecting models and asking the solver only what
 * these leave open. The constructor does that work in a fixed order: load the clauses, test for
 * void, find the backbone, then the false-optional occurrences. TakeWitness is handed to the
 * search as its callback and records each model in m_seen and m_leftOutWithOwner, which both later
 * passes read. Redundant rules are left to a separate search, run on request.
 */
#include "core/analysis/ModelAnalysis.h"

#include <algorithm>
#include <utility>

#include "core/analysis/ModelEncoding.h"
#include "core/analysis/RedundantRuleSearch.h"

namespace {

// Selector 0 makes AddTo add a clause without a condition, so all facts hold in each call of this
// solver.
int Hard(int)
{
    return 0;
}

}  // namespace

CModelAnalysis::CModelAnalysis(const CModelEncoding& encoding, std::stop_token stop)
    : m_encoding(encoding)
    , m_stop(std::move(stop))
    , m_solver(m_stop)
    , m_propagator(encoding)
    , m_search(m_solver, m_propagator, [this] { TakeWitness(); })
{
    // TakeWitness indexes both vectors, so they get their size before the first Solve.
    const auto size = static_cast<std::size_t>(encoding.Occurrences().Size());
    m_seen.assign(size, 0);
    m_leftOutWithOwner.assign(size, false);
    encoding.AddTo(m_solver, Hard);
    m_void = Solve({}) == CSatSolver::kUnsatisfiable;
    if (m_void)
        return;
    FindBackbone();
    FindFalseOptional();
}

CSatSolver::Result CModelAnalysis::Solve(const std::vector<int>& assumptions)
{
    return m_search.Solve(assumptions);
}

// What the model just found shows possible.
void CModelAnalysis::TakeWitness()
{
    const COccurrences& occurrences = m_encoding.Occurrences();
    for (int i = 0; i < occurrences.Size(); ++i) {
        const bool included = m_solver.IsTrue(m_encoding.LiteralOf(i));
        m_seen[static_cast<std::size_t>(i)] |= included ? kSeenTrue : kSeenFalse;
        if (i > 0 && !included && m_solver.IsTrue(m_encoding.LiteralOf(occurrences[i].owner)))
            m_leftOutWithOwner[static_cast<std::size_t>(i)] = true;
    }
}

bool CModelAnalysis::Seen(int occurrence, unsigned char what) const
{
    return (m_seen[static_cast<std::size_t>(occurrence)] & what) != 0;
}

// Meaningful while only one value was seen: a occurrence seen only as false gives its negated
// literal, and assuming the opposite asks whether it can be included.
int CModelAnalysis::KeptLiteral(int i) const
{
    return Seen(i, kSeenTrue) ? m_encoding.LiteralOf(i) : -m_encoding.LiteralOf(i);
}

// Each occurrence that kept one value in every model so far is asked about
// with the other; the search is steered towards the other value of every
// candidate, so that one model refutes many.
void CModelAnalysis::FindBackbone()
{
    const COccurrences& occurrences = m_encoding.Occurrences();
    std::vector<int> candidates;
    for (int i = 0; i < occurrences.Size(); ++i)
        if (!occurrences.IsGroup(i)) {
            candidates.push_back(i);
            m_solver.PreferTrue(-KeptLiteral(i));
        }
    std::vector<bool> backbone(static_cast<std::size_t>(occurrences.Size()), false);
    m_search.Settle(
        occurrences.Size(), candidates, [&](int i) { return std::vector<int>{-KeptLiteral(i)}; },
        [&](int i) { return Seen(i, kSeenTrue) && Seen(i, kSeenFalse); },
        [&](int i) {
            // The proven value becomes a clause and is passed to the propagator, so that later
            // questions can build on it.
            backbone[static_cast<std::size_t>(i)] = true;
            m_solver.AddClause({KeptLiteral(i)});
            m_propagator.Assume(KeptLiteral(i));
        });
    // Walking the candidates instead of noting results as they are proven keeps both lists in
    // preorder.
    for (int i : candidates) {
        if (!backbone[static_cast<std::size_t>(i)] || !occurrences.IsListed(i))
            continue;
        if (!Seen(i, kSeenTrue))
            m_dead.push_back(i);
        else if (i > 0)
            m_core.push_back(i);
    }
}

bool CModelAnalysis::IsFalseOptionalCandidate(int i) const
{
    const COccurrences::Occurrence& o = m_encoding.Occurrences()[i];
    // Having been seen with both values rules out core and dead, so this test needs the flags that
    // FindBackbone leaves.
    return i > 0 && m_encoding.Occurrences().IsListed(i) && o.min == 0 && Seen(i, kSeenTrue) && Seen(i, kSeenFalse) &&
           Seen(o.owner, kSeenTrue);
}

// Optional, neither core nor dead, below an owner that can be included, and
// yet included whenever the owner is.
void CModelAnalysis::FindFalseOptional()
{
    const COccurrences& occurrences = m_encoding.Occurrences();
    std::vector<int> candidates;
    for (int i = 1; i < occurrences.Size(); ++i)
        if (IsFalseOptionalCandidate(i))
            candidates.push_back(i);
    m_search.Settle(
        occurrences.Size(), candidates,
        [&](int i) {
            return std::vector<int>{m_encoding.LiteralOf(occurrences[i].owner), -m_encoding.LiteralOf(i)};
        },
        [&](int i) { return m_leftOutWithOwner[static_cast<std::size_t>(i)]; },
        [&](int i) { m_falseOptional.push_back(i); });
    std::sort(m_falseOptional.begin(), m_falseOptional.end());
}

std::vector<int> CModelAnalysis::FindRedundantRules() const
{
    // In a void concept any rule follows from the others, so none is reported.
    return m_void ? std::vector<int>() : ::FindRedundantRules(m_encoding, m_stop);
}
