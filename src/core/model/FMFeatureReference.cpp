/*
 * Gives a reference its own label, pages and image, and points it at the concept it mirrors.
 */
#include "core/model/FMFeatureReference.h"

#include "core/model/FMFeature.h"
#include "core/model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CFMFeatureReference, CFMElementCommonProxy, 1)

void CFMFeatureReference::GetDisplayName(std::string& out)
{
    std::string target;
    if (GetTarget())
        GetTarget()->GetDisplayName(target);
    out = target + " (R)";
}

void CFMFeatureReference::AddPropertyPages(CPropertyPageSink& sheet)
{
    sheet.AddFeatureReferencePage(*this);
    sheet.AddFeatureGeneralPage(*this);
}

int CFMFeatureReference::GetImageIndex()
{
    // Uses the reference's own cardinality: [0..*] shows 4 even when the concept is [1..1].
    return CFMFeature::ImageIndexFor(m_cardinality);
}

void CFMFeatureReference::SetDocument(CFMDoc* doc)
{
    CFMElement::SetDocument(doc);
    if (GetTarget())
        GetTarget()->SetDocument(doc);
}

void CFMFeatureReference::SetReferencedConcept(CFMElement* pConcept)
{
    // The target is set first because the sync matches the children against it.
    SetTarget(pConcept);
    SyncChildren();
}
