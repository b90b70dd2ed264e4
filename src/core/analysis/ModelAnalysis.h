#pragma once

#include <functional>
#include <stop_token>
#include <vector>

#include "core/analysis/BackboneSearch.h"
#include "core/analysis/SatSolver.h"
#include "core/analysis/UnitPropagator.h"

class CModelEncoding;

// The analyses of one concept on its encoding: void, dead, core and
// false-optional features and redundant rules (docs/analyses.md). One
// incremental solver answers all but the redundant rules, through a
// backbone search (CBackboneSearch), so the solver is called about once per
// core and dead feature, not once per feature.
// Once `stop` is requested, the analyses throw CAnalysisStopped soon.
class CModelAnalysis {
public:
    explicit CModelAnalysis(const CModelEncoding& encoding, std::stop_token stop = {});

    bool IsVoid() const { return m_void; }
    // Occurrences, in preorder; features and references only, the concept
    // never core. Empty for a void concept.
    const std::vector<int>& GetDead() const { return m_dead; }
    const std::vector<int>& GetCore() const { return m_core; }
    const std::vector<int>& GetFalseOptional() const { return m_falseOptional; }
    // Rules that the tree and the other rules imply, as facts of the
    // encoding; a search of their own, so only on demand.
    std::vector<int> FindRedundantRules() const;
    long GetSolverCalls() const { return m_solver.GetCalls(); }

private:
    enum Seen : unsigned char { kSeenFalse = 1, kSeenTrue = 2 };

    CSatSolver::Result Solve(const std::vector<int>& assumptions);
    void TakeWitness();
    int KeptLiteral(int occurrence) const;
    void FindBackbone();
    void FindFalseOptional();
    bool IsFalseOptionalCandidate(int occurrence) const;
    bool Seen(int occurrence, unsigned char what) const;

    const CModelEncoding& m_encoding;
    std::stop_token m_stop;
    CSatSolver m_solver;
    CUnitPropagator m_propagator;
    CBackboneSearch m_search;
    bool m_void = false;
    // Per occurrence: the values it had in the models found so far, and
    // whether one of them had the owner without the occurrence.
    std::vector<unsigned char> m_seen;
    std::vector<bool> m_leftOutWithOwner;
    std::vector<int> m_dead;
    std::vector<int> m_core;
    std::vector<int> m_falseOptional;
};
