#include "core/analysis/DecisionPropagator.h"

#include <algorithm>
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
    for (std::vector<int> pending{0}; !pending.empty();) {
        const int i = pending.back();
        pending.pop_back();
        if (!occurrences.IsGroup(i))
            m_completionOrder.push_back(i);
        pending.insert(pending.end(), occurrences[i].children.begin(), occurrences[i].children.end());
    }
    m_seen.assign(static_cast<std::size_t>(occurrences.Size()), 0);
    m_byModel.assign(static_cast<std::size_t>(occurrences.Size()), false);
    encoding.AddTo(m_solver, Hard);
    m_void = m_search.Solve({}) == CSatSolver::kUnsatisfiable;
    if (!m_void)
        FindModelBackbone();
    m_rootLevel = m_propagator.GetLevel();
}

std::vector<int> CDecisionPropagator::LiteralsOf(const std::vector<int>& ticked) const
{
    std::vector<int> literals;
    for (int i : ticked)
        literals.push_back(m_encoding.LiteralOf(i));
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
    std::vector<bool> model(static_cast<std::size_t>(m_encoding.GetVariableCount()) + 1, false);
    for (std::size_t v = 1; v < model.size(); ++v)
        model[v] = m_solver.IsTrue(static_cast<int>(v));
    return model;
}

bool CDecisionPropagator::IsTrueIn(const std::vector<bool>& model, int literal)
{
    return model[static_cast<std::size_t>(std::abs(literal))] == (literal > 0);
}

bool CDecisionPropagator::Satisfies(const std::vector<bool>& model, const std::vector<int>& literals) const
{
    for (int l : literals)
        if (!IsTrueIn(model, l))
            return false;
    return true;
}

// A kept model with every tick shows them possible without a call.
bool CDecisionPropagator::IsPossible(const std::vector<int>& literals)
{
    for (const std::vector<bool>& model : m_models)
        if (Satisfies(model, literals))
            return true;
    return m_search.Solve({}) == CSatSolver::kSatisfiable;
}

// The clauses that propagation leaves open (none of their literals true),
// in parts that share no open variable: with the ticks possible, each
// part can be satisfied on its own, so a model of any earlier step that
// satisfies a part shows the values it gives that part's variables possible.
CDecisionPropagator::OpenParts CDecisionPropagator::SplitOpenClauses() const
{
    const std::vector<CModelEncoding::Clause>& clauses = m_encoding.Clauses();
    std::vector<int> root(static_cast<std::size_t>(m_encoding.GetVariableCount()) + 1);
    for (std::size_t v = 0; v < root.size(); ++v)
        root[v] = static_cast<int>(v);
    auto find = [&](int v) {
        while (root[static_cast<std::size_t>(v)] != v)
            v = root[static_cast<std::size_t>(v)] = root[static_cast<std::size_t>(root[static_cast<std::size_t>(v)])];
        return v;
    };
    std::vector<std::size_t> open;
    for (std::size_t c = 0; c < clauses.size(); ++c) {
        int first = 0;
        bool satisfied = false;
        for (int l : clauses[c].literals) {
            const int value = m_propagator.ValueOf(l);
            satisfied = satisfied || value > 0;
            if (value == 0 && first == 0)
                first = std::abs(l);
            else if (value == 0)
                root[static_cast<std::size_t>(find(std::abs(l)))] = find(first);
        }
        if (!satisfied)
            open.push_back(c);
    }
    OpenParts parts;
    parts.partOf.assign(root.size(), -1);
    auto partOf = [&](int v) {
        int& part = parts.partOf[static_cast<std::size_t>(find(v))];
        if (part < 0) {
            part = static_cast<int>(parts.clauses.size());
            parts.clauses.emplace_back();
        }
        return part;
    };
    for (std::size_t c : open) {
        std::vector<int>* literals = nullptr;
        for (int l : clauses[c].literals)
            if (m_propagator.ValueOf(l) == 0) {
                if (!literals)
                    literals = &parts.clauses[static_cast<std::size_t>(partOf(std::abs(l)))];
                literals->push_back(l);
            }
        literals->push_back(0);
    }
    for (std::size_t v = 1; v < root.size(); ++v)
        parts.partOf[v] = partOf(static_cast<int>(v));
    return parts;
}

bool CDecisionPropagator::ClauseHolds(const std::vector<bool>& model, const std::vector<int>& clauses,
                                      std::size_t start)
{
    for (std::size_t at = start; clauses[at] != 0; ++at)
        if (IsTrueIn(model, clauses[at]))
            return true;
    return false;
}

// Models that miss a part mostly miss it at the same clause, which is
// looked at first.
bool CDecisionPropagator::HoldsIn(const std::vector<bool>& model, const std::vector<int>& clauses,
                                  std::size_t& lastMissed)
{
    if (!ClauseHolds(model, clauses, lastMissed))
        return false;
    for (std::size_t start = 0; start < clauses.size();) {
        if (!ClauseHolds(model, clauses, start)) {
            lastMissed = start;
            return false;
        }
        while (clauses[start] != 0)
            ++start;
        ++start;
    }
    return true;
}

// Models of earlier steps refute, part by part, the open candidates of each
// part they satisfy; a candidate in no open clause can take either value.
void CDecisionPropagator::RecallWitnesses(const std::vector<int>& open)
{
    const OpenParts parts = SplitOpenClauses();
    std::vector<std::vector<int>> candidatesOf(parts.clauses.size());
    for (int i : open)
        candidatesOf[static_cast<std::size_t>(parts.partOf[static_cast<std::size_t>(m_encoding.LiteralOf(i))])]
            .push_back(i);
    for (std::size_t part = 0; part < candidatesOf.size(); ++part)
        if (!candidatesOf[part].empty())
            RecallIn(parts.clauses[part], candidatesOf[part]);
}

// For each value a candidate has not shown yet, the models that give it are
// tried until one satisfies the part. A model is tried once: one that
// satisfies the part shows all its values at once, so it can give no value
// still unseen.
void CDecisionPropagator::RecallIn(const std::vector<int>& clauses, const std::vector<int>& candidates)
{
    if (clauses.empty()) {
        for (int i : candidates)
            m_seen[static_cast<std::size_t>(i)] = kSeenTrue | kSeenFalse;
        return;
    }
    std::vector<std::size_t> untried(m_models.size());
    for (std::size_t m = 0; m < untried.size(); ++m)
        untried[m] = m;
    std::size_t lastMissed = 0;
    for (int i : candidates)
        for (const bool value : {true, false}) {
            if ((m_seen[static_cast<std::size_t>(i)] & (value ? kSeenTrue : kSeenFalse)) != 0)
                continue;
            const int literal = value ? m_encoding.LiteralOf(i) : -m_encoding.LiteralOf(i);
            for (std::size_t k = 0; k < untried.size();) {
                const std::vector<bool>& model = m_models[untried[k]];
                if (!IsTrueIn(model, literal)) {
                    ++k;
                    continue;
                }
                untried.erase(untried.begin() + static_cast<std::ptrdiff_t>(k));
                if (HoldsIn(model, clauses, lastMissed)) {
                    for (int j : candidates)
                        m_seen[static_cast<std::size_t>(j)] |=
                            IsTrueIn(model, m_encoding.LiteralOf(j)) ? kSeenTrue : kSeenFalse;
                    break;
                }
            }
        }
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

// The propagator holds the ticks and what they force. Leaving out the rest
// is tried by propagation first; a kept model that has it saves the call.
bool CDecisionPropagator::IsValidAsItStands(const std::vector<int>& literals, const std::vector<bool>& ticked)
{
    std::vector<int> leftOut;
    for (int i : m_candidates)
        if (!ticked[static_cast<std::size_t>(i)]) {
            leftOut.push_back(-m_encoding.LiteralOf(i));
            if (!m_propagator.Assume(leftOut.back()))
                return false;
        }
    for (const std::vector<bool>& model : m_models)
        if (Satisfies(model, literals) && Satisfies(model, leftOut))
            return true;
    return m_search.Solve(leftOut) == CSatSolver::kSatisfiable;
}

// Every valid configuration with the current ticks has one with the earlier
// ticks too, so the literals hold and propagation cannot refute them.
void CDecisionPropagator::AssumeForcedEarlier(const std::vector<int>& sorted)
{
    for (const Step& step : m_steps)
        if (std::includes(sorted.begin(), sorted.end(), step.ticked.begin(), step.ticked.end()))
            for (int l : step.forced)
                m_propagator.Assume(l);
}

void CDecisionPropagator::KeepStep(std::vector<int> sorted, const CPropagation& result)
{
    Step step{std::move(sorted), {}};
    for (int i : m_candidates)
        if (const signed char forced = result.forced[static_cast<std::size_t>(i)])
            step.forced.push_back(forced > 0 ? m_encoding.LiteralOf(i) : -m_encoding.LiteralOf(i));
    m_steps.push_front(std::move(step));
    if (m_steps.size() > kKeptSteps)
        m_steps.pop_back();
}

CPropagation CDecisionPropagator::Propagate(const std::vector<int>& ticked)
{
    CPropagation result;
    result.forced.assign(static_cast<std::size_t>(m_encoding.Occurrences().Size()), 0);
    const std::vector<int> literals = LiteralsOf(ticked);
    m_search.SetBase(literals);
    m_seen.assign(m_seen.size(), 0);
    if (!AssumeDecisions(literals) || !IsPossible(literals)) {
        result.state = CPropagation::kInvalid;
        result.conflict = Named(m_why.ExplainUnder(literals, {}));
        m_propagator.UndoTo(m_rootLevel);
        return result;
    }
    std::vector<int> sorted = ticked;
    std::sort(sorted.begin(), sorted.end());
    AssumeForcedEarlier(sorted);
    std::vector<bool> isTicked(result.forced.size(), false);
    for (int i : ticked)
        isTicked[static_cast<std::size_t>(i)] = true;
    std::vector<int> open;
    for (int i : m_candidates)
        if (!isTicked[static_cast<std::size_t>(i)] && m_propagator.ValueOf(m_encoding.LiteralOf(i)) == 0)
            open.push_back(i);
    RecallWitnesses(open);
    FindForced(open);
    for (int i : m_candidates) {
        if (isTicked[static_cast<std::size_t>(i)])
            continue;
        const int value = m_propagator.ValueOf(m_encoding.LiteralOf(i));
        result.forced[static_cast<std::size_t>(i)] = static_cast<signed char>(value);
        result.forcedIn += value > 0 ? 1 : 0;
        result.open += value == 0 ? 1 : 0;
    }
    const bool valid = result.forcedIn == 0 && IsValidAsItStands(literals, isTicked);
    result.state = valid ? CPropagation::kValid : CPropagation::kIncomplete;
    m_propagator.UndoTo(m_rootLevel);
    KeepStep(std::move(sorted), result);
    return result;
}

CDecisionCause CDecisionPropagator::ExplainForced(const std::vector<int>& ticked, int occurrence, bool included)
{
    const int literal = m_encoding.LiteralOf(occurrence);
    const std::vector<int> ruledOut{included ? -literal : literal};
    if (!IsForcedByModel(occurrence))
        return Named(m_why.ExplainUnder(LiteralsOf(ticked), ruledOut));
    // No tick is needed, so the cause without them is a minimal one under
    // any ticks.
    auto known = m_causesByModel.find(occurrence);
    if (known == m_causesByModel.end())
        known = m_causesByModel.emplace(occurrence, Named(m_why.ExplainUnder({}, ruledOut))).first;
    return known->second;
}

// Propagation refutes some of what must stay in without a call. The solver
// is asked first with everything later that the model leaves out kept out,
// so that the models shrink as the completion goes on; only when that is
// impossible, without. A model found replaces `model`.
bool CDecisionPropagator::CanLeaveOut(std::vector<int>& assumptions, int literal, const std::vector<int>& keptOut,
                                      std::vector<bool>& model)
{
    const std::size_t level = m_propagator.GetLevel();
    if (!m_propagator.Assume(-literal))
        return false;
    m_propagator.UndoTo(level);
    assumptions.push_back(-literal);
    std::vector<int> strict = assumptions;
    strict.insert(strict.end(), keptOut.begin(), keptOut.end());
    const bool possible =
        m_search.Solve(strict) == CSatSolver::kSatisfiable || m_search.Solve(assumptions) == CSatSolver::kSatisfiable;
    assumptions.pop_back();
    if (possible)
        model = CurrentModel();
    return possible;
}

std::vector<int> CDecisionPropagator::LaterLeftOut(std::size_t position, const std::vector<bool>& decided,
                                                   const std::vector<bool>& model) const
{
    std::vector<int> literals;
    for (std::size_t k = position + 1; k < m_completionOrder.size(); ++k) {
        const int i = m_completionOrder[k];
        const int literal = m_encoding.LiteralOf(i);
        if (!decided[static_cast<std::size_t>(i)] && m_propagator.ValueOf(literal) == 0 &&
            !model[static_cast<std::size_t>(literal)])
            literals.push_back(-literal);
    }
    return literals;
}

CDecisionCause CDecisionPropagator::Named(const CMinimalCause::Cause& cause) const
{
    CDecisionCause named{cause.facts, {}};
    for (int l : cause.decisions)
        named.decisions.push_back(m_occurrenceOf[static_cast<std::size_t>(std::abs(l))]);
    return named;
}

// Left out parent before child, the search steered towards leaving out: an
// occurrence the last model leaves out, or that propagation settles, costs
// no call; one the model includes is tried out and kept in only when that
// leaves no valid configuration. Siblings go last first: the member of a
// group that the model includes then comes after the others are out, when
// propagation alone keeps it in.
std::optional<std::vector<bool>> CDecisionPropagator::Complete(const std::vector<int>& ticked)
{
    std::vector<int> assumptions = LiteralsOf(ticked);
    m_search.SetBase({});
    for (int i : m_candidates)
        m_solver.PreferTrue(-m_encoding.LiteralOf(i));
    if (!AssumeDecisions(assumptions) || m_search.Solve(assumptions) == CSatSolver::kUnsatisfiable) {
        m_propagator.UndoTo(m_rootLevel);
        return std::nullopt;
    }
    std::vector<bool> model = CurrentModel();
    std::vector<bool> decided(static_cast<std::size_t>(m_encoding.Occurrences().Size()), false);
    for (int i : ticked)
        decided[static_cast<std::size_t>(i)] = true;
    for (std::size_t k = 0; k < m_completionOrder.size(); ++k) {
        const int i = m_completionOrder[k];
        const int literal = m_encoding.LiteralOf(i);
        if (decided[static_cast<std::size_t>(i)] || m_propagator.ValueOf(literal) != 0)
            continue;
        const bool out = !model[static_cast<std::size_t>(literal)] ||
                         CanLeaveOut(assumptions, literal, LaterLeftOut(k, decided, model), model);
        assumptions.push_back(out ? -literal : literal);
        m_propagator.Assume(out ? -literal : literal);
    }
    m_propagator.UndoTo(m_rootLevel);
    std::vector<bool> included(decided.size(), false);
    for (int i = 0; i < m_encoding.Occurrences().Size(); ++i)
        included[static_cast<std::size_t>(i)] = model[static_cast<std::size_t>(m_encoding.LiteralOf(i))];
    return included;
}
