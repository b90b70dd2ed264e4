#include <gtest/gtest.h>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValue.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/PropertyPageSink.h"
#include "core/testing/ModelTestFixture.h"

namespace {

using ::testing::ElementsAre;

// C [1..1]                 D [1..1]
//   F                        R -> C
//   G [1..1]  group          R2 -> C  (in D's feature X)
//     H
//     I
class FMFeatureReferenceTest : public ModelTest {
protected:
    void SetUp() override
    {
        c = AddConcept("C");
        f = AddFeature(c, "F");
        g = AddGroup(c);
        h = AddFeature(g, "H");
        i = AddFeature(g, "I");
        d = AddConcept("D");
        r = AddReference(d, c, CFMCardinality(0, CFMCardinality::kStar));
        x = AddFeature(d, "X");
        r2 = AddReference(x, c);
    }

    int CountProxies() const
    {
        int n = 0;
        for (CFMElement* e : doc.GetElements())
            n += e->IsProxy() ? 1 : 0;
        return n;
    }

    static int Count(CFMElement* element, CAIItem* item)
    {
        int n = -1;
        if (CAIItemValue* v = element->FindValue(item->GetId()))
            v->GetInt(n);
        return n;
    }

    static void SetCount(CFMElement* element, CAIItem* item, int n)
    {
        CAIItemValue* v = element->FindValue(item->GetId());
        ASSERT_NE(v, nullptr);
        v->SetInt(n);
    }

    CIsInSpecializationAIItem* AddInstance() { return ::AddInstance(doc, "", d); }

    CFMFeature* c = nullptr;
    CFMFeature* f = nullptr;
    CFMGroup* g = nullptr;
    CFMFeature* h = nullptr;
    CFMFeature* i = nullptr;
    CFMFeature* d = nullptr;
    CFMFeatureReference* r = nullptr;
    CFMFeature* x = nullptr;
    CFMFeatureReference* r2 = nullptr;
};

TEST_F(FMFeatureReferenceTest, ReferenceAndProxiesAnswerForWhatTheyStandFor)
{
    EXPECT_EQ(r->Name(), "C");
    EXPECT_EQ(DisplayName(r), "C (R)");
    EXPECT_EQ(r->GetElementType(), kElementReference);
    EXPECT_TRUE(r->IsProxy());
    EXPECT_EQ(r->GetReferencedConcept(), c);
    EXPECT_TRUE(r->Represents(c));
    EXPECT_FALSE(r->Represents(d));

    CFMElementCommonProxy* pf = MirrorOf(r, f);
    CFMElementCommonProxy* pg = MirrorOf(r, g);
    ASSERT_NE(pf, nullptr);
    ASSERT_NE(pg, nullptr);
    EXPECT_EQ(pf->Name(), "F");
    EXPECT_EQ(DisplayName(pf), "F");  // only the reference is marked
    EXPECT_EQ(pf->GetElementType(), kElementFeature);
    EXPECT_EQ(pg->GetElementType(), kElementGroup);
    EXPECT_EQ(pg->Name(), "[1..1]");
    EXPECT_EQ(pf->GetCardinality(), f->GetCardinality());
    EXPECT_EQ(pf->GetImageIndex(), f->GetImageIndex());
    EXPECT_TRUE(pf->Represents(f));
    EXPECT_EQ(pf->GetParent(), r);
    EXPECT_EQ(pf->GetDocument(), &doc);

    // The mirror follows the concept's order: C [G, F], G [I, H].
    EXPECT_THAT(r->GetChildren().Snapshot(), ElementsAre(pg, pf));
    EXPECT_THAT(Names(pg->GetChildren()), ElementsAre("I", "H"));
    // Every proxy is registered with the document.
    for (CFMElement* e : pg->GetChildren())
        EXPECT_TRUE(doc.GetElements().Contains(e));
}

TEST_F(FMFeatureReferenceTest, RenamingThroughAReferenceRenamesTheConcept)
{
    r->SetName("Renamed");
    EXPECT_EQ(c->Name(), "Renamed");
    EXPECT_EQ(r2->Name(), "Renamed");
    EXPECT_EQ(DisplayName(r2), "Renamed (R)");
    EXPECT_EQ(r->GetNameField(), "");

    MirrorOf(r, f)->SetName("F2");
    EXPECT_EQ(f->Name(), "F2");
    EXPECT_EQ(FullName(MirrorOf(r2, f)), "D.X.Renamed.F2");
}

TEST_F(FMFeatureReferenceTest, ReferenceHasACardinalityOfItsOwn)
{
    EXPECT_EQ(r->GetCardinality()->ToString(), "[0..*]");
    EXPECT_EQ(r->GetImageIndex(), 4);
    EXPECT_EQ(c->GetCardinality()->ToString(), "[1..1]");
    EXPECT_EQ(r2->GetCardinality()->ToString(), "[0..1]");

    // A common proxy edits the element it stands for.
    MirrorOf(r, f)->SetCardinality(CFMCardinality(1, 3));
    EXPECT_EQ(f->GetCardinality()->ToString(), "[1..3]");
    EXPECT_EQ(MirrorOf(r2, f)->GetCardinality()->ToString(), "[1..3]");
    EXPECT_EQ(MirrorOf(r2, f)->GetImageIndex(), 2);
}

using FMFeatureReferenceWithoutConcept = ModelTest;

TEST_F(FMFeatureReferenceWithoutConcept, AnswersItsPagesQuestions)
{
    CFMFeatureReference reference;
    std::string name = "preset";
    reference.GetName(name);
    EXPECT_EQ(name, "preset");
    EXPECT_EQ(DisplayName(&reference), " (R)");
    EXPECT_EQ(reference.GetElementType(), kElementReference);
    EXPECT_TRUE(reference.GetChildren().empty());
    EXPECT_EQ(reference.GetImageIndex(), 3);
    reference.SetName("ignored");  // there is no concept to rename
    EXPECT_EQ(reference.GetNameField(), "");
}

// Records which pages a sheet is asked for, and for which element.
class RecordingSheet : public CPropertyPageSink {
public:
    void AddFeatureGeneralPage(CFMElement& e) override { pages.push_back({"feature", &e}); }
    void AddGroupGeneralPage(CFMElement& e) override { pages.push_back({"group", &e}); }
    void AddFeatureReferencePage(CFMFeatureReference& r) override { pages.push_back({"reference", &r}); }
    void AddConstraintSetPage(CConstraint&) override { pages.push_back({"set", nullptr}); }
    void AddAIItemGeneralPage(CAIItem&) override { pages.push_back({"item", nullptr}); }
    void AddSelectableOptionsPage(CSelectableAIItem&) override { pages.push_back({"options", nullptr}); }
    void AddBindingTimePage(CIsInSpecializationAIItem&) override { pages.push_back({"binding", nullptr}); }
    void MakeLastPageStartPage() override { pages.push_back({"start", nullptr}); }

    std::vector<std::pair<std::string, const void*>> pages;
};

// A proxy is edited through the pages of the element it stands for; a
// reference through its own.
TEST_F(FMFeatureReferenceTest, PropertyPagesComeFromWhatTheElementStandsFor)
{
    using Pages = std::vector<std::pair<std::string, const void*>>;
    const struct {
        CFMElement* element;
        Pages expected;
    } cases[] = {
        {f, {{"feature", f}}},
        {g, {{"group", g}}},
        {r, {{"reference", r}, {"feature", r}}},
        {MirrorOf(r, f), {{"feature", f}}},
        {MirrorOf(MirrorOf(r, g), h), {{"feature", h}}},
        {MirrorOf(r, g), {{"group", g}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(FullName(k.element));
        RecordingSheet sheet;
        k.element->AddPropertyPages(sheet);
        EXPECT_EQ(sheet.pages, k.expected);
    }
}

TEST_F(FMFeatureReferenceTest, OrdinaryValuesAreSharedInstanceCountsArePerOccurrence)
{
    auto* text = AddAIItem<CTextualAIItem>(doc);
    CIsInSpecializationAIItem* instance = AddInstance();

    CFMElement* pf = MirrorOf(r, f);
    CFMElement* pf2 = MirrorOf(r2, f);

    // One value of an ordinary item for every occurrence, held by the feature.
    CAIItemValue* shared = f->FindValue(text->GetId());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(pf->FindValue(text->GetId()), shared);
    EXPECT_EQ(pf2->FindValue(text->GetId()), shared);
    EXPECT_EQ(shared->GetOwner(), f);
    EXPECT_EQ(&pf->GetValues(), &f->GetValues());
    EXPECT_EQ(pf->GetValueOwner(-1), f);
    EXPECT_EQ(pf->GetValueOwner(text->GetId()), f);
    pf->FindValue(text->GetId())->SetString("through R");
    std::string seen;
    f->FindValue(text->GetId())->GetString(seen);
    EXPECT_EQ(seen, "through R");

    // A reference holds its own values, apart from its concept's.
    ASSERT_NE(r->FindValue(text->GetId()), nullptr);
    EXPECT_NE(r->FindValue(text->GetId()), c->FindValue(text->GetId()));
    EXPECT_EQ(r->GetValueOwner(-1), r);

    // Instance counts live on each occurrence.
    EXPECT_EQ(pf->GetValueOwner(instance->GetId()), pf);
    ASSERT_NE(pf->FindValue(instance->GetId()), nullptr);
    EXPECT_EQ(pf->FindValue(instance->GetId())->GetOwner(), pf);
    SetCount(pf, instance, 1);
    EXPECT_EQ(Count(pf, instance), 1);
    EXPECT_EQ(Count(f, instance), 0);
    EXPECT_EQ(Count(pf2, instance), 0);
    SetCount(r, instance, 1);
    EXPECT_EQ(Count(c, instance), 0);
    EXPECT_EQ(Count(r2, instance), 0);
}

// A feature added to the concept after the instance exists gets its count
// first; the proxies made for it later must still get counts of their own.
TEST_F(FMFeatureReferenceTest, ANewFeatureCountsPerOccurrenceToo)
{
    CIsInSpecializationAIItem* instance = AddInstance();
    CFMFeature* n = AddFeature(c, "N");
    r->GetChildren();
    r2->GetChildren();
    CFMElement* pn = MirrorOf(r, n);
    CFMElement* pn2 = MirrorOf(r2, n);
    ASSERT_NE(pn, nullptr);
    ASSERT_NE(pn2, nullptr);

    SetCount(pn, instance, 1);
    EXPECT_EQ(Count(n, instance), 0);
    EXPECT_EQ(Count(pn2, instance), 0);
    EXPECT_EQ(instance->GetValueList().size(), doc.GetElements().size());
}

TEST_F(FMFeatureReferenceTest, ListingChildrenBringsTheMirrorUpToDate)
{
    CFMElement* pg = MirrorOf(r, g);
    CFMElement* pf = MirrorOf(r, f);

    CFMFeature* n = AddFeature(c, "N");
    // The collections walk the stored lists: no proxy for N yet.
    CFMElementVector before;
    r->CollectDescendants(before);
    EXPECT_EQ(before.size(), 4u);

    // Survivors keep their place; the new proxy comes last.
    EXPECT_THAT(Names(r->GetChildren()), ElementsAre("[1..1]", "F", "N"));
    CFMElement* pn = MirrorOf(r, n);
    ASSERT_NE(pn, nullptr);
    EXPECT_EQ(pn->GetParent(), r);
    EXPECT_TRUE(doc.GetElements().Contains(pn));
    EXPECT_TRUE(r->ContainsChild(pn));
    EXPECT_EQ(r->GetChildren().front(), pg);

    // An element that leaves the concept leaves the mirror at the next listing.
    c->RemoveChild(f, true);
    EXPECT_FALSE(r->ContainsChild(pf));
    EXPECT_THAT(Names(r->GetChildren()), ElementsAre("[1..1]", "N"));
    EXPECT_EQ(f->GetProxies().size(), 1u);  // R2's, until R2 is listed
    f->SetParent(c, true);                  // back, for the document to free it

    // Deeper levels follow when they are listed.
    CFMFeature* j = AddFeature(g, "J");
    EXPECT_THAT(Names(pg->GetChildren()), ElementsAre("I", "H", "J"));
    doc.DeleteElement(j, false);
    EXPECT_THAT(Names(pg->GetChildren()), ElementsAre("I", "H"));
}

TEST_F(FMFeatureReferenceTest, DeletingAFeatureDeletesItsProxiesAtOnce)
{
    auto* text = AddAIItem<CTextualAIItem>(doc);
    CIsInSpecializationAIItem* instance = AddInstance();
    const int proxiesBefore = CountProxies();

    doc.DeleteElement(g, false);
    EXPECT_EQ(MirrorOf(r, g), nullptr);
    EXPECT_EQ(MirrorOf(r2, g), nullptr);
    EXPECT_THAT(Names(r->GetOwnChildren()), ElementsAre("F"));
    // G, H and I are mirrored below both references.
    EXPECT_EQ(CountProxies(), proxiesBefore - 6);
    EXPECT_EQ(instance->GetValueList().size(), doc.GetElements().size());
    EXPECT_EQ(text->GetValueList().size(), 6u);  // C, F, D, X, R, R2
}

TEST_F(FMFeatureReferenceTest, ChoosingAnotherConceptReplacesTheMirror)
{
    CFMFeature* e = AddConcept("E");
    CFMFeature* k = AddFeature(e, "K");
    r->SetReferencedConcept(e);
    EXPECT_EQ(r->Name(), "E");
    EXPECT_THAT(Names(r->GetOwnChildren()), ElementsAre("K"));
    EXPECT_TRUE(MirrorOf(r, k)->Represents(k));
    EXPECT_FALSE(r->Represents(c));
    // R with its proxy of K, and R2 with its proxies of C's four elements.
    EXPECT_EQ(CountProxies(), 1 + 4 + 1 + 1);
}

// E -> D, and D holds R -> C: the proxies below E mirror proxies.
TEST_F(FMFeatureReferenceTest, ReferenceInsideAReferencedConceptKeepsItsCounts)
{
    CIsInSpecializationAIItem* instance = AddInstance();
    CFMFeature* e = AddConcept("E");
    CFMFeatureReference* re = AddReference(e, d);

    CFMElement* pr = MirrorOf(re, r);
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->GetElementType(), kElementReference);
    EXPECT_EQ(pr->Name(), "C");
    EXPECT_EQ(DisplayName(pr), "C (R)");
    CFMElement* ppf = MirrorOf(pr, MirrorOf(r, f));
    ASSERT_NE(ppf, nullptr);
    EXPECT_TRUE(ppf->Represents(f));
    EXPECT_EQ(FullName(ppf), "E.D.C.F");
    EXPECT_EQ(e->FindByPath("E.D.C.F", true), ppf);

    // Ordinary values reach the real element; a proxy of a reference shares
    // the reference's values.
    EXPECT_EQ(ppf->GetValueOwner(-1), f);
    EXPECT_EQ(pr->GetValueOwner(-1), r);

    SetCount(ppf, instance, 1);
    SetCount(pr, instance, 1);
    const std::size_t elements = doc.GetElements().size();
    for (int pass = 0; pass < 3; ++pass) {
        re->GetChildren();
        pr->GetChildren();
        for (CFMElement* child : pr->GetChildren())
            child->GetChildren();
    }
    EXPECT_EQ(doc.GetElements().size(), elements);
    EXPECT_EQ(MirrorOf(re, r), pr);
    EXPECT_EQ(MirrorOf(pr, MirrorOf(r, f)), ppf);
    EXPECT_EQ(Count(ppf, instance), 1);
    EXPECT_EQ(Count(pr, instance), 1);
    EXPECT_EQ(Count(MirrorOf(r, f), instance), 0);
    EXPECT_EQ(Count(r, instance), 0);

    // A change deep down reaches the outer mirror, which keeps the rest.
    CFMFeature* n = AddFeature(c, "N");
    pr->GetChildren();
    EXPECT_NE(MirrorOf(pr, MirrorOf(r, n)), nullptr);
    EXPECT_EQ(MirrorOf(pr, MirrorOf(r, f)), ppf);
    EXPECT_EQ(Count(ppf, instance), 1);

    // Deleting a feature of C reaches the proxies of its proxies at once, and
    // deleting C leaves E mirroring what is left of D: X alone.
    doc.DeleteElement(f, false);
    EXPECT_THAT(Names(pr->GetOwnChildren()), ElementsAre("[1..1]", "N"));
    doc.DeleteElement(c, false);
    EXPECT_THAT(Names(re->GetOwnChildren()), ElementsAre("X"));
    EXPECT_EQ(CountProxies(), 2);
    EXPECT_EQ(instance->GetValueList().size(), doc.GetElements().size());
}

TEST_F(FMFeatureReferenceTest, FullNamesAndPathsRunThroughReferences)
{
    CFMElement* pf = MirrorOf(r, f);
    CFMElement* ph = MirrorOf(MirrorOf(r, g), h);
    EXPECT_EQ(FullName(pf), "D.C.F");
    EXPECT_EQ(FullName(ph), "D.C.H");  // the group stays out
    EXPECT_EQ(FullName(r), "D.C");
    EXPECT_EQ(FullName(MirrorOf(r2, f)), "D.X.C.F");
    EXPECT_EQ(FullName(f), "C.F");

    EXPECT_EQ(d->FindByPath("D.C.F", true), pf);
    EXPECT_EQ(d->FindByPath("D.C.H", true), ph);
    EXPECT_EQ(d->FindByPath("D.X.C.F", true), MirrorOf(r2, f));
    // Bare names skip proxies, except references, unless asked on a proxy.
    EXPECT_EQ(d->FindByPath("H", false), nullptr);
    EXPECT_EQ(d->FindByPath("C", false), nullptr);  // R and R2: ambiguous
    EXPECT_EQ(x->FindByPath("C", false), r2);
    EXPECT_EQ(r->FindByPath("H", false), ph);
}

TEST_F(FMFeatureReferenceTest, DeletingTheConceptDeletesReferencesAndProxies)
{
    CIsInSpecializationAIItem* instance = AddInstance();
    doc.DeleteElement(c, false);
    EXPECT_EQ(CountProxies(), 0);
    EXPECT_THAT(Names(doc.GetElements()), ::testing::UnorderedElementsAre("D", "X"));
    EXPECT_THAT(Names(doc.GetConcepts()), ElementsAre("D"));
    EXPECT_THAT(Names(d->GetChildren()), ElementsAre("X"));
    EXPECT_FALSE(x->HasChildren());
    EXPECT_EQ(instance->GetValueList().size(), 2u);
}

TEST_F(FMFeatureReferenceTest, DeletingAReferenceLeavesTheConcept)
{
    doc.DeleteElement(r, false);
    EXPECT_THAT(Names(d->GetChildren()), ElementsAre("X"));
    EXPECT_EQ(CountProxies(), 1 + 4);
    EXPECT_THAT(Names(c->GetChildren()), ElementsAre("[1..1]", "F"));
    EXPECT_EQ(c->GetProxies().size(), 1u);
    EXPECT_EQ(f->GetProxies().size(), 1u);

    // With the concept that holds them, all references to C go.
    doc.DeleteElement(d, false);
    EXPECT_EQ(CountProxies(), 0);
    EXPECT_TRUE(c->GetProxies().empty());
    EXPECT_TRUE(h->GetProxies().empty());
    EXPECT_THAT(Names(doc.GetConcepts()), ElementsAre("C"));
    EXPECT_EQ(doc.GetElements().size(), 5u);
}

}  // namespace
