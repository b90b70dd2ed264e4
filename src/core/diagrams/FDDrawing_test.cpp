/*
 * Draws feature and group elements on a recording canvas and compares the recorded calls with
 * coordinates worked out by hand. The fixture builds one small model and its diagram; its helpers
 * place elements by their top left corner. Drawing gives boxes their size and labels, values and
 * groups their place, so a draw comes before rectangles are read, hit-tested or dragged. A group
 * also reads its children's boxes, so its tests draw the whole diagram first and then record a
 * second draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDDrawingResources.h"
#include "core/diagrams/FDElementFeature.h"
#include "core/diagrams/FDElementGroup.h"
#include "core/testing/FDRecordingCanvas.h"
#include "core/testing/ModelTestFixture.h"

namespace {

using Kind = CFDRecordingCanvas::Kind;

// Written out again, not read from the drawing resources, so that a changed fill colour there
// fails here.
constexpr FDColor kWhite{255, 255, 255};
constexpr FDColor kPaleBlue{230, 230, 255};

// The concept P with the feature F, the group G (H1, H2) and the diagram of P
// showing all of them. With the recording canvas's default measure a name of
// n characters is 8n × 16, a label or value 6n × 12.
class DrawingTest : public ModelTest {
protected:
    void SetUp() override
    {
        p = AddConcept("P");
        f = AddFeature(p, "Fx", CFMCardinality(0, 1));
        g = AddGroup(p, CFMCardinality(1, 1));
        h2 = AddFeature(g, "H2");
        h1 = AddFeature(g, "H1");
        diagram = doc.CreateDiagram(p);
        rootElement = Feature(diagram->GetRootElement());
        // Right and bottom stay 0 because drawing derives them from the name: "P" is 8 × 16, and a
        // margin of 5 on each side gives (100, 50, 118, 76).
        rootElement->SetRect({100, 50, 0, 0});
    }

    // The cast is unchecked, so the element must stand for a feature and not for a group.
    static CFDElementFeature* Feature(CFDElement* e) { return static_cast<CFDElementFeature*>(e); }

    // Only the left and top of the box matter; drawing replaces the right and bottom.
    CFDElementFeature* Show(CFMElement* m, FDRect box)
    {
        CFDElement* e = diagram->AddElementFor(m);
        e->SetRect(box);
        return Feature(e);
    }

    // The group gets no rectangle here, since drawing derives it from the parent's box. H1 stands
    // left of H2, which puts the ends of the bar or wedge at x 53 and 273.
    CFDElementGroup* ShowGroup()
    {
        auto* group = static_cast<CFDElementGroup*>(diagram->AddElementFor(g));
        Show(h1, {40, 200, 0, 0});
        Show(h2, {260, 200, 0, 0});
        return group;
    }

    // A selectable item whose one option has `shape`, chosen for the group.
    void GiveGroupShape(int shape)
    {
        auto* item = AddAIItem<CSelectableAIItem>(doc);
        auto option = std::make_unique<CSelectableAIItemOption>();
        option->SetShape(shape);
        // The group's value refers to the option by handle, read from the appended option because
        // the local pointer has been moved from.
        const uint32_t handle = item->AppendOption(std::move(option))->GetHandle();
        g->FindValue(item->GetId())->SetInt(static_cast<int>(handle));
    }

    CFDRecordingCanvas canvas;
    CFMFeature* p = nullptr;
    CFMFeature* f = nullptr;
    CFMGroup* g = nullptr;
    CFMFeature* h1 = nullptr;
    CFMFeature* h2 = nullptr;
    CFDDiagram* diagram = nullptr;
    CFDElementFeature* rootElement = nullptr;
};

TEST_F(DrawingTest, TheBoxTakesTheNameWithAMarginAndIsFilledBySelection)
{
    // With a fixed measure of 40 × 16 the box ends at 100 + 5 + 40 + 5 = 150 and 50 + 5 + 16 + 5 =
    // 76.
    CFDRecordingCanvas measured([](const std::string&, const FDFont&) { return FDSize{40, 16}; });
    for (bool bSelected : {false, true}) {
        SCOPED_TRACE(bSelected);
        // Without clearing, the second pass would count the calls of the first as well.
        measured.Clear();
        rootElement->SetRect({100, 50, 0, 0});
        rootElement->SetSelected(bSelected);
        rootElement->Draw(measured);

        EXPECT_EQ(rootElement->Rect(), (FDRect{100, 50, 150, 76}));
        const auto boxes = measured.CallsOf(Kind::Rectangle);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rect, (FDRect{100, 50, 150, 76}));
        EXPECT_EQ(boxes[0].brush, FDBrush::Solid(bSelected ? kPaleBlue : kWhite));
        const auto texts = measured.CallsOf(Kind::Text);
        ASSERT_EQ(texts.size(), 2u);  // the name, then the cardinality label
        EXPECT_EQ(texts[0].text, "P");
        EXPECT_EQ(texts[0].rect, (FDRect{105, 55, 145, 71}));
        EXPECT_EQ(texts[0].font, FDFont());
    }
}

// A canvas that names its measures by a key, and lists what it measures.
class CKeyedCanvas : public CFDRecordingCanvas {
public:
    FDSize MeasureText(const std::string& text) override
    {
        measured.push_back(text);
        return CFDRecordingCanvas::MeasureText(text);
    }
    uint64_t GetMeasuresKey() const override { return key; }

    // A new key tells a box that its kept measure no longer holds, even if the sizes come out the
    // same.
    uint64_t key = 1;
    std::vector<std::string> measured;
};

// While the canvas names the same measures, a box keeps the measure of its
// name until the name changes; a canvas without a key measures every time.
TEST_F(DrawingTest, ABoxMeasuresItsNameAgainOnlyWhenNameOrMeasuresChange)
{
    CKeyedCanvas keyed;
    // Counts exact matches, so measuring the cardinality label does not disturb the count for the
    // name.
    auto measuredName = [&keyed](const std::string& name) {
        return std::count(keyed.measured.begin(), keyed.measured.end(), name);
    };
    rootElement->Draw(keyed);
    EXPECT_EQ(measuredName("P"), 1);
    rootElement->Draw(keyed);
    EXPECT_EQ(measuredName("P"), 1);
    EXPECT_EQ(rootElement->Rect(), (FDRect{100, 50, 118, 76}));

    p->SetName("PPPP");
    rootElement->Draw(keyed);
    EXPECT_EQ(measuredName("PPPP"), 1);
    EXPECT_EQ(rootElement->Rect(), (FDRect{100, 50, 142, 76}));
    // The name stays the same, so the second measurement is due to the new key alone.
    keyed.key = 2;
    rootElement->Draw(keyed);
    EXPECT_EQ(measuredName("PPPP"), 2);

    // This canvas has no key, so the kept 32 × 16 must not be used: 100 + 10 + 100 = 210 and 50 +
    // 10 + 20 = 80.
    CFDRecordingCanvas wide([](const std::string&, const FDFont&) { return FDSize{100, 20}; });
    rootElement->Draw(wide);
    EXPECT_EQ(rootElement->Rect(), (FDRect{100, 50, 210, 80}));
}

TEST_F(DrawingTest, EveryElementLeavesTheCanvasAsItFoundIt)
{
    ShowGroup();
    Show(f, {300, 150, 0, 0});
    auto* text = AddAIItem<CTextualAIItem>(doc);
    // A shown value takes f through the drawing of values too, so the change to the value font is
    // covered.
    text->GetDiagramFlags().m_bShowValueNearFeature = true;
    f->FindValue(text->GetId())->SetString("v");
    const FDBrush before = canvas.CurrentBrush();
    for (CFDElement* e : diagram->GetElementList()) {
        e->Draw(canvas);
        // A save without its restore shows here even if brush and font happen to match.
        EXPECT_EQ(canvas.SavedStates(), 0u);
        EXPECT_EQ(canvas.CurrentBrush(), before);
        EXPECT_EQ(canvas.CurrentFont(), FDFont());
    }
}

TEST_F(DrawingTest, OnlyElementsWithAParentDrawAnEdgeToTheirTopCentre)
{
    CFDElementFeature* child = Show(f, {300, 150, 0, 0});
    // The root has no edge but still writes its name and label. This draw also sizes the box from
    // which the child's edge starts.
    rootElement->Draw(canvas);
    EXPECT_TRUE(canvas.CallsOf(Kind::Line).empty());
    EXPECT_EQ(canvas.CallsOf(Kind::Text).size(), 2u);

    canvas.Clear();
    child->Draw(canvas);  // root box (100, 50, 118, 76), child box (300, 150, 326, 176)
    const auto lines = canvas.CallsOf(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    // From the root's bottom centre, (100 + 118) / 2 = 109, to the child's top centre, (300 + 326)
    // / 2 = 313.
    EXPECT_EQ(lines[0].points, (std::vector<FDPoint>{{109, 76}, {313, 150}}));
}

TEST_F(DrawingTest, TheLabelStartsBesideTheEdgeTakesItsOwnExtentAndFollowsTheBox)
{
    CFDElementFeature* child = Show(f, {300, 150, 0, 0});
    child->Draw(canvas);
    // "[0..1]" is 36 × 12 in the label font; the entry point is (313, 150).
    EXPECT_EQ(child->GetLabelRect(), (FDRect{314, 137, 350, 149}));
    const auto texts = canvas.CallsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "[0..1]");
    EXPECT_EQ(texts[1].font, CFDDrawingResources::Get().GetLabelFont());

    // The press point lies in the box, so box and label both move by (10, 20). The new cardinality
    // text is also 36 wide, so the label runs from 324 to 360.
    child->Move({301, 151}, {311, 171});
    f->SetCardinality(CFMCardinality(1, -1));
    child->Draw(canvas);
    EXPECT_EQ(child->GetLabelRect(), (FDRect{324, 157, 360, 169}));
}

TEST_F(DrawingTest, ShownValuesStandOnCentredLinesBelowTheBoxUntilNoneIsLeft)
{
    auto* a = AddAIItem<CTextualAIItem>(doc);
    auto* hidden = AddAIItem<CTextualAIItem>(doc);
    auto* bb = AddAIItem<CTextualAIItem>(doc);
    for (CAIItem* item : {a, bb})
        item->GetDiagramFlags().m_bShowValueNearFeature = true;
    // Flagged for groups and not for features, so this value must not appear below the root's box.
    hidden->GetDiagramFlags().m_bShowValueAtGroup = true;
    p->FindValue(a->GetId())->SetString("a");
    p->FindValue(hidden->GetId())->SetString("hidden");
    p->FindValue(bb->GetId())->SetString("bb");
    // The element's values stand in the order the items were added.
    const std::string shown = "a\r\nbb";

    rootElement->Draw(canvas);  // box (100, 50, 118, 76)
    const auto texts = canvas.CallsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, shown);
    EXPECT_EQ(texts[2].font, CFDDrawingResources::Get().GetValueFont());
    // The line break counts as two characters in the width, 6 × 5 = 30, while the two lines give a
    // height of 24.
    const FDRect values{100, 76, 100 + 6 * int32_t(shown.size()), 76 + 2 * 12};
    EXPECT_EQ(rootElement->GetValuesRect(), values);

    // Dragged away, the values keep their place; an empty text is no line.
    rootElement->SetSelected(true);
    // The box ends before y 76, so y 77 presses on the values, which move by (20, 20) while the
    // box stays. With "a" alone left, the text is 6 × 12 at (120, 96).
    rootElement->Move({101, 77}, {121, 97});
    p->FindValue(bb->GetId())->SetString("");
    rootElement->Draw(canvas);
    EXPECT_EQ(rootElement->GetValuesRect(), (FDRect{120, 96, 126, 108}));

    // With no value left the rectangle becomes null and the dragged place is lost: the next value
    // shown stands below the box again.
    p->FindValue(a->GetId())->SetString("");
    rootElement->Draw(canvas);
    EXPECT_TRUE(rootElement->GetValuesRect().IsNull());

    p->FindValue(a->GetId())->SetString("a");
    rootElement->Draw(canvas);
    EXPECT_EQ(rootElement->GetValuesRect(), (FDRect{100, 76, 106, 88}));
}

// The parent's box is (100, 50, 118, 76): m = 109, pb = 76. H2 was added
// last, so it comes first in the group's children; its box starts at x 260,
// H1's at 40, both 26 pixels wide.
TEST_F(DrawingTest, EachGroupShapeDrawsItsMarkWithItsFill)
{
    const FDBrush solid = CFDDrawingResources::Get().GetSolidBrush();
    const FDBrush hollow = CFDDrawingResources::Get().GetHollowBrush();
    const struct {
        int shape;
        Kind mark;
        // Polygons are checked by points and ellipses by bounds; the field that does not apply
        // stays empty.
        std::vector<FDPoint> points;
        FDRect bounds;
        FDBrush brush;
    } cases[] = {
        {kShapeDiamondFull, Kind::Polygon, {{109, 76}, {99, 86}, {109, 96}, {119, 86}}, {}, solid},
        {kShapeCircleFull, Kind::Ellipse, {}, {99, 76, 119, 96}, solid},
        {kShapeArrowFull, Kind::Polygon, {{109, 76}, {99, 96}, {119, 96}}, {}, solid},
        {kShapeDiamondEmpty, Kind::Polygon, {{109, 76}, {99, 86}, {109, 96}, {119, 86}}, {}, hollow},
        {kShapeCircleEmpty, Kind::Ellipse, {}, {99, 76, 119, 96}, hollow},
        {kShapeArrowEmpty, Kind::Polygon, {{109, 76}, {99, 96}, {119, 96}}, {}, hollow},
    };
    CFDElementGroup* group = ShowGroup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        GiveGroupShape(c.shape);
        canvas.Clear();
        // The group reads the boxes of its parent and children, so this draw must size them before
        // the group's own calls are compared.
        diagram->Draw(canvas);
        canvas.Clear();
        group->Draw(canvas);

        // For all six shapes the group's box reaches 20 to each side of 109, while the mark itself
        // reaches 10.
        EXPECT_EQ(group->Rect(), (FDRect{89, 76, 129, 96}));
        const auto& calls = canvas.Calls();
        // An empty mark says [0..1]: the group's [1..1] is written beside it.
        ASSERT_EQ(calls.size(), c.brush == hollow ? 4u : 3u);
        if (c.brush == hollow) {
            EXPECT_EQ(calls[3].text, "[1..1]");
            // Two pixels right of the mark and two below the parent's box: 109 + 10 + 2 = 121 and
            // 76 + 2 = 78.
            EXPECT_EQ(calls[3].rect, (FDRect{121, 78, 157, 90}));
        }
        EXPECT_EQ(calls[0].kind, c.mark);
        EXPECT_EQ(calls[0].points, c.points);
        EXPECT_EQ(calls[0].rect, c.bounds);
        EXPECT_EQ(calls[0].brush, c.brush);
        // The stem, then the bar from the leftmost to the rightmost child.
        EXPECT_EQ(calls[1].points, (std::vector<FDPoint>{{109, 96}, {109, 106}}));
        // The bar lies 10 below the mark and joins the children's centres, 40 + 13 = 53 and 260 +
        // 13 = 273.
        EXPECT_EQ(calls[2].points, (std::vector<FDPoint>{{53, 106}, {273, 106}}));

        FDPoint exit;
        // With a shape, the exit point takes the x asked for and the bar's height, so a child's
        // edge drops straight down.
        group->GetExitPoint(exit, 53, 200);
        EXPECT_EQ(exit, (FDPoint{53, 106}));
        // The earlier item stands behind this one in the document's list.
        doc.RemoveAIItem(doc.GetAIItems().front());
    }
}

TEST_F(DrawingTest, AGroupWithoutShapeDrawsAWedgeFilledWhenMandatory)
{
    CFDElementGroup* group = ShowGroup();
    for (CFMCardinality cardinality : {CFMCardinality(1, 1), CFMCardinality(0, 1)}) {
        SCOPED_TRACE(cardinality.ToString());
        g->SetCardinality(cardinality);
        diagram->Draw(canvas);
        canvas.Clear();
        group->Draw(canvas);
        const auto& calls = canvas.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, Kind::Pie);
        // The wedge is cut from a circle of radius 20 around the parent's bottom centre, (109,
        // 76).
        EXPECT_EQ(calls[0].rect, (FDRect{89, 56, 129, 96}));
        // Counter-clockwise from the leftmost child's top centre to the rightmost's.
        EXPECT_EQ(calls[0].points, (std::vector<FDPoint>{{53, 200}, {273, 200}}));
        const auto& resources = CFDDrawingResources::Get();
        EXPECT_EQ(calls[0].brush, cardinality.IsMandatory() ? resources.GetSolidBrush() : resources.GetHollowBrush());
    }
    FDPoint exit;
    // Without a bar, the edge starts at the centre of the wedge, although x 53 is asked for.
    group->GetExitPoint(exit, 53, 200);
    EXPECT_EQ(exit, (FDPoint{109, 76}));
}

TEST_F(DrawingTest, AGroupWithOneChildDrawsABarOfNoLengthOrAPieFromOnePoint)
{
    auto* group = static_cast<CFDElementGroup*>(diagram->AddElementFor(g));
    Show(h1, {40, 200, 0, 0});
    diagram->Draw(canvas);
    canvas.Clear();
    group->Draw(canvas);
    ASSERT_EQ(canvas.Calls().size(), 1u);
    // The one child is both leftmost and rightmost, so start and end coincide.
    EXPECT_EQ(canvas.Calls()[0].points, (std::vector<FDPoint>{{53, 200}, {53, 200}}));

    GiveGroupShape(kShapeCircleEmpty);
    canvas.Clear();
    group->Draw(canvas);
    ASSERT_EQ(canvas.Calls().size(), 4u);  // the mark, stem, bar and the cardinality the mark does not say
    EXPECT_EQ(canvas.Calls()[2].points, (std::vector<FDPoint>{{53, 106}, {53, 106}}));
}

TEST_F(DrawingTest, AGroupWithoutChildrenOrParentDrawsNothing)
{
    auto* group = static_cast<CFDElementGroup*>(diagram->AddElementFor(g));
    diagram->Draw(canvas);
    canvas.Clear();
    group->Draw(canvas);
    EXPECT_TRUE(canvas.Calls().empty());
    EXPECT_TRUE(group->Rect().IsNull());

    // This group has a child but no parent, so there is no box to hang a mark from.
    CFDElementGroup orphan(g);
    CFDElementFeature child(h1);
    orphan.AddChildElement(&child, false);
    orphan.Draw(canvas);
    EXPECT_TRUE(canvas.Calls().empty());
    // Without a parent, the exit point is the bottom centre of the group's own rectangle: (10 +
    // 50) / 2 = 30, and 40.
    orphan.SetRect({10, 20, 50, 40});
    FDPoint exit;
    orphan.GetExitPoint(exit, 0, 0);
    EXPECT_EQ(exit, (FDPoint{30, 40}));
}

TEST_F(DrawingTest, TheChildrensEdgesStartAtTheGroupsExitPoints)
{
    ShowGroup();
    GiveGroupShape(kShapeArrowEmpty);
    // The group is drawn before its children, so it meets their final widths in the second pass,
    // which is the one recorded.
    diagram->Draw(canvas);
    canvas.Clear();
    diagram->Draw(canvas);
    std::vector<std::vector<FDPoint>> edges;
    for (const auto& line : canvas.CallsOf(Kind::Line))
        edges.push_back(line.points);
    // The group's stem and bar, then H1's and H2's vertical edges from the bar.
    EXPECT_EQ(edges,
              (std::vector<std::vector<FDPoint>>{
                  {{109, 96}, {109, 106}}, {{53, 106}, {273, 106}}, {{53, 106}, {53, 200}}, {{273, 106}, {273, 200}}}));
}

TEST_F(DrawingTest, HitsCountTheLeftAndTopEdgesAndTheLabelOnlyWhenSelected)
{
    CFDElementFeature* child = Show(f, {300, 150, 0, 0});
    child->Draw(canvas);  // box (300, 150, 326, 176), label (314, 137, 350, 149)
    // The points sit on or just beside a border: (325, 175) is the last one inside the box and
    // (326, 160) is outside; (349, 148) and (350, 140) do the same for the label.
    const struct {
        FDPoint point;
        bool bHitUnselected;
        bool bHitSelected;
    } cases[] = {
        {{300, 150}, true, true},   {{325, 175}, true, true},   {{326, 160}, false, false},
        {{305, 176}, false, false}, {{299, 160}, false, false}, {{314, 137}, false, true},
        {{349, 148}, false, true},  {{350, 140}, false, false}, {{330, 149}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        child->SetSelected(false);
        EXPECT_EQ(child->HitTest(c.point), c.bHitUnselected);
        child->SetSelected(true);
        EXPECT_EQ(child->HitTest(c.point), c.bHitSelected);
    }
}

TEST_F(DrawingTest, PressingOnTheLabelDragsOnlyTheLabel)
{
    CFDElementFeature* child = Show(f, {300, 150, 0, 0});
    child->Draw(canvas);
    const FDRect box = child->Rect();
    // The press point is above the box, whose top is 150, and inside the label, so the label alone
    // moves, by (20, -20).
    child->Move({320, 140}, {340, 120});
    EXPECT_EQ(child->Rect(), box);
    EXPECT_EQ(child->GetLabelRect(), (FDRect{334, 117, 370, 129}));
}

// A full mark says [1..1] and an empty one [0..1]; any other cardinality is
// written right of the mark, in the label font, and belongs to the drawing.
TEST_F(DrawingTest, AGroupWritesTheCardinalityItsMarkDoesNotSay)
{
    // Without a shape, the wedge's fill already tells [1..1] from [0..1], so neither is written; a
    // full diamond leaves [0..1] to be written.
    const struct {
        int shape;
        CFMCardinality cardinality;
        const char* written;
    } cases[] = {
        {kShapeNone, {1, 1}, ""},
        {kShapeNone, {0, 1}, ""},
        {kShapeNone, {1, CFMCardinality::kStar}, "[1..*]"},
        {kShapeNone, {0, 3}, "[0..3]"},
        {kShapeNone, {2, 2}, "[2..2]"},
        {kShapeDiamondFull, {1, 1}, ""},
        {kShapeDiamondFull, {0, 1}, "[0..1]"},
        {kShapeCircleEmpty, {0, 1}, ""},
        {kShapeArrowEmpty, {1, CFMCardinality::kStar}, "[1..*]"},
    };
    CFDElementGroup* group = ShowGroup();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shape) + " " + c.cardinality.ToString());
        // An item from the pass before could still give the group a shape, so all are removed; for
        // kShapeNone none is added back.
        while (!doc.GetAIItems().empty())
            doc.RemoveAIItem(doc.GetAIItems().front());
        if (c.shape != kShapeNone)
            GiveGroupShape(c.shape);
        g->SetCardinality(c.cardinality);
        diagram->Draw(canvas);
        canvas.Clear();
        group->Draw(canvas);
        const auto texts = canvas.CallsOf(Kind::Text);
        EXPECT_EQ(group->CardinalityToWrite(group->GetGroupShape()), c.written);
        if (*c.written == 0) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.written);
        EXPECT_EQ(texts[0].font, CFDDrawingResources::Get().GetLabelFont());
        // Beside the pie's radius of 20, or the shapes' half width of 10.
        const int32_t left = 109 + (c.shape == kShapeNone ? 22 : 12);
        // Six characters are 36 wide: 131 to 167 beside the wedge, 121 to 157 beside a shape.
        EXPECT_EQ(texts[0].rect, (FDRect{left, 78, left + 36, 90}));
        FDRect bounds;
        // The text has to count as drawn area: beside the wedge it ends at 167, past the group's
        // box at 129.
        group->AddDrawnArea(bounds);
        EXPECT_EQ(bounds.right, left + 36);
    }
}

TEST_F(DrawingTest, TheDrawnBoundsTakeInBoxesLabelsValuesAndBars)
{
    // A full diamond says the group's [1..1], so the group adds no text. The second draw lets it
    // use the children's final boxes before the bounds are taken.
    ShowGroup();
    GiveGroupShape(kShapeDiamondFull);
    diagram->Draw(canvas);
    diagram->Draw(canvas);
    // Left: H1's box at 40; top: the root's label at 50 - 12 - 1; right: H2's
    // label ends at 273 + 1 + 36; bottom: the children's boxes, 200 + 26.
    EXPECT_EQ(diagram->GetDrawnBounds(), (FDRect{40, 37, 310, 226}));
}

}  // namespace
