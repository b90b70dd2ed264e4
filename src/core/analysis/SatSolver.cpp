#include "core/analysis/SatSolver.h"

#include <cadical.hpp>

#include <optional>
#include <utility>

// Ends a search once the run is asked to stop or the deadline passes.
class CSatSolver::Terminator : public CaDiCaL::Terminator {
public:
    explicit Terminator(std::stop_token stop) : m_stop(std::move(stop)) {}
    bool terminate() override
    {
        return m_stop.stop_requested() || (m_deadline && std::chrono::steady_clock::now() >= *m_deadline);
    }
    void SetDeadline(std::chrono::steady_clock::time_point deadline) { m_deadline = deadline; }
    const std::stop_token& Stop() const { return m_stop; }

private:
    std::stop_token m_stop;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
};

// Quiet: the solver would write its messages to standard output, which
// belongs to the reports. A solver that can be stopped asks its terminator
// all along; one that cannot only once a deadline is set.
CSatSolver::CSatSolver(std::stop_token stop)
    : m_solver(std::make_unique<CaDiCaL::Solver>())
    , m_terminator(std::make_unique<Terminator>(std::move(stop)))
{
    m_solver->set("quiet", 1);
    if (m_terminator->Stop().stop_possible())
        m_solver->connect_terminator(m_terminator.get());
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
    StopIfAsked();
    for (int literal : assumptions)
        m_solver->assume(literal);
    ++m_calls;
    const auto result = static_cast<Result>(m_solver->solve());
    if (result == kUnknown)
        StopIfAsked();
    return result;
}

void CSatSolver::StopIfAsked() const
{
    if (m_terminator->Stop().stop_requested())
        throw CAnalysisStopped();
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
    m_terminator->SetDeadline(deadline);
    m_solver->connect_terminator(m_terminator.get());
}
