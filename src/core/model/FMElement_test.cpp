#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValue.h"
#include "core/testing/ModelTestFixture.h"

namespace {

using ::testing::ElementsAre;

TEST(FMElementChildren, AddRemoveAndSetParentKeepTheListAndParentInStep)
{
    CFMFeature parent("P");
    CFMFeature a("A");
    CFMFeature b("B");
    CFMFeature other("O");

    EXPECT_TRUE(parent.IsRoot());
    EXPECT_FALSE(parent.HasChildren());

    parent.AddChild(&a, true);
    parent.AddChild(&b, false);
    parent.AddChild(&a, true);                    // already a child: ignored
    EXPECT_EQ(parent.GetChildren().front(), &b);  // new children come first
    EXPECT_EQ(parent.GetChildren().size(), 2u);
    EXPECT_EQ(a.GetParent(), &parent);
    EXPECT_EQ(b.GetParent(), nullptr);
    EXPECT_FALSE(a.IsRoot());
    EXPECT_TRUE(parent.HasChild(&a));
    EXPECT_FALSE(parent.HasChild(&other));

    other.SetParent(&parent, false);
    EXPECT_EQ(other.GetParent(), &parent);
    EXPECT_FALSE(parent.HasChild(&other));
    other.SetParent(&parent, true);
    EXPECT_EQ(parent.GetChildren().front(), &other);

    parent.RemoveChild(&b, false);
    parent.RemoveChild(&b, true);  // absent: ignored, parent untouched
    parent.RemoveChild(&a, true);
    EXPECT_EQ(a.GetParent(), nullptr);
    parent.RemoveChild(&other, false);
    EXPECT_EQ(other.GetParent(), &parent);
    EXPECT_FALSE(parent.HasChildren());

    // A null child is never linked.
    parent.AddChild(nullptr, true);
    EXPECT_FALSE(parent.HasChildren());
}

// C [1..1]
//   E
//     Dup
//   G [1..1]         group
//     H
//       Dup
//     F
//   Caf\xE9          a Windows-1252 name
class FMElementTree : public ModelTest {
protected:
    void SetUp() override
    {
        c = AddConcept("C");
        e = AddFeature(c, "E");
        dupInE = AddFeature(e, "Dup");
        g = AddGroup(c);
        h = AddFeature(g, "H");
        dupInH = AddFeature(h, "Dup");
        f = AddFeature(g, "F");
        cafe = AddFeature(c, "Caf\xE9");
    }

    CFMFeature* c = nullptr;
    CFMFeature* e = nullptr;
    CFMFeature* dupInE = nullptr;
    CFMGroup* g = nullptr;
    CFMFeature* h = nullptr;
    CFMFeature* dupInH = nullptr;
    CFMFeature* f = nullptr;
    CFMFeature* cafe = nullptr;
};

TEST_F(FMElementTree, PathFromRootRunsFromTheConceptDown)
{
    CFMElementVector path{e, e, e};  // cleared first
    dupInH->GetPathFromRoot(path);
    EXPECT_THAT(path, ElementsAre(c, g, h, dupInH));
    c->GetPathFromRoot(path);
    EXPECT_THAT(path, ElementsAre(c));
}

TEST_F(FMElementTree, FullNameSkipsGroupsAndAppends)
{
    EXPECT_EQ(FullName(f), "C.F");
    EXPECT_EQ(FullName(dupInH), "C.H.Dup");
    EXPECT_EQ(FullName(c), "C");
    EXPECT_EQ(FullName(g), "C");
    std::string out = "x: ";
    f->GetFullName(out);
    EXPECT_EQ(out, "x: C.F");
}

TEST_F(FMElementTree, FindByPath)
{
    struct Case {
        const char* path;
        bool bFirstIsSelf;
        CFMElement* expected;
    };
    const Case cases[] = {
        // Dotted paths; groups are transparent.
        {"C.F", true, f},
        {"C.H.Dup", true, dupInH},
        {"C.E.Dup", true, dupInE},
        {" C . E .Dup ", true, dupInE},
        {"E.Dup", false, dupInE},
        {"H.Dup", false, dupInH},
        {"C.Caf\xE9", true, cafe},
        {"X.F", true, nullptr},
        {"C.F", false, nullptr},  // without self the first part is a child
        {"C.f", true, nullptr},   // case-sensitive
        {"C.F.Nope", true, nullptr},
        {"C.", true, nullptr},
        // Bare names search the whole subtree and refuse ambiguity.
        {"F", false, f},
        {"Caf\xE9", false, cafe},
        {"Dup", false, nullptr},
        {"C", false, nullptr},
        {"C", true, c},
        {"Nope", true, nullptr},
        {"", false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("'") + k.path + "' self=" + (k.bFirstIsSelf ? "1" : "0"));
        EXPECT_EQ(c->FindByPath(k.path, k.bFirstIsSelf), k.expected);
    }
}

// The whole-subtree search counts the element itself when asked to, so a
// descendant named like the root makes the bare name ambiguous.
TEST_F(FMElementTree, BareNameOfTheRootIsAmbiguousWithADescendantOfThatName)
{
    AddFeature(e, "C");
    EXPECT_EQ(c->FindByPath("C", true), nullptr);
    EXPECT_NE(c->FindByPath("C", false), nullptr);
}

TEST_F(FMElementTree, CollectDescendantsIsPreorderOverTheChildrenLists)
{
    // Children lists run newest first: C [Caf\xE9, G, E], G [F, H].
    CFMElementVector all{c};  // appended to, not cleared
    c->CollectDescendants(all);
    EXPECT_THAT(all, ElementsAre(c, cafe, g, f, h, dupInH, e, dupInE));

    CFMElementVector features;
    c->CollectDescendantsOfType(features, kElementFeature);
    EXPECT_THAT(features, ElementsAre(cafe, f, h, dupInH, e, dupInE));

    CFMElementVector groups;
    c->CollectDescendantsOfType(groups, kElementGroup);
    EXPECT_THAT(groups, ElementsAre(g));
}

TEST(FMGroup, NameFollowsTheCardinality)
{
    CFMGroup group;
    EXPECT_EQ(group.Name(), "[0..1]");
    group.SetName("ignored");
    group.SetCardinality(CFMCardinality(1, CFMCardinality::kStar));
    std::string display;
    group.GetDisplayName(display);
    EXPECT_EQ(display, "[1..*]");
    EXPECT_EQ(group.GetNameField(), "[1..*]");  // the stored name is rewritten
    EXPECT_EQ(group.GetElementType(), kElementGroup);
}

// A -> ref B; B has a group holding ref C; D stands alone.
class CanBeReferencedIn : public ModelTest {
protected:
    void SetUp() override
    {
        a = AddConcept("A");
        b = AddConcept("B");
        cc = AddConcept("C");
        d = AddConcept("D");
        AddReference(a, b);
        CFMGroup* group = AddGroup(AddFeature(b, "Deep"));
        AddReference(group, cc);
        inD = AddFeature(d, "InD");
        groupInD = AddGroup(d);
        referenceInD = AddReference(d, cc);
    }

    CFMFeature* a = nullptr;
    CFMFeature* b = nullptr;
    CFMFeature* cc = nullptr;
    CFMFeature* d = nullptr;
    CFMFeature* inD = nullptr;
    CFMGroup* groupInD = nullptr;
    CFMFeatureReference* referenceInD = nullptr;
};

TEST_F(CanBeReferencedIn, RefusesEveryPlaceThatWouldCloseALoop)
{
    struct Case {
        CFMFeature* referenced;
        CFMElement* place;
        bool allowed;
    };
    const Case cases[] = {
        {a, nullptr, false},  {a, a, false},
        {a, b, false},                       // A refers to B
        {a, cc, false},                      // A reaches C through B
        {b, cc, false},                      // the reference sits below a group
        {a, d, true},         {b, a, true},  // A holds B already; no loop
        {cc, a, true},        {cc, b, true},
        {d, a, true},         {a, inD, true},  // any feature will do
        {a, groupInD, false}, {a, referenceInD, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.referenced->Name() + " in " + (k.place ? k.place->Name() : std::string("null")));
        EXPECT_EQ(k.referenced->CanBeReferencedIn(k.place), k.allowed);
    }
}

// A damaged file can hold a loop of references; the test must still end.
TEST_F(CanBeReferencedIn, EndsOnALoopAlreadyInTheModel)
{
    CFMFeature* x = AddConcept("X");
    CFMFeature* y = AddConcept("Y");
    AddReference(x, y);
    // Y -> X, linked as a file restores it: without synchronisation.
    auto back = std::make_unique<CFMFeatureReference>();
    back->SetTarget(x);
    doc.InsertElement(y, std::move(back));

    EXPECT_TRUE(x->CanBeReferencedIn(d));
    EXPECT_FALSE(x->CanBeReferencedIn(y));
    EXPECT_FALSE(y->CanBeReferencedIn(x));
}

}  // namespace

namespace {

// The value a scan of the element's own list finds, as FindValue must.
CAIItemValue* ScannedValue(const CFMElement& element, int32_t itemId)
{
    for (CAIItemValue* value : element.GetOwnValues())
        if (value->GetItem() && value->GetItem()->GetId() == itemId)
            return value;
    return nullptr;
}

// A feature holding a value of each of many instances, enough that its
// values are found through the index by item id.
class FindValueByItem : public ModelTest {
protected:
    void SetUp() override
    {
        pConcept = AddConcept("Car");
        feature = AddFeature(pConcept, "Engine");
        for (int i = 0; i < 40; ++i)
            AddInstance(doc, "i" + std::to_string(i), pConcept);
    }

    void ExpectScanAnswers()
    {
        std::vector<int32_t> ids{-1, 0, 1'000};
        for (CAIItem* item : doc.GetAIItems())
            ids.push_back(item->GetId());
        for (int32_t id : ids)
            ASSERT_EQ(feature->FindValue(id), ScannedValue(*feature, id)) << "item " << id;
    }

    CFMFeature* pConcept = nullptr;
    CFMFeature* feature = nullptr;
};

TEST_F(FindValueByItem, AnswersAsAScanWhileValuesComeAndGo)
{
    ExpectScanAnswers();
    ASSERT_NE(feature->FindValue(doc.GetAIItems().front()->GetId()), nullptr);

    CAIItem* gone = doc.GetAIItems().back();
    const int32_t goneId = gone->GetId();
    doc.RemoveAIItem(gone);
    ExpectScanAnswers();
    EXPECT_EQ(feature->FindValue(goneId), nullptr);

    CAIItem* added = AddAIItem<CTextualAIItem>(doc);
    ExpectScanAnswers();
    ASSERT_NE(feature->FindValue(added->GetId()), nullptr);

    delete feature->FindValue(added->GetId());
    ExpectScanAnswers();
    EXPECT_EQ(feature->FindValue(added->GetId()), nullptr);
    EXPECT_NE(added->CreateValue(feature), nullptr);
    ExpectScanAnswers();
}

}  // namespace
