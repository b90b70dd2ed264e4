#pragma once

#include <string>

#include "core/model/Cardinality.h"

class CFMDoc;
class CFMElement;
class CFMFeature;
class CFMFeatureReference;
class CFMGroup;

// The editing commands' insertions, for whatever builds a model: each new
// element is made here and handed to the document, which links it as the
// first child of `parent`.
CFMFeature* InsertFeature(CFMDoc& doc, CFMElement* parent, const std::string& name, CFMCardinality c);
CFMGroup* InsertGroup(CFMDoc& doc, CFMElement* parent, CFMCardinality c);
// The concept is set while the reference knows its parent and document but
// is not yet listed, so the proxies of the concept's children are
// registered before the reference, as "Insert reference" does.
CFMFeatureReference* InsertReference(CFMDoc& doc, CFMElement* parent, CFMElement* pConcept, CFMCardinality c);
