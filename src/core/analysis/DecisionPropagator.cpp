#include "core/analysis/DecisionPropagator.h"

#include <cstdlib>

#include "core/analysis/ModelEncoding.h"

namespace {

int Hard(int)
{
    return 0;
}

}  // namespace

CDecisionPropagator::CDecisionPropagator(const CModelEncoding& encoding)
    : m_encoding(encoding)
    , m_propagator(encoding)
    , m_search(m_solver, m_propagator, [this] { TakeWitness(); })
    , m_why(encoding)
{
    const COccurrences& occurrences = encoding.Occurrences();
    m_occurrenceOf.assign(static_cast<std::size_t>(encoding.GetOccurrenceVariableCount()) + 1, -1);
    for (int i = 0; i < occurrences.Size(); ++i)
        if (!occurrences.IsGroup(i)) {
            m_candidates.push_back(i);
            m_occurrenceOf[static_cast<std::size_t>(encoding.LiteralOf(i))] = i;
        }
    m_seen.assign(static_cast<std::size_t>(occurrences.Size()), 0);
    m_byModel.assign(static_cast<std::size_t>(occurrences.Size()), false);
    encoding.AddTo(m_solver, Hard);
    m_void = m_search.Solve({}) == CSatSolver::kUnsatisfiable;
    if (!m_void)
        FindModelBackbone();
    m_rootLevel = m_propagator.GetLevel();
}

int CDecisionPropagator::LiteralOf(const CDecision& d) const
{
    const int literal = m_encoding.LiteralOf(d.occurrence);
    return d.included ? literal : -literal;
}

std::vector<int> CDecisionPropagator::LiteralsOf(const std::vector<CDecision>& decisions) const
{
    std::vector<int> literals;
    for (const CDecision& d : decisions)
        literals.push_back(LiteralOf(d));
    return literals;
}

int CDecisionPropagator::KeptLiteral(int i) const
{
    const int literal = m_encoding.LiteralOf(i);
    return (m_seen[static_cast<std::size_t>(i)] & kSeenTrue) != 0 ? literal : -literal;
}

bool CDecisionPropagator::IsRefuted(int i) const
{
    return m_seen[static_cast<std::size_t>(i)] == (kSeenTrue | kSeenFalse);
}

// What the model just found shows possible, kept for the steps to come.
void CDecisionPropagator::TakeWitness()
{
    for (int i : m_candidates)
        m_seen[static_cast<std::size_t>(i)] |= m_solver.IsTrue(m_encoding.LiteralOf(i)) ? kSeenTrue : kSeenFalse;
    m_models.push_front(CurrentModel());
    if (m_models.size() > kKeptModels)
        m_models.pop_back();
}

std::vector<bool> CDecisionPropagator::CurrentModel() const
{
    std::vector<bool> model(m_occurrenceOf.size(), false);
    for (std::size_t v = 1; v < model.size(); ++v)
        model[v] = m_solver.IsTrue(static_cast<int>(v));
    return model;
}

bool CDecisionPropagator::Satisfies(const std::vector<bool>& model, const std::vector<int>& literals) const
{
    for (int l : literals)
        if (model[static_cast<std::size_t>(std::abs(l))] != (l > 0))
            return false;
    return true;
}

// Models of earlier steps that have every current decision refute without
// a call.
void CDecisionPropagator::RecallWitnesses(const std::vector<int>& literals)
{
    m_seen.assign(m_seen.size(), 0);
    for (const std::vector<bool>& model : m_models)
        if (Satisfies(model, literals))
            for (int i : m_candidates)
                m_seen[static_cast<std::size_t>(i)] |=
                    model[static_cast<std::size_t>(m_encoding.LiteralOf(i))] ? kSeenTrue : kSeenFalse;
}

// What every valid configuration has becomes part of the solver and of the
// propagator's root, so no step asks about it again.
void CDecisionPropagator::FindModelBackbone()
{
    for (int i : m_candidates)
        m_solver.PreferTrue(-KeptLiteral(i));
    m_search.Settle(
        m_encoding.Occurrences().Size(), m_candidates, [&](int i) { return std::vector<int>{-KeptLiteral(i)}; },
        [&](int i) { return IsRefuted(i); },
        [&](int i) {
            m_byModel[static_cast<std::size_t>(i)] = true;
            m_solver.AddClause({KeptLiteral(i)});
            m_propagator.Assume(KeptLiteral(i));
        });
}

bool CDecisionPropagator::AssumeDecisions(const std::vector<int>& literals)
{
    m_propagator.UndoTo(m_rootLevel);
    if (m_void)
        return false;
    for (int l : literals)
        if (!m_propagator.Assume(l))
            return false;
    return true;
}

// Each candidate is asked about with the other value than the models of
// this step showed, the search steered towards that value.
void CDecisionPropagator::FindForced(const std::vector<int>& candidates)
{
    for (int i : candidates)
        m_solver.PreferTrue(-KeptLiteral(i));
    m_search.Settle(
        m_encoding.Occurrences().Size(), candidates, [&](int i) { return std::vector<int>{-KeptLiteral(i)}; },
        [&](int i) { return IsRefuted(i); }, [&](int i) { m_propagator.Assume(KeptLiteral(i)); });
}

CPropagation CDecisionPropagator::Propagate(const std::vector<CDecision>& decisions)
{
    CPropagation result;
    result.forced.assign(static_cast<std::size_t>(m_encoding.Occurrences().Size()), 0);
    const std::vector<int> literals = LiteralsOf(decisions);
    m_search.SetBase(literals);
    RecallWitnesses(literals);
    if (!AssumeDecisions(literals) || m_search.Solve({}) == CSatSolver::kUnsatisfiable) {
        result.state = CPropagation::kInvalid;
        result.conflict = Named(m_why.ExplainUnder(literals, {}));
        m_propagator.UndoTo(m_rootLevel);
        return result;
    }
    std::vector<bool> decided(result.forced.size(), false);
    for (const CDecision& d : decisions)
        decided[static_cast<std::size_t>(d.occurrence)] = true;
    std::vector<int> open;
    for (int i : m_candidates)
        if (!decided[static_cast<std::size_t>(i)] && m_propagator.ValueOf(m_encoding.LiteralOf(i)) == 0)
            open.push_back(i);
    FindForced(open);
    bool undecided = false;
    for (int i : m_candidates) {
        if (decided[static_cast<std::size_t>(i)])
            continue;
        undecided = true;
        const int value = m_propagator.ValueOf(m_encoding.LiteralOf(i));
        result.forced[static_cast<std::size_t>(i)] = static_cast<signed char>(value);
        result.open += value == 0 ? 1 : 0;
    }
    result.state = undecided ? CPropagation::kIncomplete : CPropagation::kValid;
    m_propagator.UndoTo(m_rootLevel);
    return result;
}

CDecisionCause CDecisionPropagator::ExplainForced(const std::vector<CDecision>& decisions, int occurrence,
                                                  bool included)
{
    const int literal = m_encoding.LiteralOf(occurrence);
    const std::vector<int> ruledOut{included ? -literal : literal};
    if (!IsForcedByModel(occurrence))
        return Named(m_why.ExplainUnder(LiteralsOf(decisions), ruledOut));
    // No decision is needed, so the cause without them is a minimal one
    // under any decisions.
    auto known = m_causesByModel.find(occurrence);
    if (known == m_causesByModel.end())
        known = m_causesByModel.emplace(occurrence, Named(m_why.ExplainUnder({}, ruledOut))).first;
    return known->second;
}

CDecisionCause CDecisionPropagator::Named(const CMinimalCause::Cause& cause) const
{
    CDecisionCause named{cause.facts, {}};
    for (int l : cause.decisions)
        named.decisions.push_back(m_occurrenceOf[static_cast<std::size_t>(std::abs(l))]);
    return named;
}

// Left out in preorder: an occurrence the last model leaves out, or that
// propagation settles, costs no call; one the model includes is tried out
// and kept in only when that leaves no valid configuration.
std::optional<std::vector<bool>> CDecisionPropagator::Complete(const std::vector<CDecision>& decisions)
{
    std::vector<int> assumptions = LiteralsOf(decisions);
    m_search.SetBase({});
    if (!AssumeDecisions(assumptions) || m_search.Solve(assumptions) == CSatSolver::kUnsatisfiable) {
        m_propagator.UndoTo(m_rootLevel);
        return std::nullopt;
    }
    std::vector<bool> model = CurrentModel();
    std::vector<bool> decided(static_cast<std::size_t>(m_encoding.Occurrences().Size()), false);
    for (const CDecision& d : decisions)
        decided[static_cast<std::size_t>(d.occurrence)] = true;
    for (int i : m_candidates) {
        const int literal = m_encoding.LiteralOf(i);
        if (decided[static_cast<std::size_t>(i)] || m_propagator.ValueOf(literal) != 0)
            continue;
        bool out = !model[static_cast<std::size_t>(literal)];
        if (!out) {
            assumptions.push_back(-literal);
            out = m_search.Solve(assumptions) == CSatSolver::kSatisfiable;
            assumptions.pop_back();
            if (out)
                model = CurrentModel();
        }
        assumptions.push_back(out ? -literal : literal);
        m_propagator.Assume(out ? -literal : literal);
    }
    m_propagator.UndoTo(m_rootLevel);
    std::vector<bool> included(decided.size(), false);
    for (int i = 0; i < m_encoding.Occurrences().Size(); ++i)
        included[static_cast<std::size_t>(i)] = model[static_cast<std::size_t>(m_encoding.LiteralOf(i))];
    return included;
}
