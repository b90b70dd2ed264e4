#pragma once

#include <vector>

#include "core/analysis/DecisionPropagator.h"

class COccurrences;
class CIsInSpecializationAIItem;

// An instance's counts as the user's ticks on the occurrences of its
// concept: a count of its own (never its target's, for a proxy) of 1 or more
// is a tick; a count of 0, which a new instance gives every element, and no
// count are both open. Groups take no ticks: whether one is included follows
// from its owner. These read and change the document, so on the thread that
// owns it.
std::vector<int> ReadTicks(CIsInSpecializationAIItem& instance, const COccurrences& occurrences);

// Sets every occurrence's count that is not 0 to 0, as a new instance has
// them, as one step of the history, and tells every view.
void ClearDecisions(CIsInSpecializationAIItem& instance, const COccurrences& occurrences);

// Writes a configuration (per occurrence: included) as counts, as one step:
// a count of 1 where an included occurrence has none or 0, 0 where a left
// out one has none or more; counts that agree stay as they are.
void WriteConfiguration(CIsInSpecializationAIItem& instance, const COccurrences& occurrences,
                        const std::vector<bool>& included);
