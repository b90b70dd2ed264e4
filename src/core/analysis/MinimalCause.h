#pragma once

#include <vector>

#include "core/analysis/SatSolver.h"

class CModelEncoding;

// Why something cannot be: a minimal set of facts of the encoding (tree
// constraints and rules) that rule it out, so that dropping any one of them
// makes it possible. Every fact has a selector; the solver's failed
// assumptions give a first set, which is shrunk one fact at a time. Once
// `stop` is requested, an explanation under way throws CAnalysisStopped soon.
class CMinimalCause {
public:
    explicit CMinimalCause(const CModelEncoding& encoding, std::stop_token stop = {});

    // The facts that make `literals` impossible together (none: the model
    // void); empty when they are possible.
    std::vector<int> Explain(const std::vector<int>& literals);
    std::vector<int> ExplainVoid() { return Explain({}); }
    std::vector<int> ExplainDead(int occurrence);
    std::vector<int> ExplainFalseOptional(int occurrence);

    // Facts, and literals among `decisions`, that together make `literals`
    // impossible; both shrunk, so that dropping any one fact or decision
    // makes it possible. Empty when it is possible with every decision.
    struct Cause {
        std::vector<int> facts;
        std::vector<int> decisions;
    };
    Cause ExplainUnder(const std::vector<int>& decisions, const std::vector<int>& literals);

private:
    int SelectorOf(int fact) const { return m_firstSelector + fact; }
    std::vector<int> EveryFactSelector() const;
    // The parts (assumed literals: selectors and decisions) shrunk to a
    // minimal set that rules out `literals`; empty when all of them do not.
    std::vector<int> Shrink(const std::vector<int>& parts, const std::vector<int>& literals);
    bool IsImpossible(const std::vector<int>& parts, const std::vector<int>& literals);
    std::vector<int> FailedAmong(const std::vector<int>& parts) const;

    const CModelEncoding& m_encoding;
    int m_firstSelector;
    CSatSolver m_solver;
};
