#include "core/analysis/RedundantRuleSearch.h"

#include <algorithm>
#include <utility>

#include "core/analysis/AtMostOne.h"
#include "core/analysis/ModelEncoding.h"
#include "core/analysis/SatSolver.h"
#include "core/analysis/UnitPropagator.h"

namespace {

// How many broken clauses a model from the one of every rule may mend
// before the rule is left to the solver.
constexpr int kMends = 64;

class RedundantRuleSearch {
public:
    RedundantRuleSearch(const CModelEncoding& encoding, std::stop_token stop)
        : m_encoding(encoding)
        , m_stop(std::move(stop))
        , m_propagator(encoding, [this](int fact) { return !IsRule(fact); })
        , m_clausesWith(2 * static_cast<std::size_t>(encoding.GetVariableCount()) + 2)
    {
        for (int f = 0; f < static_cast<int>(encoding.Facts().size()); ++f)
            if (IsRule(f))
                m_rules.push_back(f);
        const std::vector<CModelEncoding::Clause>& clauses = encoding.Clauses();
        for (std::size_t c = 0; c < clauses.size(); ++c)
            for (int literal : clauses[c].literals)
                m_clausesWith[Index(literal)].push_back(c);
        FindModelOfAll();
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

    static std::size_t Index(int literal)
    {
        return static_cast<std::size_t>(2 * (literal > 0 ? literal : -literal) + (literal < 0));
    }

    // A model of the tree and every rule, for ModelWithout to start from.
    void FindModelOfAll()
    {
        CSatSolver solver(m_stop);
        m_encoding.AddTo(solver, [](int) { return 0; });
        if (solver.Solve({}) != CSatSolver::kSatisfiable)
            return;
        m_model.assign(static_cast<std::size_t>(m_encoding.GetVariableCount()) + 1, false);
        for (int v = 1; v <= m_encoding.GetVariableCount(); ++v)
            m_model[static_cast<std::size_t>(v)] = solver.IsTrue(v);
    }

    bool IsTrueIn(int literal) const
    {
        const int value = m_propagator.ValueOf(literal);
        if (value != 0)
            return value > 0;
        return m_model[static_cast<std::size_t>(literal > 0 ? literal : -literal)] == (literal > 0);
    }

    // The model of every rule, changed where the literals of the trail from
    // `changed` on say otherwise, leaving the open variables as they were
    // there: a model as well when every clause that a change falsified a
    // literal of still holds. The trail before `changed` holds in every
    // model of the tree and the rules that hold there, so in that model too;
    // the clauses of the rule that does not hold are no part of the
    // propagator, and its unit is the one clause this may break. A broken
    // clause is mended by making one of its open literals true, a few times.
    bool MendsModel(std::size_t rule, std::size_t changed)
    {
        if (m_model.empty())
            return false;
        for (int mended = 0; mended <= kMends; ++mended) {
            const CModelEncoding::Clause* broken = BrokenClause(m_rules[rule], changed);
            if (!broken)
                return true;
            if (std::none_of(broken->literals.begin(), broken->literals.end(),
                             [&](int l) { return m_propagator.ValueOf(l) == 0 && m_propagator.Assume(l); }))
                return false;
        }
        return false;
    }

    const CModelEncoding::Clause* BrokenClause(int unheld, std::size_t changed) const
    {
        const std::vector<int>& trail = m_propagator.Trail();
        const std::vector<CModelEncoding::Clause>& clauses = m_encoding.Clauses();
        for (std::size_t t = changed; t < trail.size(); ++t) {
            const int literal = trail[t];
            if (m_model[static_cast<std::size_t>(literal > 0 ? literal : -literal)] == (literal > 0))
                continue;
            for (std::size_t c : m_clausesWith[Index(-literal)]) {
                const CModelEncoding::Clause& clause = clauses[c];
                if (clause.fact != unheld &&
                    std::none_of(clause.literals.begin(), clause.literals.end(), [&](int l) { return IsTrueIn(l); }))
                    return &clause;
            }
        }
        return nullptr;
    }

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
        else if (!MendsModel(rule, level))
            m_open.push_back(m_rules[rule]);
        m_propagator.UndoTo(level);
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
    std::vector<std::vector<std::size_t>> m_clausesWith;  // per literal
    std::vector<bool> m_model;                            // per variable; empty when none was found
};

}  // namespace

std::vector<int> FindRedundantRules(const CModelEncoding& encoding, std::stop_token stop)
{
    return RedundantRuleSearch(encoding, std::move(stop)).Find();
}
