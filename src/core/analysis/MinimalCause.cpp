#include "core/analysis/MinimalCause.h"

#include "core/analysis/ModelEncoding.h"

#include <utility>

CMinimalCause::CMinimalCause(const CModelEncoding& encoding, std::stop_token stop)
    : m_encoding(encoding)
    , m_firstSelector(encoding.GetVariableCount() + 1)
    , m_solver(std::move(stop))
{
    encoding.AddTo(m_solver, [this](int fact) { return SelectorOf(fact); });
}

std::vector<int> CMinimalCause::ExplainDead(int occurrence)
{
    return Explain({m_encoding.LiteralOf(occurrence)});
}

std::vector<int> CMinimalCause::ExplainFalseOptional(int occurrence)
{
    const int owner = m_encoding.Occurrences()[occurrence].owner;
    return Explain({m_encoding.LiteralOf(owner), -m_encoding.LiteralOf(occurrence)});
}

std::vector<int> CMinimalCause::EveryFactSelector() const
{
    std::vector<int> all(m_encoding.Facts().size());
    for (std::size_t f = 0; f < all.size(); ++f)
        all[f] = SelectorOf(static_cast<int>(f));
    return all;
}

bool CMinimalCause::IsImpossible(const std::vector<int>& parts, const std::vector<int>& literals)
{
    std::vector<int> assumptions = literals;
    assumptions.insert(assumptions.end(), parts.begin(), parts.end());
    return m_solver.Solve(assumptions) == CSatSolver::kUnsatisfiable;
}

std::vector<int> CMinimalCause::FailedAmong(const std::vector<int>& parts) const
{
    std::vector<int> failed;
    for (int p : parts)
        if (m_solver.Failed(p))
            failed.push_back(p);
    return failed;
}

// Deletion: a part whose removal leaves the rest impossible goes, and so do
// the others that the solver's reason then does without; a part whose
// removal makes it possible stays. A part found needed stays needed in every
// smaller set, so each is tried once.
std::vector<int> CMinimalCause::Shrink(const std::vector<int>& parts, const std::vector<int>& literals)
{
    if (!IsImpossible(parts, literals))
        return {};
    std::vector<int> cause = FailedAmong(parts);
    std::size_t i = 0;
    while (i < cause.size()) {
        std::vector<int> trial = cause;
        trial.erase(trial.begin() + static_cast<std::ptrdiff_t>(i));
        if (IsImpossible(trial, literals))
            cause = FailedAmong(trial);
        else
            ++i;
    }
    return cause;
}

std::vector<int> CMinimalCause::Explain(const std::vector<int>& literals)
{
    return ExplainUnder({}, literals).facts;
}

// Selectors come after every variable of the encoding, decisions are
// literals of occurrences: the two never meet.
CMinimalCause::Cause CMinimalCause::ExplainUnder(const std::vector<int>& decisions, const std::vector<int>& literals)
{
    std::vector<int> parts = EveryFactSelector();
    parts.insert(parts.end(), decisions.begin(), decisions.end());
    Cause cause;
    for (int p : Shrink(parts, literals)) {
        if (p >= m_firstSelector)
            cause.facts.push_back(p - m_firstSelector);
        else
            cause.decisions.push_back(p);
    }
    return cause;
}
