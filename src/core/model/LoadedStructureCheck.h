#pragma once

class CArchive;
class CFMDoc;

// Refuses, with a CArchiveException, a freshly read document whose structure
// later walks could not survive: elements outside the element list, an element
// in two children lists or under a parent that does not list it, children
// lists or reference targets that loop, and the same faults among diagram
// elements. `ar` is the archive the document was read from.
void CheckLoadedStructure(CFMDoc& doc, const CArchive& ar);
