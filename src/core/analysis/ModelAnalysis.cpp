#include "core/analysis/ModelAnalysis.h"

#include "core/analysis/ModelEncoding.h"
#include "core/constraints/Constraint.h"

namespace {

int Hard(int)
{
    return 0;
}

}  // namespace

CModelAnalysis::CModelAnalysis(const CModelEncoding& encoding) : m_encoding(encoding)
{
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
    const CSatSolver::Result result = m_solver.Solve(assumptions);
    if (result == CSatSolver::kSatisfiable)
        TakeWitness();
    return result;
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

// Each occurrence that kept one value in every model so far is tried with
// the other; the search is steered towards the other value of every such
// candidate, so that one model refutes many.
void CModelAnalysis::FindBackbone()
{
    const COccurrences& occurrences = m_encoding.Occurrences();
    for (int i = 0; i < occurrences.Size(); ++i) {
        if (occurrences.IsGroup(i) || (Seen(i, kSeenTrue) && Seen(i, kSeenFalse)))
            continue;
        const int kept = Seen(i, kSeenTrue) ? m_encoding.LiteralOf(i) : -m_encoding.LiteralOf(i);
        if (!m_solver.IsFixedTrue(kept)) {
            for (int j = i + 1; j < occurrences.Size(); ++j)
                if (!occurrences.IsGroup(j) && !(Seen(j, kSeenTrue) && Seen(j, kSeenFalse)))
                    m_solver.PreferTrue(Seen(j, kSeenTrue) ? -m_encoding.LiteralOf(j) : m_encoding.LiteralOf(j));
            if (Solve({-kept}) == CSatSolver::kSatisfiable)
                continue;
            m_solver.AddClause({kept});
        }
        if (!occurrences.IsListed(i))
            continue;
        if (kept < 0)
            m_dead.push_back(i);
        else if (i > 0)
            m_core.push_back(i);
    }
}

bool CModelAnalysis::IsFalseOptionalCandidate(int i) const
{
    const COccurrences::Occurrence& o = m_encoding.Occurrences()[i];
    return i > 0 && m_encoding.Occurrences().IsListed(i) && o.min == 0 && Seen(i, kSeenTrue) && Seen(i, kSeenFalse) &&
           Seen(o.owner, kSeenTrue);
}

// Optional, neither core nor dead, below an owner that can be included, and
// yet included whenever the owner is.
void CModelAnalysis::FindFalseOptional()
{
    const COccurrences& occurrences = m_encoding.Occurrences();
    for (int i = 1; i < occurrences.Size(); ++i) {
        if (!IsFalseOptionalCandidate(i) || m_leftOutWithOwner[static_cast<std::size_t>(i)])
            continue;
        const int owner = m_encoding.LiteralOf(occurrences[i].owner);
        if (Solve({owner, -m_encoding.LiteralOf(i)}) == CSatSolver::kUnsatisfiable)
            m_falseOptional.push_back(i);
    }
}

// Rule r is redundant when the tree and every other rule hold and r does not
// is impossible; each rule has a selector, all but r's assumed.
std::vector<int> CModelAnalysis::FindRedundantRules() const
{
    std::vector<int> redundant;
    if (m_void)
        return redundant;
    const std::vector<CModelFact>& facts = m_encoding.Facts();
    const int base = m_encoding.GetVariableCount() + 1;
    auto isRule = [&](int f) { return facts[static_cast<std::size_t>(f)].kind == CModelFact::kRule; };
    CSatSolver solver;
    m_encoding.AddTo(solver, [&](int f) { return isRule(f) ? base + f : 0; });
    std::vector<int> rules;
    for (int f = 0; f < static_cast<int>(facts.size()); ++f)
        if (isRule(f))
            rules.push_back(f);
    for (int r : rules) {
        std::vector<int> assumptions{-facts[static_cast<std::size_t>(r)].literal};
        for (int other : rules)
            if (other != r)
                assumptions.push_back(base + other);
        if (solver.Solve(assumptions) == CSatSolver::kUnsatisfiable)
            redundant.push_back(r);
    }
    return redundant;
}
