#pragma once

#include "core/diagrams/FDGeometry.h"

class CFDCanvas;
class CFDDiagram;
class CFDElement;

enum class FDLayoutDirection { TopDown, LeftToRight };

// The tidy tree of a diagram's subtree, with each feature's box measured as
// the next drawing will draw it. A group is no level of its own: its
// children stand among its owner's children, in the model's order, and the
// group's mark with its cardinality is part of the owner's room, like the
// owner's label above the box and its values box at the box's right. The
// whole diagram starts at `kMargin` from the origin; a subtree keeps its top
// box's top-left corner unless its room would then reach left of or above
// the margin, and then moves just far enough.
class CFDDiagramLayout {
public:
    static constexpr int32_t kMargin = 20;

    CFDDiagramLayout(CFDDiagram& diagram, CFDCanvas& canvas) : m_diagram(diagram), m_canvas(canvas) {}

    // Sets the boxes of `top` and of every feature below it, puts their
    // labels where a first drawing puts them and their values boxes beside
    // the boxes. True when anything moved.
    bool Arrange(CFDElement& top, FDLayoutDirection direction);

private:
    CFDDiagram& m_diagram;
    CFDCanvas& m_canvas;
};
