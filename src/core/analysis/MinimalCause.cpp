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

bool CMinimalCause::IsImpossible(const std::vector<int>& facts, const std::vector<int>& literals)
{
    std::vector<int> assumptions = literals;
    for (int f : facts)
        assumptions.push_back(SelectorOf(f));
    return m_solver.Solve(assumptions) == CSatSolver::kUnsatisfiable;
}

std::vector<int> CMinimalCause::FailedAmong(const std::vector<int>& facts) const
{
    std::vector<int> failed;
    for (int f : facts)
        if (m_solver.Failed(SelectorOf(f)))
            failed.push_back(f);
    return failed;
}

// Deletion: a fact whose removal leaves the rest impossible goes, and so do
// the others that the solver's reason then does without; a fact whose
// removal makes it possible stays. A fact found needed stays needed in every
// smaller set, so each is tried once.
std::vector<int> CMinimalCause::Explain(const std::vector<int>& literals)
{
    std::vector<int> all(m_encoding.Facts().size());
    for (std::size_t f = 0; f < all.size(); ++f)
        all[f] = static_cast<int>(f);
    if (!IsImpossible(all, literals))
        return {};
    std::vector<int> cause = FailedAmong(all);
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
