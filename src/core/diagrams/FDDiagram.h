#pragma once

#include <unordered_map>
#include <unordered_set>

#include "core/diagrams/FDDiagramLayout.h"
#include "core/diagrams/FDElement.h"

class CEditStep;
class CFDCanvas;
class CFMDoc;
class CFDElementFeature;

using CFDElementSet = std::unordered_set<const CFDElement*>;

// A feature diagram: a feature and whichever of its descendants the user added,
// each at the place it was dragged to. The diagram owns its elements; their
// list order is the drawing order and the hit-test priority.
class CFDDiagram : public CObject {
    TESSEL_DECLARE_SERIAL(CFDDiagram)

public:
    CFDDiagram() = default;
    // A diagram showing `modelElement` alone, as its root element.
    explicit CFDDiagram(CFMElement* modelElement);
    ~CFDDiagram() override;

    CFDElement* GetRootElement() const { return m_pRoot; }
    const CFDElementList& GetElementList() const { return m_elements; }

    CFDElement* FindElementFor(const CFMElement* modelElement) const;
    static CFDElement* CreateElementFor(CFMElement* modelElement);
    // Shows `modelElement` below the element of its model parent; null when it
    // is a concept, its parent is not shown, it is shown already, or it is of a
    // kind diagrams do not show.
    CFDElement* AddElementFor(CFMElement* modelElement);
    void RemoveElementFor(const CFMElement* modelElement);
    // Removes and deletes the element with its diagram subtree.
    // `bWithParent` is true when the call comes from the removal of its parent.
    void RemoveElement(CFDElement* element, bool bWithParent);

    // The edits of the diagram's window; each marks the document modified
    // when it changed the diagram.
    //
    // Every child of `shown`'s model element comes in, and with a group its
    // children too. With a canvas to measure boxes on, `shown`'s subtree is
    // then arranged top-down; without, they all stand on one box 50 pixels
    // below `shown`.
    void AddChildrenOf(CFDElement& shown, CFDCanvas* measure = nullptr);
    // Every descendant of `shown`'s model element comes in, and `shown`'s
    // subtree is arranged top-down.
    void AddDescendantsOf(CFDElement& shown, CFDCanvas& measure);
    // Lays `top`'s diagram subtree out as a tidy tree (CFDDiagramLayout),
    // with boxes measured on `measure`.
    void Arrange(CFDElement& top, FDLayoutDirection direction, CFDCanvas& measure);
    // Every selected element but the root goes with its diagram subtree,
    // which may take selected elements further on along.
    void RemoveSelected();
    void MoveSelected(FDPoint from, FDPoint to);

    // Every element but the `hidden` ones, front to back; later ones paint
    // over earlier ones.
    void Draw(CFDCanvas& canvas, const CFDElementSet* hidden = nullptr);
    // What the last drawing covered: boxes, labels, values and group marks.
    FDRect GetDrawnBounds(const CFDElementSet* hidden = nullptr) const;

    void Serialize(CArchive& ar) override;
    void ForgetLinks() override;

private:
    class CStateChange;
    // Takes the diagram as it stands into the open step, once per step, so
    // that the step can put it back.
    CEditStep* CaptureForEdit();
    bool Append(CFDElement* element);
    CFMDoc* Document() const;
    void MarkModified() const;

    CFDElement* m_pRoot = nullptr;
    CFDElementList m_elements;
    // Finds the element for a model element without walking the list: the
    // document asks every diagram about every element it deletes.
    std::unordered_map<const CFMElement*, CFDElement*> m_byModelElement;
    // The step this diagram was last taken into (the document's count of steps).
    uint64_t m_capturedInStep = 0;
};
