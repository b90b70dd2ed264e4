/*
 * Decides whether an edit is allowed by reading the element tree and returning the first reason
 * against it, or kNone. WhyNotPlace takes an existing element, collects the concepts its subtree
 * refers to and hands them to WhyNotPlaceBelow, which needs no element of its own and so also
 * serves a subtree that is not built yet. The order of the tests matters: later ones dereference
 * pointers that earlier ones found non-null, and it settles which refusal is reported when several
 * apply.
 */
#include "core/document/EditRules.h"

#include <algorithm>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Identifier.h"
#include "core/document/FMDoc.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"
#include "core/model/UniqueNames.h"

bool IsConcept(const CFMElement* e)
{
    return e && e->GetElementType() == kElementFeature && !e->GetParent() && !e->IsProxy();
}

// Looks at the direct parent only: a reference below an ordinary feature is itself a proxy, yet
// not mirrored, so it can still be moved.
bool IsMirrored(const CFMElement* e)
{
    const CFMElement* parent = e ? e->GetParent() : nullptr;
    return parent && parent->IsProxy();
}

bool TakesChildren(const CFMElement* e)
{
    return e && !e->IsProxy();
}

bool IsRenamable(const CFMElement* e)
{
    return e && !e->IsProxy() && e->GetElementType() == kElementFeature;
}

CFMElement* ConceptOf(CFMElement* e)
{
    while (e && e->GetParent())
        e = e->GetParent();
    return e;
}

std::string StepNameOf(CFMElement& e)
{
    return e.GetElementType() == kElementGroup && !e.IsProxy() ? e.GetCardinalityField().ToString() : e.Name();
}

CFMElement* NameScopeOf(const CFMElement& e)
{
    if (CFMElement* parent = e.GetParent())
        return parent;
    // AddConcept lists a concept among the root's children but leaves its parent null, so its
    // siblings are found through the root.
    return e.GetDocument() ? e.GetDocument()->GetRoot() : nullptr;
}

// A group is named by its cardinality, which no name can be; asking it
// for its name would store that text in it.
bool HasChildNamed(CFMElement& scope, const std::string& name, const CFMElement* except)
{
    // WhyNotPlace passes an empty name for anything but a reference, which switches the name test
    // off.
    if (name.empty())
        return false;
    for (CFMElement* child : scope.GetChildren())
        if (child != except && child->GetElementType() != kElementGroup && child->Name() == name)
            return true;
    return false;
}

bool HasAIItemNamed(const CFMDoc& doc, const std::string& name, const CAIItem* except)
{
    for (CAIItem* item : doc.GetAIItems())
        if (item != except && !item->IsInstanceItem() && item->Name() == name)
            return true;
    return false;
}

std::string FreeChildName(CFMElement& scope, const std::string& wanted)
{
    // All sibling names are reserved before one is taken: with children "A" and "A 2", wanting "A"
    // gives "A 3".
    CUniqueNames names;
    for (CFMElement* child : scope.GetChildren())
        if (child->GetElementType() != kElementGroup)
            names.Reserve(child->Name());
    return names.Take(wanted);
}

bool ReferencesFit(const std::vector<CFMElement*>& referencedConcepts, CFMElement* intoConcept)
{
    // A null target fits, as does an empty list; a target that is not a feature never does.
    return std::all_of(referencedConcepts.begin(), referencedConcepts.end(), [intoConcept](CFMElement* target) {
        return !target || (target->GetElementType() == kElementFeature &&
                           static_cast<CFMFeature*>(target)->CanBeReferencedIn(intoConcept));
    });
}

// The walk keeps its own stack: a model can be deeper than the call stack.
std::vector<CFMElement*> ReferencedConcepts(CFMElement& top)
{
    std::vector<CFMElement*> concepts;
    std::vector<CFMElement*> pending{&top};
    while (!pending.empty()) {
        CFMElement* e = pending.back();
        pending.pop_back();
        // Tested before IsProxy, because a reference is a proxy too and would otherwise be skipped
        // without its target being noted.
        if (e->GetElementType() == kElementReference) {
            CFMElement* target = static_cast<CFMElementCommonProxy*>(e)->GetTarget();
            if (std::find(concepts.begin(), concepts.end(), target) == concepts.end())
                concepts.push_back(target);
            continue;
        }
        if (e->IsProxy())
            continue;
        const CFMElementList& children = e->GetOwnChildren();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return concepts;
}

namespace {

// An element counts as within itself, so moving it below itself is refused as well.
bool IsWithin(const CFMElement* e, const CFMElement* top)
{
    for (; e; e = e->GetParent())
        if (e == top)
            return true;
    return false;
}

bool IsHiddenRoot(const CFMElement* e)
{
    return e->GetDocument() && e == e->GetDocument()->GetRoot();
}

}  // namespace

CEditRefusal WhyNotPlaceBelow(CFMElement* newParent, const std::vector<CFMElement*>& referencedConcepts,
                              const std::string& referenceName, const CFMElement* except)
{
    // Must come first: IsHiddenRoot and the tests after it dereference the parent.
    if (!newParent || IsHiddenRoot(newParent))
        return CEditRefusal::kNoParent;
    if (!TakesChildren(newParent))
        return CEditRefusal::kBelowMirror;
    if (!ReferencesFit(referencedConcepts, ConceptOf(newParent)))
        return CEditRefusal::kReferenceLoop;
    if (HasChildNamed(*newParent, referenceName, except))
        return CEditRefusal::kNameTaken;
    return CEditRefusal::kNone;
}

// A concept stays one: a copy of it is a new concept wherever it is put,
// and the concept itself is never put below an element.
CEditRefusal WhyNotPlace(CFMElement& element, CFMElement* newParent, bool bMove)
{
    if (IsMirrored(&element))
        return CEditRefusal::kMirrored;
    if (IsConcept(&element))
        return bMove ? CEditRefusal::kConceptStays : CEditRefusal::kNone;
    // Only a move is refused here; a copy may go below the element it was made from.
    if (bMove && newParent && IsWithin(newParent, &element))
        return CEditRefusal::kIntoOwnSubtree;
    // A feature's name is no obstacle, since MoveSubtree gives it a free one; a reference cannot
    // be renamed, so its name has to be tested.
    const bool bReference = element.GetElementType() == kElementReference;
    return WhyNotPlaceBelow(newParent, ReferencedConcepts(element), bReference ? element.Name() : std::string(),
                            &element);
}

CEditRefusal WhyNotRename(CFMElement& element, const std::string& name)
{
    if (IsMirrored(&element))
        return CEditRefusal::kMirrored;
    if (!IsRenamable(&element))
        return CEditRefusal::kNotRenamable;
    if (!IsValidIdentifier(name))
        return CEditRefusal::kInvalidName;
    CFMElement* scope = NameScopeOf(element);
    // Unlike a move, a rename adds no suffix to a taken name but refuses it. The element itself is
    // excepted, so keeping its present name is no clash.
    if (scope && HasChildNamed(*scope, name, &element))
        return CEditRefusal::kNameTaken;
    return CEditRefusal::kNone;
}
