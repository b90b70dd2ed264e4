#pragma once

#include "core/aiitems/AIItemValue.h"

class CAIItem;
class CFMElement;

// The value an in-place editor works on: the element's value of the item, made
// for the edit when the element had none. A cancelled edit destroys a value it
// had to make, so cancelling leaves the model as it was.
class CAIItemValueBinding {
public:
    CAIItemValueBinding(CAIItem& item, CFMElement& element);
    ~CAIItemValueBinding() = default;
    CAIItemValueBinding(const CAIItemValueBinding&) = delete;
    CAIItemValueBinding& operator=(const CAIItemValueBinding&) = delete;

    CAIItem& GetItem() const { return m_item; }
    CFMElement& GetElement() const { return m_element; }
    CAIItemValue* GetValue() const { return m_pValue; }
    bool CreatedValue() const { return m_bCreated; }

    // The edit is stored: the value stays, whoever made it, and the document
    // records the edit as one step.
    void Commit();
    // The edit is abandoned: a value made for it is destroyed.
    void Cancel();

private:
    CAIItem& m_item;
    CFMElement& m_element;
    CAIItemValue* m_pValue = nullptr;
    bool m_bCreated = false;
    // Whether the value was made while a step recorded it.
    bool m_bCreationRecorded = false;
    CAIItemValueContent m_before;
};
