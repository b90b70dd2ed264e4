#pragma once

#include <string>

#include "core/diagrams/FDCanvas.h"
#include "core/diagrams/FDElement.h"

// Shows a group as a mark below its parent. A group is never hit, so the user
// never selects or drags it; it comes and goes with its parent's children.
class CFDElementGroup : public CFDElement {
    TESSEL_DECLARE_SERIAL(CFDElementGroup)

public:
    using CFDElement::CFDElement;

    void GetLabel(std::string& out) override;
    // The mark below the parent's bottom centre, and for shaped groups the
    // stem and the bar the children's edges start from.
    void Draw(CFDCanvas& canvas) override;
    // The mark, with the stem and bar 10 pixels below the box, and the
    // cardinality beside it.
    void AddDrawnArea(FDRect& bounds) const override;
    bool HitTest(FDPoint) const override { return false; }
    bool IsGroup() const override { return true; }
    bool BringsChildren() const override { return true; }
    // Shaped groups start each child's edge on the bar straight above the
    // child; the others start it where the parent's edges start.
    void GetExitPoint(FDPoint& out, int32_t x, int32_t y) const override;

    // The diagram shape of the first selectable AI item, in the document's
    // order, whose value on the group chooses an option with a shape; 0 if none.
    virtual int GetGroupShape() const;

    // A full mark says [1..1] and an empty one [0..1]; any other cardinality
    // is written beside the mark. Empty when the mark says it all.
    std::string CardinalityToWrite(int shape) const;
    // The size of that text in the label font; zero when nothing is written.
    FDSize MeasureCardinalityLabel(CFDCanvas& canvas, int shape) const;
    // Where the cardinality stands beside a mark whose top centre is `mark`.
    static FDPoint CardinalityCorner(int shape, FDPoint mark);

private:
    void DrawMark(CFDCanvas& canvas, int shape, FDPoint left, FDPoint right);
    void DrawCardinalityLabel(CFDCanvas& canvas, int shape);

    FDRect m_labelRect;
};
