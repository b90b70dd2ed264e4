#include "diagrams/FDElementFeature.h"

TESSEL_IMPLEMENT_SERIAL(CFDElementFeature, CFDElement, 1)

bool CFDElementFeature::HitTest(FDPoint p) const
{
    if (m_rect.Contains(p))
        return true;
    return IsSelected() && (m_labelRect.Contains(p) || m_valuesRect.Contains(p));
}

void CFDElementFeature::Move(FDPoint from, FDPoint to)
{
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    if (m_rect.Contains(from)) {
        CFDElement::Move(from, to);
        // A box not placed yet stays so: the next drawing places it by the element.
        if (!m_labelRect.IsNull())
            m_labelRect.Offset(dx, dy);
        if (!m_valuesRect.IsNull())
            m_valuesRect.Offset(dx, dy);
    } else if (m_labelRect.Contains(from)) {
        m_labelRect.Offset(dx, dy);
    } else if (m_valuesRect.Contains(from)) {
        m_valuesRect.Offset(dx, dy);
    }
}
