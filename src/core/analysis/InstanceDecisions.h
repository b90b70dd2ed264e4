#pragma once

#include <vector>

#include "core/analysis/DecisionPropagator.h"

class COccurrences;
class CIsInSpecializationAIItem;

// An instance's counts as decisions about the occurrences of its concept:
// a count of 1 or more includes, 0 excludes, an occurrence without a count
// of its own (never its target's, for a proxy) is undecided. Groups take no
// decisions: whether one is included follows from its owner. These read and
// change the document, so on the thread that owns it.
std::vector<CDecision> ReadDecisions(CIsInSpecializationAIItem& instance, const COccurrences& occurrences);

// Leaves every occurrence without a count, as one step of the history, and
// tells every view.
void ClearDecisions(CIsInSpecializationAIItem& instance, const COccurrences& occurrences);

// Writes a configuration (per occurrence: included) as counts, as one step:
// a count of 1 where an included occurrence has none or 0, 0 where a left
// out one has none or more; counts that agree stay as they are.
void WriteConfiguration(CIsInSpecializationAIItem& instance, const COccurrences& occurrences,
                        const std::vector<bool>& included);
