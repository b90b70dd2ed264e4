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

// The user's decisions are ticks: the occurrences, no groups, that the user
// has included. An occurrence without a tick is open, not left out: only
// what the ticks force keeps it out.

// Why something holds or cannot be under the ticks: facts of the encoding
// and the ticked occurrences that take part.
struct CDecisionCause {
    std::vector<int> facts;
    std::vector<int> decisions;
};

// What the ticks so far make of a configuration.
struct CPropagation {
    // Valid: the ticked occurrences in and every other one out make a valid
    // configuration. Incomplete: they do not, but the ticks extend to one.
    // Invalid: no valid configuration has the ticks.
    enum State { kValid, kIncomplete, kInvalid };
    State state = kIncomplete;
    // Per occurrence: 1 forced in, -1 forced out, 0 ticked, open or a
    // group. All 0 when invalid.
    std::vector<signed char> forced;
    int forcedIn = 0;         // not ticked, yet in every valid configuration
    int open = 0;             // not ticked and not forced
    CDecisionCause conflict;  // when invalid
};

// The consequences of a user's ticks on one concept's encoding, step
// after step on one incremental solver: what they force in or out (all of
// it, not only what unit propagation sees), whether they conflict, and why.
// The backbone of the model itself is found once, when it is made. A step
// after that asks the solver only about the occurrences that propagation
// leaves open and that no kept model refutes: the clauses propagation leaves
// open fall apart into parts that share no open variable, and a model of an
// earlier step, even one against the new ticks, still shows possible
// the values it gives a part that it satisfies. Ticks only add: what the
// ticks of an earlier step forced, every superset of them forces too, so it
// is taken without a question.
class CDecisionPropagator {
public:
    explicit CDecisionPropagator(const CModelEncoding& encoding);

    CPropagation Propagate(const std::vector<int>& ticked);
    // Why `occurrence` is forced to `included` under the ticks; a minimal
    // cause. Empty when it is not forced.
    // The causes of what the model forces by itself are kept.
    CDecisionCause ExplainForced(const std::vector<int>& ticked, int occurrence, bool included);
    // Whether every valid configuration has the occurrence included, or
    // every one has it left out, whatever the ticks.
    bool IsForcedByModel(int occurrence) const { return m_byModel[static_cast<std::size_t>(occurrence)]; }
    // A valid configuration with the ticks (per occurrence: included; a
    // group as its owner) that includes as little beyond them as it can:
    // the open occurrences are left out one by one, parents before
    // children, while a valid configuration remains, so no valid
    // configuration with the ticks includes a proper subset of the open ones
    // it includes. None when the ticks conflict.
    std::optional<std::vector<bool>> Complete(const std::vector<int>& ticked);
    long GetSolverCalls() const { return m_solver.GetCalls(); }

private:
    enum Seen : unsigned char { kSeenFalse = 1, kSeenTrue = 2 };
    static constexpr std::size_t kKeptModels = 512;
    static constexpr std::size_t kKeptSteps = 16;
    struct Step {
        std::vector<int> ticked;  // sorted
        std::vector<int> forced;  // literals
    };

    std::vector<int> LiteralsOf(const std::vector<int>& ticked) const;
    // Back to the model's own backbone, then the ticks; false when
    // propagation finds them contradictory.
    bool AssumeDecisions(const std::vector<int>& literals);
    void FindModelBackbone();
    void FindForced(const std::vector<int>& candidates);
    void TakeWitness();
    // Whether the ticks in and everything else out is a valid configuration.
    bool IsValidAsItStands(const std::vector<int>& literals, const std::vector<bool>& ticked);
    // What the earlier steps whose ticks are among `sorted` forced.
    void AssumeForcedEarlier(const std::vector<int>& sorted);
    void KeepStep(std::vector<int> sorted, const CPropagation& result);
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
    std::deque<Step> m_steps;                // the latest consistent steps
    std::vector<bool> m_byModel;             // per occurrence
    std::unordered_map<int, CDecisionCause> m_causesByModel;
};
