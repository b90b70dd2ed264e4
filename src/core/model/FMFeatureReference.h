#pragma once

#include "core/model/FMElementCommonProxy.h"

// Places a concept, with a cardinality of its own, inside another concept's
// tree. Its children mirror the referenced concept's subtree; it holds its own
// value of every AI item.
class CFMFeatureReference : public CFMElementCommonProxy {
    TESSEL_DECLARE_SERIAL(CFMFeatureReference)

public:
    CFMFeatureReference() = default;

    CFMCardinality* GetCardinality() override { return &m_cardinality; }
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): its own cardinality, not the target's the proxy base sets
    void SetCardinality(const CFMCardinality& c) override { CFMElement::SetCardinality(c); }
    void GetDisplayName(std::string& out) override;
    int GetElementType() const override { return kElementReference; }
    void AddPropertyPages(CPropertyPageSink& sheet) override;
    int GetImageIndex() override;
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): its own values, not the target's the proxy base gives
    CAIItemValue* FindValue(int itemId) override { return CFMElement::FindValue(itemId); }
    void RemoveValue(CAIItemValue* v) override { RemoveOwnValue(v); }
    void AddValue(CAIItemValue* v) override { AddOwnValue(v); }
    const CAIItemValueList& GetValues() override { return m_values; }
    CFMElement* GetValueOwner(int /*itemId*/) override { return this; }

    // Hides the element's: the referenced concept belongs to the same document.
    void SetDocument(CFMDoc* doc);
    CFMElement* GetReferencedConcept() const { return GetTarget(); }
    void SetReferencedConcept(CFMElement* pConcept);
};
