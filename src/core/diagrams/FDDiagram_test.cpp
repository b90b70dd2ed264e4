/*
 * Checks that a diagram stays a faithful partial picture of the feature model while elements are
 * added, removed or deleted in the model, and pins down how single elements are hit, dragged and
 * given a shape. The diagram tests change either the diagram or the document and then compare the
 * shown elements with an expected list, often followed by a walk over all diagrams that looks for
 * broken links. The tests of single elements work without a document: they set rectangles by hand
 * and compare coordinates. The group shape tests build on the document fixture, because a group's
 * shape depends on the document's items and the group's values for them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElementFeature.h"
#include "core/diagrams/FDElementGroup.h"
#include "core/testing/ModelBuilder.h"

namespace {

// A new document whose concept Root holds A (with the group G of A1 and A2),
// B (with B1) and a reference R to the concept C (with X and Y). `diagram` is
// the one the new document made for Root.
class DiagramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes the test framework skip the test body, so the tests can
        // use the pointers set here without checking them again.
        ASSERT_TRUE(doc.OnNewDocument());
        root = doc.GetConcepts().front();
        diagram = doc.FindDiagram(root, nullptr);
        ASSERT_NE(diagram, nullptr);

        // C is a concept beside Root, so X and Y can appear in Root's diagram only by way of the
        // reference R.
        c = AddConcept(doc, "C", CFMCardinality());
        x = AddFeature(doc, c, "X");
        y = AddFeature(doc, c, "Y");
        b = AddFeature(doc, root, "B");
        b1 = AddFeature(doc, b, "B1");
        a = AddFeature(doc, root, "A");
        g = AddGroup(doc, a, CFMCardinality(1, 1));
        a1 = AddFeature(doc, g, "A1");
        a2 = AddFeature(doc, g, "A2");

        // The reference is made after X, since the loop below looks for its mirror of X straight
        // away.
        r = AddReference(doc, root, c);
        // The children of R are proxies, which the cast relies on. The wanted one is found by its
        // target and not by its position, so the order of R's children does not matter.
        for (CFMElement* child : r->GetChildren())
            if (static_cast<CFMElementCommonProxy*>(child)->GetTarget() == x)
                proxyOfX = child;
        ASSERT_NE(proxyOfX, nullptr);
    }

    // Keeps the list order, so comparing the result with a vector checks the drawing order as well
    // as the content.
    static std::vector<CFMElement*> ShownModelElements(const CFDDiagram& d)
    {
        std::vector<CFMElement*> shown;
        for (CFDElement* e : d.GetElementList())
            shown.push_back(e->GetModelElement());
        return shown;
    }

    // Takes a bare list, so that it also serves for the child lists of an element, whose order
    // differs from the diagram's list.
    static std::vector<CFMElement*> ModelElementsOf(const CFDElementList& list)
    {
        std::vector<CFMElement*> shown;
        for (CFDElement* e : list)
            shown.push_back(e->GetModelElement());
        return shown;
    }

    // Every diagram element shows an element of the document, and the tree of
    // every diagram mirrors the model.
    void ExpectDiagramsMatchTheModel()
    {
        // Covers the diagrams of the whole document, not just the fixture's, because one deletion
        // in the model can touch several of them.
        for (CFDDiagram* d : doc.GetDiagrams()) {
            ASSERT_NE(d->GetRootElement(), nullptr);
            // The root has to come first in the list: it is then painted first, and its
            // descendants are drawn over it.
            EXPECT_EQ(d->GetElementList().front(), d->GetRootElement());
            for (CFDElement* e : d->GetElementList()) {
                EXPECT_TRUE(doc.GetElements().Contains(e->GetModelElement()));
                // The lookup by model element and the list are kept separately; an element missing
                // from one of them, or a stale entry, shows up here.
                EXPECT_EQ(d->FindElementFor(e->GetModelElement()), e);
                // The root has no parent element even where its model element has a parent: in a
                // diagram made for A, A stands alone at the top although the model has it below
                // Root.
                if (e == d->GetRootElement())
                    continue;
                // ASSERT leaves only this helper, not the calling test; it guards the uses of the
                // parent in the next lines.
                ASSERT_NE(e->GetParentElement(), nullptr);
                EXPECT_EQ(e->GetParentElement()->GetModelElement(), e->GetModelElement()->GetParent());
                // The link has to hold in both directions, and the parent must belong to this same
                // diagram.
                EXPECT_TRUE(e->GetParentElement()->FindChildElement(e));
                EXPECT_TRUE(d->GetElementList().Contains(e->GetParentElement()));
            }
        }
    }

    CFMDoc doc;
    // Plain pointers into the document. Once a test has deleted an element through the document,
    // it uses the pointer only as a key for lookups and comparisons.
    CFMElement* root = nullptr;
    CFDDiagram* diagram = nullptr;
    CFMFeature *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr, *b1 = nullptr;
    CFMFeature *c = nullptr, *x = nullptr, *y = nullptr;
    CFMGroup* g = nullptr;
    CFMFeatureReference* r = nullptr;
    CFMElement* proxyOfX = nullptr;
};

TEST_F(DiagramTest, ANewDiagramHoldsOnlyItsRoot)
{
    CFDElement* top = diagram->GetRootElement();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsKindOf(RUNTIME_CLASS(CFDElementFeature)));
    EXPECT_EQ(top->GetModelElement(), root);
    EXPECT_EQ(ShownModelElements(*diagram), std::vector<CFMElement*>{root});
    // The root starts with an all-zero box; adding an element does not place it.
    EXPECT_EQ(top->Rect(), FDRect{});
    EXPECT_EQ(top->GetParentElement(), nullptr);
    EXPECT_TRUE(top->GetChildElements().empty());
    EXPECT_FALSE(top->IsSelected());
    EXPECT_EQ(diagram->FindElementFor(root), top);
    EXPECT_EQ(diagram->FindElementFor(a), nullptr);
}

// The rows run on one diagram and build on each other, so their order matters: A1 is refused at
// first and accepted later, once A and G are shown.
TEST_F(DiagramTest, AddElementForShowsAChildOfAShownElementOnce)
{
    CFMElement plain("P");  // a plain element (type 0) below Root
    // With a parent that is shown, the plain element can be refused only for its kind, not for its
    // place in the model.
    plain.SetParent(root, false);

    enum Made { None, Feature, Group };
    const struct {
        const char* what;
        CFMElement* model;
        Made made;
    } steps[] = {
        {"a concept", c, None},
        {"the hidden root", doc.GetRoot(), None},
        {"nothing", nullptr, None},
        {"a grandchild whose parent is not shown", a1, None},
        {"a child of the root", a, Feature},
        {"the same child again", a, None},
        {"the root itself", root, None},
        {"a group", g, Group},
        {"a feature in the group", a1, Feature},
        {"a reference", r, Feature},
        {"a feature seen through the reference", proxyOfX, Feature},
        {"a plain element", &plain, None},
        {"a feature of the referenced concept", x, None},
    };

    // Counts the root and then one for each row that makes an element, so a refused row must leave
    // the list as long as it was.
    std::size_t size = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        CFDElement* e = diagram->AddElementFor(step.model);
        if (step.made == None) {
            EXPECT_EQ(e, nullptr);
            EXPECT_EQ(diagram->GetElementList().size(), size);
            continue;
        }
        ASSERT_NE(e, nullptr);
        ++size;
        EXPECT_EQ(diagram->GetElementList().size(), size);
        EXPECT_EQ(e->GetModelElement(), step.model);
        // Both class checks run for each element made, so a feature row also proves that the
        // element is not a group.
        EXPECT_EQ(e->IsKindOf(RUNTIME_CLASS(CFDElementGroup)), step.made == Group);
        EXPECT_EQ(e->IsKindOf(RUNTIME_CLASS(CFDElementFeature)), step.made == Feature);
        EXPECT_EQ(e->Rect(), FDRect{});
        EXPECT_EQ(diagram->FindElementFor(step.model), e);
        // Last in the diagram's list, first among its parent's children.
        EXPECT_EQ(diagram->GetElementList().back(), e);
        ASSERT_NE(e->GetParentElement(), nullptr);
        EXPECT_EQ(e->GetParentElement(), diagram->FindElementFor(step.model->GetParent()));
        EXPECT_EQ(e->GetParentElement()->GetChildElements().front(), e);
    }
    ExpectDiagramsMatchTheModel();
}

TEST(FDDiagramCreateElementFor, MakesTheElementClassOfTheModelType)
{
    // These model elements belong to no document, so the choice of class must depend on the model
    // element alone.
    CFMFeature feature("F");
    CFMGroup group;
    CFMFeatureReference reference;
    CFMElement plain("P");
    const struct {
        CFMElement* model;
        const CRuntimeClass* made;  // null for no element
    } cases[] = {
        {&feature, RUNTIME_CLASS(CFDElementFeature)},
        {&reference, RUNTIME_CLASS(CFDElementFeature)},
        {&group, RUNTIME_CLASS(CFDElementGroup)},
        {&plain, nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // The caller owns what CreateElementFor returns; here no diagram takes it over, so the
        // smart pointer deletes it.
        std::unique_ptr<CFDElement> e(CFDDiagram::CreateElementFor(c.model));
        if (!c.made) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        // Compares the exact class, where IsKindOf would also accept a derived one.
        EXPECT_EQ(e->GetRuntimeClass(), c.made);
        EXPECT_EQ(e->GetModelElement(), c.model);
        // Creating an element does not link it; it gets its parent only when AddElementFor puts it
        // into a diagram.
        EXPECT_EQ(e->GetParentElement(), nullptr);
    }
}

// The two lists run in opposite directions. The diagram appends, while a parent puts each new
// child in front: adding A, B and R gives the root the children R, B, A. B1 is missing there
// because it hangs below B.
TEST_F(DiagramTest, ElementsKeepTheOrderTheyWereAddedIn)
{
    diagram->AddElementFor(a);
    diagram->AddElementFor(b);
    diagram->AddElementFor(b1);
    diagram->AddElementFor(r);
    EXPECT_EQ(ShownModelElements(*diagram), (std::vector<CFMElement*>{root, a, b, b1, r}));
    EXPECT_EQ(ModelElementsOf(diagram->GetRootElement()->GetChildElements()), (std::vector<CFMElement*>{r, b, a}));
}

TEST_F(DiagramTest, RemoveElementTakesItsDiagramSubtree)
{
    // Parents come before their children, since an element whose parent is not shown is refused.
    // The casts give the braced list one element type, which a range-based for needs to deduce it.
    for (CFMElement* m : {static_cast<CFMElement*>(a), static_cast<CFMElement*>(b), static_cast<CFMElement*>(g),
                          static_cast<CFMElement*>(a1), static_cast<CFMElement*>(a2), static_cast<CFMElement*>(b1)})
        ASSERT_NE(diagram->AddElementFor(m), nullptr);

    // Seven elements are shown. Removing A takes G, A1 and A2 along, four in all, and leaves Root,
    // B and B1. The false says that the call does not come from the removal of a parent.
    diagram->RemoveElement(diagram->FindElementFor(a), false);
    EXPECT_EQ(ShownModelElements(*diagram), (std::vector<CFMElement*>{root, b, b1}));
    EXPECT_EQ(ModelElementsOf(diagram->GetRootElement()->GetChildElements()), std::vector<CFMElement*>{b});
    for (CFMElement* m : {static_cast<CFMElement*>(a), static_cast<CFMElement*>(g), static_cast<CFMElement*>(a1),
                          static_cast<CFMElement*>(a2)})
        EXPECT_EQ(diagram->FindElementFor(m), nullptr);

    // What was removed can be shown again, as new elements.
    CFDElement* again = diagram->AddElementFor(a);
    ASSERT_NE(again, nullptr);
    // A returns without its former children: G, A1 and A2 are still in the model, but each has to
    // be added again.
    EXPECT_TRUE(again->GetChildElements().empty());
    EXPECT_NE(diagram->AddElementFor(g), nullptr);

    // Removing what is not shown changes nothing.
    diagram->RemoveElementFor(a1);
    // Y sits below C and was never in this diagram, while A1 was there and went with A. The five
    // left are Root, B, B1, A and G.
    diagram->RemoveElementFor(y);
    EXPECT_EQ(diagram->GetElementList().size(), 5u);

    diagram->RemoveElementFor(b1);
    EXPECT_TRUE(diagram->FindElementFor(b)->GetChildElements().empty());
    // A was added a second time, so it now stands behind B: the list keeps the order of the latest
    // adding, not of the first.
    EXPECT_EQ(ShownModelElements(*diagram), (std::vector<CFMElement*>{root, b, a, g}));
    ExpectDiagramsMatchTheModel();
}

TEST_F(DiagramTest, DiagramsFollowDeletionsInTheModel)
{
    for (CFMElement* m : {static_cast<CFMElement*>(a), static_cast<CFMElement*>(g), static_cast<CFMElement*>(a1),
                          static_cast<CFMElement*>(a2), static_cast<CFMElement*>(r), proxyOfX})
        ASSERT_NE(diagram->AddElementFor(m), nullptr);
    // A diagram can have an ordinary feature as its root. A, G and A1 now have separate elements
    // in two diagrams, and a deletion has to reach both.
    CFDDiagram* ofA = doc.CreateDiagram(a);
    ASSERT_NE(ofA->AddElementFor(g), nullptr);
    ASSERT_NE(ofA->AddElementFor(a1), nullptr);
    CFDDiagram* ofC = doc.CreateDiagram(c);
    ASSERT_NE(ofC->AddElementFor(x), nullptr);
    ASSERT_EQ(doc.GetDiagrams().size(), 3u);

    // A feature shown below the roots: only its element goes.
    doc.DeleteElement(a1, false);
    EXPECT_EQ(diagram->FindElementFor(a1), nullptr);
    EXPECT_EQ(ofA->FindElementFor(a1), nullptr);
    // Root's diagram goes from seven elements to six, and A's from three to two.
    EXPECT_EQ(diagram->GetElementList().size(), 6u);
    EXPECT_EQ(ofA->GetElementList().size(), 2u);
    ExpectDiagramsMatchTheModel();

    // A feature of a referenced concept takes the elements of its proxies along.
    doc.DeleteElement(x, false);
    // X itself was never shown here, but its proxy below R was; that element goes and R stays.
    EXPECT_EQ(ShownModelElements(*diagram), (std::vector<CFMElement*>{root, a, g, a2, r}));
    EXPECT_EQ(ShownModelElements(*ofC), std::vector<CFMElement*>{c});
    ExpectDiagramsMatchTheModel();

    // The feature a diagram is drawn for takes the diagram along.
    doc.DeleteElement(a, false);
    // `ofA` is not used from here on. G and A2 leave Root's diagram too, because they lie below A.
    EXPECT_EQ(doc.FindDiagram(a, nullptr), nullptr);
    EXPECT_EQ(doc.GetDiagrams().size(), 2u);
    EXPECT_EQ(ShownModelElements(*diagram), (std::vector<CFMElement*>{root, r}));
    ExpectDiagramsMatchTheModel();

    // Deleting a referenced concept deletes its diagram and its references.
    doc.DeleteElement(c, false);
    EXPECT_EQ(doc.GetDiagrams().size(), 1u);
    EXPECT_EQ(doc.GetDiagrams().front(), diagram);
    // R went with C, so Root's diagram is back to its root alone.
    EXPECT_EQ(ShownModelElements(*diagram), std::vector<CFMElement*>{root});
    EXPECT_TRUE(diagram->GetRootElement()->GetChildElements().empty());
    ExpectDiagramsMatchTheModel();
}

// A feature box at (100, 50, 150, 76) with its label up to the right and its
// values below it.
class FeatureElementTest : public ::testing::Test {
protected:
    void SetUp() override { Place(); }

    // Apart from SetUp, so that a loop can put the three rectangles back before each case.
    void Place()
    {
        element.SetRect(kBox);
        element.SetLabelRect(kLabel);
        element.SetValuesRect(kValues);
    }

    // Left and top edges belong to a rectangle, right and bottom edges do not. The box thus ends
    // with pixel (149, 75), the label shares just the row y = 50 with it, and the values start in
    // the row right below it.
    static constexpr FDRect kBox{100, 50, 150, 76};
    static constexpr FDRect kLabel{126, 33, 160, 51};  // overlaps the box's top row
    static constexpr FDRect kValues{100, 76, 140, 100};

    // Has to stay ahead of `element`, which is constructed with its address: members are built in
    // the order of declaration and destroyed in reverse.
    CFMFeature model{"F"};
    CFDElementFeature element{&model};
};

TEST_F(FeatureElementTest, HitTestTakesLabelAndValuesOnlyWhenSelected)
{
    // Most points sit on an edge or one pixel beside it. For example (155, 40) is inside the label
    // but above the box, whose top is 50, so it counts only while the element is selected.
    const struct {
        FDPoint p;
        bool unselected;
        bool selected;
    } cases[] = {
        {{100, 50}, true, true},                                // top-left corner of the box
        {{149, 75}, true, true},                                // last pixel of the box
        {{150, 60}, false, false},                              // right edge
        {{99, 60}, false, false},  {{155, 40}, false, true},    // label
        {{160, 40}, false, false},                              // label's right edge
        {{120, 76}, false, true},                               // bottom edge of the box, top row of the values
        {{139, 99}, false, true},  {{120, 100}, false, false},  // values' bottom edge
        {{0, 0}, false, false},
    };
    for (bool selected : {false, true}) {
        element.SetSelected(selected);
        EXPECT_EQ(element.IsSelected(), selected);
        for (const auto& c : cases)
            EXPECT_EQ(element.HitTest(c.p), selected ? c.selected : c.unselected)
                << c.p.x << "," << c.p.y << (selected ? " selected" : "");
    }

    // Boxes that were never placed are hit nowhere.
    CFDElementFeature fresh(&model);
    // Only the box is placed; label and values stay all-zero rectangles, which contain no point,
    // not even (0, 0), although the element is selected.
    fresh.SetRect(kBox);
    fresh.SetSelected(true);
    EXPECT_FALSE(fresh.HitTest({0, 0}));
    EXPECT_TRUE(fresh.HitTest({100, 50}));
}

TEST_F(FeatureElementTest, MoveIsDecidedByWhereTheDragStarts)
{
    // `from` alone picks what moves, and `to` only adds the distance. At (130, 50) box and label
    // overlap and the box wins, so all three rectangles shift by (20, 30). The element is
    // unselected throughout: unlike HitTest, Move accepts a start on the label or the values
    // anyway.
    const struct {
        const char* what;
        FDPoint from;
        FDPoint to;
        bool box;
        bool label;
        bool values;
    } cases[] = {
        {"box", {110, 60}, {130, 90}, true, true, true},
        {"box where the label overlaps it", {130, 50}, {150, 80}, true, true, true},
        {"label", {155, 40}, {175, 70}, false, true, false},
        {"label, back and up", {155, 40}, {145, 20}, false, true, false},
        {"values, on the box's bottom edge", {100, 76}, {120, 106}, false, false, true},
        {"box's right edge", {150, 60}, {170, 90}, false, false, false},
        {"far away", {10, 10}, {30, 40}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, each case would start from where the previous one left the rectangles.
        Place();
        element.Move(c.from, c.to);
        const int32_t dx = c.to.x - c.from.x;
        const int32_t dy = c.to.y - c.from.y;
        // Takes the rectangle by value, so the shift changes a copy and not the constants.
        auto moved = [&](FDRect rect, bool yes) {
            if (yes)
                rect.Offset(dx, dy);
            return rect;
        };
        EXPECT_EQ(element.Rect(), moved(kBox, c.box));
        EXPECT_EQ(element.GetLabelRect(), moved(kLabel, c.label));
        EXPECT_EQ(element.GetValuesRect(), moved(kValues, c.values));
    }
}

TEST_F(FeatureElementTest, MovingTheBoxLeavesUnplacedBoxesUnplaced)
{
    // An all-zero rectangle means not placed yet, and drawing then finds the label its first
    // place. Shifting it along with the box by (20, 30) would leave it empty but no longer all
    // zero, and that mark would be lost.
    CFDElementFeature fresh(&model);
    fresh.SetRect(kBox);
    fresh.Move({110, 60}, {130, 90});
    EXPECT_EQ(fresh.Rect(), (FDRect{120, 80, 170, 106}));
    EXPECT_TRUE(fresh.GetLabelRect().IsNull());
    EXPECT_TRUE(fresh.GetValuesRect().IsNull());
}

// Records the hooks a moved element calls on its diagram parent and children.
class RecordingElement : public CFDElement {
public:
    using CFDElement::CFDElement;
    // Keeps one (dx, dy) pair for each call, so the tests can check the number of calls as well as
    // the distances.
    std::vector<std::pair<int32_t, int32_t>> childMoves;
    std::vector<std::pair<int32_t, int32_t>> parentMoves;
    void OnChildMoved(int32_t dx, int32_t dy) override { childMoves.emplace_back(dx, dy); }
    void OnParentMoved(int32_t dx, int32_t dy) override { parentMoves.emplace_back(dx, dy); }
};

TEST_F(FeatureElementTest, MovingTheBoxTellsParentAndChildrenButLeavesTheChildren)
{
    RecordingElement parent;
    RecordingElement child;
    // Builds a chain of three, parent, element and child, with the element under test in the
    // middle, so that one move can be watched in both directions.
    parent.AddChildElement(&element, true);
    element.AddChildElement(&child, true);
    child.SetRect({100, 120, 130, 140});

    element.Move({110, 60}, {115, 58});
    using Moves = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(parent.childMoves, (Moves{{5, -2}}));
    EXPECT_EQ(child.parentMoves, (Moves{{5, -2}}));
    // The child hears of the move but keeps its place; Move shifts the element's own rectangles
    // only.
    EXPECT_EQ(child.Rect(), (FDRect{100, 120, 130, 140}));

    // Dragging only the label is no move of the element.
    element.Move({155, 40}, {165, 40});
    EXPECT_EQ(parent.childMoves.size(), 1u);
    EXPECT_EQ(child.parentMoves.size(), 1u);

    // `parent` and `child` are locals and die before the fixture's `element`, so the links are cut
    // while all three still exist.
    element.RemoveChildElement(&child, true);
    parent.RemoveChildElement(&element, true);
    EXPECT_EQ(element.GetParentElement(), nullptr);
    EXPECT_EQ(child.GetParentElement(), nullptr);
}

// The points are the middles of the top and bottom edges, computed as (left + right) / 2. For left
// -5 and right 0 that gives -2, whereas left + width / 2 would give -3, so the negative boxes tell
// the two formulas apart.
TEST(FDElementPoints, EntryAndExitPointsHalveTowardZero)
{
    const struct {
        FDRect box;
        FDPoint entry;
        FDPoint exit;
    } cases[] = {
        {{100, 50, 150, 76}, {125, 50}, {125, 76}},
        {{1, 0, 4, 10}, {2, 0}, {2, 10}},
        {{-5, -20, 0, -4}, {-2, -20}, {-2, -4}},
        {{-7, 3, -2, 9}, {-4, 3}, {-4, 9}},
    };
    for (const auto& c : cases) {
        CFDElement e;
        e.SetRect(c.box);
        FDPoint entry, exit;
        e.GetEntryPoint(entry);
        // The point (1000, 1000) passed in must leave no trace in the result, which depends on the
        // box alone.
        e.GetExitPoint(exit, 1000, 1000);
        EXPECT_EQ(entry, c.entry) << c.box.left;
        EXPECT_EQ(exit, c.exit) << c.box.left;
    }
}

TEST(FDElementGroupHitTest, AGroupIsNeverHit)
{
    CFMGroup model;
    CFDElementGroup group(&model);
    // The box has a real size and contains (10, 10), so the misses below come from the element
    // being a group and not from an empty box.
    group.SetRect({0, 0, 40, 20});
    for (bool selected : {false, true}) {
        group.SetSelected(selected);
        EXPECT_FALSE(group.HitTest({10, 10}));
    }
    EXPECT_TRUE(group.IsGroup());
    EXPECT_TRUE(group.BringsChildren());
}

// Two selectable items give the group G its shape; a textual and an integer
// item stand between them in the document's list.
class GroupShapeTest : public DiagramTest {
protected:
    void SetUp() override
    {
        // Has to run first: the document, the diagram, A and G used below all come from it.
        DiagramTest::SetUp();
        // A is shown only so that G can be added; a group needs its parent in the diagram like any
        // other element.
        ASSERT_NE(diagram->AddElementFor(a), nullptr);
        // The cast relies on AddElementFor making a CFDElementGroup for a group. A null result
        // stays null through the cast, so the check below still catches it.
        group = static_cast<CFDElementGroup*>(diagram->AddElementFor(g));
        ASSERT_NE(group, nullptr);

        // Added in this order, they stand in the document as text, s2, number, s1.
        s1 = AddSelectable({{"diamond", kShapeDiamondFull},
                            {"plain", kShapeNone},
                            {"diamond empty", kShapeDiamondEmpty},
                            {"arrow", kShapeArrowFull}});
        number = AddAIItem<CIntegerAIItem>(doc);
        s2 = AddSelectable({{"none", kShapeNone}, {"circle", kShapeCircleFull}, {"arrow empty", kShapeArrowEmpty}});
        text = AddAIItem<CTextualAIItem>(doc);
        // An integer value equal to a handle of s1 must not count.
        g->FindValue(number->GetId())->SetInt(static_cast<int>(s1->GetOptions()[0]->GetHandle()));
        // Both items that are not selectable get a value, so the search for a shape has to skip
        // them by their kind and not because they are empty.
        g->FindValue(text->GetId())->SetString("1");
    }

    CSelectableAIItem* AddSelectable(std::vector<std::pair<const char*, int>> options)
    {
        auto item = std::make_unique<CSelectableAIItem>(doc.NextId());
        CSelectableAIItemOptionList list;
        for (auto [name, shape] : options) {
            auto option = std::make_unique<CSelectableAIItemOption>();
            option->SetName(name);
            option->SetShape(shape);
            list.push_back(std::move(option));
        }
        item->SetOptions(std::move(list));
        // The document takes ownership; the returned pointer is valid only as long as the document
        // keeps the item.
        return doc.AddAIItem(std::move(item));
    }

    // Sets the group's value of `item` to the option named `choice`; "" unsets
    // it, "(no value)" takes the value away, "(stranger)" names no option.
    void Choose(CSelectableAIItem* item, const std::string& choice)
    {
        CAIItemValue* value = item->CreateValue(g);
        if (choice == "(no value)") {
            // Deleting the value is all that is done here; the shape lookup that follows must then
            // find no value for this item.
            delete value;
            return;
        }
        // Starts with what applies when no option has the chosen name: 0 stands for an unset
        // value, and 9999 for a handle that belongs to none of the options. A matching name
        // replaces it in the loop.
        uint32_t handle = choice == "(stranger)" ? 9999 : 0;
        for (const auto& option : item->GetOptions()) {
            std::string name;
            option->GetName(name);
            if (name == choice)
                handle = option->GetHandle();
        }
        value->SetInt(static_cast<int>(handle));
    }

    CFDElementGroup* group = nullptr;
    CSelectableAIItem* s1 = nullptr;
    CSelectableAIItem* s2 = nullptr;
    CAIItem* number = nullptr;
    CAIItem* text = nullptr;
};

TEST_F(GroupShapeTest, TheFirstSelectableItemWithAShapedChoiceDecides)
{
    // The expected shapes depend on the item order. The item added last being at the front
    // confirms that new items go there, and so that s2 comes before s1.
    ASSERT_EQ(doc.GetAIItems().front(), text);
    // The columns follow the search order. With "circle" and "diamond empty" both choices have a
    // shape and s2 wins; with "none" and "diamond empty" the choice in s2 has no shape, so the
    // search goes on to s1.
    const struct {
        const char* s2;
        const char* s1;
        int shape;
    } cases[] = {
        {"", "", kShapeNone},  // unset values name no option, whatever the first one is
        {"none", "diamond empty", kShapeDiamondEmpty},
        {"circle", "diamond empty", kShapeCircleFull},
        {"", "arrow", kShapeArrowFull},
        {"arrow empty", "(no value)", kShapeArrowEmpty},
        {"(no value)", "diamond", kShapeDiamondFull},
        {"(no value)", "(no value)", kShapeNone},
        {"(stranger)", "plain", kShapeNone},
        {"(stranger)", "(stranger)", kShapeNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s2) + " / " + c.s1);
        // Both items are set anew in each case, so no choice is left over from the row before.
        Choose(s2, c.s2);
        Choose(s1, c.s1);
        EXPECT_EQ(group->GetGroupShape(), c.shape);
    }
}

TEST(FDElementGroupShape, NoShapeWithoutAModelElementOrDocument)
{
    // Two ways to have nothing to search: this element has no model element, and the one below has
    // a group that belongs to no document and so has no items. Both must give kShapeNone.
    CFDElementGroup unbound;
    EXPECT_EQ(unbound.GetGroupShape(), kShapeNone);
    CFMGroup loose;
    CFDElementGroup group(&loose);
    EXPECT_EQ(group.GetGroupShape(), kShapeNone);
}

}  // namespace
