/*
 * Keeps an integer count for each element occurrence and one binding time for the instance as a
 * whole. Counts are values of this item owned by the elements, while the binding time is a value
 * of another item, the one m_bindingItemId names, owned by m_holder. The setters work inside an
 * edit step scope and hand the former state to the history. IsBoundLater brings the two sides
 * together by comparing the holder's option with the element's on the binding item's scale.
 */
#include "core/instances/IsInSpecializationAIItem.h"

#include "core/aiitems/AIItemValueKinds.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/document/EditStepScope.h"
#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/history/EditChanges.h"
#include "core/model/FMFeature.h"
#include "core/model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CIsInSpecializationAIItem, CIntegerAIItem, 1)

// The count belongs to the occurrence itself, not to the element a proxy
// stands for, so each occurrence is included or excluded on its own.
CAIItemValue* CIsInSpecializationAIItem::CreateValue(CFMElement* element)
{
    return FindOrCreateValue<CIntegerAIItemValue>(element, element);
}

CAIItemValue* CIsInSpecializationAIItem::FindValueOf(CFMElement* element)
{
    CAIItemValue* value = CIntegerAIItem::FindValueOf(element);
    // A count found through a proxy's target has the target as owner and yields null, so SetCount
    // creates one on the proxy instead of overwriting the target's.
    return value && value->GetOwner() == element ? value : nullptr;
}

void CIsInSpecializationAIItem::Serialize(CArchive& ar)
{
    // Storing and loading share this sequence: holder, id, concept, then base state. Changing the
    // order on one side would misread the rest.
    m_holder.SerializeBody(ar);
    ar.Int32(m_bindingItemId);
    if (ar.IsStoring())
        ar.WriteObject(m_pConcept);
    else
        m_pConcept = static_cast<CFMElement*>(ar.ReadObject(CFMFeature::StaticClass()));
    CAIItem::Serialize(ar);
}

void CIsInSpecializationAIItem::ForgetLinks()
{
    // The holder is not among the document's elements, so its links are dropped here.
    m_holder.ForgetLinks();
    CIntegerAIItem::ForgetLinks();
}

void CIsInSpecializationAIItem::AddPropertyPages(CPropertyPageSink& sheet)
{
    CAIItem::AddPropertyPages(sheet);
    sheet.AddBindingTimePage(*this);
}

void CIsInSpecializationAIItem::SetBindingItemId(int32_t id)
{
    if (id == m_bindingItemId)
        return;
    CEditStepScope scope(GetDocument(), [] { return "Binding time"; });
    // Must come before the id changes: the old value is looked up by the current id. Going from 5
    // to 7, a later call would search for 7 and leave the value of 5 on the holder.
    ClearBindingTime();
    RecordField<int32_t>(
        Recording(), [this](const int32_t& i) { m_bindingItemId = i; }, m_bindingItemId, id);
    m_bindingItemId = id;
}

void CIsInSpecializationAIItem::SetBindingTime(uint32_t option)
{
    CEditStepScope scope(GetDocument(), [] { return "Binding time"; });
    if (CAIItemValue* value = GetOrCreateBindingValue()) {
        const CAIItemValueContent before = value->GetContent();
        value->SetInt(static_cast<int>(option));
        RecordValueContent(Recording(), value, before);
    }
}

void CIsInSpecializationAIItem::ClearBindingTime()
{
    CEditStepScope scope(GetDocument(), [] { return "Binding time"; });
    DeleteValue(GetBindingValue());
}

void CIsInSpecializationAIItem::SetCount(CFMElement* element, int count)
{
    CEditStepScope scope(GetDocument(), [&] { return "Count of '" + (element ? element->Name() : "") + "'"; });
    CAIItemValue* value = FindValueOf(element);
    if (!value)
        value = CreateValue(element);
    if (!value)
        return;
    const CAIItemValueContent before = value->GetContent();
    value->SetInt(count);
    RecordValueContent(Recording(), value, before);
}

CEditStep* CIsInSpecializationAIItem::Recording() const
{
    return GetDocument() ? GetDocument()->Recording() : nullptr;
}

// A value unlists itself from its element and its item when it goes.
void CIsInSpecializationAIItem::ClearCount(CFMElement* element)
{
    CEditStepScope scope(GetDocument(), [&] { return "Count of '" + (element ? element->Name() : "") + "'"; });
    DeleteValue(FindValueOf(element));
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
    // The binding item creates the value and lists it among its own, though the holder owns it.
    return item ? item->CreateValue(&m_holder) : nullptr;
}

CSelectableAIItem* CIsInSpecializationAIItem::GetBindingItem() const
{
    CAIItem* item = GetDocument() ? GetDocument()->FindAIItemById(m_bindingItemId) : nullptr;
    // The type check guards the cast; an id naming another kind of item gives null.
    return item && item->GetType() == kAIItemSelectable ? static_cast<CSelectableAIItem*>(item) : nullptr;
}

bool CIsInSpecializationAIItem::IsBoundLater(CFMElement* element)
{
    CSelectableAIItem* scale = GetBindingItem();
    CAIItemValue* featureTime = element ? element->FindValue(m_bindingItemId) : nullptr;
    if (!scale || !featureTime)
        return false;
    // Stays 0 when the instance has no binding value. With the instance at middle, a feature at
    // late compares as 1 and is later; one at early or middle is not.
    int instanceOption = 0;
    if (CAIItemValue* instanceTime = GetBindingValue())
        instanceTime->GetInt(instanceOption);
    int featureOption = 0;
    featureTime->GetInt(featureOption);
    return scale->CompareOptions(static_cast<uint32_t>(instanceOption), static_cast<uint32_t>(featureOption)) == 1;
}
