#include "ui/aiitems/RunAIItemPropertySheet.h"

#include "core/aiitems/AIItem.h"
#include "core/document/EditStepScope.h"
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
    // An item of the document changes in one step; a new one comes in with
    // the step of its command.
    CEditStepScope step(doc, [&] { return CFMDoc::PropertiesStepName(item.Name()); });
    if (doc.GetAIItems().Contains(&item))
        doc.CaptureFields(item);
    CDynamicPropertySheet sheet(AIItemSheetCaption(item), parent);
    item.AddPropertyPages(sheet);
    return run(sheet);
}
