/*
 * Translates between the counts an instance stores per element and the tick or configuration the
 * analyses use per occurrence. Reading and both ways of writing go through OwnCount, which keeps a
 * missing count apart from a count of 0. The writers collect their changes in one edit step and
 * tell the document only once that step's scope has closed.
 */
#include "core/analysis/InstanceDecisions.h"

#include <optional>

#include "core/aiitems/AIItemValue.h"
#include "core/analysis/Occurrences.h"
#include "core/document/EditStepScope.h"
#include "core/instances/IsInSpecializationAIItem.h"

namespace {

std::optional<int> OwnCount(CIsInSpecializationAIItem& instance, CFMElement* element)
{
    CAIItemValue* value = instance.FindValueOf(element);
    if (!value)
        return std::nullopt;
    int count = 0;
    value->GetInt(count);
    return count;
}

}  // namespace

std::vector<int> ReadTicks(CIsInSpecializationAIItem& instance, const COccurrences& occurrences)
{
    std::vector<int> ticked;
    for (int i = 0; i < occurrences.Size(); ++i)
        if (!occurrences.IsGroup(i) && OwnCount(instance, occurrences[i].element).value_or(0) >= 1)
            ticked.push_back(i);
    return ticked;
}

void ClearDecisions(CIsInSpecializationAIItem& instance, const COccurrences& occurrences)
{
    CFMDoc* doc = instance.GetDocument();
    {
        CEditStepScope step(doc, [] { return "Clear decisions"; });
        // A missing count compares unequal to 0 as well, so such an element is given its 0 here.
        for (const COccurrences::Occurrence& o : occurrences.All())
            if (OwnCount(instance, o.element) != 0)
                instance.SetCount(o.element, 0);
    }
    if (doc)
        doc->ValuesEdited();
}

void WriteConfiguration(CIsInSpecializationAIItem& instance, const COccurrences& occurrences,
                        const std::vector<bool>& included)
{
    CFMDoc* doc = instance.GetDocument();
    {
        CEditStepScope step(doc, [] { return "Complete instance"; });
        for (int i = 0; i < occurrences.Size(); ++i) {
            CFMElement* element = occurrences[i].element;
            const std::optional<int> count = OwnCount(instance, element);
            const bool in = included[static_cast<std::size_t>(i)];
            // Only the side of 1 matters: an included element with 3 keeps it, one with 0 becomes
            // 1, and a left out one with 3 becomes 0.
            if (!count || (*count >= 1) != in)
                instance.SetCount(element, in ? 1 : 0);
        }
    }
    if (doc)
        doc->ValuesEdited();
}
