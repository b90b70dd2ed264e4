#pragma once

#include "core/CoreInternal.h"

class CArchive;
class CFMDoc;

// Refuses, with a CArchiveException, a freshly read document whose structure
// later walks could not survive: elements outside the element list, an element
// in two children lists or under a parent that does not list it, a parent
// for the hidden root or a binding-time holder, children lists or reference
// targets that loop, a proxy standing for an element of its own concept or
// concepts that refer to each other in a loop, and the same faults among
// diagram elements. `ar` is the archive the document was read from.
void CheckLoadedStructure(CFMDoc& doc, const CArchive& ar);
