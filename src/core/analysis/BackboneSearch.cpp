#include "core/analysis/BackboneSearch.h"

#include <algorithm>

#include "core/analysis/UnitPropagator.h"

CBackboneSearch::CBackboneSearch(CSatSolver& solver, CUnitPropagator& propagator, Witness witness)
    : m_solver(solver)
    , m_propagator(propagator)
    , m_witness(std::move(witness))
{
}

CSatSolver::Result CBackboneSearch::Solve(const std::vector<int>& assumptions)
{
    std::vector<int> all = m_base;
    all.insert(all.end(), assumptions.begin(), assumptions.end());
    const CSatSolver::Result result = m_solver.Solve(all);
    if (result == CSatSolver::kSatisfiable)
        m_witness();
    return result;
}

// Rounds until every candidate is settled: a batch of the open candidates
// whose queries propagation finds consistent together, asked at once; a
// model refutes them all, a contradiction names the members to ask alone.
void CBackboneSearch::Settle(int size, const std::vector<int>& candidates, const Query& query, const Check& refuted,
                             const Found& impossible)
{
    std::vector<bool> settled(static_cast<std::size_t>(size), false);
    for (;;) {
        std::vector<int> pending;
        for (int c : candidates)
            if (!settled[static_cast<std::size_t>(c)] && !refuted(c))
                pending.push_back(c);
        if (pending.empty())
            return;
        std::vector<int> members;
        const std::vector<int> assumptions = Batch(
            pending, query,
            [&](int c) {
                settled[static_cast<std::size_t>(c)] = true;
                impossible(c);
            },
            members);
        if (members.empty())
            continue;
        if (Solve(assumptions) == CSatSolver::kSatisfiable)
            continue;
        std::vector<int> failed;
        for (int c : members) {
            const std::vector<int> asked = query(c);
            if (std::any_of(asked.begin(), asked.end(), [&](int l) { return m_solver.Failed(l); }))
                failed.push_back(c);
        }
        SettleSingly(failed, query, impossible);
        for (int c : failed)
            settled[static_cast<std::size_t>(c)] = true;
    }
}

// The first candidate whose query propagation refutes on its own is
// impossible; later ones are left for the next round. Only literals that
// propagation leaves open are assumed: a model of those has the rest.
std::vector<int> CBackboneSearch::Batch(const std::vector<int>& pending, const Query& query, const Found& impossible,
                                        std::vector<int>& members)
{
    const std::size_t root = m_propagator.GetLevel();
    std::vector<int> assumptions;
    for (int c : pending) {
        const std::size_t before = m_propagator.GetLevel();
        const std::size_t assumed = assumptions.size();
        bool consistent = true;
        for (int l : query(c)) {
            if (m_propagator.ValueOf(l) == 0)
                assumptions.push_back(l);
            consistent = consistent && m_propagator.Assume(l);
        }
        if (!consistent) {
            assumptions.resize(assumed);
            m_propagator.UndoTo(before);
            if (members.empty()) {
                m_propagator.UndoTo(root);
                impossible(c);
                return {};
            }
            continue;
        }
        members.push_back(c);
    }
    m_propagator.UndoTo(root);
    return assumptions;
}

void CBackboneSearch::SettleSingly(const std::vector<int>& members, const Query& query, const Found& impossible)
{
    for (int c : members)
        if (Solve(query(c)) == CSatSolver::kUnsatisfiable)
            impossible(c);
}
