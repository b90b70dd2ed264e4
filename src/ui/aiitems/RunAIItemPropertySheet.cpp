#include "ui/aiitems/RunAIItemPropertySheet.h"

#include "core/aiitems/AIItem.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/resources/StringTable.h"

int AIItemSheetCaption(const CAIItem& item)
{
    return item.IsInstanceItem() ? kIdsInstanceAIItemProperties : kIdsAIItemProperties;
}

bool RunAIItemPropertySheet(CAIItem& item, CFMDoc& doc, QWidget* parent, const CPropertySheetRunner& run)
{
    if (!item.GetDocument())
        item.SetDocument(&doc);
    CDynamicPropertySheet sheet(AIItemSheetCaption(item), parent);
    item.AddPropertyPages(sheet);
    return run(sheet);
}
