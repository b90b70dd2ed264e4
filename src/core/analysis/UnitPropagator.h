#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class CModelEncoding;

// Unit propagation over the clauses of an encoding, with two watched
// literals a clause: far cheaper than a solver call, it tells whether a set
// of assumptions already contradicts itself, so that the analyses ask the
// solver about sets that propagation cannot refute.
class CUnitPropagator {
public:
    explicit CUnitPropagator(const CModelEncoding& encoding);
    // Only the clauses of the facts that `keeps` keeps, and the definitions.
    CUnitPropagator(const CModelEncoding& encoding, const std::function<bool(int fact)>& keeps);

    // Makes the literal true with all it implies; false, with nothing
    // changed, when that contradicts what holds already.
    bool Assume(int literal);
    // 1 true, -1 false, 0 open.
    int ValueOf(int literal) const;
    // Where the assignments stand, to undo back to.
    std::size_t GetLevel() const { return m_trail.size(); }
    // The literals made true, in the order they were; from GetLevel() before
    // an Assume on, those it made true.
    const std::vector<int>& Trail() const { return m_trail; }
    void UndoTo(std::size_t level);

private:
    std::size_t Index(int literal) const
    {
        return static_cast<std::size_t>(2 * (literal > 0 ? literal : -literal) + (literal < 0));
    }
    void Assign(int literal);
    bool Propagate();
    // The clause watching a literal that just became false: finds another
    // literal to watch, or propagates, or reports the conflict (false).
    bool Visit(std::size_t clause, int falsified, std::vector<std::size_t>& watchers, std::size_t& at);

    std::vector<int> m_literals;                       // every clause's literals, one after another
    std::vector<std::size_t> m_start;                  // where clause i starts; one more entry at the end
    std::vector<std::vector<std::size_t>> m_watchers;  // per literal: clauses watching it
    std::vector<signed char> m_value;                  // per variable
    std::vector<int> m_trail;
    std::size_t m_propagated = 0;
    bool m_rootConflict = false;
};
