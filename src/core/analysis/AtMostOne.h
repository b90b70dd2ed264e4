#pragma once

#include <functional>
#include <vector>

// Clauses that let at most one of `literals` be true: pairs for a few, and
// beyond that Sinz's sequential counter, whose auxiliary variable i is true
// once one of the first i literals is (k - 1 auxiliaries, 3k - 4 clauses).
void AtMostOne(const std::vector<int>& literals, const std::function<int()>& newVariable,
               const std::function<void(std::vector<int>)>& addClause);
