#pragma once

#include <string>

class CFMDoc;
class CFMElement;

// What every export of a model to a file of another tool shares.

// The concept an export writes first: the first that no other concept's
// references place, else the first concept; null for a document without one.
CFMElement* MainConcept(CFMDoc& doc);

// Writes `text` at `path` as the document is saved (the old file stays until
// the new one is whole); throws CInterchangeError with the reason.
void WriteExportedText(const std::string& path, const std::string& text);
