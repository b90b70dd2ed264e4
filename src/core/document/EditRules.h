#pragma once

#include <string>
#include <vector>

class CAIItem;
class CFMDoc;
class CFMElement;

// What the model's structure lets an edit do, for the editing commands and
// the document's operations alike, so that an insertion, a paste and a move
// are held to one set of rules.

// A feature without a parent, standing in the document's concept list.
bool IsConcept(const CFMElement* e);
// A row below a reference or a proxy stands for an element of the concept
// it refers to and is made again from it at the next listing.
bool IsMirrored(const CFMElement* e);
// A reference's children, and a proxy's, mirror the subtree of the element
// they stand for: an element placed there would be dropped at the next
// listing.
bool TakesChildren(const CFMElement* e);
// A feature or concept: a group is named by its cardinality, a reference
// and a proxy by the element they stand for.
bool IsRenamable(const CFMElement* e);
// The concept whose tree `e` stands in (a concept: itself).
CFMElement* ConceptOf(CFMElement* e);

// The name a step names `e` by: a group's is the text of its cardinality,
// read without being stored in the group.
std::string StepNameOf(CFMElement& e);

// Why an edit cannot be made; kNone when it can.
enum class CEditRefusal {
    kNone,
    kNoParent,        // a feature, group or reference needs a parent
    kBelowMirror,     // nothing goes below a reference or a proxy
    kMirrored,        // the element mirrors one of a referenced concept
    kConceptStays,    // a concept is never placed below an element
    kIntoOwnSubtree,  // an element cannot go below itself
    kReferenceLoop,   // a concept would come to contain itself
    kUnknownConcept,  // a reference names a concept the document lacks
    kNameTaken,       // a sibling has the name, which cannot change
    kInvalidName,     // not a name the rules can write
    kNotRenamable,    // a group is named by its cardinality, a reference by its concept
    kDamagedClip,     // the bytes hold no subtree
};

// The element that `e` is compared with for names: its parent, or for a
// concept the document's hidden root; null when it has neither.
CFMElement* NameScopeOf(const CFMElement& e);
// Whether a child of `scope` other than `except` has the name. Names are
// compared byte for byte; empty names never clash.
bool HasChildNamed(CFMElement& scope, const std::string& name, const CFMElement* except = nullptr);
// Whether an ordinary AI item other than `except` has the name. Each item is
// an attribute of its own in the exports and a column of its own, so no two
// share a name; instances are named in a list of their own and not compared.
// Names are compared byte for byte.
bool HasAIItemNamed(const CFMDoc& doc, const std::string& name, const CAIItem* except = nullptr);
// The name for a new child of `scope`: `wanted`, or with the first free
// suffix (" 2", " 3", ...) when a child has it.
std::string FreeChildName(CFMElement& scope, const std::string& wanted);

// Whether concepts referenced by the references `references` (below
// whatever is placed) may stand in the tree of `intoConcept`.
bool ReferencesFit(const std::vector<CFMElement*>& referencedConcepts, CFMElement* intoConcept);
// The concepts that the references in `top`'s own subtree refer to (not the
// mirrors below them), in the order met, each once; null for a reference
// without a concept.
std::vector<CFMElement*> ReferencedConcepts(CFMElement& top);

// Why a subtree that is no concept cannot be placed below `newParent`: the
// concepts its references refer to, and the name of its top when that is a
// reference (empty otherwise), which no sibling may have.
CEditRefusal WhyNotPlaceBelow(CFMElement* newParent, const std::vector<CFMElement*>& referencedConcepts,
                              const std::string& referenceName, const CFMElement* except = nullptr);
// Why `element` cannot be moved, or copied, below `newParent`.
CEditRefusal WhyNotPlace(CFMElement& element, CFMElement* newParent, bool bMove);
// Why `element` cannot be given the name `name` by a rename in place.
CEditRefusal WhyNotRename(CFMElement& element, const std::string& name);
