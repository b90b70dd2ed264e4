#pragma once

#include "core/CoreInternal.h"

#include <functional>

class CArchive;
class CFMDoc;
class CFMElement;

using LoadedElementVisit = std::function<void(CFMElement*)>;

// Refuses, with a CArchiveException, a freshly read document whose structure
// later walks could not survive: elements outside the element list, an element
// in two children lists or under a parent that does not list it, a parent
// for the hidden root or a binding-time holder, children lists or reference
// targets that loop, a proxy standing for an element of its own concept or
// concepts that refer to each other in a loop, and the same faults among
// diagram elements. `ar` is the archive the document was read from. Checking
// walks every element read once; `visit` is called with each on that walk,
// so that what the load does with every element needs no walk of its own.
void CheckLoadedStructure(CFMDoc& doc, const CArchive& ar, const LoadedElementVisit& visit);
