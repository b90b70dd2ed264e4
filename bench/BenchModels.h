#pragma once

class CFMDoc;
class CFMElement;
class CFMFeature;

// Models for the benchmarks, built through the document's operations.

// Registers `child` with the document and links it under `parent`.
void Attach(CFMDoc& doc, CFMElement* parent, CFMElement* child);

// One AI item of each user kind: textual, numeric, boolean, integer and a
// selectable item with three options.
void AddItemOfEveryKind(CFMDoc& doc);

// A concept with `features` features, breadth first: every feature gets seven
// features of its own and a group of three more, so 100,000 features stand
// five levels deep and 200,000 six.
CFMFeature* BuildConcept(CFMDoc& doc, const char* name, int features);
