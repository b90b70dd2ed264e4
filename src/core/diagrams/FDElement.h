#pragma once

#include <string>
#include <vector>

#include "core/diagrams/FDGeometry.h"
#include "core/framework/Object.h"
#include "core/framework/PtrList.h"

class CFDCanvas;
class CFDElement;
class CFMElement;

using CFDElementList = PtrList<CFDElement>;

// One element of a feature diagram: where it stands, whether it is selected,
// its place in the drawing's tree, and the model element it shows. Texts and
// values are read from the model whenever the diagram is drawn.
class CFDElement : public CObject {
    TESSEL_DECLARE_SERIAL(CFDElement)

public:
    CFDElement() = default;
    explicit CFDElement(CFMElement* modelElement) : m_pModelElement(modelElement) {}

    virtual void GetLabel(std::string& out);
    // Lays the element out and draws it; the boxes hit testing and dragging
    // see are those of the last drawing.
    virtual void Draw(CFDCanvas& /*canvas*/) {}
    // Grows `bounds` by what the last drawing of the element covered.
    virtual void AddDrawnArea(FDRect& bounds) const { bounds.UnionWith(m_rect); }
    virtual void Move(FDPoint from, FDPoint to);
    virtual void GetRect(FDRect& out) const { out = m_rect; }
    virtual void SetRect(const FDRect& rect) { m_rect = rect; }
    virtual bool HitTest(FDPoint p) const { return m_rect.Contains(p); }
    // Exactly the stored value 1 counts as selected.
    virtual bool IsSelected() const { return m_selected == 1; }
    virtual void SetSelected(bool bSelected) { m_selected = bSelected ? 1 : 0; }
    virtual bool IsGroup() const { return false; }
    virtual bool BringsChildren() const { return false; }
    virtual void GetEntryPoint(FDPoint& out) const;
    virtual void GetExitPoint(FDPoint& out, int32_t x, int32_t y) const;
    virtual void AddChildElement(CFDElement* e, bool bSetParent);
    virtual void RemoveChildElement(CFDElement* e, bool bClearParent);
    virtual bool FindChildElement(const CFDElement* e) const { return m_children.Contains(e); }
    virtual const CFDElementList& GetChildElements() const { return m_children; }
    virtual CFDElement* GetParentElement() const { return m_pParent; }
    virtual CFMElement* GetModelElement() const { return m_pModelElement; }
    virtual void OnChildMoved(int32_t /*dx*/, int32_t /*dy*/) {}
    virtual void OnParentMoved(int32_t /*dx*/, int32_t /*dy*/) {}

    void Serialize(CArchive& ar) override;

    FDRect Rect() const { return m_rect; }
    // Puts back the place in the drawing's tree a recorded edit took away.
    void RestoreLinks(CFDElement* parent, const std::vector<CFDElement*>& children)
    {
        m_pParent = parent;
        m_children.RemoveAll();
        for (CFDElement* child : children)
            m_children.AddTail(child);
    }

protected:
    FDRect m_rect;

private:
    int32_t m_selected = 0;
    CFDElement* m_pParent = nullptr;
    CFDElementList m_children;
    CFMElement* m_pModelElement = nullptr;
};
