#include "core/aiitems/AIItemValue.h"

#include "core/aiitems/AIItem.h"
#include "core/model/FMElement.h"

TESSEL_IMPLEMENT_SERIAL(CAIItemValue, CObject, 1)

CAIItemValue::CAIItemValue(CFMElement* owner, CAIItem* item) : m_pOwner(owner), m_pItem(item)
{
    if (m_pOwner)
        m_pOwner->AddValue(this);
    if (m_pItem)
        m_pItem->AddValue(this);
}

CAIItemValue::~CAIItemValue()
{
    if (m_pOwner)
        m_pOwner->RemoveValue(this);
    if (m_pItem)
        m_pItem->RemoveValue(this);
}
