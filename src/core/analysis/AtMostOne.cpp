/*
 * Encodes that at most one of a list of literals holds, handing the clauses to the caller one at a
 * time.
 */
#include "core/analysis/AtMostOne.h"

void AtMostOne(const std::vector<int>& literals, const std::function<int()>& newVariable,
               const std::function<void(std::vector<int>)>& addClause)
{
    constexpr std::size_t kPairwiseUpTo = 5;
    const std::size_t k = literals.size();
    if (k <= kPairwiseUpTo) {
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t j = i + 1; j < k; ++j)
                addClause({-literals[i], -literals[j]});
        return;
    }
    // The first literal serves as its own counter, so six literals take 4 new variables and 13
    // clauses, against 15 pairs.
    int before = literals[0];
    for (std::size_t i = 1; i < k; ++i) {
        addClause({-before, -literals[i]});
        if (i + 1 == k)
            break;
        const int seen = newVariable();
        addClause({-before, seen});
        addClause({-literals[i], seen});
        before = seen;
    }
}
