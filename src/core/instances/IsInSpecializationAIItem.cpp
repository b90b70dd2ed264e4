#include "instances/IsInSpecializationAIItem.h"

#include "aiitems/AIItemValueKinds.h"
#include "aiitems/SelectableAIItem.h"
#include "model/FMDoc.h"
#include "model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CIsInSpecializationAIItem, CIntegerAIItem, 1)

// The count belongs to the occurrence itself, not to the element a proxy
// stands for, so each occurrence is included or excluded on its own.
CAIItemValue* CIsInSpecializationAIItem::CreateValue(CFMElement* element)
{
    return FindOrCreateValue<CIntegerAIItemValue>(element, element);
}

void CIsInSpecializationAIItem::AddPropertyPages(CPropertyPageSink& sheet)
{
    CAIItem::AddPropertyPages(sheet);
    sheet.AddBindingTimePage(*this);
}

CAIItemValue* CIsInSpecializationAIItem::GetBindingValue()
{
    return m_holder.FindValue(m_bindingItemId);
}

CAIItemValue* CIsInSpecializationAIItem::GetOrCreateBindingValue()
{
    if (CAIItemValue* value = GetBindingValue())
        return value;
    CAIItem* item = GetDocument() ? GetDocument()->FindAIItemById(m_bindingItemId) : nullptr;
    return item ? item->CreateValue(&m_holder) : nullptr;
}

CSelectableAIItem* CIsInSpecializationAIItem::GetBindingItem() const
{
    CAIItem* item = GetDocument() ? GetDocument()->FindAIItemById(m_bindingItemId) : nullptr;
    return item && item->GetType() == kAIItemSelectable ? static_cast<CSelectableAIItem*>(item) : nullptr;
}

bool CIsInSpecializationAIItem::IsBoundLater(CFMElement* element)
{
    CSelectableAIItem* scale = GetBindingItem();
    CAIItemValue* featureTime = element ? element->FindValue(m_bindingItemId) : nullptr;
    if (!scale || !featureTime)
        return false;
    int instanceOption = 0;
    if (CAIItemValue* instanceTime = GetBindingValue())
        instanceTime->GetInt(instanceOption);
    int featureOption = 0;
    featureTime->GetInt(featureOption);
    return scale->CompareOptions(static_cast<uint32_t>(instanceOption), static_cast<uint32_t>(featureOption)) == 1;
}
