#pragma once

#include <functional>
#include <string>

class CFMDoc;
class CFMElement;

// What every export of a model to a file of another tool shares.

// The concept an export writes first: the first that no other concept's
// references place, else the first concept; null for a document without one.
CFMElement* MainConcept(CFMDoc& doc);

// Calls `rule` for each rule line of the sets of `pConcept`, in the
// document's order, as the checks read them (line breaks of either kind
// dropped), but for lines of spaces and tabs alone. `place` names the line in
// a message: "line 6 of 'Rules'", counting from 1.
void ForEachExportedRule(CFMDoc& doc, const CFMElement* pConcept,
                         const std::function<void(const std::string& line, const std::string& place)>& rule);

// Writes `text` at `path` as the document is saved (the old file stays until
// the new one is whole); throws CInterchangeError with the reason.
void WriteExportedText(const std::string& path, const std::string& text);
