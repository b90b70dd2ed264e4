#include "diagrams/FDElementGroup.h"

#include "aiitems/AIItemValue.h"
#include "aiitems/SelectableAIItem.h"
#include "model/FMDoc.h"

TESSEL_IMPLEMENT_SERIAL(CFDElementGroup, CFDElement, 1)

void CFDElementGroup::GetLabel(std::string& out)
{
    if (GetModelElement())
        out = GetModelElement()->GetCardinality()->ToString();
}

int CFDElementGroup::GetGroupShape() const
{
    CFMElement* group = GetModelElement();
    if (!group || !group->GetDocument())
        return kShapeNone;
    for (CAIItem* item : group->GetDocument()->GetAIItems()) {
        if (item->GetType() != kAIItemSelectable)
            continue;
        CAIItemValue* value = group->FindValue(item->GetId());
        if (!value)
            continue;
        int handle = 0;
        value->GetInt(handle);
        const CSelectableAIItemOption* option =
            static_cast<CSelectableAIItem*>(item)->FindOption(static_cast<uint32_t>(handle));
        if (option && option->GetShape() != kShapeNone)
            return option->GetShape();
    }
    return kShapeNone;
}
