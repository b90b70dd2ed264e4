/*
 * Tests the structure of a freshly read document and throws at the first fault.
 * CheckLoadedStructure first makes sure that each loaded model element is in the document's
 * element list, because the later checks walk that list and would miss strays. Children lists and
 * parent fields are then compared in both directions, loops are searched for with HasLoop, and the
 * diagrams get similar tests through a map from diagram element to diagram.
 */
#include "model/LoadedStructureCheck.h"

#include <unordered_map>
#include <unordered_set>

#include "aiitems/AIItem.h"
#include "diagrams/FDDiagram.h"
#include "framework/Archive.h"
#include "instances/IsInSpecializationAIItem.h"
#include "model/FMDoc.h"
#include "model/FMElementCommonProxy.h"

namespace {

[[noreturn]] void Refuse(const std::string& what)
{
    throw CArchiveException("invalid document: " + what);
}

// Whether following `edgesOf` from any of `nodes` can come back to a node it
// started from. Walks with its own stack: a damaged file may be deep.
template <class Node, class EdgesOf>
bool HasLoop(const std::vector<Node*>& nodes, EdgesOf edgesOf)
{
    // Open means still on the stack, Done means left without finding a loop. Meeting a Done node
    // again is harmless: when A leads to B and C, and both lead to D, D is Done by the time C
    // reaches it.
    enum class State { Open, Done };
    std::unordered_map<const Node*, State> state;
    state.reserve(nodes.size());
    struct Frame {
        Node* node;
        std::vector<Node*> edges;
        std::size_t next = 0;
    };
    // Nodes reached from an earlier start are skipped, so each node's edges are fetched once.
    for (Node* start : nodes) {
        if (state.count(start))
            continue;
        std::vector<Frame> stack;
        stack.push_back({start, edgesOf(start)});
        state[start] = State::Open;
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == top.edges.size()) {
                state[top.node] = State::Done;
                stack.pop_back();
                continue;
            }
            // The index moves on before the push_back below, which may reallocate the stack and
            // leave `top` dangling.
            Node* next = top.edges[top.next++];
            auto seen = state.find(next);
            if (seen != state.end()) {
                if (seen->second == State::Open)
                    return true;
                continue;
            }
            state[next] = State::Open;
            stack.push_back({next, edgesOf(next)});
        }
    }
    return false;
}

// Each child stands in one list only, and its parent field names the element
// whose list it stands in (none for the concepts below the hidden root); an
// element with a parent stands in that parent's list.
void CheckChildrenLists(CFMDoc& doc)
{
    // Shared by all calls of checkList, so a repeat is found across the root, the elements and the
    // instance holders.
    std::unordered_set<const CFMElement*> listed;
    auto checkList = [&](CFMElement* holder, const CFMElement* expectedParent) {
        for (CFMElement* child : holder->GetOwnChildren()) {
            if (!listed.insert(child).second)
                Refuse("an element stands in two children lists");
            if (child->GetParent() != expectedParent)
                Refuse("an element's parent field names another element than the one listing it");
        }
    };
    checkList(doc.GetRoot(), nullptr);
    for (CFMElement* element : doc.GetElements())
        checkList(element, element);
    for (CAIItem* item : doc.GetAIItems())
        if (item->IsInstanceItem())
            checkList(&static_cast<CIsInSpecializationAIItem*>(item)->GetHolder(), nullptr);
    // The lists were checked from holder to child; this covers the reverse, a child naming a
    // parent that does not list it.
    for (CFMElement* element : doc.GetElements())
        if (element->GetParent() && !element->GetParent()->HasChild(element))
            Refuse("an element's parent does not list it as a child");
}

// Mirroring a proxy lists its target's children, so a loop through children
// and targets would make it build proxies without end.
void CheckElementLoops(CFMDoc& doc)
{
    const std::vector<CFMElement*> elements(doc.GetElements().begin(), doc.GetElements().end());
    // A reference to concept A placed inside A gives the loop A, reference, A: one step goes by
    // children, the other by target.
    auto edgesOf = [](CFMElement* element) {
        std::vector<CFMElement*> edges = element->GetOwnChildren().Snapshot();
        if (element->IsProxy())
            if (CFMElement* target = static_cast<CFMElementCommonProxy*>(element)->GetTarget())
                edges.push_back(target);
        return edges;
    };
    if (HasLoop(elements, edgesOf))
        Refuse("children lists or reference targets form a loop");
}

void CheckDiagrams(CFMDoc& doc, const std::vector<CObject*>& created)
{
    std::unordered_map<const CFDElement*, const CFDDiagram*> diagramOf;
    for (CFDDiagram* diagram : doc.GetDiagrams())
        for (CFDElement* element : diagram->GetElementList())
            if (!diagramOf.emplace(element, diagram).second)
                Refuse("a diagram element stands in two diagrams");

    // Elements that no diagram lists would escape the tests below, which go diagram by diagram.
    for (CObject* object : created)
        if (object->IsKindOf(CFDElement::StaticClass()) && !diagramOf.count(static_cast<CFDElement*>(object)))
            Refuse("a diagram element belongs to no diagram");

    std::unordered_set<const CFDElement*> listed;
    for (CFDDiagram* diagram : doc.GetDiagrams()) {
        // For an element of no diagram operator[] yields null, so that case is refused as well.
        if (diagram->GetRootElement() && diagramOf[diagram->GetRootElement()] != diagram)
            Refuse("a diagram's top element is not one of its elements");
        // Fresh for each diagram, unlike `listed`: a model element may appear in several diagrams,
        // but only once in each.
        std::unordered_set<const CFMElement*> shown;
        for (CFDElement* element : diagram->GetElementList()) {
            if (element->GetModelElement() && !shown.insert(element->GetModelElement()).second)
                Refuse("two elements of one diagram show the same model element");
            for (CFDElement* child : element->GetChildElements()) {
                if (diagramOf[child] != diagram)
                    Refuse("a diagram element's child belongs to another diagram");
                if (!listed.insert(child).second)
                    Refuse("a diagram element stands in two children lists");
                if (child->GetParentElement() != element)
                    Refuse("a diagram element's parent does not list it as a child");
            }
            CFDElement* parent = element->GetParentElement();
            if (parent && (diagramOf[parent] != diagram || !parent->FindChildElement(element)))
                Refuse("a diagram element's parent does not list it as a child");
        }
        const std::vector<CFDElement*> elements = diagram->GetElementList().Snapshot();
        // Two elements that list each other, each with the other as its parent, pass every test
        // above, so loops need a search of their own.
        if (HasLoop(elements, [](CFDElement* e) { return e->GetChildElements().Snapshot(); }))
            Refuse("diagram elements form a loop");
    }
}

}  // namespace

void CheckLoadedStructure(CFMDoc& doc, const std::vector<CObject*>& created)
{
    for (CObject* object : created)
        if (object->IsKindOf(CFMElement::StaticClass()) &&
            !doc.GetElements().Contains(static_cast<CFMElement*>(object)))
            Refuse("an element is missing from the document's element list");
    CheckChildrenLists(doc);
    CheckElementLoops(doc);
    CheckDiagrams(doc, created);
}
