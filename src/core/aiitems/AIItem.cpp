#include "aiitems/AIItem.h"

#include "aiitems/AIItemValue.h"
#include "aiitems/AIItemValueBinding.h"
#include "model/PropertyPageSink.h"

TESSEL_IMPLEMENT_SERIAL(CAIItem, CObject, 1)

CAIItem::~CAIItem()
{
    while (CAIItemValue* value = m_values.front()) {
        m_values.Remove(value);
        delete value;
    }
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
