#pragma once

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
    // The mark, with the stem and bar 10 pixels below the box.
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

private:
    void DrawMark(CFDCanvas& canvas, int shape, FDPoint left, FDPoint right);
};
