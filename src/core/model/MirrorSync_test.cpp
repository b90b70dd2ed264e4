#include <gtest/gtest.h>

#include "core/testing/FuzzSeed.h"
#include "core/testing/ReferenceMirrors.h"
#include "core/testing/RuleTestFixture.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

class MirrorSyncTest : public RuleTest {
protected:
    std::size_t CountProxies() const
    {
        std::size_t n = 0;
        for (CFMElement* e : doc.GetElements())
            n += e->IsProxy() && e->GetParent() && e->GetParent()->IsProxy() ? 1 : 0;
        return n;
    }

    // "Create Instance" on C0 with everything included, and a set of C0 with
    // the rule that steps through two references.
    void AddInstanceAndRule(CFMFeature* c0)
    {
        AddInstance("Order", c0);
        AddSet("Paths", c0, "C0.C1.C2\n");
    }

    std::string LimitLine() const { return doc.GetMirrorLimitMessage(); }
};

// The mirror below the reference is 20,000 levels deep.
TEST_F(MirrorSyncTest, ADeepMirrorIsBuiltWithoutRecursion)
{
    CFMFeature* deep = AddConcept("Deep");
    CFMElement* last = deep;
    for (int i = 0; i < 20'000; ++i)
        last = AddFeature(last, "F" + std::to_string(i));
    CFMFeature* top = AddConcept("Top");
    CFMFeatureReference* reference = AddReference(top, deep);

    EXPECT_EQ(ListAllTheWayDown(doc, top), 20'001u);
    EXPECT_EQ(CountProxies(), 20'000u);
    EXPECT_EQ(top->FindByPath("Top.Deep.F0.F1", true)->GetParent()->GetParent(), reference);
    EXPECT_EQ(doc.GetRefusedListings(), 0u);
}

// (n-1)·(n-2)/2 = 199,970,001 proxies are beyond the limit: nothing is built,
// the check says why, and the document is as it was.
TEST_F(MirrorSyncTest, AChainBeyondTheLimitIsRefusedWithoutHarm)
{
    const std::vector<CFMFeature*> chain = BuildReferenceChain(doc, 20'000);
    AddInstanceAndRule(chain[0]);
    const std::vector<uint8_t> before = doc.SaveToBytes();

    EXPECT_EQ(ListAllTheWayDown(doc, doc.GetRoot()), doc.GetElements().size());
    EXPECT_EQ(CountProxies(), 0u);
    EXPECT_THAT(InstanceReport(), Contains(LimitLine()));
    EXPECT_THAT(SyntaxReport(doc.GetConstraintSets().front()), Contains(LimitLine()));
    EXPECT_EQ(doc.SaveToBytes(), before);
}

TEST_F(MirrorSyncTest, AChainWithinTheLimitIsBuiltWhole)
{
    const std::vector<CFMFeature*> chain = BuildReferenceChain(doc, 300);
    AddInstanceAndRule(chain[0]);
    EXPECT_THAT(SyntaxReport(doc.GetConstraintSets().front()), Not(Contains(LimitLine())));
    EXPECT_EQ(CountProxies(), 299u * 298u / 2u);
    EXPECT_EQ(ListAllTheWayDown(doc, chain[0]), 299u);
    EXPECT_EQ(CountProxies(), 299u * 298u / 2u);
    EXPECT_EQ(instance->GetValueList().size(), doc.GetElements().size());
}

// With the limit set just below or at what the family needs.
TEST_F(MirrorSyncTest, TheDoublingFamilyIsBuiltUpToTheLimitAndRefusedBeyond)
{
    constexpr int k = 8;
    const struct {
        uint64_t limit;
        bool built;
    } cases[] = {{DoublingProxies(k), true}, {DoublingProxies(k) - 1, false}, {100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        CFMDoc family;
        const std::vector<CFMFeature*> concepts = BuildDoublingReferences(family, k);
        family.SetProxyLimit(c.limit);
        CIsInSpecializationAIItem* order = ::AddInstance(family, "", concepts[0]);
        CConstraint* set = AddConstraintSet(family, "", concepts[0], "C0.C1.C2");
        const std::vector<uint8_t> before = family.SaveToBytes();
        WriteFuzzSeed("doubling-references", before);

        LineSink sink;
        CConstraintChecker checker(sink);
        checker.SetDocument(&family);
        checker.SetInstanceId(order->GetId());
        checker.RunInstanceCheck();
        checker.SetConstraintSet(set);
        checker.RunSyntaxCheck();

        // The rule steps through C0's first reference, whose mirror shows
        // every other reference: all but the second one's mirror is built.
        const std::size_t secondMirror = (1u << k) - 2;
        EXPECT_EQ(family.GetElements().size(),
                  concepts.size() + 2 * k + (c.built ? DoublingProxies(k) - secondMirror : 0));
        if (c.built) {
            EXPECT_THAT(sink.lines, Not(Contains(family.GetMirrorLimitMessage())));
            EXPECT_THAT(sink.lines, Contains("Line 0: OK"));
        } else {
            EXPECT_THAT(sink.lines, Contains(family.GetMirrorLimitMessage()));
            EXPECT_GE(checker.GetErrorCount(), 2);
            EXPECT_EQ(family.SaveToBytes(), before);
        }
    }
}

// The limit can be changed after a refusal, and each listing asks anew. The
// two references to the empty C6 have nothing to build and are not refused.
TEST_F(MirrorSyncTest, EachLimitIsAskedAnew)
{
    const std::vector<CFMFeature*> concepts = BuildDoublingReferences(doc, 6);
    const std::size_t references = 12;
    for (uint64_t limit : {uint64_t(10), DoublingProxies(6) - 1}) {
        doc.SetProxyLimit(limit);
        const uint64_t refused = doc.GetRefusedListings();
        EXPECT_EQ(ListAllTheWayDown(doc, doc.GetRoot()), concepts.size() + references);
        EXPECT_EQ(doc.GetRefusedListings(), refused + references - 2);
    }
    doc.SetProxyLimit(DoublingProxies(6));
    const uint64_t refused = doc.GetRefusedListings();
    EXPECT_EQ(ListAllTheWayDown(doc, doc.GetRoot()), concepts.size() + references + DoublingProxies(6));
    EXPECT_EQ(CountProxies(), DoublingProxies(6));
    EXPECT_EQ(doc.GetRefusedListings(), refused);
}

// A mirror built at one model version is brought up to date after an edit
// at the far end of the chain, through every mirror in between.
TEST_F(MirrorSyncTest, AnEditAtTheEndOfAChainReachesEveryMirror)
{
    const std::vector<CFMFeature*> chain = BuildReferenceChain(doc, 4);
    ListAllTheWayDown(doc, doc.GetRoot());
    EXPECT_EQ(CountProxies(), 3u);
    CFMFeature* added = AddFeature(chain[3], "New");
    EXPECT_EQ(ListAllTheWayDown(doc, chain[0]), 4u);
    EXPECT_EQ(CountProxies(), 6u);
    EXPECT_NE(chain[0]->FindByPath("C0.C1.C2.C3.New", true), nullptr);
    WriteFuzzSeed("reference-chain", doc.SaveToBytes());
    doc.DeleteElement(added, false);
    EXPECT_EQ(CountProxies(), 3u);
    EXPECT_EQ(chain[0]->FindByPath("C0.C1.C2.C3.New", true), nullptr);
}

}  // namespace
