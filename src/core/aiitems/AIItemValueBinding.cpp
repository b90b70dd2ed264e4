/*
 * Finds or makes the value an editor works on and keeps its starting content, so that Commit can
 * record the change as before and after. Commit also clears the created mark, which is why a later
 * Cancel leaves the value in place.
 */
#include "core/aiitems/AIItemValueBinding.h"

#include "core/aiitems/AIItem.h"
#include "core/aiitems/AIItemValue.h"
#include "core/document/EditStepScope.h"
#include "core/model/FMElement.h"

CAIItemValueBinding::CAIItemValueBinding(CAIItem& item, CFMElement& element)
    : m_item(item)
    , m_element(element)
    , m_pValue(item.FindValueOf(&element))
{
    if (!m_pValue) {
        // Asked before CreateValue, because a new value records its own creation in a running step
        // and Commit must not record it again.
        m_bCreationRecorded = item.GetDocument() && item.GetDocument()->IsStepOpen();
        m_pValue = item.CreateValue(&element);
        m_bCreated = m_pValue != nullptr;
    }
    if (m_pValue)
        m_before = m_pValue->GetContent();
}

// A value made for the edit counts as made now, with the edit.
void CAIItemValueBinding::Commit()
{
    CFMDoc* doc = m_item.GetDocument();
    // The scope has to exist before Recording() is read, so that there is a step to find.
    CEditStepScope scope(doc, [&] { return "Edit value of '" + m_element.Name() + "'"; });
    CEditStep* step = doc ? doc->Recording() : nullptr;
    if (step && m_bCreated && !m_bCreationRecorded)
        RecordValueCreated(*step, m_pValue);
    RecordValueContent(step, m_pValue, m_before);
    m_bCreated = false;
}

void CAIItemValueBinding::Cancel()
{
    // A recorded creation needs a recorded removal; an unrecorded value can simply be deleted, and
    // its destructor unlinks it.
    if (m_bCreated && m_bCreationRecorded)
        DeleteValue(m_pValue);
    else if (m_bCreated)
        delete m_pValue;
    m_pValue = nullptr;
    m_bCreated = false;
}
