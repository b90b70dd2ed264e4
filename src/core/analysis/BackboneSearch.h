#pragma once

#include <functional>
#include <vector>

#include "core/analysis/SatSolver.h"

class CUnitPropagator;

// Settles, for a set of candidates, which of them no model allows a value
// for (the backbone, under the assumptions every call makes). Candidates are
// asked about in batches that unit propagation finds consistent, and every
// model found refutes every candidate it shows possible, so the solver is
// called about once per candidate found impossible, not once per candidate.
// The propagator must hold the base assumptions at its current level.
class CBackboneSearch {
public:
    // What a candidate's question assumes; impossible as a whole or refuted
    // by a model.
    using Query = std::function<std::vector<int>(int candidate)>;
    using Check = std::function<bool(int candidate)>;
    using Found = std::function<void(int candidate)>;
    // Called after each satisfiable call, while the solver holds the model.
    using Witness = std::function<void()>;

    CBackboneSearch(CSatSolver& solver, CUnitPropagator& propagator, Witness witness);

    // Assumed by every later call, before the call's own assumptions.
    void SetBase(std::vector<int> base) { m_base = std::move(base); }
    CSatSolver::Result Solve(const std::vector<int>& assumptions);
    // Calls `impossible` for each candidate whose query no model satisfies;
    // candidates are indices below `size`.
    void Settle(int size, const std::vector<int>& candidates, const Query& query, const Check& refuted,
                const Found& impossible);

private:
    std::vector<int> Batch(const std::vector<int>& pending, const Query& query, const Found& impossible,
                           std::vector<int>& members);
    void SettleSingly(const std::vector<int>& members, const Query& query, const Found& impossible);

    CSatSolver& m_solver;
    CUnitPropagator& m_propagator;
    Witness m_witness;
    std::vector<int> m_base;
};
