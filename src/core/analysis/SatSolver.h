#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <stop_token>
#include <vector>

namespace CaDiCaL {
class Solver;
}

// Thrown out of a solver whose run was asked to stop: the analyses under way
// end without a result.
class CAnalysisStopped : public std::exception {
public:
    const char* what() const noexcept override { return "the analysis was stopped"; }
};

// CaDiCaL, incremental, with assumptions and the failed-assumption core, in
// DIMACS literals (variable v is v, its negation -v). Kept behind this class
// so that only one file includes the solver's header.
class CSatSolver {
public:
    enum Result { kUnknown = 0, kSatisfiable = 10, kUnsatisfiable = 20 };

    // Once `stop` is requested, a search under way ends soon and Solve
    // throws CAnalysisStopped.
    explicit CSatSolver(std::stop_token stop = {});
    ~CSatSolver();
    CSatSolver(const CSatSolver&) = delete;
    CSatSolver& operator=(const CSatSolver&) = delete;

    void AddClause(const std::vector<int>& literals);
    void AddClause(int selector, const std::vector<int>& literals);
    // Satisfiable or not with every literal of `assumptions` true; kUnknown
    // only when a deadline set with SetDeadline passed first.
    Result Solve(const std::vector<int>& assumptions);
    // After kSatisfiable: the literal's value in the model found.
    bool IsTrue(int literal) const;
    // After kUnsatisfiable: whether the assumption is part of the reason.
    bool Failed(int literal) const;
    // Whether the literal holds in every model, as the solver knows without
    // searching (a unit at its top level).
    bool IsFixedTrue(int literal) const;
    // The value the next search tries first for the literal's variable.
    void PreferTrue(int literal);
    void SetDeadline(std::chrono::steady_clock::time_point deadline);
    long GetCalls() const { return m_calls; }

private:
    class Terminator;

    void StopIfAsked() const;

    std::unique_ptr<CaDiCaL::Solver> m_solver;
    std::unique_ptr<Terminator> m_terminator;
    long m_calls = 0;
};
