#pragma once

#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/analysis/BackboneSearch.h"
#include "core/analysis/MinimalCause.h"
#include "core/analysis/SatSolver.h"
#include "core/analysis/UnitPropagator.h"

class CModelEncoding;

// One decision of the user about an occurrence that is no group: included
// (a count of 1 or more) or excluded (a count of 0).
struct CDecision {
    int occurrence;
    bool included;
};

// Why something holds or cannot be under the decisions: facts of the
// encoding and the occurrences of the decisions that take part.
struct CDecisionCause {
    std::vector<int> facts;
    std::vector<int> decisions;
};

// What the decisions so far make of a configuration.
struct CPropagation {
    // Valid: every occurrence decided, and the decisions a valid
    // configuration. Incomplete: some undecided, and the decisions extend to
    // a valid configuration. Invalid: no valid configuration has them.
    enum State { kValid, kIncomplete, kInvalid };
    State state = kIncomplete;
    // Per occurrence: 1 forced in, -1 forced out, 0 decided, open or a
    // group. All 0 when invalid.
    std::vector<signed char> forced;
    int open = 0;             // undecided and not forced
    CDecisionCause conflict;  // when invalid
};

// The consequences of a user's decisions on one concept's encoding, step
// after step on one incremental solver: what they force in or out (all of
// it, not only what unit propagation sees), whether they conflict, and why.
// The backbone of the model itself is found once, when it is made. A step
// after that asks the solver only about the occurrences that propagation
// leaves open and that no kept model refutes: the clauses propagation leaves
// open fall apart into parts that share no open variable, and a model of an
// earlier step, even one against the new decisions, still shows possible
// the values it gives a part that it satisfies.
class CDecisionPropagator {
public:
    explicit CDecisionPropagator(const CModelEncoding& encoding);

    CPropagation Propagate(const std::vector<CDecision>& decisions);
    // Why `occurrence` is forced to `included` under `decisions`; a minimal
    // cause. Empty when it is not forced.
    // The causes of what the model forces by itself are kept.
    CDecisionCause ExplainForced(const std::vector<CDecision>& decisions, int occurrence, bool included);
    // Whether every valid configuration has the occurrence included, or
    // every one has it left out, whatever the decisions.
    bool IsForcedByModel(int occurrence) const { return m_byModel[static_cast<std::size_t>(occurrence)]; }
    // A valid configuration with the decisions (per occurrence: included;
    // a group as its owner) that includes as little beyond them as it can:
    // the undecided occurrences are left out one by one, parents before
    // children, while a valid configuration remains, so no valid
    // configuration with the decisions includes a proper subset of the
    // undecided ones it includes. None when the decisions conflict.
    std::optional<std::vector<bool>> Complete(const std::vector<CDecision>& decisions);
    long GetSolverCalls() const { return m_solver.GetCalls(); }

private:
    enum Seen : unsigned char { kSeenFalse = 1, kSeenTrue = 2 };
    static constexpr std::size_t kKeptModels = 512;

    int LiteralOf(const CDecision& d) const;
    std::vector<int> LiteralsOf(const std::vector<CDecision>& decisions) const;
    // Back to the model's own backbone, then the decisions; false when
    // propagation finds them contradictory.
    bool AssumeDecisions(const std::vector<int>& literals);
    void FindModelBackbone();
    void FindForced(const std::vector<int>& candidates);
    void TakeWitness();
    struct OpenParts {
        std::vector<int> partOf;  // per variable
        // Per part: each open clause's literals that propagation leaves
        // open, each clause ended by a 0.
        std::vector<std::vector<int>> clauses;
    };
    static bool IsTrueIn(const std::vector<bool>& model, int literal);
    bool Satisfies(const std::vector<bool>& model, const std::vector<int>& literals) const;
    bool IsPossible(const std::vector<int>& literals);
    OpenParts SplitOpenClauses() const;
    // The clause of `clauses` that starts at `start`.
    static bool ClauseHolds(const std::vector<bool>& model, const std::vector<int>& clauses, std::size_t start);
    static bool HoldsIn(const std::vector<bool>& model, const std::vector<int>& clauses, std::size_t& lastMissed);
    void RecallWitnesses(const std::vector<int>& open);
    void RecallIn(const std::vector<int>& clauses, const std::vector<int>& candidates);
    int KeptLiteral(int occurrence) const;
    bool IsRefuted(int occurrence) const;
    std::vector<bool> CurrentModel() const;
    CDecisionCause Named(const CMinimalCause::Cause& cause) const;
    bool CanLeaveOut(std::vector<int>& assumptions, int literal, const std::vector<int>& keptOut,
                     std::vector<bool>& model);
    std::vector<int> LaterLeftOut(std::size_t position, const std::vector<bool>& decided,
                                  const std::vector<bool>& model) const;

    const CModelEncoding& m_encoding;
    CSatSolver m_solver;
    CUnitPropagator m_propagator;
    CBackboneSearch m_search;
    CMinimalCause m_why;
    std::vector<int> m_occurrenceOf;  // per variable of an occurrence
    std::vector<int> m_candidates;    // the occurrences that are no group
    // Those again, parents before children and siblings last first.
    std::vector<int> m_completionOrder;
    std::size_t m_rootLevel = 0;
    bool m_void = false;
    std::vector<unsigned char> m_seen;       // per occurrence, in this step's models
    std::deque<std::vector<bool>> m_models;  // the latest models, by variable
    std::vector<bool> m_byModel;             // per occurrence
    std::unordered_map<int, CDecisionCause> m_causesByModel;
};
