#pragma once

#include "core/model/FMElement.h"

// A feature; a feature without a parent that stands in the document's concept
// list is a concept.
class CFMFeature : public CFMElement {
    TESSEL_DECLARE_SERIAL(CFMFeature)

public:
    using CFMElement::CFMElement;

    int GetElementType() const override { return kElementFeature; }
    void AddPropertyPages(CPropertyPageSink& sheet) override;
    int GetImageIndex() override { return ImageIndexFor(m_cardinality); }

    // Whether this concept may be placed, through a reference, inside the tree
    // of concept `p` without any concept coming to contain itself.
    virtual bool CanBeReferencedIn(CFMElement* p);

    // The image a feature-like element shows for its cardinality.
    static int ImageIndexFor(const CFMCardinality& c);
};
