/*
 * Keeps an item's values in step with the elements that own them. AddValue and RemoveValue change
 * the item's list first and then tell the owner, if there is one. CreateValues lends
 * FindOrCreateValue a set of owners already served, through m_pServedOwners.
 */
#include "core/aiitems/AIItem.h"

#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/AIItemValueBinding.h"
#include "core/framework/Archive.h"
#include "core/model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CAIItem, CObject, 1)

CAIItem::~CAIItem()
{
    // Unlinking before the delete lets front() move on until it gives null.
    while (CAIItemValue* value = m_values.front()) {
        m_values.Remove(value);
        delete value;
    }
}

void CAIItem::CreateValues(const std::vector<CFMElement*>& elements)
{
    std::unordered_set<const CFMElement*> served;
    struct Forget {
        std::unordered_set<const CFMElement*>*& served;
        // Clears the pointer to the local set on every way out, exceptions included.
        ~Forget() { served = nullptr; }
    } forget{m_pServedOwners};
    // With values already present, an owner missing from the set could still hold one and would be
    // given a second.
    if (m_values.empty())
        m_pServedOwners = &served;
    for (CFMElement* element : elements)
        CreateValue(element);
}

void CAIItem::AddValue(CAIItemValue* value)
{
    m_values.AddTail(value);
    if (CFMElement* owner = value->GetOwner())
        owner->ValueJoinedItem(value);
}

void CAIItem::RemoveValue(CAIItemValue* value)
{
    m_values.Remove(value);
    if (CFMElement* owner = value->GetOwner())
        owner->ValueLeavesItem(value);
}

void CAIItem::Serialize(CArchive& ar)
{
    ar.Bool32(m_diagramFlags.m_bShowValueAtGroup);
    ar.Bool32(m_diagramFlags.m_bShowValueNearFeature);
    // The item is set while its list is read: the value is at hand then.
    ar.ObjectList<CAIItemValue>(
        m_values,
        [this](CAIItemValue* v) {
            if (!m_values.AddTail(v))
                return false;
            v->SetItem(this);
            return true;
        },
        "an AI item's value list");
    ar.Int32(m_id);
    ar.String(m_name);
}

void CAIItem::AddPropertyPages(CPropertyPageSink& sheet)
{
    sheet.AddAIItemGeneralPage(*this);
}

std::unique_ptr<CAIItemValueBinding> CAIItem::BindValue(CFMElement* element)
{
    if (!element)
        return nullptr;
    return std::make_unique<CAIItemValueBinding>(*this, *element);
}
