/*
 * Finds what follows from a set of literals by unit propagation, undoing an assumption that fails.
 * The constructors lay the clauses of two or more literals end to end and watch the first two of
 * each, then assume the single-literal clauses. Assume puts a literal on the trail, and Propagate
 * walks the trail, visiting the clauses that watch each literal's negation; Visit may extend the
 * trail in turn. The trail records the order of assignments, so UndoTo can unwind to an earlier
 * level.
 */
#include "core/analysis/UnitPropagator.h"

#include <utility>

#include "core/analysis/ModelEncoding.h"

CUnitPropagator::CUnitPropagator(const CModelEncoding& encoding) : CUnitPropagator(encoding, [](int) { return true; })
{
}

CUnitPropagator::CUnitPropagator(const CModelEncoding& encoding, const std::function<bool(int fact)>& keeps)
    : m_watchers(2 * static_cast<std::size_t>(encoding.GetVariableCount()) + 2)
    , m_value(static_cast<std::size_t>(encoding.GetVariableCount()) + 1, 0)
{
    std::vector<int> units;
    for (const CModelEncoding::Clause& clause : encoding.Clauses()) {
        // A negative fact marks a clause that belongs to no fact; it is kept without asking
        // `keeps`.
        if (clause.fact >= 0 && !keeps(clause.fact))
            continue;
        if (clause.literals.size() == 1) {
            units.push_back(clause.literals[0]);
            continue;
        }
        const std::size_t id = m_start.size();
        m_start.push_back(m_literals.size());
        m_literals.insert(m_literals.end(), clause.literals.begin(), clause.literals.end());
        m_watchers[Index(clause.literals[0])].push_back(id);
        m_watchers[Index(clause.literals[1])].push_back(id);
    }
    // The extra entry gives the last clause an end, since Visit takes a clause's size from the
    // next start. It must be there before the first Assume below.
    m_start.push_back(m_literals.size());
    for (int unit : units)
        if (!Assume(unit))
            m_rootConflict = true;
}

int CUnitPropagator::ValueOf(int literal) const
{
    const int v = m_value[static_cast<std::size_t>(literal > 0 ? literal : -literal)];
    return literal > 0 ? v : -v;
}

void CUnitPropagator::Assign(int literal)
{
    m_value[static_cast<std::size_t>(literal > 0 ? literal : -literal)] = literal > 0 ? 1 : -1;
    m_trail.push_back(literal);
}

bool CUnitPropagator::Assume(int literal)
{
    // After a root conflict every assumption fails, even one that propagation alone would accept.
    if (m_rootConflict || ValueOf(literal) < 0)
        return false;
    if (ValueOf(literal) > 0)
        return true;
    const std::size_t level = GetLevel();
    Assign(literal);
    if (Propagate())
        return true;
    UndoTo(level);
    return false;
}

void CUnitPropagator::UndoTo(std::size_t level)
{
    while (m_trail.size() > level) {
        const int literal = m_trail.back();
        m_value[static_cast<std::size_t>(literal > 0 ? literal : -literal)] = 0;
        m_trail.pop_back();
    }
    // Literals still on the trail keep their propagated state; the watches need no restoring,
    // because undoing only opens literals again.
    m_propagated = std::min(m_propagated, level);
}

bool CUnitPropagator::Propagate()
{
    while (m_propagated < m_trail.size()) {
        const int falsified = -m_trail[m_propagated++];
        std::vector<std::size_t>& watchers = m_watchers[Index(falsified)];
        for (std::size_t at = 0; at < watchers.size();)
            if (!Visit(watchers[at], falsified, watchers, at))
                return false;
    }
    return true;
}

// Keeps the falsified literal second among the clause's first two, the
// watched ones.
bool CUnitPropagator::Visit(std::size_t clause, int falsified, std::vector<std::size_t>& watchers, std::size_t& at)
{
    int* lits = m_literals.data() + m_start[clause];
    const std::size_t size = m_start[clause + 1] - m_start[clause];
    if (lits[0] == falsified)
        std::swap(lits[0], lits[1]);
    if (ValueOf(lits[0]) > 0) {
        ++at;
        return true;
    }
    for (std::size_t k = 2; k < size; ++k) {
        if (ValueOf(lits[k]) >= 0) {
            // The new watch is not false, so its list is never the one being walked. With -1
            // falsified, (-1, 2, 3) becomes (2, -1, 3), then (2, 3, -1) if 2 and 3 are open.
            std::swap(lits[1], lits[k]);
            m_watchers[Index(lits[1])].push_back(clause);
            // The last watcher fills the gap, so `at` stays put to visit it next.
            watchers[at] = watchers.back();
            watchers.pop_back();
            return true;
        }
    }
    ++at;
    if (ValueOf(lits[0]) < 0)
        return false;
    Assign(lits[0]);
    return true;
}
