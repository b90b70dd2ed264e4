/*
 * Checks what a document does to its model, its modified flag and its listeners when elements, AI
 * items, diagrams and constraint sets come and go. A recording host and two recording views write
 * into one shared log, so the order of its entries is the order of delivery. Tests build a model,
 * clear the log, make one call and compare the log with the expected lines. Deletion is also run
 * over a table of victims in a fixed tree, and a view that walks the model on each hint looks for
 * links to elements the document no longer owns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/Constraint.h"
#include "core/diagrams/FDDiagram.h"
#include "core/document/FMDocHost.h"
#include "core/framework/View.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/testing/ModelTestFixture.h"

namespace {

using ::testing::ElementsAre;

// The set flags and deleted pointers of a hint, as one line.
std::string Describe(const CFMDocUpdateContext& c)
{
    // Names are joined by single spaces in the order of the calls below, not in the order the
    // flags were set. Expected strings must follow that order: a hint with tree and element set
    // reads "element tree".
    std::string out;
    auto flag = [&out](bool set, const char* name) {
        if (set)
            out += out.empty() ? name : std::string(" ") + name;
    };
    flag(c.m_bAIItemsChanged, "aiitems");
    flag(c.m_bValuesChanged, "values");
    flag(c.m_bElementChanged, "element");
    flag(c.m_bTreeChanged, "tree");
    flag(c.m_bConceptsChanged, "concepts");
    flag(c.m_bCleared, "cleared");
    flag(c.m_bDiagramsChanged, "diagrams");
    flag(c.m_bInstancesChanged, "instances");
    flag(c.m_pDeletedDiagram != nullptr, "deleted-diagram");
    flag(c.m_bConstraintTextChanged, "text");
    flag(c.m_pDeletedConstraint != nullptr, "deleted-set");
    flag(c.m_bReplayed, "replayed");
    return out;
}

// One delivery of a hint, or one window operation of the host.
struct Event {
    std::string who;
    std::string what;  // the hint's flags, "no context", or the operation
    // Stays null for the host's entries, which have no sender to record.
    CView* sender = nullptr;
    const void* deleted = nullptr;  // the deleted diagram or set a hint names
};
using Log = std::vector<Event>;

// Logs each hint it gets under its own name, so one log tells which view heard what and which was
// left out.
class RecordingView : public CView {
public:
    RecordingView(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}

    void OnUpdate(CView* sender, long, CObject* hint) override
    {
        // Cast gives null both for an absent hint and for an object of another class, so both are
        // logged as "no context".
        const CFMDocUpdateContext* c = CFMDocUpdateContext::Cast(hint);
        // One slot serves both kinds of deletion; if a hint named a diagram and a set, the diagram
        // would win.
        const void* deleted = c ? (c->m_pDeletedDiagram ? static_cast<const void*>(c->m_pDeletedDiagram)
                                                        : static_cast<const void*>(c->m_pDeletedConstraint))
                                : nullptr;
        m_log.push_back({m_name, c ? Describe(*c) : "no context", sender, deleted});
    }

private:
    std::string m_name;
    Log& m_log;
};

// Logs hints and window operations side by side. The three hooks with default bodies are not
// overridden, so changes of the modified flag leave no entry and TakeEditStep declines what it is
// offered.
class RecordingHost : public CFMDocHost {
public:
    explicit RecordingHost(Log& log) : m_log(log) {}

    // The deleted pointer is not recorded here, so tests that check it must look at a view's
    // entry.
    void OnDocumentUpdate(CFMDoc&, CFMDocUpdateContext& c) override { m_log.push_back({"host", Describe(c)}); }
    void OpenDiagram(CFMDoc&, CFDDiagram* d) override { Record("OpenDiagram", d); }
    void OpenInstance(CFMDoc&, int id) override { Record("OpenInstance " + std::to_string(id)); }
    void OpenConstraintSet(CFMDoc&, CConstraint* set) override { Record("OpenConstraintSet", set); }
    void CheckConstraintSetSyntax(CFMDoc&, CConstraint* set) override { Record("CheckConstraintSetSyntax", set); }
    void CheckInstance(CFMDoc&, int id) override { Record("CheckInstance " + std::to_string(id)); }
    void RunAIItemsDialog(CFMDoc&) override { Record("RunAIItemsDialog"); }

private:
    void Record(std::string what, const void* object = nullptr)
    {
        m_log.push_back({"host", std::move(what), nullptr, object});
    }

    Log& m_log;
};

// Reduces the log to "who: what" lines; sender and deleted pointer are dropped and need checks of
// their own.
std::vector<std::string> Who(const Log& log)
{
    std::vector<std::string> who;
    for (const Event& e : log)
        who.push_back(e.who + ": " + e.what);
    return who;
}

// Attaches the host and both views before the test body runs. Building a model may therefore fill
// the log too, which is why tests clear it just before the call they examine.
class FMDocTest : public ModelTest {
protected:
    void SetUp() override
    {
        doc.SetHost(&host);
        doc.AddView(&a);
        doc.AddView(&b);
    }

    // Declared before the host and the views because they keep references to it: members are
    // constructed in this order and destroyed in reverse.
    Log log;
    RecordingHost host{log};
    RecordingView a{"a", log};
    RecordingView b{"b", log};
};

TEST_F(FMDocTest, NewDocumentHoldsRootAndItsDiagramAndIsNotModified)
{
    ASSERT_TRUE(doc.OnNewDocument());

    ASSERT_EQ(doc.GetConcepts().size(), 1u);
    CFMElement* root = doc.GetConcepts().front();
    EXPECT_EQ(root->Name(), "Root");
    EXPECT_EQ(root->GetElementType(), kElementFeature);
    EXPECT_EQ(*root->GetCardinality(), CFMCardinality(1, 1));
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetDocument(), &doc);
    EXPECT_THAT(doc.GetElements().Snapshot(), ElementsAre(root));
    ASSERT_EQ(doc.GetDiagrams().size(), 1u);
    EXPECT_EQ(doc.FindDiagram(root, nullptr), doc.GetDiagrams().front());
    EXPECT_TRUE(doc.GetAIItems().empty());
    EXPECT_TRUE(doc.GetConstraintSets().empty());
    // The root took no id from the counter, so the first NextId would still give 1.
    EXPECT_EQ(doc.GetLastId(), 0);
    EXPECT_FALSE(doc.IsModified());

    // Emptied first, announced last.
    ASSERT_FALSE(log.empty());
    // Only the first entry and the last three are fixed; hints in between may change without
    // failing the test.
    EXPECT_EQ(log.front().who + ": " + log.front().what, "host: cleared diagrams");
    const std::vector<std::string> who = Who(log);
    ASSERT_GE(who.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(who.end() - 3, who.end()),
                ElementsAre("host: concepts diagrams", "a: concepts diagrams", "b: concepts diagrams"));
}

TEST_F(FMDocTest, NewDocumentReplacesWhatWasThere)
{
    CFMFeature* old = AddConcept("Old");
    AddFeature(old, "F");
    AddAIItem<CTextualAIItem>(doc);
    AddAIItem<CTextualAIItem>(doc);
    AddConstraintSet(doc, "", old);
    doc.CreateDiagram(old);

    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_THAT(Names(doc.GetElements()), ElementsAre("Root"));
    EXPECT_THAT(Names(doc.GetConcepts()), ElementsAre("Root"));
    EXPECT_EQ(doc.GetDiagrams().size(), 1u);
    EXPECT_TRUE(doc.GetAIItems().empty());
    EXPECT_TRUE(doc.GetConstraintSets().empty());
    // The two items had drawn ids from the counter, so getting 1 here shows that it was reset and
    // not merely that the lists were emptied.
    EXPECT_EQ(doc.NextId(), 1);
}

TEST_F(FMDocTest, IdsComeFromNextId)
{
    EXPECT_EQ(doc.NextId(), 1);
    EXPECT_EQ(doc.NextId(), 2);
    // Sets the last id used, not the next one: after 41 the item below gets 42 and the one after
    // it 43.
    doc.SetLastId(41);  // as a loaded document continues
    auto* item = AddAIItem<CBooleanAIItem>(doc);
    EXPECT_EQ(item->GetId(), 42);
    EXPECT_EQ(doc.FindAIItemById(42), item);
    EXPECT_EQ(doc.FindAIItemById(41), nullptr);
    EXPECT_EQ(item->GetDocument(), &doc);

    // Found by id also after the list changed since the last look-up.
    auto* next = AddAIItem<CTextualAIItem>(doc);
    EXPECT_EQ(doc.FindAIItemById(43), next);
    doc.RemoveAIItem(item);
    EXPECT_EQ(doc.FindAIItemById(42), nullptr);
    EXPECT_EQ(doc.FindAIItemById(43), next);
    doc.DeleteContents();
    EXPECT_EQ(doc.FindAIItemById(43), nullptr);
}

// Items of every kind, some added before the elements and some after; every
// element, a reference and its proxies included, ends up with a value of each.
TEST_F(FMDocTest, EveryElementGetsAValueOfEveryItem)
{
    // A braced list is evaluated from left to right, so the selectable item is added last and has
    // to be the one at the front.
    std::vector<CAIItem*> items = {
        AddAIItem<CTextualAIItem>(doc),
        AddAIItem<CNumericAIItem>(doc),
        AddAIItem<CSelectableAIItem>(doc),
    };
    EXPECT_EQ(doc.GetAIItems().front(), items.back());  // items go to the front

    // The flag is cleared before each addition, so that a true afterwards can only come from that
    // addition.
    doc.SetModifiedFlag(false);
    CFMFeature* k = AddConcept("K");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetConcepts().front(), k);
    EXPECT_EQ(doc.GetElements().front(), k);
    EXPECT_EQ(k->GetParent(), nullptr);
    EXPECT_EQ(k->GetDocument(), &doc);

    doc.SetModifiedFlag(false);
    CFMFeature* f = AddFeature(k, "F");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetElements().front(), f);
    EXPECT_EQ(f->GetDocument(), &doc);
    AddGroup(f);
    CFMFeature* l = AddConcept("L");
    // The reference to K brings proxies of what lies below K, so the loop at the end also meets
    // elements that were not added by hand.
    AddReference(l, k);

    // These items arrive when the elements already exist, so adding one must give values to the
    // whole model; the first three items relied on each new element fetching its own.
    std::unique_ptr<CAIItem> later[] = {std::make_unique<CBooleanAIItem>(doc.NextId()),
                                        std::make_unique<CIntegerAIItem>(doc.NextId()),
                                        std::make_unique<CIsInSpecializationAIItem>(doc.NextId())};
    for (std::unique_ptr<CAIItem>& item : later) {
        doc.SetModifiedFlag(false);
        // Ownership passes to the document, so the pointer it returns is the one to keep; the
        // array's own entry is empty after the move.
        items.push_back(doc.AddAIItem(std::move(item)));
        EXPECT_TRUE(doc.IsModified());
    }

    for (CAIItem* item : items) {
        SCOPED_TRACE("item type " + std::to_string(item->GetType()));
        for (CFMElement* e : doc.GetElements()) {
            SCOPED_TRACE(FullName(e));
            CAIItemValue* v = e->FindValue(item->GetId());
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->GetItem(), item);
            // The element that finds a value need not be the one that owns it, so the owner is
            // compared with GetValueOwner and not with the element itself.
            EXPECT_EQ(v->GetOwner(), e->GetValueOwner(item->GetId()));
            // The link must hold in both directions: the element finds the value, and the item
            // lists it.
            EXPECT_TRUE(item->GetValueList().Contains(v));
        }
    }
}

// C [1..1]
//   B
//   G [1..1]   group
//     G2
//       G2a
//     G1
//   A
//     A2
//     A1
struct DeleteCase {
    // A key of the fixture's map, not a name: the group is "G" here although its name reads
    // "[1..1]".
    const char* victim;
    std::vector<std::string> deleted;
    const char* parent;  // null for a concept
    std::vector<std::string> siblingsAfter;
};

// Builds the tree drawn above for each case. Children go to the front, so C receives A, G and B in
// that order and lists them as B, G, A.
class DeleteElementTest : public ModelTest, public ::testing::WithParamInterface<DeleteCase> {
protected:
    void SetUp() override
    {
        // Added before the elements, so each of them gets one value and the length of the item's
        // value list equals the number of living elements.
        item = AddAIItem<CIntegerAIItem>(doc);
        CFMFeature* c = Add("C", AddConcept("C"));
        CFMFeature* a = Add("A", AddFeature(c, "A"));
        Add("A1", AddFeature(a, "A1"));
        Add("A2", AddFeature(a, "A2"));
        CFMGroup* g = Add("G", AddGroup(c));
        Add("G1", AddFeature(g, "G1"));
        // The inner Add creates and registers G2, then hands it on as the parent of G2a.
        Add("G2a", AddFeature(Add("G2", AddFeature(g, "G2")), "G2a"));
        Add("B", AddFeature(c, "B"));
    }

    template <class T>
    T* Add(const std::string& key, T* e)
    {
        // Returns the element with its own type, so calls can be nested where a feature or group
        // is expected.
        byKey[key] = e;
        return e;
    }

    std::map<std::string, CFMElement*> byKey;
    CAIItem* item = nullptr;
};

TEST_P(DeleteElementTest, DeletesTheSubtreeAndUnlinksOnlyTheTopElement)
{
    const DeleteCase& k = GetParam();
    // Filled in key order, as is the list of survivors below, because both loops walk the same
    // sorted map. That is why the two can be compared as sequences.
    std::vector<std::string> remaining;
    for (const auto& [key, e] : byKey)
        if (std::find(k.deleted.begin(), k.deleted.end(), key) == k.deleted.end())
            remaining.push_back(key);

    doc.SetModifiedFlag(false);
    doc.DeleteElement(byKey.at(k.victim), false);

    // Only pointers are compared: most of the map's entries are gone.
    const CFMElementVector live = doc.GetElements().Snapshot();
    std::vector<std::string> left;
    for (const auto& [key, e] : byKey)
        if (std::find(live.begin(), live.end(), e) != live.end())
            left.push_back(key);
    EXPECT_EQ(left, remaining);
    EXPECT_EQ(doc.GetElements().size(), remaining.size());
    // A deleted element must take its value out of the item's list. Of the nine elements, deleting
    // A removes A, A1 and A2, which leaves six elements and six values.
    EXPECT_EQ(item->GetValueList().size(), remaining.size());
    EXPECT_TRUE(doc.IsModified());
    if (k.parent) {
        // Compared in order, so this fails if the victim stays linked to its parent and also if
        // the remaining siblings are rearranged.
        EXPECT_EQ(Names(byKey.at(k.parent)->GetChildren()), k.siblingsAfter);
    } else {
        EXPECT_TRUE(doc.GetConcepts().empty());
    }
}

// The deleted keys are only searched, so their order is free, while the siblings are compared in
// order. C lists B, G, A, so without A it must read "B", "[1..1]", the second being the group's
// name. The victim's key becomes the name of the test, so it has to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteElementTest,
    ::testing::Values(DeleteCase{"A2", {"A2"}, "A", {"A1"}}, DeleteCase{"A", {"A", "A1", "A2"}, "C", {"B", "[1..1]"}},
                      DeleteCase{"G1", {"G1"}, "G", {"G2"}}, DeleteCase{"G2", {"G2", "G2a"}, "G", {"G1"}},
                      DeleteCase{"G", {"G", "G1", "G2", "G2a"}, "C", {"B", "A"}},
                      DeleteCase{"B", {"B"}, "C", {"[1..1]", "A"}},
                      DeleteCase{"C", {"C", "A", "A1", "A2", "G", "G1", "G2", "G2a", "B"}, nullptr, {}}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.victim); });

TEST_F(FMDocTest, DeletingNothingDoesNothing)
{
    AddConcept("C");
    doc.SetModifiedFlag(false);
    doc.DeleteElement(nullptr, false);
    EXPECT_EQ(doc.GetElements().size(), 1u);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FMDocTest, DiagramsFollowDeletions)
{
    CFMFeature* c = AddConcept("C");
    CFMFeature* a = AddFeature(c, "A");
    CFMFeature* a1 = AddFeature(a, "A1");
    CFMGroup* g = AddGroup(c);
    CFMFeature* g1 = AddFeature(g, "G1");
    CFMFeature* d = AddConcept("D");
    CFMFeatureReference* r = AddReference(d, c);

    CFDDiagram* ofC = doc.CreateDiagram(c);
    for (CFMElement* e : {static_cast<CFMElement*>(a), static_cast<CFMElement*>(a1), static_cast<CFMElement*>(g),
                          static_cast<CFMElement*>(g1)})
        ASSERT_NE(ofC->AddElementFor(e), nullptr);
    CFDDiagram* ofA = doc.CreateDiagram(a);
    CFDDiagram* ofD = doc.CreateDiagram(d);
    ASSERT_NE(ofD->AddElementFor(r), nullptr);
    // The proxy of A under the reference is shown in another concept's diagram, which checks that
    // deleting A reaches beyond the diagrams of C.
    ASSERT_NE(ofD->AddElementFor(MirrorOf(r, a)), nullptr);
    CFDDiagram* ofC2 = doc.CreateDiagram(c);

    EXPECT_THAT(doc.GetDiagrams().Snapshot(), ElementsAre(ofC2, ofD, ofA, ofC));
    // The second argument is where the search resumes: null starts at the front and finds the
    // newer diagram of C, passing that one finds the older, and passing the older finds no more.
    EXPECT_EQ(doc.FindDiagram(c, nullptr), ofC2);
    EXPECT_EQ(doc.FindDiagram(c, ofC2), ofC);
    EXPECT_EQ(doc.FindDiagram(c, ofC), nullptr);
    // A1 is shown in the diagram of C but has none of its own, and only the latter counts.
    EXPECT_EQ(doc.FindDiagram(a1, nullptr), nullptr);

    log.clear();
    doc.DeleteElement(a, false);
    EXPECT_THAT(doc.GetDiagrams().Snapshot(), ElementsAre(ofC2, ofD, ofC));
    EXPECT_EQ(ofC->FindElementFor(a), nullptr);
    EXPECT_EQ(ofC->FindElementFor(a1), nullptr);
    EXPECT_NE(ofC->FindElementFor(g1), nullptr);
    // The diagram held its root C and four added elements. A and A1 went, so C, the group and G1
    // remain.
    EXPECT_EQ(ofC->GetElementList().size(), 3u);
    EXPECT_EQ(ofC->GetRootElement()->GetChildElements().size(), 1u);
    EXPECT_EQ(ofD->GetElementList().size(), 2u);  // D and R; A's proxy left
    // The diagram of A went, and every view was told which one.
    ASSERT_EQ(log.size(), 3u);
    // Entry 0 is the host's, which carries no pointer, so the first view's entry is examined.
    EXPECT_EQ(log[1].what, "diagrams deleted-diagram");
    // Only the address is compared; the diagram behind it no longer exists.
    EXPECT_EQ(log[1].deleted, ofA);

    // Deleting a concept takes the references to it along. Both diagrams of C close, and the
    // reference leaves the diagram of D, which then shows D alone.
    doc.DeleteElement(c, false);
    EXPECT_THAT(doc.GetDiagrams().Snapshot(), ElementsAre(ofD));
    EXPECT_EQ(ofD->GetElementList().size(), 1u);
    EXPECT_EQ(ofD->FindElementFor(r), nullptr);
}

// Looks at the model on every hint, as the navigator and the views do, and
// counts the links it meets to elements the document no longer owns. A link is
// compared as a pointer before the element behind it is entered.
class ModelCheckingView : public CView {
public:
    explicit ModelCheckingView(CFMDoc& doc) : m_doc(doc) {}

    void OnUpdate(CView*, long, CObject*) override
    {
        ++hints;
        const CFMElementVector elements = m_doc.GetElements().Snapshot();
        // Built anew on each hint, because one deletion can send several and the model may have
        // shrunk in between.
        const std::unordered_set<const CFMElement*> live(elements.begin(), elements.end());
        Check(m_doc.GetRoot(), live);
        // A diagram must drop an element no later than the document does. The pointer is only
        // looked up, so a stale one is counted without being followed.
        for (CFDDiagram* diagram : m_doc.GetDiagrams())
            for (CFDElement* shown : diagram->GetElementList())
                stale += live.count(shown->GetModelElement()) ? 0 : 1;
    }

    int hints = 0;
    int stale = 0;

private:
    void Check(CFMElement* element, const std::unordered_set<const CFMElement*>& live)
    {
        for (CFMElement* child : element->GetOwnChildren()) {
            if (!live.count(child)) {
                // Counted but not entered: reading a freed element would be undefined behaviour
                // and could end the test before it reports.
                ++stale;
                continue;
            }
            // Reads from the element itself and not just its address, so that the walk uses the
            // memory as a real view would.
            child->Name();
            Check(child, live);
        }
    }

    CFMDoc& m_doc;
};

// Hints go out in the middle of a deletion (a diagram of a deleted element
// closes); what the views can reach then must still be there.
TEST_F(FMDocTest, ViewsMeetNoFreedElementWhileADeletionIsAnnounced)
{
    CFMFeature* c = AddConcept("C");
    CFMFeature* a = AddFeature(c, "A");
    CFMFeature* b = AddFeature(c, "B");
    CFMGroup* g = AddGroup(c);
    CFMFeature* g1 = AddFeature(g, "G1");
    CFMFeature* g2 = AddFeature(g, "G2");
    CFMFeature* d = AddConcept("D");
    CFMFeatureReference* r = AddReference(d, c);
    for (CFMElement* e : {static_cast<CFMElement*>(a), static_cast<CFMElement*>(b), static_cast<CFMElement*>(g1),
                          static_cast<CFMElement*>(g2)})
        doc.CreateDiagram(e);
    // This diagram outlives the deletion of G and is still open when C goes, so it exposes a
    // reference or proxy that is freed while still shown.
    CFDDiagram* ofD = doc.CreateDiagram(d);
    ofD->AddElementFor(r);
    ofD->AddElementFor(MirrorOf(r, a));

    ModelCheckingView checker(doc);
    // Attached after the diagrams were created, so only hints from the two deletions are counted.
    doc.AddView(&checker);
    doc.DeleteElement(g, false);
    doc.DeleteElement(c, false);
    // Deleting the group closes the diagrams of G1 and G2, and deleting C those of A and B, which
    // makes at least four hints. Without this check the test would pass if the view were not
    // called at all.
    EXPECT_GE(checker.hints, 4);
    EXPECT_EQ(checker.stale, 0);
    EXPECT_THAT(Names(doc.GetElements()), ElementsAre("D"));
}

TEST_F(FMDocTest, DeletingAConceptKeepsTheSetsAndInstancesThatNameIt)
{
    CFMFeature* c = AddConcept("C");
    CFMFeature* other = AddConcept("Other");
    CConstraint* set = AddConstraintSet(doc, "rules", c, "A -> B");
    CConstraint* otherSet = AddConstraintSet(doc, "", other);
    CIsInSpecializationAIItem* instance = AddInstance(doc, "", c);

    log.clear();
    doc.DeleteElement(c, false);
    EXPECT_THAT(doc.GetConstraintSets().Snapshot(), ElementsAre(set, otherSet));
    // The set stays but its link is cleared, as it would otherwise point to a deleted element. The
    // instance below is treated the same way.
    EXPECT_EQ(set->GetConcept(), nullptr);
    EXPECT_EQ(set->GetName(), "rules");
    EXPECT_EQ(set->GetText(), "A -> B");
    EXPECT_EQ(otherSet->GetConcept(), other);
    EXPECT_TRUE(doc.GetAIItems().Contains(instance));
    EXPECT_EQ(instance->GetConcept(), nullptr);
    // No diagram was ever created here, so nothing closes on the way and one hint covers the whole
    // deletion.
    EXPECT_THAT(Who(log), ElementsAre("host: diagrams instances", "a: diagrams instances", "b: diagrams instances"));
}

TEST_F(FMDocTest, HintsReachTheHostFirstThenEveryViewButTheSender)
{
    CFMDocUpdateContext tree;
    tree.m_bTreeChanged = true;
    doc.UpdateAllViews(&a, 0, &tree);
    EXPECT_THAT(Who(log), ElementsAre("host: tree", "b: tree"));
    // The sender is left out of the delivery but is passed on to the views that do hear the hint.
    EXPECT_EQ(log[1].sender, &a);

    // Without a context, or with another object, the host hears nothing and
    // the views act as if everything changed.
    for (CObject* hint : {static_cast<CObject*>(nullptr), static_cast<CObject*>(new CConstraint)}) {
        log.clear();
        doc.UpdateAllViews(nullptr, 0, hint);
        EXPECT_THAT(Who(log), ElementsAre("a: no context", "b: no context"));
        // Even the context that stands for "everything" has no "cleared", "replayed" or deletion
        // in it.
        EXPECT_EQ(Describe(CFMDocUpdateContext::FromHint(hint)),
                  "aiitems values element tree concepts diagrams instances text");
        // UpdateAllViews leaves ownership of the hint with the caller; for the null hint this
        // delete does nothing.
        delete hint;
    }

    // A document without a host still tells its views.
    doc.SetHost(nullptr);
    log.clear();
    // This overload names no sender, so both views hear the hint, a included.
    doc.UpdateAllViews(tree);
    EXPECT_THAT(Who(log), ElementsAre("a: tree", "b: tree"));
}

// A view that closes while a hint goes round (a diagram view whose diagram
// was deleted) may close another; a closed view hears no more.
TEST_F(FMDocTest, AViewClosedWhileAHintGoesRoundIsSkipped)
{
    struct ClosingView : CView {
        CFMDoc* doc = nullptr;
        CView* victim = nullptr;
        // Runs while UpdateAllViews is still going through the views, so the list changes in the
        // middle of the round.
        void OnUpdate(CView*, long, CObject*) override { doc->RemoveView(victim); }
    } closer;
    closer.doc = &doc;
    closer.victim = &b;
    // Taken out and added again to get the order a, closer, b. The victim must come after the view
    // that closes it, or it would have heard the hint already.
    doc.RemoveView(&b);
    doc.AddView(&closer);
    doc.AddView(&b);

    doc.UpdateAllViews(nullptr, 0, nullptr);
    // The closing view logs nothing itself, so a single entry means that b was passed over.
    EXPECT_THAT(Who(log), ElementsAre("a: no context"));
    EXPECT_EQ(b.GetDocument(), nullptr);
}

TEST_F(FMDocTest, DeleteContentsEmptiesTheDocumentAndSaysSo)
{
    CFMFeature* c = AddConcept("C");
    // Leaves a link from one concept to another, so emptying the document cannot treat the
    // concepts as independent trees.
    AddReference(AddConcept("D"), c);
    doc.CreateDiagram(c);
    AddAIItem<CIsInSpecializationAIItem>(doc);
    doc.AddConstraintSet(std::make_unique<CConstraint>());

    log.clear();
    doc.DeleteContents();
    EXPECT_TRUE(doc.GetElements().empty());
    EXPECT_TRUE(doc.GetConcepts().empty());
    EXPECT_TRUE(doc.GetDiagrams().empty());
    EXPECT_TRUE(doc.GetAIItems().empty());
    EXPECT_TRUE(doc.GetConstraintSets().empty());
    // The diagram, the item and the set all went, yet each listener hears one hint and not one per
    // object.
    EXPECT_THAT(Who(log), ElementsAre("host: cleared diagrams", "a: cleared diagrams", "b: cleared diagrams"));

    // The emptied document takes a new model.
    AddConcept("New");
    EXPECT_THAT(Names(doc.GetConcepts()), ElementsAre("New"));
}

TEST_F(FMDocTest, RemovingOrDeletingWhatTheDocumentDoesNotHoldDoesNothing)
{
    CFMFeature* c = AddConcept("C");
    doc.CreateDiagram(c);
    AddAIItem<CTextualAIItem>(doc);
    doc.AddConstraintSet(std::make_unique<CConstraint>());

    auto foreignItem = std::make_unique<CTextualAIItem>(99);
    // Built on a concept that the document does hold and has a diagram of. Matching by concept
    // instead of by identity would delete the wrong diagram.
    auto foreignDiagram = std::make_unique<CFDDiagram>(c);
    auto foreignSet = std::make_unique<CConstraint>();
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"RemoveAIItem", [&] { doc.RemoveAIItem(foreignItem.get()); }},
        {"DeleteDiagram", [&] { doc.DeleteDiagram(foreignDiagram.get()); }},
        {"DeleteConstraintSet", [&] { doc.DeleteConstraintSet(foreignSet.get()); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        doc.SetModifiedFlag(false);
        log.clear();
        call();
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(doc.GetAIItems().size(), 1u);
        EXPECT_EQ(doc.GetDiagrams().size(), 1u);
        EXPECT_EQ(doc.GetConstraintSets().size(), 1u);
    }
}

TEST_F(FMDocTest, RemovingAndDeletingAnnounceWhatWent)
{
    CFMFeature* c = AddConcept("C");
    CFMFeatureReference* r = AddReference(AddConcept("D"), c);
    auto* text = AddAIItem<CTextualAIItem>(doc);
    auto* instance = AddAIItem<CIsInSpecializationAIItem>(doc);
    // Noted while the item is still in the document; the loop at the end needs only the number.
    const int instanceId = instance->GetId();
    CFDDiagram* diagram = doc.CreateDiagram(c);
    CConstraint* first = doc.AddConstraintSet(std::make_unique<CConstraint>());
    CConstraint* second = doc.AddConstraintSet(std::make_unique<CConstraint>());
    EXPECT_THAT(doc.GetConstraintSets().Snapshot(), ElementsAre(first, second));

    struct Case {
        const char* name;
        std::function<void()> call;
        const char* hint;
        const void* deleted;
    };
    // The cases run in this order on one document and each removes a different object, so a case
    // must not use what an earlier one removed.
    const Case cases[] = {
        {"RemoveAIItem", [&] { doc.RemoveAIItem(instance); }, "diagrams instances", nullptr},
        {"DeleteDiagram", [&] { doc.DeleteDiagram(diagram); }, "diagrams deleted-diagram", diagram},
        {"DeleteConstraintSet", [&] { doc.DeleteConstraintSet(first); }, "diagrams deleted-set", first},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        doc.SetModifiedFlag(false);
        log.clear();
        k.call();
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(log.size(), 3u);
        for (const Event& e : log) {
            EXPECT_EQ(e.what, k.hint);
            // The host's entry has no pointer recorded, so only the views' entries can be
            // compared.
            if (e.who != "host") {
                EXPECT_EQ(e.deleted, k.deleted);
            }
        }
    }
    EXPECT_THAT(doc.GetAIItems().Snapshot(), ElementsAre(text));
    EXPECT_TRUE(doc.GetDiagrams().empty());
    EXPECT_THAT(doc.GetConstraintSets().Snapshot(), ElementsAre(second));
    // The removed instance took its counts along, the proxies' too.
    for (CFMElement* e : doc.GetElements())
        EXPECT_EQ(e->FindValue(instanceId), nullptr) << FullName(e);
    // The other item's value on the reference must survive, which shows that values are removed by
    // item and not wholesale.
    EXPECT_NE(r->FindValue(text->GetId()), nullptr);
}

// What the windows report after an edit of an object's own fields: the
// document marks itself and announces what the edit touched.
TEST_F(FMDocTest, EditsMarkTheDocumentAndAnnounceWhatTheyTouched)
{
    CFMFeature* c = AddConcept("C");
    CFMFeatureReference* r = AddReference(AddConcept("D"), c);
    CConstraint* set = doc.AddConstraintSet(std::make_unique<CConstraint>());
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> heard;
    };
    // ObjectEdited only marks the document, so nobody hears of it. A reference adds the tree to
    // what a plain feature announces. The last two calls name view a as the sender, so it is
    // missing from the lines expected.
    const Case cases[] = {
        {"ObjectEdited", [&] { doc.ObjectEdited(); }, {}},
        {"ElementEdited feature", [&] { doc.ElementEdited(*c); }, {"host: element", "a: element", "b: element"}},
        {"ElementEdited reference",
         [&] { doc.ElementEdited(*r); },
         {"host: element tree", "a: element tree", "b: element tree"}},
        {"AIItemEdited", [&] { doc.AIItemEdited(); }, {"host: aiitems", "a: aiitems", "b: aiitems"}},
        {"ValuesEdited", [&] { doc.ValuesEdited(&a); }, {"host: values", "b: values"}},
        {"SetConstraintText", [&] { doc.SetConstraintText(*set, "C.x;", &a); }, {"host: text", "b: text"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        doc.SetModifiedFlag(false);
        log.clear();
        k.call();
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(Who(log), k.heard);
    }
    EXPECT_EQ(set->GetText(), "C.x;");
}

// An insertion the user cancels: the reference's page registered the mirror
// of the chosen concept, and the document takes all of it back. Neither step
// changes the document, since the reference never entered it.
TEST_F(FMDocTest, ADiscardedReferenceTakesItsMirrorAndLeavesTheFlag)
{
    CFMFeature* c = AddConcept("C");
    AddFeature(c, "E");
    CFMFeature* d = AddConcept("D");
    // Three elements: C, E and D. With the mirror of E there are four, since the reference itself
    // is not registered.
    const std::size_t elements = doc.GetElements().size();
    // Both starting values are needed: false catches a step that sets the flag, true one that
    // clears it.
    for (bool bModified : {false, true}) {
        SCOPED_TRACE(bModified);
        doc.SetModifiedFlag(bModified);
        auto reference = std::make_unique<CFMFeatureReference>();
        reference->SetDocument(&doc);
        reference->SetParent(d, false);
        reference->SetReferencedConcept(c);
        ASSERT_EQ(reference->GetChildren().size(), 1u);
        EXPECT_EQ(doc.GetElements().size(), elements + 1);
        EXPECT_EQ(doc.IsModified(), bModified);

        doc.DiscardElement(std::move(reference));
        EXPECT_EQ(doc.GetElements().size(), elements);
        // C is checked as well, because an entry left in its list would outlive the discarded
        // reference.
        EXPECT_TRUE(c->GetProxies().empty());
        EXPECT_TRUE(d->GetOwnChildren().empty());
        EXPECT_EQ(doc.IsModified(), bModified);
    }

    // The mirror of a reference in the document is a change of it.
    CFMFeatureReference* inserted = AddReference(d, AddConcept("Empty"));
    // The reference pointed to a concept without children, so it had no mirror yet; switching it
    // to C creates the mirror of E.
    doc.SetModifiedFlag(false);
    inserted->SetReferencedConcept(c);
    ASSERT_EQ(inserted->GetChildren().size(), 1u);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FMDocTest, WindowOperationsGoToTheHost)
{
    CFMFeature* c = AddConcept("C");
    CFDDiagram* diagram = doc.CreateDiagram(c);
    CConstraint* set = doc.AddConstraintSet(std::make_unique<CConstraint>());

    log.clear();
    doc.OpenDiagram(diagram);
    doc.OpenInstance(5);
    doc.OpenConstraintSet(set);
    doc.CheckConstraintSetSyntax(set);
    doc.CheckInstance(7);
    EXPECT_THAT(Who(log), ElementsAre("host: OpenDiagram", "host: OpenInstance 5", "host: OpenConstraintSet",
                                      "host: CheckConstraintSetSyntax", "host: CheckInstance 7"));
    // For a window operation this field holds the object passed along. Operations that take an id
    // have it in their text instead, as in "OpenInstance 5".
    EXPECT_EQ(log[0].deleted, diagram);
    EXPECT_EQ(log[2].deleted, set);
    EXPECT_EQ(log[3].deleted, set);

    // Without a host (the command line) they do nothing.
    doc.SetHost(nullptr);
    log.clear();
    doc.OpenDiagram(diagram);
    doc.OpenInstance(5);
    doc.OpenConstraintSet(set);
    doc.CheckConstraintSetSyntax(set);
    doc.CheckInstance(7);
    EXPECT_TRUE(log.empty());
}

TEST_F(FMDocTest, AIItemsCommandRunsTheDialogThenAnnouncesTheItems)
{
    // The dialog is modal, so the hint goes out after it has closed and covers whatever was
    // changed in it.
    doc.OnAIItems();
    EXPECT_THAT(Who(log), ElementsAre("host: RunAIItemsDialog", "host: aiitems", "a: aiitems", "b: aiitems"));

    doc.SetHost(nullptr);
    log.clear();
    // Only the dialog depends on the host; the views are told about the items all the same.
    doc.OnAIItems();
    EXPECT_THAT(Who(log), ElementsAre("a: aiitems", "b: aiitems"));
}

}  // namespace
