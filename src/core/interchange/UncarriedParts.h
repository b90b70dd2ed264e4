#pragma once

#include "core/interchange/InterchangeError.h"

class CFMDoc;

// Tells, in `report`, what of the document a file of another tool's format
// (`format`, as the user knows it) has no place for: instances, diagrams,
// selectable items (written as their options' names) and the names of
// constraint sets.
void ReportUncarriedParts(CFMDoc& doc, const char* format, CInterchangeReport& report);
