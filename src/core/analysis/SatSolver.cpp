#include "core/analysis/SatSolver.h"

#include <cadical.hpp>

class CSatSolver::DeadlineTerminator : public CaDiCaL::Terminator {
public:
    explicit DeadlineTerminator(std::chrono::steady_clock::time_point deadline) : m_deadline(deadline) {}
    bool terminate() override { return std::chrono::steady_clock::now() >= m_deadline; }

private:
    std::chrono::steady_clock::time_point m_deadline;
};

// Quiet: the solver would write its messages to standard output, which
// belongs to the reports.
CSatSolver::CSatSolver() : m_solver(std::make_unique<CaDiCaL::Solver>())
{
    m_solver->set("quiet", 1);
}

CSatSolver::~CSatSolver()
{
    m_solver->disconnect_terminator();
}

void CSatSolver::AddClause(const std::vector<int>& literals)
{
    for (int literal : literals)
        m_solver->add(literal);
    m_solver->add(0);
}

// The clause holds only while `selector` is assumed true.
void CSatSolver::AddClause(int selector, const std::vector<int>& literals)
{
    m_solver->add(-selector);
    AddClause(literals);
}

CSatSolver::Result CSatSolver::Solve(const std::vector<int>& assumptions)
{
    for (int literal : assumptions)
        m_solver->assume(literal);
    ++m_calls;
    return static_cast<Result>(m_solver->solve());
}

bool CSatSolver::IsTrue(int literal) const
{
    return m_solver->val(literal) > 0;
}

bool CSatSolver::Failed(int literal) const
{
    return m_solver->failed(literal);
}

bool CSatSolver::IsFixedTrue(int literal) const
{
    return m_solver->fixed(literal) > 0;
}

void CSatSolver::PreferTrue(int literal)
{
    m_solver->phase(literal);
}

void CSatSolver::SetDeadline(std::chrono::steady_clock::time_point deadline)
{
    m_solver->disconnect_terminator();
    m_terminator = std::make_unique<DeadlineTerminator>(deadline);
    m_solver->connect_terminator(m_terminator.get());
}
