/*
 * Builds each element completely, cardinality included, before CFMDoc::InsertElement takes
 * ownership; the pointer returned is only for further use, not for deletion.
 */
#include "core/document/ElementInsertion.h"

#include <memory>

#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"

CFMFeature* InsertFeature(CFMDoc& doc, CFMElement* parent, const std::string& name, CFMCardinality c)
{
    auto feature = std::make_unique<CFMFeature>(name);
    feature->SetCardinality(c);
    return doc.InsertElement(parent, std::move(feature));
}

// `parent` must not be the hidden root: InsertElement casts whatever is put there to CFMFeature
// and adds it as a concept.
CFMGroup* InsertGroup(CFMDoc& doc, CFMElement* parent, CFMCardinality c)
{
    auto group = std::make_unique<CFMGroup>();
    group->SetCardinality(c);
    return doc.InsertElement(parent, std::move(group));
}

CFMFeatureReference* InsertReference(CFMDoc& doc, CFMElement* parent, CFMElement* pConcept, CFMCardinality c)
{
    auto reference = std::make_unique<CFMFeatureReference>();
    reference->SetDocument(&doc);
    reference->SetParent(parent, false);
    reference->SetReferencedConcept(pConcept);
    reference->SetCardinality(c);
    return doc.InsertElement(parent, std::move(reference));
}
