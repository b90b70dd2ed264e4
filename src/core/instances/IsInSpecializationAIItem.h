#pragma once

#include "core/aiitems/AIItemKinds.h"

class CEditStep;
class CSelectableAIItem;

// An instance (specialization) of a concept: an AI item whose integer value on
// each element is how often the element is included, kept per occurrence (on
// proxies too), with a binding time chosen from a selectable item.
class CIsInSpecializationAIItem : public CIntegerAIItem {
    TESSEL_DECLARE_SERIAL(CIsInSpecializationAIItem)

public:
    using CIntegerAIItem::CIntegerAIItem;

    CAIItemValue* CreateValue(CFMElement* element) override;
    // Only a count the element holds itself: a proxy without one would answer
    // with the count of the element it stands for.
    CAIItemValue* FindValueOf(CFMElement* element) override;
    void AddPropertyPages(CPropertyPageSink& sheet) override;
    bool IsInstanceItem() const override { return true; }
    void Serialize(CArchive& ar) override;
    void ForgetLinks() override;
    virtual CFMElement* GetConcept() const { return m_pConcept; }
    virtual void SetConcept(CFMElement* pConcept) { m_pConcept = pConcept; }

    int32_t GetBindingItemId() const { return m_bindingItemId; }
    // The instance holds one binding time, a value of its binding item: the
    // value on a former scale goes when another item becomes the scale.
    void SetBindingItemId(int32_t id);
    // The instance's own binding time: its value of the binding item.
    CAIItemValue* GetBindingValue();
    CAIItemValue* GetOrCreateBindingValue();
    // Sets the binding time to an option of the binding item; nothing happens
    // while the id names no item.
    void SetBindingTime(uint32_t option);
    void ClearBindingTime();

    // How often `element` is included; a count of 0 excludes it.
    void SetCount(CFMElement* element, int count);
    // Leaves `element` without a count of its own: neither included nor
    // excluded.
    void ClearCount(CFMElement* element);
    // The element that holds the binding time; it is no part of the model.
    CFMElement& GetHolder() { return m_holder; }

    // The selectable item that gives binding times, if the binding item id names one.
    CSelectableAIItem* GetBindingItem() const;
    // Whether `element` is bound later than the instance: its binding time comes
    // after the instance's on the binding item's scale.
    bool IsBoundLater(CFMElement* element);

private:
    CEditStep* Recording() const;

    int32_t m_bindingItemId = -1;
    CFMElement m_holder;
    CFMElement* m_pConcept = nullptr;
};
