/*
 * Keeps the drawn elements of a diagram in step with the model elements they show, through an
 * ordered list, a map from model element to drawn element, and a root pointer. Adding, removing
 * and loading have to keep list and map in agreement, so new elements enter through Append. Edits
 * such as Arrange or MoveSelected open an edit step, call CaptureForEdit before the first change,
 * and then mark the document modified if something changed. The captured change holds the whole
 * diagram before and after the edit, and undo and redo swap these states back in.
 */
#include "core/diagrams/FDDiagram.h"

#include <algorithm>
#include <vector>

#include "core/diagrams/FDElementFeature.h"
#include "core/diagrams/FDElementGroup.h"
#include "core/document/EditStepScope.h"
#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/history/EditChanges.h"
#include "core/model/FMElement.h"

TESSEL_IMPLEMENT_SERIAL(CFDDiagram, CObject, 1)

CFDDiagram::CFDDiagram(CFMElement* modelElement)
{
    // Made directly, since AddElementFor accepts only model elements whose parent is already
    // shown. The root is in the list as well, which is how it gets drawn, saved and deleted.
    m_pRoot = new CFDElementFeature(modelElement);
    Append(m_pRoot);
}

// The diagram's elements with their places, rectangles and selection: what
// its edits change and its file holds.
class CFDDiagram::CStateChange : public CEditChange {
public:
    struct Entry {
        CFDElement* element;
        CFDElement* parent;
        std::vector<CFDElement*> children;
        FDRect rect;
        bool selected;
        bool operator==(const Entry&) const = default;
    };
    struct State {
        CFDElement* root = nullptr;
        std::vector<Entry> entries;
        bool operator==(const State&) const = default;
    };

    // The state before the edit is taken right here, so this object has to be built before
    // anything is changed.
    explicit CStateChange(CFDDiagram& diagram) : m_diagram(diagram), m_before(Take()) {}
    void Undo() override { Put(m_before); }
    void Redo() override { Put(m_after); }
    bool Finish() override
    {
        // Compares pointers, links, rectangles and selection, so an edit that left all of these as
        // they were reports false.
        m_after = Take();
        return !(m_before == m_after);
    }
    std::size_t Bytes() const override { return sizeof(*this) + Bytes(m_before) + Bytes(m_after); }
    // Elements the edit removed go with the applied step, those it added with
    // the undone one.
    void Release(bool bApplied) override
    {
        // With A and B before the edit and only A after it, an applied step deletes B, because no
        // redo or later state uses it. If the step was undone, A is in both states and nothing is
        // deleted.
        const State& kept = bApplied ? m_before : m_after;
        const State& used = bApplied ? m_after : m_before;
        for (const Entry& entry : kept.entries)
            if (std::none_of(used.entries.begin(), used.entries.end(),
                             [&](const Entry& e) { return e.element == entry.element; }))
                delete entry.element;
    }

private:
    static std::size_t Bytes(const State& state)
    {
        std::size_t bytes = state.entries.capacity() * sizeof(Entry);
        for (const Entry& entry : state.entries)
            bytes += entry.children.capacity() * sizeof(CFDElement*);
        return bytes;
    }

    // Entries follow the list's order, so Put restores the drawing order along with the links.
    State Take() const
    {
        State state{m_diagram.m_pRoot, {}};
        for (CFDElement* e : m_diagram.m_elements) {
            FDRect rect;
            e->GetRect(rect);
            state.entries.push_back(
                {e, e->GetParentElement(), e->GetChildElements().Snapshot(), rect, e->IsSelected()});
        }
        return state;
    }

    void Put(const State& state)
    {
        // List and map are emptied first because Append fills both again. Elements absent from the
        // restored state are not deleted here; the other state still refers to them.
        m_diagram.m_elements.RemoveAll();
        m_diagram.m_byModelElement.clear();
        m_diagram.m_pRoot = state.root;
        for (const Entry& entry : state.entries) {
            entry.element->RestoreLinks(entry.parent, entry.children);
            entry.element->SetRect(entry.rect);
            entry.element->SetSelected(entry.selected);
            m_diagram.Append(entry.element);
        }
    }

    // Has to stay declared ahead of the states: Take reads it while m_before is being initialised.
    CFDDiagram& m_diagram;
    State m_before;
    State m_after;
};

CEditStep* CFDDiagram::CaptureForEdit()
{
    CFMDoc* doc = Document();
    CEditStep* step = doc ? doc->Recording() : nullptr;
    // One capture per step is enough. A second one in the same step would take a half-edited
    // diagram as its starting state.
    if (step && m_capturedInStep != doc->GetStepCount()) {
        m_capturedInStep = doc->GetStepCount();
        step->Add(std::make_unique<CStateChange>(*this));
    }
    return step;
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
    // An entry that already exists for the model element stays, so lookups keep finding the
    // element added first.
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

// Returns null for a null or plain model element; otherwise the caller owns the new element.
// References are drawn as features.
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

// Neither captures nor marks the document; callers do both. Null means the parent is not shown,
// the element is already shown, or its type is not drawn.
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
    CEditStepScope scope(Document(), [] { return "Add Children"; });
    CaptureForEdit();
    FDRect r;
    shown.GetRect(r);
    // The edges may be stored swapped. Left 80, top 10, right 20, bottom 40 becomes 20, 10, 80,
    // 40, and after the offset 20, 60, 80, 90. Every new element gets this same rectangle, so they
    // lie on each other unless a canvas is given for the layout.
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
        // Looked up instead of taken from add, so that a child shown earlier also gets its missing
        // children.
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
    CEditStepScope scope(Document(), [] { return "Add Descendants"; });
    CaptureForEdit();
    bool bAdded = false;
    std::vector<CFMElement*> waiting{shown.GetModelElement()};
    while (!waiting.empty()) {
        CFMElement* parent = waiting.back();
        waiting.pop_back();
        for (CFMElement* child : parent->GetChildren()) {
            // The call stands before the "||" so that it still runs once bAdded is true.
            bAdded = AddElementFor(child) != nullptr || bAdded;
            // Children shown before are followed too, which fills gaps further down. A child that
            // cannot be drawn ends its branch, as its own children would have no shown parent.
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
    CEditStepScope scope(Document(), [] { return "Arrange"; });
    CaptureForEdit();
    if (CFDDiagramLayout(*this, measure).Arrange(top, direction))
        MarkModified();
}

void CFDDiagram::RemoveSelected()
{
    CEditStepScope scope(Document(), [] { return "Delete from diagram"; });
    CaptureForEdit();
    bool bRemoved = false;
    for (;;) {
        // The search restarts after each removal because RemoveElement takes the whole subtree out
        // of the list, possibly including other selected elements, and an old iterator could not
        // be trusted.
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
    CEditStepScope scope(Document(), [] { return "Move"; });
    CaptureForEdit();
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
CFMDoc* CFDDiagram::Document() const
{
    CFMElement* shown = m_pRoot ? m_pRoot->GetModelElement() : nullptr;
    return shown ? shown->GetDocument() : nullptr;
}

void CFDDiagram::MarkModified() const
{
    if (CFMDoc* doc = Document())
        doc->SetModifiedFlag();
}

// Opens no step and sets no modified flag itself; the change is recorded only if the document is
// already recording a step.
void CFDDiagram::RemoveElementFor(const CFMElement* modelElement)
{
    if (CFDElement* element = FindElementFor(modelElement)) {
        CaptureForEdit();
        RemoveElement(element, false);
    }
}

void CFDDiagram::RemoveElement(CFDElement* element, bool bWithParent)
{
    // Children go first, from a copy of the list. They pass true to skip unlinking from a parent
    // that is leaving as well; only the topmost element is taken out of its parent's children.
    for (CFDElement* child : element->GetChildElements().Snapshot())
        RemoveElement(child, true);
    if (m_elements.Remove(element)) {
        auto it = m_byModelElement.find(element->GetModelElement());
        // The entry may belong to another element showing the same model element, and that one
        // must remain findable.
        if (it != m_byModelElement.end() && it->second == element)
            m_byModelElement.erase(it);
    }
    if (element == m_pRoot)
        m_pRoot = nullptr;
    if (!bWithParent && element->GetParentElement())
        element->GetParentElement()->RemoveChildElement(element, true);
    // While a step records the diagram, the step keeps what leaves it.
    CFMDoc* doc = Document();
    if (!(doc && doc->Recording() && m_capturedInStep == doc->GetStepCount()))
        delete element;
}

void CFDDiagram::Serialize(CArchive& ar)
{
    // The map is not stored; loading through Append builds it again from the list.
    ar.ObjectList<CFDElement>(
        m_elements, [this](CFDElement* e) { return Append(e); }, "a diagram's element list");
    ar.Object(m_pRoot);
}

// Deletes nothing, and afterwards the destructor finds an empty list, so the elements have to be
// freed elsewhere.
void CFDDiagram::ForgetLinks()
{
    m_elements.RemoveAll();
    m_byModelElement.clear();
    m_pRoot = nullptr;
}
