/*
 * Draws a mark hung from the parent's bottom centre, with the cardinality beside it when the mark
 * alone does not tell it. Draw works out m_rect from the parent's box and the outermost edges from
 * the children's entry points, then DrawMark uses both; the label and the drawn area follow from
 * m_rect. The shape found through the AI items decides the mark, its filling and where
 * GetExitPoint lets the children's edges start. For a shape with a bar, that point relies on the
 * m_rect of the last drawing.
 */
#include "core/diagrams/FDElementGroup.h"

#include <limits>

#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/diagrams/FDCanvas.h"
#include "core/diagrams/FDDrawStateGuard.h"
#include "core/diagrams/FDDrawingResources.h"
#include "core/document/FMDoc.h"

TESSEL_IMPLEMENT_SERIAL(CFDElementGroup, CFDElement, 1)

void CFDElementGroup::GetLabel(std::string& out)
{
    if (GetModelElement())
        out = GetModelElement()->GetCardinality()->ToString();
}

int CFDElementGroup::GetGroupShape() const
{
    CFMElement* group = GetModelElement();
    if (!group || !group->GetDocument())
        return kShapeNone;
    for (CAIItem* item : group->GetDocument()->GetAIItems()) {
        // The cast below relies on this type test.
        if (item->GetType() != kAIItemSelectable)
            continue;
        CAIItemValue* value = group->FindValue(item->GetId());
        if (!value)
            continue;
        int handle = 0;
        value->GetInt(handle);
        const CSelectableAIItemOption* option =
            static_cast<CSelectableAIItem*>(item)->FindOption(static_cast<uint32_t>(handle));
        // An option without a shape does not end the search; a later item may still supply one.
        if (option && option->GetShape() != kShapeNone)
            return option->GetShape();
    }
    return kShapeNone;
}

namespace {

// Shapes 1 to 3 are full and 4 to 6 empty; a group without a shape is full
// when its cardinality is mandatory.
bool IsMarkFull(int shape, CFMElement* group)
{
    if (shape == kShapeNone)
        return group && group->GetCardinality()->IsMandatory();
    return shape >= kShapeDiamondFull && shape <= kShapeArrowFull;
}

const FDBrush& MarkBrush(int shape, CFMElement* group)
{
    const CFDDrawingResources& resources = CFDDrawingResources::Get();
    return IsMarkFull(shape, group) ? resources.GetSolidBrush() : resources.GetHollowBrush();
}

bool HasBar(int shape)
{
    // Relies on the shapes with a bar being numbered without a gap.
    return shape >= kShapeDiamondFull && shape <= kShapeArrowEmpty;
}

}  // namespace

void CFDElementGroup::Draw(CFDCanvas& canvas)
{
    CFDDrawStateGuard guard(canvas);
    CFDElement* parent = GetParentElement();
    if (!parent || GetChildElements().empty())
        return;
    FDRect parentBox;
    parent->GetRect(parentBox);
    const int32_t middle = (parentBox.left + parentBox.right) / 2;
    const int32_t top = parentBox.bottom;
    // A parent with its centre at 100 and its bottom at 50 gives a box from (80, 50) to (120, 70).
    m_rect = {middle - 20, top, middle + 20, top + 20};

    // On equal x the child met first (the newest) stays.
    FDPoint left{std::numeric_limits<int32_t>::max(), 0};
    // The start values lie at the ends of the range, so the first child replaces both; a single
    // child makes them the same point.
    FDPoint right{std::numeric_limits<int32_t>::min(), 0};
    for (CFDElement* child : GetChildElements()) {
        FDPoint entry;
        child->GetEntryPoint(entry);
        if (entry.x > right.x)
            right = entry;
        if (entry.x < left.x)
            left = entry;
    }
    const int shape = GetGroupShape();
    canvas.SelectBrush(MarkBrush(shape, GetModelElement()));
    DrawMark(canvas, shape, left, right);
    DrawCardinalityLabel(canvas, shape);
}

std::string CFDElementGroup::CardinalityToWrite(int shape) const
{
    CFMElement* group = GetModelElement();
    if (!group)
        return {};
    // A full diamond on [1..1] writes nothing, while [1..3] or [0..1] is written out.
    const CFMCardinality said(IsMarkFull(shape, group) ? 1 : 0, 1);
    const CFMCardinality& cardinality = *group->GetCardinality();
    return cardinality == said ? std::string() : cardinality.ToString();
}

FDSize CFDElementGroup::MeasureCardinalityLabel(CFDCanvas& canvas, int shape) const
{
    const std::string text = CardinalityToWrite(shape);
    if (text.empty())
        return {};
    CFDDrawStateGuard guard(canvas);
    canvas.SelectFont(CFDDrawingResources::Get().GetLabelFont());
    return canvas.MeasureText(text);
}

// Right of the mark: the pie is 20 pixels wide on either side, the shapes 10.
FDPoint CFDElementGroup::CardinalityCorner(int shape, FDPoint mark)
{
    // Two pixels stay free: a mark centred at 100 puts the text at 122 beside a pie and at 112
    // beside a shape.
    return {mark.x + (shape == kShapeNone ? 22 : 12), mark.y + 2};
}

void CFDElementGroup::DrawCardinalityLabel(CFDCanvas& canvas, int shape)
{
    const std::string text = CardinalityToWrite(shape);
    if (text.empty()) {
        // Clears the last place, so AddDrawnArea no longer counts a label that is gone.
        m_labelRect = FDRect();
        return;
    }
    CFDDrawStateGuard guard(canvas);
    canvas.SelectFont(CFDDrawingResources::Get().GetLabelFont());
    const FDSize extent = canvas.MeasureText(text);
    const FDPoint corner = CardinalityCorner(shape, {(m_rect.left + m_rect.right) / 2, m_rect.top});
    m_labelRect = {corner.x, corner.y, corner.x + extent.cx, corner.y + extent.cy};
    canvas.DrawCenteredText(text, m_labelRect);
}

void CFDElementGroup::DrawMark(CFDCanvas& canvas, int shape, FDPoint left, FDPoint right)
{
    const int32_t m = (m_rect.left + m_rect.right) / 2;
    const int32_t pb = m_rect.top;
    switch (shape) {
    case kShapeNone: {
        // The pie spans the angle between the outermost edges, which all start
        // at the parent's bottom centre. The sign test decides the direction;
        // for children below the parent it runs over the lower side.
        const int64_t side = int64_t(left.x) * right.x + left.y + right.y;
        // The circle is centred on the parent's bottom edge, so m_rect covers just its lower half.
        const FDRect circle{m - 20, pb - 20, m + 20, pb + 20};
        if (side > 0)
            canvas.DrawPie(circle, left, right);
        else
            canvas.DrawPie(circle, right, left);
        return;
    }
    case kShapeDiamondFull:
    case kShapeDiamondEmpty: {
        const FDPoint diamond[] = {{m, pb}, {m - 10, pb + 10}, {m, pb + 20}, {m + 10, pb + 10}};
        canvas.DrawPolygon(diamond);
        break;
    }
    case kShapeCircleFull:
    case kShapeCircleEmpty:
        canvas.DrawEllipse({m - 10, pb, m + 10, pb + 20});
        break;
    case kShapeArrowFull:
    case kShapeArrowEmpty: {
        const FDPoint triangle[] = {{m, pb}, {m - 10, pb + 20}, {m + 10, pb + 20}};
        canvas.DrawPolygon(triangle);
        break;
    }
    default:
        // An unknown shape gets no bar, in step with HasBar.
        return;
    }
    // With the parent's bottom at 50, the stem runs from 70 to 80 and the bar lies at 80, the same
    // m_rect.bottom + 10 that GetExitPoint returns.
    canvas.DrawLine({m, pb + 20}, {m, pb + 30});
    canvas.DrawLine({left.x, pb + 30}, {right.x, pb + 30});
}

void CFDElementGroup::AddDrawnArea(FDRect& bounds) const
{
    // A null box has to stop here: the 10 added below would make it count as a real area at the
    // origin.
    if (m_rect.IsNull())
        return;
    FDRect mark = m_rect;
    mark.bottom += 10;
    bounds.UnionWith(mark);
    bounds.UnionWith(m_labelRect);
}

void CFDElementGroup::GetExitPoint(FDPoint& out, int32_t x, int32_t y) const
{
    if (HasBar(GetGroupShape())) {
        out = {x, m_rect.bottom + 10};
        return;
    }
    // A group without a parent falls back on the bottom centre of its own box.
    if (CFDElement* parent = GetParentElement())
        parent->GetExitPoint(out, x, y);
    else
        CFDElement::GetExitPoint(out, x, y);
}
