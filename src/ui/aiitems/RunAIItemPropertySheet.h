#pragma once

#include "ui/dialogs/DynamicPropertySheet.h"

class CAIItem;
class CFMDoc;
class QWidget;

// The caption of an item's sheet: "Instance AI Item properties" for an
// instance, "AI Item properties" for any other item.
int AIItemSheetCaption(const CAIItem& item);

// Shows the sheet of the item's pages, captioned by its kind, and says
// whether the user confirmed it (the pages have then changed the item). An
// item not yet in `doc`, as a new instance is, is given the document first:
// its pages look up the document's other items.
bool RunAIItemPropertySheet(CAIItem& item, CFMDoc& doc, QWidget* parent,
                            const CPropertySheetRunner& run = &ExecPropertySheet);
