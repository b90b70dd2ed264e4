/*
 * Draws a box with a name, an edge up to the parent, a cardinality label and a block of values,
 * and answers hits and drags on them. Drawing is also layout: DrawBox comes first because it sets
 * the right and bottom of m_rect, from which the edge, a new label and a new values box take their
 * position. The two side boxes then keep their corner between drawings, and Move shifts it.
 */
#include "core/diagrams/FDElementFeature.h"

#include "core/aiitems/AIItem.h"
#include "core/diagrams/FDCanvas.h"
#include "core/diagrams/FDDrawStateGuard.h"
#include "core/diagrams/FDDrawingResources.h"
#include "core/model/FMElement.h"

TESSEL_IMPLEMENT_SERIAL(CFDElementFeature, CFDElement, 1)

bool CFDElementFeature::HitTest(FDPoint p) const
{
    if (m_rect.Contains(p))
        return true;
    // Both boxes are all zero until a drawing places them, and such a box contains no point.
    return IsSelected() && (m_labelRect.Contains(p) || m_valuesRect.Contains(p));
}

void CFDElementFeature::Move(FDPoint from, FDPoint to)
{
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    // The box is asked first, so a drag that starts where the label overlaps it moves the whole
    // element. A start outside all three boxes moves nothing.
    if (m_rect.Contains(from)) {
        // Only this branch tells the parent and the children.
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

void CFDElementFeature::AddDrawnArea(FDRect& bounds) const
{
    CFDElement::AddDrawnArea(bounds);
    bounds.UnionWith(m_labelRect);
    bounds.UnionWith(m_valuesRect);
}

void CFDElementFeature::Draw(CFDCanvas& canvas)
{
    DrawBox(canvas);
    DrawEdge(canvas);
    DrawCardinalityLabel(canvas);
    DrawValues(canvas);
}

namespace {

// Between the name and the box's outline, on every side.
constexpr int32_t kBoxMargin = 5;

FDSize BoxAround(FDSize text)
{
    return {text.cx + 2 * kBoxMargin, text.cy + 2 * kBoxMargin};
}

}  // namespace

FDSize CFDElementFeature::MeasureRemembered(CFDCanvas& canvas, const std::string& text, CMeasure& measure)
{
    // A key of 0 never matches, so such a canvas measures each time. The font is not part of the
    // check: for a given key, each CMeasure has to be used with one font.
    const uint64_t key = canvas.GetMeasuresKey();
    if (key != 0 && measure.key == key && measure.text == text)
        return measure.extent;
    measure.key = key;
    measure.text = text;
    measure.extent = canvas.MeasureText(text);
    return measure.extent;
}

FDSize CFDElementFeature::MeasureBox(CFDCanvas& canvas)
{
    std::string name;
    // No font is selected here or in DrawBox, so both measure the name in the font the canvas has
    // at the call.
    GetLabel(name);
    return BoxAround(MeasureRemembered(canvas, name, m_nameMeasure));
}

// The box takes the name's extent with a margin on every side; only its
// top-left corner is the user's.
void CFDElementFeature::DrawBox(CFDCanvas& canvas)
{
    std::string name;
    GetLabel(name);
    const FDSize size = BoxAround(MeasureRemembered(canvas, name, m_nameMeasure));
    // With left at 100 and a name 40 wide, right becomes 150 and the text runs from 105 to 145.
    m_rect.right = m_rect.left + size.cx;
    m_rect.bottom = m_rect.top + size.cy;
    const FDRect text{m_rect.left + kBoxMargin, m_rect.top + kBoxMargin, m_rect.right - kBoxMargin,
                      m_rect.bottom - kBoxMargin};

    const CFDDrawingResources& resources = CFDDrawingResources::Get();
    CFDDrawStateGuard guard(canvas);
    canvas.SelectBrush(FDBrush::Solid(IsSelected() ? resources.GetSelectedFillColor() : resources.GetFillColor()));
    canvas.DrawRectangle(m_rect);
    canvas.DrawCenteredText(name, text);
}

void CFDElementFeature::DrawEdge(CFDCanvas& canvas)
{
    CFDElement* parent = GetParentElement();
    if (!parent)
        return;
    FDPoint entry;
    GetEntryPoint(entry);
    FDPoint exit;
    // The parent gets the entry point because a group with a bar starts the edge at the child's
    // own x.
    parent->GetExitPoint(exit, entry.x, entry.y);
    canvas.DrawLine(exit, entry);
}

FDSize CFDElementFeature::MeasureCardinalityLabel(CFDCanvas& canvas) const
{
    CFMElement* model = GetModelElement();
    if (!model)
        return {};
    CFDDrawStateGuard guard(canvas);
    canvas.SelectFont(CFDDrawingResources::Get().GetLabelFont());
    return canvas.MeasureText(model->GetCardinality()->ToString());
}

// The label first sits up and to the right of where the edge meets the box;
// after that it keeps the corner the user dragged it to.
void CFDElementFeature::DrawCardinalityLabel(CFDCanvas& canvas)
{
    CFMElement* model = GetModelElement();
    if (!model)
        return;
    CFDDrawStateGuard guard(canvas);
    canvas.SelectFont(CFDDrawingResources::Get().GetLabelFont());
    const std::string cardinality = model->GetCardinality()->ToString();
    const FDSize extent = canvas.MeasureText(cardinality);
    // With the entry at (100, 50) and a text 12 high, the label starts at (101, 37) and ends at y
    // 49, just above the box.
    if (m_labelRect.IsNull()) {
        FDPoint entry;
        GetEntryPoint(entry);
        m_labelRect.left = entry.x + 1;
        m_labelRect.top = entry.y - extent.cy - 1;
    }
    m_labelRect.right = m_labelRect.left + extent.cx;
    m_labelRect.bottom = m_labelRect.top + extent.cy;
    canvas.DrawCenteredText(cardinality, m_labelRect);
}

std::string CFDElementFeature::ValuesText(int32_t& lines) const
{
    std::string text;
    lines = 0;
    CFMElement* model = GetModelElement();
    if (!model)
        return text;
    for (CAIItemValue* value : model->GetValues()) {
        CAIItem* item = value->GetItem();
        if (!item || !item->GetDiagramFlags().m_bShowValueNearFeature)
            continue;
        std::string line;
        value->GetDiagramText(line);
        // An empty text must not count, since `lines` sets the height of the values box and tells
        // the callers whether there is anything to show.
        if (line.empty())
            continue;
        if (lines++ > 0)
            text += "\r\n";
        text += line;
    }
    return text;
}

FDSize CFDElementFeature::MeasureValues(CFDCanvas& canvas) const
{
    int32_t lines = 0;
    const std::string text = ValuesText(lines);
    if (lines == 0)
        return {};
    CFDDrawStateGuard guard(canvas);
    canvas.SelectFont(CFDDrawingResources::Get().GetValueFont());
    const FDSize extent = MeasureRemembered(canvas, text, m_valuesMeasure);
    // The measured height counts once for each line: 12 high and three lines give 36.
    return {extent.cx, extent.cy * lines};
}

void CFDElementFeature::DrawValues(CFDCanvas& canvas)
{
    int32_t lines = 0;
    const std::string text = ValuesText(lines);
    if (lines == 0) {
        // Values that appear again start anew below the box.
        m_valuesRect = FDRect();
        return;
    }
    CFDDrawStateGuard guard(canvas);
    canvas.SelectFont(CFDDrawingResources::Get().GetValueFont());
    const FDSize extent = MeasureRemembered(canvas, text, m_valuesMeasure);
    const FDPoint corner =
        m_valuesRect.IsNull() ? FDPoint{m_rect.left, m_rect.bottom} : FDPoint{m_valuesRect.left, m_valuesRect.top};
    m_valuesRect = {corner.x, corner.y, corner.x + extent.cx, corner.y + extent.cy * lines};
    canvas.DrawCenteredText(text, m_valuesRect);
}
