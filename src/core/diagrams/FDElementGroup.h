#pragma once

#include "diagrams/FDElement.h"

// Shows a group as a mark below its parent. A group is never hit, so the user
// never selects or drags it; it comes and goes with its parent's children.
class CFDElementGroup : public CFDElement {
    TESSEL_DECLARE_SERIAL(CFDElementGroup)

public:
    using CFDElement::CFDElement;

    void GetLabel(std::string& out) override;
    bool HitTest(FDPoint) const override { return false; }
    bool IsGroup() const override { return true; }
    bool BringsChildren() const override { return true; }

    // The diagram shape of the first selectable AI item, in the document's
    // order, whose value on the group chooses an option with a shape; 0 if none.
    virtual int GetGroupShape() const;
};
