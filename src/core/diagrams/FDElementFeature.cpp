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
        m_labelRect.Offset(dx, dy);
        m_valuesRect.Offset(dx, dy);
    } else if (m_labelRect.Contains(from)) {
        m_labelRect.Offset(dx, dy);
    } else if (m_valuesRect.Contains(from)) {
        m_valuesRect.Offset(dx, dy);
    }
}
