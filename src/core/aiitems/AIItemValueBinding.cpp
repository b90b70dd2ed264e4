#include "core/aiitems/AIItemValueBinding.h"

#include "core/aiitems/AIItem.h"
#include "core/aiitems/AIItemValue.h"
#include "core/model/FMElement.h"

CAIItemValueBinding::CAIItemValueBinding(CAIItem& item, CFMElement& element)
    : m_item(item)
    , m_element(element)
    , m_pValue(item.FindValueOf(&element))
{
    if (!m_pValue) {
        m_pValue = item.CreateValue(&element);
        m_bCreated = m_pValue != nullptr;
    }
}

void CAIItemValueBinding::Cancel()
{
    if (m_bCreated)
        delete m_pValue;
    m_pValue = nullptr;
    m_bCreated = false;
}
