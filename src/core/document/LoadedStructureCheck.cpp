#include "core/document/LoadedStructureCheck.h"

#include <vector>

#include "core/aiitems/AIItem.h"
#include "core/diagrams/FDDiagram.h"
#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/framework/PointerMap.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMElementCommonProxy.h"

namespace {

[[noreturn]] void Refuse(const std::string& what)
{
    throw CArchiveException("invalid document: " + what);
}

enum VisitState : uint8_t { Unseen, Open, Done };

// Whether following the children lists, and one further edge a node may have
// (`extraOf`), from any of `nodes` can come back to a node on the way; `stateOf`
// keeps each node's VisitState. Walks with its own stack: a damaged file may
// be deep.
template <class Node, class List, class ChildrenOf, class ExtraOf, class StateOf>
bool HasLoop(const List& nodes, ChildrenOf childrenOf, ExtraOf extraOf, StateOf stateOf)
{
    using Iterator = decltype(childrenOf(std::declval<Node*>()).begin());
    struct Frame {
        Node* node;
        Iterator next;
        Iterator end;
        bool extraTaken;
    };
    std::vector<Frame> stack;
    auto enter = [&](Node* node) {
        stateOf(node) = Open;
        const auto& children = childrenOf(node);
        stack.push_back({node, children.begin(), children.end(), false});
    };
    for (Node* start : nodes) {
        if (stateOf(start) != Unseen)
            continue;
        enter(start);
        while (!stack.empty()) {
            Frame& top = stack.back();
            Node* next = nullptr;
            if (top.next != top.end) {
                next = *top.next++;
            } else if (!top.extraTaken) {
                top.extraTaken = true;
                next = extraOf(top.node);
            } else {
                stateOf(top.node) = Done;
                stack.pop_back();
                continue;
            }
            if (!next)
                continue;
            const VisitState seen = stateOf(next);
            if (seen == Open)
                return true;
            if (seen == Unseen)
                enter(next);
        }
    }
    return false;
}

CFMElement* TargetOf(CFMElement* e)
{
    return e->IsProxy() ? static_cast<CFMElementCommonProxy*>(e)->GetTarget() : nullptr;
}

// Whether following the parent fields from an element read comes back to one
// on the way. Every parent was read, so the archive's index of each finds
// its state.
bool ParentsLoop(const CArchive& ar)
{
    std::vector<VisitState> states(ar.IndexCount(), Unseen);
    std::vector<std::size_t> path;
    bool bLoop = false;
    ar.ForEachCreated(CFMElement::StaticClass(), [&](CObject* object) {
        for (auto* e = static_cast<CFMElement*>(object); e && !bLoop; e = e->GetParent()) {
            const std::size_t index = ar.IndexOf(e);
            bLoop = states[index] == Open;
            if (states[index] != Unseen)
                break;
            states[index] = Open;
            path.push_back(index);
        }
        for (std::size_t index : path)
            states[index] = Done;
        path.clear();
    });
    return bLoop;
}

// What the walk over the elements read finds besides its refusals.
struct ElementWalk {
    bool bTargets = false;
    // Every child was read after the element listing it. Chains of parents
    // then go back in the stream and cannot loop; our own writer makes such
    // files unless an element was moved below one written after it.
    bool bParentsReadFirst = true;
};

// The parent field of each child names the element whose list it stands in
// (none for the concepts below the hidden root), and an element with a parent
// stands in that parent's list. Since no list holds an entry twice, no element
// can then stand in two lists. The elements lie far apart in memory, so one
// walk over them also notes what the later checks ask of each.
ElementWalk WalkElements(CFMDoc& doc, const CArchive& ar, const LoadedElementVisit& visit)
{
    // Entries of the lists below the hidden root, all with a parent.
    std::size_t entries = 0;
    ElementWalk found;
    auto checkList = [&](CFMElement* holder, const CFMElement* expectedParent) {
        const std::size_t holderIndex = ar.IndexOf(holder);
        for (CFMElement* child : holder->GetOwnChildren()) {
            if (child->GetParent() != expectedParent)
                Refuse("an element's parent field names another element than the one listing it");
            found.bParentsReadFirst = found.bParentsReadFirst && ar.IndexOf(child) > holderIndex;
        }
        if (expectedParent)
            entries += holder->GetOwnChildren().size();
    };
    // The hidden root and the holders of binding times stand outside the tree:
    // a parent named there would outlive its deletion, and the next save
    // would write the freed element.
    if (doc.GetRoot()->GetParent())
        Refuse("the hidden root has a parent");
    checkList(doc.GetRoot(), nullptr);
    std::size_t withParent = 0;
    ar.ForEachCreated(CFMElement::StaticClass(), [&](CObject* object) {
        auto* element = static_cast<CFMElement*>(object);
        checkList(element, element);
        withParent += element->GetParent() != nullptr;
        found.bTargets = found.bTargets || TargetOf(element);
        visit(element);
    });
    // A holder of binding times has no children: nothing can name it a parent.
    for (CAIItem* item : doc.GetAIItems())
        if (item->IsInstanceItem()) {
            CFMElement& holder = static_cast<CIsInSpecializationAIItem*>(item)->GetHolder();
            if (holder.GetParent())
                Refuse("an instance's binding-time holder has a parent");
            checkList(&holder, &holder);
        }
    // Each entry now names the element listing it as its parent, and one
    // element stands in one list at most: as many entries as elements with
    // a parent means that each of those stands in its parent's list.
    if (entries == withParent)
        return found;
    for (CFMElement* element : doc.GetElements())
        if (element->GetParent() && !element->GetParent()->HasChild(element))
            Refuse("an element's parent does not list it as a child");
    return found;
}

// Mirroring a proxy lists its target's children, so a loop through children
// and targets would make it build proxies without end. Runs after the walk
// over the elements, so each listed element's parent is the one listing it:
// without targets, the children lists loop exactly when the parents do.
void CheckElementLoops(CFMDoc& doc, const CArchive& ar, const ElementWalk& found)
{
    if (!found.bTargets) {
        if (!found.bParentsReadFirst && ParentsLoop(ar))
            Refuse("children lists or reference targets form a loop");
        return;
    }
    auto childrenOf = [](CFMElement* e) -> const CFMElementList& { return e->GetOwnChildren(); };
    // Every element in a list or a target was read, so the archive's index
    // of each finds its state.
    std::vector<VisitState> states(ar.IndexCount(), Unseen);
    auto stateOf = [&](CFMElement* e) -> VisitState& { return states[ar.IndexOf(e)]; };
    if (HasLoop<CFMElement>(doc.GetElements(), childrenOf, TargetOf, stateOf))
        Refuse("children lists or reference targets form a loop");
}

// Deleting an element takes its subtree and every proxy that stands for an
// element of it, and bringing a proxy's mirror up to date deletes its stale
// children. In a model built by editing, a proxy stands for an element of
// another concept and concepts reach each other through references without a
// loop, so no such deletion comes back to the proxy being brought up to date,
// to a sibling still to be walked, or to where it started. A file must keep
// to the same. Runs after CheckElementLoops: every chain of parents ends.
void CheckConceptUses(CFMDoc& doc)
{
    PointerMap<CFMElement*> topOf;
    std::vector<CFMElement*> path;
    auto conceptOf = [&](CFMElement* e) {
        path.clear();
        CFMElement* top = e;
        for (;;) {
            if (CFMElement** known = topOf.Find(top)) {
                top = *known;
                break;
            }
            path.push_back(top);
            if (!top->GetParent())
                break;
            top = top->GetParent();
        }
        for (CFMElement* below : path)
            topOf.Insert(below, top);
        return top;
    };

    PointerMap<std::vector<CFMElement*>> uses;
    std::vector<CFMElement*> users;
    for (CFMElement* element : doc.GetElements()) {
        CFMElement* target = TargetOf(element);
        if (!target)
            continue;
        CFMElement* user = conceptOf(element);
        CFMElement* used = conceptOf(target);
        if (user == used)
            Refuse("a proxy stands for an element of its own concept");
        auto [list, added] = uses.Insert(user, {});
        if (added)
            users.push_back(user);
        list->push_back(used);
    }
    static const std::vector<CFMElement*> kNone;
    auto usesOf = [&](CFMElement* c) -> const std::vector<CFMElement*>& {
        const std::vector<CFMElement*>* list = uses.Find(c);
        return list ? *list : kNone;
    };
    auto none = [](CFMElement*) -> CFMElement* { return nullptr; };
    PointerMap<VisitState> states(users.size());
    auto stateOf = [&](CFMElement* c) -> VisitState& { return states[c]; };
    if (HasLoop<CFMElement>(users, usesOf, none, stateOf))
        Refuse("concepts refer to each other in a loop");
}

void CheckDiagram(const CFDDiagram& diagram, PointerMap<const CFDDiagram*>& diagramOf)
{
    if (diagram.GetRootElement() && *diagramOf.Find(diagram.GetRootElement()) != &diagram)
        Refuse("a diagram's top element is not one of its elements");
    PointerMap<bool> shown(diagram.GetElementList().size());
    for (CFDElement* element : diagram.GetElementList()) {
        if (element->GetModelElement() && !shown.Insert(element->GetModelElement(), true).second)
            Refuse("two elements of one diagram show the same model element");
        for (CFDElement* child : element->GetChildElements()) {
            const CFDDiagram* const* holder = diagramOf.Find(child);
            if (!holder || *holder != &diagram)
                Refuse("a diagram element's child belongs to another diagram");
            if (child->GetParentElement() != element)
                Refuse("a diagram element's parent field names another element than the one listing it");
        }
        CFDElement* parent = element->GetParentElement();
        if (parent && !parent->FindChildElement(element))
            Refuse("a diagram element's parent does not list it as a child");
    }
    auto childrenOf = [](CFDElement* e) -> const CFDElementList& { return e->GetChildElements(); };
    auto none = [](CFDElement*) -> CFDElement* { return nullptr; };
    PointerMap<VisitState> states(diagram.GetElementList().size());
    auto stateOf = [&](CFDElement* e) -> VisitState& { return states[e]; };
    if (HasLoop<CFDElement>(diagram.GetElementList(), childrenOf, none, stateOf))
        Refuse("diagram elements form a loop");
}

void CheckDiagrams(CFMDoc& doc, const CArchive& ar)
{
    PointerMap<const CFDDiagram*> diagramOf;
    for (CFDDiagram* diagram : doc.GetDiagrams())
        for (CFDElement* element : diagram->GetElementList())
            if (!diagramOf.Insert(element, diagram).second)
                Refuse("a diagram element stands in two diagrams");
    if (diagramOf.size() != ar.CountCreated(CFDElement::StaticClass()))
        Refuse("a diagram element belongs to no diagram");
    for (CFDDiagram* diagram : doc.GetDiagrams())
        CheckDiagram(*diagram, diagramOf);
}

}  // namespace

void CheckLoadedStructure(CFMDoc& doc, const CArchive& ar, const LoadedElementVisit& visit)
{
    // The element list holds read elements only and none twice, so equal
    // numbers mean every element read stands in it.
    if (doc.GetElements().size() != ar.CountCreated(CFMElement::StaticClass()))
        Refuse("an element is missing from the document's element list");
    const ElementWalk found = WalkElements(doc, ar, visit);
    CheckElementLoops(doc, ar, found);
    if (found.bTargets)
        CheckConceptUses(doc);
    CheckDiagrams(doc, ar);
}
