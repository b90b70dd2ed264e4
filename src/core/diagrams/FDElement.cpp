/*
 * Provides the behaviour that the specific diagram elements build on. Move shifts the rectangle,
 * then passes the same offset to the parent and to each child through hooks that do nothing here,
 * so children stay put unless a subclass acts. Edges enter at the top centre and leave at the
 * bottom centre.
 */
#include "core/diagrams/FDElement.h"

#include "core/framework/Archive.h"
#include "core/model/FMElement.h"

TESSEL_IMPLEMENT_SERIAL(CFDElement, CObject, 1)

// The label and values boxes of feature elements are not kept: the first
// drawing places them anew.
void CFDElement::Serialize(CArchive& ar)
{
    // Children read back go to the tail, which keeps the stored order.
    ar.ObjectList<CFDElement>(
        m_children, [this](CFDElement* c) { return m_children.AddTail(c); }, "a diagram element's children list");
    ar.Int32(m_selected);
    ar.Object(m_pModelElement);
    ar.Object(m_pParent);
    ar.Int32(m_rect.left);
    ar.Int32(m_rect.top);
    ar.Int32(m_rect.right);
    ar.Int32(m_rect.bottom);
}

void CFDElement::GetLabel(std::string& out)
{
    // Without a model element `out` keeps what it held.
    if (m_pModelElement)
        m_pModelElement->GetName(out);
}

void CFDElement::Move(FDPoint from, FDPoint to)
{
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    m_rect.Offset(dx, dy);
    if (m_pParent)
        m_pParent->OnChildMoved(dx, dy);
    for (CFDElement* child : m_children)
        child->OnParentMoved(dx, dy);
}

void CFDElement::GetEntryPoint(FDPoint& out) const
{
    out = {(m_rect.left + m_rect.right) / 2, m_rect.top};
}

void CFDElement::GetExitPoint(FDPoint& out, int32_t, int32_t) const
{
    out = {(m_rect.left + m_rect.right) / 2, m_rect.bottom};
}

void CFDElement::AddChildElement(CFDElement* e, bool bSetParent)
{
    // New children go to the head, so the newest comes first.
    if (!e || !m_children.AddHead(e))
        return;
    if (bSetParent)
        e->m_pParent = this;
}

void CFDElement::RemoveChildElement(CFDElement* e, bool bClearParent)
{
    if (!m_children.Remove(e))
        return;
    if (bClearParent)
        e->m_pParent = nullptr;
}
