#include "core/diagrams/FDDiagram.h"

#include <algorithm>
#include <vector>

#include "core/diagrams/FDElementFeature.h"
#include "core/diagrams/FDElementGroup.h"
#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/model/FMElement.h"

TESSEL_IMPLEMENT_SERIAL(CFDDiagram, CObject, 1)

CFDDiagram::CFDDiagram(CFMElement* modelElement)
{
    m_pRoot = new CFDElementFeature(modelElement);
    Append(m_pRoot);
}

CFDDiagram::~CFDDiagram()
{
    for (CFDElement* element : m_elements.Snapshot())
        delete element;
}

bool CFDDiagram::Append(CFDElement* element)
{
    if (!m_elements.AddTail(element))
        return false;
    m_byModelElement.emplace(element->GetModelElement(), element);
    return true;
}

void CFDDiagram::Draw(CFDCanvas& canvas, const CFDElementSet* hidden)
{
    for (CFDElement* element : m_elements)
        if (!hidden || !hidden->contains(element))
            element->Draw(canvas);
}

FDRect CFDDiagram::GetDrawnBounds(const CFDElementSet* hidden) const
{
    FDRect bounds;
    for (CFDElement* element : m_elements)
        if (!hidden || !hidden->contains(element))
            element->AddDrawnArea(bounds);
    return bounds;
}

CFDElement* CFDDiagram::FindElementFor(const CFMElement* modelElement) const
{
    auto it = m_byModelElement.find(modelElement);
    return it == m_byModelElement.end() ? nullptr : it->second;
}

CFDElement* CFDDiagram::CreateElementFor(CFMElement* modelElement)
{
    switch (modelElement ? modelElement->GetElementType() : kElementPlain) {
    case kElementFeature:
    case kElementReference:
        return new CFDElementFeature(modelElement);
    case kElementGroup:
        return new CFDElementGroup(modelElement);
    default:
        return nullptr;
    }
}

CFDElement* CFDDiagram::AddElementFor(CFMElement* modelElement)
{
    CFMElement* parent = modelElement ? modelElement->GetParent() : nullptr;
    CFDElement* parentElement = parent ? FindElementFor(parent) : nullptr;
    if (!parentElement || FindElementFor(modelElement))
        return nullptr;
    CFDElement* element = CreateElementFor(modelElement);
    if (!element)
        return nullptr;
    parentElement->AddChildElement(element, true);
    Append(element);
    return element;
}

void CFDDiagram::AddChildrenOf(CFDElement& shown, CFDCanvas* measure)
{
    FDRect r;
    shown.GetRect(r);
    r = {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
    r.Offset(0, 50);
    bool bAdded = false;
    auto add = [&](CFMElement* m) {
        if (CFDElement* e = AddElementFor(m)) {
            e->SetRect(r);
            bAdded = true;
        }
    };
    for (CFMElement* child : shown.GetModelElement()->GetChildren()) {
        add(child);
        CFDElement* added = FindElementFor(child);
        if (added && added->BringsChildren())
            for (CFMElement* grandchild : child->GetChildren())
                add(grandchild);
    }
    if (bAdded && measure)
        CFDDiagramLayout(*this, *measure).Arrange(shown, FDLayoutDirection::TopDown);
    if (bAdded)
        MarkModified();
}

// The model's subtree is walked with a stack of its own: models can be
// deeper than the call stack.
void CFDDiagram::AddDescendantsOf(CFDElement& shown, CFDCanvas& measure)
{
    if (!shown.GetModelElement())
        return;
    bool bAdded = false;
    std::vector<CFMElement*> waiting{shown.GetModelElement()};
    while (!waiting.empty()) {
        CFMElement* parent = waiting.back();
        waiting.pop_back();
        for (CFMElement* child : parent->GetChildren()) {
            bAdded = AddElementFor(child) != nullptr || bAdded;
            if (FindElementFor(child))
                waiting.push_back(child);
        }
    }
    const bool bMoved = CFDDiagramLayout(*this, measure).Arrange(shown, FDLayoutDirection::TopDown);
    if (bAdded || bMoved)
        MarkModified();
}

void CFDDiagram::Arrange(CFDElement& top, FDLayoutDirection direction, CFDCanvas& measure)
{
    if (CFDDiagramLayout(*this, measure).Arrange(top, direction))
        MarkModified();
}

void CFDDiagram::RemoveSelected()
{
    bool bRemoved = false;
    for (;;) {
        auto it = std::find_if(m_elements.begin(), m_elements.end(),
                               [this](CFDElement* e) { return e != m_pRoot && e->IsSelected(); });
        if (it == m_elements.end())
            break;
        RemoveElement(*it, false);
        bRemoved = true;
    }
    if (bRemoved)
        MarkModified();
}

void CFDDiagram::MoveSelected(FDPoint from, FDPoint to)
{
    bool bMoved = false;
    for (CFDElement* element : m_elements) {
        if (!element->IsSelected())
            continue;
        element->Move(from, to);
        bMoved = true;
    }
    if (bMoved && !(from == to))
        MarkModified();
}

// The diagram belongs to the document of the element it shows.
void CFDDiagram::MarkModified() const
{
    CFMElement* shown = m_pRoot ? m_pRoot->GetModelElement() : nullptr;
    if (CFMDoc* doc = shown ? shown->GetDocument() : nullptr)
        doc->SetModifiedFlag();
}

void CFDDiagram::RemoveElementFor(const CFMElement* modelElement)
{
    if (CFDElement* element = FindElementFor(modelElement))
        RemoveElement(element, false);
}

void CFDDiagram::RemoveElement(CFDElement* element, bool bWithParent)
{
    for (CFDElement* child : element->GetChildElements().Snapshot())
        RemoveElement(child, true);
    if (m_elements.Remove(element)) {
        auto it = m_byModelElement.find(element->GetModelElement());
        if (it != m_byModelElement.end() && it->second == element)
            m_byModelElement.erase(it);
    }
    if (element == m_pRoot)
        m_pRoot = nullptr;
    if (!bWithParent && element->GetParentElement())
        element->GetParentElement()->RemoveChildElement(element, true);
    delete element;
}

void CFDDiagram::Serialize(CArchive& ar)
{
    ar.ObjectList<CFDElement>(
        m_elements, [this](CFDElement* e) { return Append(e); }, "a diagram's element list");
    ar.Object(m_pRoot);
}

void CFDDiagram::ForgetLinks()
{
    m_elements.RemoveAll();
    m_byModelElement.clear();
    m_pRoot = nullptr;
}
