/*
 * Links a value to its element and its item, and records its creation, removal and changes while
 * the document has a step recording. The constructor enters both lists before it records, because
 * the record covers the lists that hold the value. Without a step, deletion is immediate and the
 * destructor does the unlinking.
 */
#include "core/aiitems/AIItemValue.h"

#include "core/aiitems/AIItem.h"
#include "core/document/FMDoc.h"
#include "core/history/EditChanges.h"
#include "core/model/FMElementCommonProxy.h"

TESSEL_IMPLEMENT_SERIAL(CAIItemValue, CObject, 1)

namespace {

CEditStep* RecordingFor(const CAIItemValue& value)
{
    CFMDoc* doc = value.GetItem() ? value.GetItem()->GetDocument() : nullptr;
    // The owner's document is the fallback for a value with no item, or with an item outside any
    // document.
    if (!doc && value.GetOwner())
        doc = value.GetOwner()->GetDocument();
    return doc ? doc->Recording() : nullptr;
}

// A value that no list holds any more; the element and item it names may be
// gone by the time it goes.
void FreeUnlisted(CAIItemValue* value)
{
    // With the links cleared, the destructor skips both RemoveValue calls.
    value->ForgetLinks();
    delete value;
}

}  // namespace

CAIItemValue::CAIItemValue(CFMElement* owner, CAIItem* item) : m_pOwner(owner), m_pItem(item)
{
    if (m_pOwner)
        m_pOwner->AddValue(this);
    if (m_pItem)
        m_pItem->AddValue(this);
    if (CEditStep* step = RecordingFor(*this))
        RecordValueCreated(*step, this);
}

CAIItemValue::~CAIItemValue()
{
    if (m_pOwner)
        m_pOwner->RemoveValue(this);
    if (m_pItem)
        m_pItem->RemoveValue(this);
}

CFMElement* ListHolderOf(CAIItemValue* value)
{
    CFMElement* holder = value->GetOwner();
    // A proxy that lists the value itself ends the walk; otherwise the walk goes on to the proxy's
    // target. IsProxy is what makes the cast valid.
    while (holder && !holder->GetOwnValues().Contains(value) && holder->IsProxy())
        holder = static_cast<CFMElementCommonProxy*>(holder)->GetTarget();
    return holder && holder->GetOwnValues().Contains(value) ? holder : nullptr;
}

void RecordValueCreated(CEditStep& step, CAIItemValue* value)
{
    if (CFMElement* holder = ListHolderOf(value))
        RecordLinked(&step, holder->EditableOwnValues(), value);
    if (value->GetItem() && value->IsInItemList())
        RecordLinked(&step, value->GetItem()->EditableValueChain(), value);
    // While the creation stands, the value belongs to its lists, so the step frees it only in the
    // undone state.
    RecordOwned(
        step, [value] { FreeUnlisted(value); }, COwnedObject::When::Undone);
}

void DeleteValue(CAIItemValue* value)
{
    CEditStep* step = value ? RecordingFor(*value) : nullptr;
    if (!step) {
        delete value;
        return;
    }
    // The holder is found by list membership, so it must be looked up while the value is still
    // listed.
    if (CFMElement* holder = ListHolderOf(value))
        RemoveRecorded(step, holder->EditableOwnValues(), value);
    if (value->GetItem())
        RemoveRecorded(step, value->GetItem()->EditableValueChain(), value);
    RecordOwned(
        *step, [value] { FreeUnlisted(value); }, COwnedObject::When::Applied);
}

void RecordValueContent(CEditStep* step, CAIItemValue* value, const CAIItemValueContent& before)
{
    // The callback keeps the raw pointer, so the value must live as long as the step can still
    // apply it.
    if (value)
        RecordField<CAIItemValueContent>(
            step, [value](const CAIItemValueContent& c) { value->SetContent(c); }, before, value->GetContent());
}
