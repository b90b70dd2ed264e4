#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/document/EditRules.h"

class CFMDoc;
class CFMElement;

// A subtree as Cut, Copy, Paste and a copying drop carry it, in the document
// file's own bytes: a small document whose first concept holds a copy of the
// subtree as its only child, named "Concept" when the subtree is a concept
// and "Subtree" otherwise; for each concept a reference of the copy refers
// to, a concept of that name without children; and the AI items of the
// values the copy holds.
//
// Pasting matches what the clip names with what the document has: a
// reference's concept by name (the paste is refused when the document has
// no concept of that name), an AI item by name and kind, an option of a
// selectable item by name. An item or option the document lacks is made
// like the clip's. Instances' counts stay behind: a copy is included in no
// instance yet.

// The clip of `top`'s subtree; `top` does not mirror a referenced concept.
std::vector<uint8_t> CopySubtree(CFMElement& top);

struct CPasteResult {
    CFMElement* pasted = nullptr;
    CEditRefusal refusal = CEditRefusal::kNone;
    // The name of the concept missing, or what is wrong with the bytes.
    std::string detail;
};

// Copies the clip's subtree below `parent` as one step, "Paste 'Engine'"; a
// concept becomes a new concept whatever `parent` is. A top whose name a
// sibling has gets the first free suffix; a reference, named by its
// concept, is refused then. A refused paste changes nothing.
CPasteResult PasteSubtree(CFMDoc& doc, CFMElement* parent, std::span<const uint8_t> clip);
