#pragma once

#include <string>

#include "core/diagrams/FDCanvas.h"
#include "core/diagrams/FDElement.h"

// Shows a feature or a reference as a box, with its cardinality label and the
// values of AI items shown near features.
class CFDElementFeature : public CFDElement {
    TESSEL_DECLARE_SERIAL(CFDElementFeature)

public:
    using CFDElement::CFDElement;

    // The box around the name, the edge from the parent, the cardinality
    // label and the values of the AI items shown near features.
    void Draw(CFDCanvas& canvas) override;
    void AddDrawnArea(FDRect& bounds) const override;
    // Once selected, the element is also hit on its label and its values.
    bool HitTest(FDPoint p) const override;
    // Moves the whole element when dragged by its box, otherwise only the label
    // or only the values box that `from` lies in.
    void Move(FDPoint from, FDPoint to) override;

    // The sizes the next drawing gives the box, the cardinality label and the
    // values box (zero when no value is shown).
    FDSize MeasureBox(CFDCanvas& canvas);
    FDSize MeasureCardinalityLabel(CFDCanvas& canvas) const;
    FDSize MeasureValues(CFDCanvas& canvas) const;

    const FDRect& GetLabelRect() const { return m_labelRect; }
    void SetLabelRect(const FDRect& rect) { m_labelRect = rect; }
    const FDRect& GetValuesRect() const { return m_valuesRect; }
    void SetValuesRect(const FDRect& rect) { m_valuesRect = rect; }

private:
    void DrawBox(CFDCanvas& canvas);
    void DrawEdge(CFDCanvas& canvas);
    void DrawCardinalityLabel(CFDCanvas& canvas);
    void DrawValues(CFDCanvas& canvas);
    // The lines of the values shown near the feature, joined by CR LF.
    std::string ValuesText(int32_t& lines) const;

    // The last measure of a text on a canvas that names its measures: a
    // repaint of a large diagram otherwise spends most of its layout
    // looking the same texts up again.
    struct CMeasure {
        uint64_t key = 0;
        std::string text;
        FDSize extent;
    };
    static FDSize MeasureRemembered(CFDCanvas& canvas, const std::string& text, CMeasure& measure);

    FDRect m_labelRect;
    FDRect m_valuesRect;
    CMeasure m_nameMeasure;
    mutable CMeasure m_valuesMeasure;
};
