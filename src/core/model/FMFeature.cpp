/*
 * Decides whether a concept may be placed somewhere by following the references below it in search
 * of that place, and picks a feature's property page and the image for a cardinality.
 */
#include "core/model/FMFeature.h"

#include <unordered_set>

#include "core/model/FMFeatureReference.h"
#include "core/model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CFMFeature, CFMElement, 1)

namespace {

// Walks the references below the concept; `visited` keeps a loop that is already
// in the model (a damaged file) from recursing forever.
bool CanBeReferencedIn(CFMFeature* pConcept, CFMElement* p, std::unordered_set<const CFMElement*>& visited)
{
    if (!p || p->GetElementType() != kElementFeature || p == pConcept)
        return false;
    // A concept already visited adds no objection here; had its first visit found `p`, that false
    // would have ended the whole search.
    if (!visited.insert(pConcept).second)
        return true;
    CFMElementVector references;
    pConcept->CollectDescendantsOfType(references, kElementReference);
    for (CFMElement* r : references) {
        CFMElement* target = static_cast<CFMElementCommonProxy*>(r)->GetTarget();
        if (target == p)
            return false;
        if (target && target->GetElementType() == kElementFeature &&
            !CanBeReferencedIn(static_cast<CFMFeature*>(target), p, visited))
            return false;
    }
    return true;
}

}  // namespace

void CFMFeature::AddPropertyPages(CPropertyPageSink& sheet)
{
    sheet.AddFeatureGeneralPage(*this);
}

bool CFMFeature::CanBeReferencedIn(CFMElement* p)
{
    std::unordered_set<const CFMElement*> visited;
    return ::CanBeReferencedIn(this, p, visited);
}

// For example, [1..1] gives 1, [0..1] gives 3, [0..*] gives 4, and [1..3] falls through to 2.
int CFMFeature::ImageIndexFor(const CFMCardinality& c)
{
    if (c.GetMin() == 1 && c.GetMax() == 1)
        return 1;
    if (c.GetMin() == 0)
        return c.GetMax() == 1 ? 3 : 4;
    return 2;
}
