#include "core/analysis/RedundantRuleSearch.h"

#include <algorithm>
#include <utility>

#include "core/analysis/AtMostOne.h"
#include "core/analysis/ModelEncoding.h"
#include "core/analysis/SatSolver.h"
#include "core/analysis/UnitPropagator.h"

namespace {

class RedundantRuleSearch {
public:
    RedundantRuleSearch(const CModelEncoding& encoding, std::stop_token stop)
        : m_encoding(encoding)
        , m_stop(std::move(stop))
        , m_propagator(encoding, [this](int fact) { return !IsRule(fact); })
    {
        for (int f = 0; f < static_cast<int>(encoding.Facts().size()); ++f)
            if (IsRule(f))
                m_rules.push_back(f);
    }

    std::vector<int> Find()
    {
        if (!m_rules.empty())
            Settle(0, m_rules.size());
        AskSolver();
        std::sort(m_redundant.begin(), m_redundant.end());
        return std::move(m_redundant);
    }

private:
    bool IsRule(int fact) const { return m_encoding.Facts()[static_cast<std::size_t>(fact)].kind == CModelFact::kRule; }

    int LiteralOf(std::size_t rule) const
    {
        return m_encoding.Facts()[static_cast<std::size_t>(m_rules[rule])].literal;
    }

    // Every rule outside [first, last) holds; each rule inside is settled
    // with all others holding. Halving the range makes every rule hold on
    // about log2(rules) levels instead of once for each other rule.
    void Settle(std::size_t first, std::size_t last)
    {
        if (last - first == 1) {
            SettleOne(first);
            return;
        }
        const std::size_t middle = first + (last - first) / 2;
        SettleWithHolding(first, middle, middle, last);
        SettleWithHolding(middle, last, first, middle);
    }

    void SettleWithHolding(std::size_t first, std::size_t last, std::size_t holdFirst, std::size_t holdLast)
    {
        const std::size_t level = m_propagator.GetLevel();
        bool consistent = true;
        for (std::size_t r = holdFirst; r < holdLast && consistent; ++r)
            consistent = m_propagator.Assume(LiteralOf(r));
        if (consistent)
            Settle(first, last);
        else
            m_open.insert(m_open.end(), m_rules.begin() + static_cast<std::ptrdiff_t>(first),
                          m_rules.begin() + static_cast<std::ptrdiff_t>(last));
        m_propagator.UndoTo(level);
    }

    void SettleOne(std::size_t rule)
    {
        if (m_stop.stop_requested())
            throw CAnalysisStopped();
        const std::size_t level = m_propagator.GetLevel();
        if (!m_propagator.Assume(-LiteralOf(rule)))
            m_redundant.push_back(m_rules[rule]);
        else if (!CompletesToModel())
            m_open.push_back(m_rules[rule]);
        m_propagator.UndoTo(level);
    }

    // Gives every open variable a value, leaving features out where
    // propagation allows; an assignment of every variable without conflict
    // satisfies every clause.
    bool CompletesToModel()
    {
        for (int v = 1; v <= m_encoding.GetVariableCount(); ++v)
            if (m_propagator.ValueOf(v) == 0 && !m_propagator.Assume(-v) && !m_propagator.Assume(v))
                return false;
        return true;
    }

    // The open rules each switch off their selector alone: at most one
    // selector may be off, so one assumption a call suffices.
    void AskSolver()
    {
        if (m_open.empty())
            return;
        const std::vector<CModelFact>& facts = m_encoding.Facts();
        const int base = m_encoding.GetVariableCount() + 1;
        CSatSolver solver(m_stop);
        m_encoding.AddTo(solver, [&](int f) { return IsRule(f) ? base + f : 0; });
        std::vector<int> off;
        for (int r : m_rules)
            off.push_back(-(base + r));
        int next = base + static_cast<int>(facts.size());
        AtMostOne(
            off, [&] { return next++; }, [&](const std::vector<int>& clause) { solver.AddClause(clause); });
        for (int r : m_open)
            if (solver.Solve({-facts[static_cast<std::size_t>(r)].literal}) == CSatSolver::kUnsatisfiable)
                m_redundant.push_back(r);
    }

    const CModelEncoding& m_encoding;
    std::stop_token m_stop;
    CUnitPropagator m_propagator;
    std::vector<int> m_rules;
    std::vector<int> m_redundant;
    std::vector<int> m_open;
};

}  // namespace

std::vector<int> FindRedundantRules(const CModelEncoding& encoding, std::stop_token stop)
{
    return RedundantRuleSearch(encoding, std::move(stop)).Find();
}
