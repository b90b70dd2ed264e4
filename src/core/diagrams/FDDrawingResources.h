/*
 * Holds the fixed drawing attributes as initialised members and gives them out through const
 * getters, so callers read the set without changing it. The set is static, so references to it
 * stay valid until static objects are destroyed.
 */
#pragma once

#include "core/diagrams/FDCanvas.h"

// The fonts, brushes and colours every diagram draws with; one set for the
// whole program.
class CFDDrawingResources {
public:
    static const CFDDrawingResources& Get();

    const FDFont& GetLabelFont() const { return m_labelFont; }
    const FDFont& GetValueFont() const { return m_valueFont; }
    const FDBrush& GetHollowBrush() const { return m_hollowBrush; }
    const FDBrush& GetSolidBrush() const { return m_solidBrush; }
    FDColor GetFillColor() const { return m_fillColor; }
    FDColor GetSelectedFillColor() const { return m_selectedFillColor; }

private:
    // Private, so outside code cannot build a second default set.
    CFDDrawingResources() = default;

    FDFont m_labelFont{"Arial", 8};
    FDFont m_valueFont{"Arial", 8};
    FDBrush m_hollowBrush = FDBrush::Hollow();
    FDBrush m_solidBrush = FDBrush::Solid({0, 0, 0});
    FDColor m_fillColor{255, 255, 255};
    FDColor m_selectedFillColor{230, 230, 255};
};
