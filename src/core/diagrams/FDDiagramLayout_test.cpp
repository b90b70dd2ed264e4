#include "core/diagrams/FDDiagramLayout.h"

#include <map>
#include <string>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElementFeature.h"
#include "core/diagrams/FDElementGroup.h"
#include "core/testing/FDRecordingCanvas.h"
#include "core/testing/ModelTestFixture.h"

namespace {

using Kind = CFDRecordingCanvas::Kind;

bool Overlap(const FDRect& a, const FDRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Text(const FDRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

int32_t CentreX(const FDRect& r)
{
    return (r.left + r.right) / 2;
}

int32_t MiddleY(const FDRect& r)
{
    return (r.top + r.bottom) / 2;
}

// The concept P with Alpha, B (B1, B2, B3), the group G [1..*] (H1, H2) and
// C, inserted in this order, so that the model lists them the other way
// round; B2 shows a textual value. With the recording canvas a
// name of n characters makes a box of 8n + 10 × 26, a label 36 × 12.
class DiagramLayoutTest : public ModelTest {
protected:
    void SetUp() override
    {
        p = AddConcept("P");
        alpha = AddFeature(p, "Alpha", CFMCardinality(0, 1));
        b = AddFeature(p, "B");
        b1 = AddFeature(b, "B1");
        b2 = AddFeature(b, "B2");
        b3 = AddFeature(b, "B3");
        g = AddGroup(p, CFMCardinality(1, CFMCardinality::kStar));
        h1 = AddFeature(g, "H1");
        h2 = AddFeature(g, "H2");
        c = AddFeature(p, "C");
        auto* item = AddAIItem<CTextualAIItem>(doc);
        item->GetDiagramFlags().m_bShowValueNearFeature = true;
        b2->FindValue(item->GetId())->SetString("v=1");
        diagram = doc.CreateDiagram(p);
        root = diagram->GetRootElement();
        root->SetRect({100, 50, 0, 0});
        doc.SetModifiedFlag(false);
    }

    FDRect Box(CFMElement* m) const { return diagram->FindElementFor(m)->Rect(); }

    // The boxes, labels, values and group marks of a drawing.
    std::vector<FDRect> DrawnAreas()
    {
        CFDRecordingCanvas drawn;
        diagram->Draw(drawn);
        std::vector<FDRect> areas;
        for (const auto& call : drawn.Calls()) {
            const bool bName = call.kind == Kind::Text && call.font.face.empty();
            if (call.kind == Kind::Rectangle || (call.kind == Kind::Text && !bName))
                areas.push_back(call.rect);
        }
        for (CFDElement* e : diagram->GetElementList()) {
            if (!e->IsGroup())
                continue;
            FDRect mark = e->Rect();
            mark.bottom += 10;  // the shapes' stem
            areas.push_back(mark);
        }
        return areas;
    }

    CFDRecordingCanvas canvas;
    CFMFeature* p = nullptr;
    CFMFeature* alpha = nullptr;
    CFMFeature* b = nullptr;
    CFMFeature* b1 = nullptr;
    CFMFeature* b2 = nullptr;
    CFMFeature* b3 = nullptr;
    CFMGroup* g = nullptr;
    CFMFeature* h1 = nullptr;
    CFMFeature* h2 = nullptr;
    CFMFeature* c = nullptr;
    CFDDiagram* diagram = nullptr;
    CFDElement* root = nullptr;
};

// Levels: P's label (13) over its box (26) over its group's mark (30), then
// 40 to the children's labels. Neighbours stand 12 apart beyond their
// labels (the label of C ends at 29 + 1 + 36) and values (B2's, 4 + 18). The
// whole diagram starts at the margin: C's box at the left, P's label at the
// top.
TEST_F(DiagramLayoutTest, ALaidOutSampleDrawsTheseBoxes)
{
    diagram->AddDescendantsOf(*root, canvas);
    EXPECT_TRUE(doc.IsModified());
    const std::map<std::string, FDRect> expected = {
        {"P", {148, 33, 166, 59}},    {"C", {20, 142, 38, 168}},    {"H2", {78, 142, 104, 168}},
        {"H1", {140, 142, 166, 168}}, {"B", {202, 142, 220, 168}},  {"Alpha", {260, 142, 310, 168}},
        {"B3", {136, 221, 162, 247}}, {"B2", {198, 221, 224, 247}}, {"B1", {260, 221, 286, 247}},
    };
    std::map<std::string, FDRect> boxes;
    for (CFDElement* e : diagram->GetElementList())
        if (!e->IsGroup())
            boxes[e->GetModelElement()->Name()] = e->Rect();
    EXPECT_EQ(boxes, expected);
    CFDRecordingCanvas drawn;
    diagram->Draw(drawn);
    const auto pies = drawn.CallsOf(Kind::Pie);
    ASSERT_EQ(pies.size(), 1u);
    EXPECT_EQ(pies[0].rect, (FDRect{137, 39, 177, 79}));
    std::vector<FDRect> groupLabels;
    for (const auto& text : drawn.CallsOf(Kind::Text))
        if (text.text == "[1..*]")
            groupLabels.push_back(text.rect);
    EXPECT_EQ(groupLabels, (std::vector<FDRect>{{179, 61, 215, 73}}));
}

// Boxes, labels, values boxes and group marks, as the drawing then draws them.
TEST_F(DiagramLayoutTest, NothingDrawnOverlapsAfterArranging)
{
    diagram->AddDescendantsOf(*root, canvas);
    for (FDLayoutDirection direction : {FDLayoutDirection::TopDown, FDLayoutDirection::LeftToRight}) {
        diagram->Arrange(*root, direction, canvas);
        const std::vector<FDRect> areas = DrawnAreas();
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j)
                EXPECT_FALSE(Overlap(areas[i], areas[j]))
                    << int(direction) << ": " << Text(areas[i]) << " and " << Text(areas[j]);
        FDRect drawn = diagram->GetDrawnBounds();
        EXPECT_GE(drawn.left, CFDDiagramLayout::kMargin);
        EXPECT_GE(drawn.top, CFDDiagramLayout::kMargin);
    }
}

// A group's children stand among its owner's, in the model's order.
TEST_F(DiagramLayoutTest, ParentsAreCentredOverTheirChildrenInTheModelsOrder)
{
    diagram->AddDescendantsOf(*root, canvas);
    const struct {
        CFMElement* parent;
        std::vector<CFMElement*> children;
    } families[] = {{p, {c, h2, h1, b, alpha}}, {b, {b3, b2, b1}}};
    for (const auto& family : families) {
        const FDRect first = Box(family.children.front());
        const FDRect last = Box(family.children.back());
        EXPECT_LE(std::abs(CentreX(Box(family.parent)) - (CentreX(first) + CentreX(last)) / 2), 1);
        for (std::size_t i = 1; i < family.children.size(); ++i)
            EXPECT_LT(Box(family.children[i - 1]).right, Box(family.children[i]).left);
    }

    diagram->Arrange(*root, FDLayoutDirection::LeftToRight, canvas);
    const FDRect first = Box(c);
    const FDRect last = Box(alpha);
    EXPECT_LE(std::abs(MiddleY(Box(p)) - (MiddleY(first) + MiddleY(last)) / 2), 1);
    EXPECT_GT(first.left, Box(p).right);
    EXPECT_LT(Box(c).bottom, Box(h2).top);
}

TEST_F(DiagramLayoutTest, ASubtreeArrangedAloneTakesTheShapeItHasInTheWhole)
{
    diagram->AddDescendantsOf(*root, canvas);
    const FDRect whole[] = {Box(b), Box(b1), Box(b2), Box(b3)};
    diagram->FindElementFor(b)->SetRect({300, 400, 0, 0});
    diagram->Arrange(*diagram->FindElementFor(b), FDLayoutDirection::TopDown, canvas);
    EXPECT_EQ(Box(b).left, 300);
    EXPECT_EQ(Box(b).top, 400);
    const FDRect alone[] = {Box(b), Box(b1), Box(b2), Box(b3)};
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(alone[i].left - alone[0].left, whole[i].left - whole[0].left);
        EXPECT_EQ(alone[i].top - alone[0].top, whole[i].top - whole[0].top);
    }
}

// Labels go where a first drawing puts them; values boxes right of their box.
TEST_F(DiagramLayoutTest, LabelsAndValuesStandBesideTheirBoxes)
{
    diagram->AddDescendantsOf(*root, canvas);
    auto* shown = static_cast<CFDElementFeature*>(diagram->FindElementFor(b2));
    const FDRect box = shown->Rect();
    EXPECT_EQ(shown->GetValuesRect(), (FDRect{box.right + 4, box.top, box.right + 4 + 18, box.top + 12}));
    const FDRect arranged = shown->GetLabelRect();
    shown->SetLabelRect(FDRect());
    CFDRecordingCanvas drawn;
    diagram->Draw(drawn);
    EXPECT_EQ(shown->GetLabelRect(), arranged);
}

// The whole diagram goes to the margin wherever its root stood; a subtree
// keeps its top's corner unless it would then reach over the margin.
TEST_F(DiagramLayoutTest, TheWholeStartsAtTheMarginAndASubtreeKeepsItsCorner)
{
    for (FDRect rootBox : {FDRect{400, 300, 0, 0}, FDRect{0, 0, 0, 0}, FDRect{-50, -70, 0, 0}}) {
        root->SetRect(rootBox);
        diagram->AddDescendantsOf(*root, canvas);
        EXPECT_EQ(Box(c).left, CFDDiagramLayout::kMargin);
        EXPECT_EQ(Box(p).top, CFDDiagramLayout::kMargin + 13);  // below its label
    }

    CFDElement* shownB = diagram->FindElementFor(b);
    for (FDPoint corner : {FDPoint{500, 400}, FDPoint{0, 400}}) {
        shownB->SetRect({corner.x, corner.y, 0, 0});
        diagram->Arrange(*shownB, FDLayoutDirection::TopDown, canvas);
        EXPECT_EQ(Box(b).top, corner.y);
        if (corner.x == 500) {
            EXPECT_EQ(Box(b).left, 500);
        } else {
            EXPECT_EQ(Box(b3).left, CFDDiagramLayout::kMargin);
        }
    }
}

TEST_F(DiagramLayoutTest, ArrangingWhatIsArrangedChangesNothing)
{
    diagram->AddDescendantsOf(*root, canvas);
    doc.SetModifiedFlag(false);
    diagram->Arrange(*root, FDLayoutDirection::TopDown, canvas);
    EXPECT_FALSE(doc.IsModified());
    diagram->Arrange(*root, FDLayoutDirection::LeftToRight, canvas);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DiagramLayoutTest, AddChildrenWithACanvasLaysTheChildrenOutBelowTheirParent)
{
    diagram->AddChildrenOf(*root, &canvas);
    const std::vector<CFMElement*> children = {c, h2, h1, b, alpha};
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_GT(Box(children[i]).top, Box(p).bottom);
        if (i > 0) {
            EXPECT_LT(Box(children[i - 1]).right, Box(children[i]).left);
        }
    }
    EXPECT_EQ(diagram->FindElementFor(b1), nullptr);
}

// The walks keep their own stacks: a model deeper than the call stack is
// added and laid out in one column.
TEST_F(DiagramLayoutTest, AChainDeeperThanTheCallStackIsAddedInOneColumn)
{
    constexpr int kDepth = 50'000;
    CFMElement* last = alpha;
    for (int i = 0; i < kDepth; ++i)
        last = AddFeature(last, "L");
    diagram->AddDescendantsOf(*root, canvas);
    ASSERT_NE(diagram->FindElementFor(last), nullptr);
    EXPECT_EQ(Box(last).left, Box(alpha->GetChildren().front()).left);
    EXPECT_GT(Box(last).top, Box(alpha).top);
}

TEST_F(DiagramLayoutTest, AddDescendantsGoesThroughReferencesMirrors)
{
    CFMFeature* other = AddConcept("Other");
    CFMFeature* x = AddFeature(other, "X");
    AddFeature(x, "Y");
    CFMElement* reference = AddReference(c, other);
    diagram->AddDescendantsOf(*root, canvas);
    CFMElement* mirrorOfX = MirrorOf(reference, x);
    ASSERT_NE(diagram->FindElementFor(mirrorOfX), nullptr);
    EXPECT_NE(diagram->FindElementFor(mirrorOfX->GetChildren().front()), nullptr);
    EXPECT_GT(Box(mirrorOfX).top, Box(reference).bottom);
}

}  // namespace
