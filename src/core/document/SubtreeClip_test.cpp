/*
 * Checks copying, pasting, moving and renaming of subtrees, mostly with tables of cases. A row
 * holds functions instead of elements, because the loop builds new documents for each row and only
 * then asks the row for its elements. Successful edits are judged by a text outline of the tree or
 * by the new name, together with the number and name of the undo steps; refused pastes and moves
 * by saved bytes that stay the same. Counting steps works only from an empty history, so the loops
 * clear it after the row's functions have prepared the model, or before a paste that records
 * nothing else in the target.
 */
#include "core/document/SubtreeClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValueBinding.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElement.h"
#include "core/testing/DocumentRecords.h"
#include "core/testing/ModelBuilder.h"
#include "core/testing/ModelOutline.h"

namespace {

// Two concepts, one placing the other through a reference, a group, and
// values of three kinds of item on the feature and the reference.
struct Cars {
    // The document has to be the first member: the initialisers below build into it in the order
    // of declaration. A new child goes in front of its siblings, so Car lists the reference, then
    // the group, then Engine, which is the order the outlines expect.
    CFMDoc doc;
    CFMFeature* car = AddConcept(doc, "Car");
    CFMFeature* engine = AddFeature(doc, car, "Engine", CFMCardinality(0, 2));
    CFMFeature* piston = AddFeature(doc, engine, "Piston", CFMCardinality(1, 4));
    CFMGroup* gears = AddGroup(doc, car, CFMCardinality(1, 1));
    CFMFeature* manual = AddFeature(doc, gears, "Manual");
    CFMFeature* wheelConcept = AddConcept(doc, "Wheel");
    CFMFeature* rim = AddFeature(doc, wheelConcept, "Rim");
    CFMFeatureReference* wheels = AddReference(doc, car, wheelConcept, CFMCardinality(0, 4));
    CTextualAIItem* note = AddAIItem<CTextualAIItem>(doc, "Note");
    CNumericAIItem* weight = AddAIItem<CNumericAIItem>(doc, "Weight");
    CSelectableAIItem* phase = AddSelectableItem(doc, "Phase", {"Design", "Build", "Run"});

    Cars()
    {
        // Engine gets a value of each of the three kinds, so one copied feature covers text,
        // number and option. The option is set by its handle, here that of "Build", the second in
        // the list.
        Set(note, engine, [](CAIItemValue& v) { v.SetString("loud"); });
        Set(weight, engine, [](CAIItemValue& v) { v.SetDouble(1.5); });
        Set(phase, engine, [this](CAIItemValue& v) { v.SetInt(int(phase->GetOptions()[1]->GetHandle())); });
        Set(note, wheels, [](CAIItemValue& v) { v.SetString("spare"); });
        // Building the model leaves no steps behind; the test of a move to the same parent counts
        // on this and does not clear the history itself.
        doc.GetHistory().Clear();
    }

    // The edit goes through a binding and ends with Commit, so a caller's function only has to
    // fill in the value.
    static void Set(CAIItem* item, CFMElement* e, const std::function<void(CAIItemValue&)>& set)
    {
        CAIItemValueBinding binding(*item, *e);
        set(*binding.GetValue());
        binding.Commit();
    }
};

// Another document with a concept named as the one the reference places,
// an item of the same name and kind, one of the same name and another kind,
// and the selectable item with other options in another order.
struct Trucks {
    // Against Cars, "Weight" is textual here instead of numeric, so a pasted weight needs an item
    // of its own; "Phase" lacks "Design" and has "Run" first instead of third, so neither handles
    // nor positions can be taken over unchecked. The history is not cleared here, so a test that
    // counts steps in this document has to do it.
    CFMDoc doc;
    CFMFeature* truck = AddConcept(doc, "Truck");
    CFMFeature* cab = AddFeature(doc, truck, "Cab");
    CFMFeature* wheel = AddConcept(doc, "Wheel");
    CTextualAIItem* note = AddAIItem<CTextualAIItem>(doc, "Note");
    CTextualAIItem* weight = AddAIItem<CTextualAIItem>(doc, "Weight");
    CSelectableAIItem* phase = AddSelectableItem(doc, "Phase", {"Run", "Build"});
};

// The subtree as lines: name and cardinality, then the values that are set
// (reading a selectable value that names no option would choose one).
void AppendTree(CFMElement* e, int depth, std::string& out)
{
    out.append(std::size_t(depth) * 2, ' ');
    const int type = e->GetElementType();
    if (type == kElementReference)
        out += "reference to " + static_cast<CFMElementCommonProxy*>(e)->GetTarget()->Name();
    else
        out += type == kElementGroup ? "group" : e->Name();
    out += " " + e->GetCardinalityField().ToString();
    // Sorted by item name, so an outline does not depend on the order in which the element holds
    // its values.
    std::map<std::string, std::string> values;
    for (CAIItemValue* v : e->GetOwnValues()) {
        std::string text;
        if (v->GetItem()->GetType() == kAIItemSelectable) {
            if (auto* option =
                    static_cast<CSelectableAIItem*>(v->GetItem())->FindOption(uint32_t(v->GetContent().number)))
                option->GetName(text);
        } else {
            v->GetString(text);
        }
        // An empty text and "0" count as not set and are left out, so an outline cannot tell a
        // value of 0 from a missing one.
        if (!text.empty() && text != "0")
            values[v->GetItem()->Name()] = text;
    }
    for (const auto& [item, text] : values)
        out += " {" + item + "=" + text + "}";
    out += '\n';
    // A reference's line ends its branch: its children mirror the concept, which the line already
    // names.
    if (type != kElementReference)
        for (CFMElement* child : e->GetOwnChildren())
            AppendTree(child, depth + 1, out);
}

std::string Outline(CFMElement* e)
{
    std::string out;
    AppendTree(e, 0, out);
    return out;
}

// Gives each item as its name and the number of its kind, such as "Weight:2", sorted so that the
// order in the document does not matter.
std::vector<std::string> ItemNames(const CFMDoc& doc)
{
    std::vector<std::string> names;
    for (CAIItem* item : doc.GetAIItems())
        names.push_back(item->Name() + ":" + std::to_string(item->GetType()));
    std::sort(names.begin(), names.end());
    return names;
}

// One paste: `copied` picks the top of the subtree in Cars, and `parent` has to return an element
// of the document that bOtherDocument chooses, Trucks when it is set and Cars otherwise.
struct PasteCase {
    const char* what;
    std::function<CFMElement*(Cars&)> copied;
    bool bOtherDocument;
    std::function<CFMElement*(Cars&, Trucks&)> parent;
    const char* outline;
    const char* stepName;
};

TEST(SubtreeClip, APastedSubtreeKeepsCardinalitiesAndValues)
{
    // The group has no name, so its step shows the cardinality instead. The concept is pasted with
    // rim as parent and still becomes a concept, called "Car 2" because "Car" is taken. In Trucks
    // the weight appears under "Weight 2", since the "Weight" there is of another kind.
    const PasteCase cases[] = {
        {"a feature with its subtree", [](Cars& c) { return c.engine; }, false, [](Cars& c, Trucks&) { return c.rim; },
         "Engine [0..2] {Note=loud} {Phase=Build} {Weight=1.5}\n  Piston [1..4]\n", "Paste 'Engine'"},
        {"a group", [](Cars& c) { return c.gears; }, false, [](Cars& c, Trucks&) { return c.rim; },
         "group [1..1]\n  Manual [0..1]\n", "Paste '[1..1]'"},
        {"a reference", [](Cars& c) { return c.wheels; }, false, [](Cars& c, Trucks&) { return c.engine; },
         "reference to Wheel [0..4] {Note=spare}\n", "Paste 'Wheel'"},
        {"a concept, which stays one", [](Cars& c) { return c.car; }, false, [](Cars& c, Trucks&) { return c.rim; },
         "Car 2 [1..1]\n  reference to Wheel [0..4] {Note=spare}\n  group [1..1]\n    Manual [0..1]\n"
         "  Engine [0..2] {Note=loud} {Phase=Build} {Weight=1.5}\n    Piston [1..4]\n",
         "Paste 'Car 2'"},
        {"a feature into another document", [](Cars& c) { return c.engine; }, true,
         [](Cars&, Trucks& t) { return t.cab; },
         "Engine [0..2] {Note=loud} {Phase=Build} {Weight 2=1.5}\n  Piston [1..4]\n", "Paste 'Engine'"},
        {"a reference into another document", [](Cars& c) { return c.wheels; }, true,
         [](Cars&, Trucks& t) { return t.truck; }, "reference to Wheel [0..4] {Note=spare}\n", "Paste 'Wheel'"},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Cars cars;
        Trucks trucks;
        CFMDoc& target = c.bOtherDocument ? trucks.doc : cars.doc;
        // Needed for Trucks above all, whose building steps would otherwise be counted below.
        target.GetHistory().Clear();
        const CPasteResult result = PasteSubtree(target, c.parent(cars, trucks), CopySubtree(*c.copied(cars)));
        ASSERT_EQ(result.refusal, CEditRefusal::kNone) << result.detail;
        ASSERT_NE(result.pasted, nullptr);
        EXPECT_EQ(Outline(result.pasted), c.outline);
        ASSERT_EQ(target.GetHistory().size(), 1u);
        EXPECT_EQ(target.GetHistory().NextUndo()->GetName(), c.stepName);
        // The pasted model also has to survive a save and a load, which refuses a document whose
        // lists, parents or references do not fit together.
        CFMDoc reloaded;
        reloaded.LoadFromBytes(target.SaveToBytes());
        EXPECT_EQ(ModelOutline(reloaded), ModelOutline(target));
    }
}

// Items are matched by name and kind: one of another kind makes a new item,
// an option by name, and one the item lacks joins its list.
TEST(SubtreeClip, AnotherDocumentGetsTheItemsAndOptionsItLacks)
{
    Cars cars;
    Trucks trucks;
    // Piston gets "Design", which the receiving item lacks, while Engine keeps "Build", which it
    // has: one paste covers both the matched and the appended option.
    Cars::Set(cars.phase, cars.piston,
              [&](CAIItemValue& v) { v.SetInt(int(cars.phase->GetOptions()[0]->GetHandle())); });
    ASSERT_EQ(PasteSubtree(trucks.doc, trucks.cab, CopySubtree(*cars.engine)).refusal, CEditRefusal::kNone);
    // The textual "Note" is shared, and the numeric weight arrives as "Weight 2". That one sorts
    // before "Weight:2" because a space comes before a colon.
    EXPECT_EQ(ItemNames(trucks.doc), (std::vector<std::string>{"Note:2", "Phase:5", "Weight 2:3", "Weight:2"}));
    std::vector<std::string> options;
    for (const auto& option : trucks.phase->GetOptions()) {
        std::string name;
        option->GetName(name);
        options.push_back(name);
    }
    EXPECT_EQ(options, (std::vector<std::string>{"Run", "Build", "Design"}));
    // Cab had no children, so its first child is the pasted Engine, and the first child of that is
    // Piston.
    CFMElement* piston = trucks.cab->GetOwnChildren().front()->GetOwnChildren().front();
    std::string phase;
    // Read through the receiving item, so "Design" shows that the value was given that item's
    // handle and not the one it had in Cars.
    trucks.phase->FindValueOf(piston)->GetString(phase);
    EXPECT_EQ(phase, "Design");
}

TEST(SubtreeClip, ANameASiblingHasGetsTheFirstFreeSuffix)
{
    Cars cars;
    // The clip is taken before "Engine 2" exists and is pasted three times: it does not depend on
    // what happens to the document afterwards.
    const std::vector<uint8_t> clip = CopySubtree(*cars.engine);
    AddFeature(cars.doc, cars.car, "Engine 2");
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i)
        names.push_back(PasteSubtree(cars.doc, cars.car, clip).pasted->Name());
    // "Engine" and "Engine 2" are taken, so the first paste gets 3. That name then counts as taken
    // too, and the second paste gets 4.
    EXPECT_EQ(names, (std::vector<std::string>{"Engine 3", "Engine 4"}));
    // Names have to differ among siblings only: below Engine itself there is just Piston, so the
    // copy keeps its plain name.
    EXPECT_EQ(PasteSubtree(cars.doc, cars.engine, clip).pasted->Name(), "Engine");
}

// A `detail` of "" demands an empty detail. Null stands for a text that comes from reading the
// bytes: the test then asks only that there is one.
struct RefusedPaste {
    const char* what;
    std::function<std::vector<uint8_t>(Cars&)> clip;
    std::function<CFMElement*(Cars&, Trucks&)> parent;
    bool bOtherDocument;
    CEditRefusal refusal;
    const char* detail;
};

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// A document without a subtree in its first concept.
std::vector<uint8_t> DocumentWithoutSubtree()
{
    // Such a document loads without error; it is the check for exactly one child below the first
    // concept that turns it down.
    CFMDoc doc;
    AddConcept(doc, "Subtree");
    return doc.SaveToBytes();
}

TEST(SubtreeClip, ARefusedPasteChangesNothing)
{
    auto engine = [](Cars& c) { return CopySubtree(*c.engine); };
    auto wheels = [](Cars& c) { return CopySubtree(*c.wheels); };
    // The references are refused for different reasons: rim lies inside Wheel, so a reference to
    // Wheel there would close a loop, while Car already holds a reference named "Wheel".
    const RefusedPaste cases[] = {
        {"below a reference", engine, [](Cars& c, Trucks&) { return c.wheels; }, false, CEditRefusal::kBelowMirror, ""},
        {"no parent", engine, [](Cars&, Trucks&) { return nullptr; }, false, CEditRefusal::kNoParent, ""},
        {"the hidden root", engine, [](Cars& c, Trucks&) { return c.doc.GetRoot(); }, false, CEditRefusal::kNoParent,
         ""},
        {"a reference into its own concept", wheels, [](Cars& c, Trucks&) { return c.rim; }, false,
         CEditRefusal::kReferenceLoop, ""},
        {"a reference beside one to the same concept", wheels, [](Cars& c, Trucks&) { return c.car; }, false,
         CEditRefusal::kNameTaken, ""},
        {"a reference to a concept the document lacks",
         [](Cars& c) {
             // Renamed because Trucks has a "Wheel" of its own. The copied top is a concept, for
             // which the parent is not checked, so the refusal can come only from the concept the
             // clip names.
             c.doc.RenameElement(*c.wheelConcept, "Tyre");
             return CopySubtree(*c.car);
         },
         [](Cars&, Trucks& t) { return t.cab; }, true, CEditRefusal::kUnknownConcept, "Tyre"},
        {"no bytes", [](Cars&) { return std::vector<uint8_t>(); }, [](Cars& c, Trucks&) { return c.rim; }, false,
         CEditRefusal::kDamagedClip, nullptr},
        {"half the bytes", [](Cars& c) { return Truncated(CopySubtree(*c.engine)); },
         [](Cars& c, Trucks&) { return c.rim; }, false, CEditRefusal::kDamagedClip, nullptr},
        {"a text", [](Cars&) { return std::vector<uint8_t>{'E', 'n', 'g', 'i', 'n', 'e'}; },
         [](Cars& c, Trucks&) { return c.rim; }, false, CEditRefusal::kDamagedClip, nullptr},
        {"a document without a subtree", [](Cars&) { return DocumentWithoutSubtree(); },
         [](Cars& c, Trucks&) { return c.rim; }, false, CEditRefusal::kDamagedClip, "the clipboard holds no subtree"},
    };
    for (const RefusedPaste& c : cases) {
        SCOPED_TRACE(c.what);
        Cars cars;
        Trucks trucks;
        // Made before the history is cleared and the bytes are saved, because a row's clip
        // function may itself edit the document.
        const std::vector<uint8_t> clip = c.clip(cars);
        CFMDoc& target = c.bOtherDocument ? trucks.doc : cars.doc;
        target.GetHistory().Clear();
        const std::vector<uint8_t> before = target.SaveToBytes();
        const CPasteResult result = PasteSubtree(target, c.parent(cars, trucks), clip);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.pasted, nullptr);
        if (c.detail) {
            EXPECT_EQ(result.detail, c.detail);
        } else {
            EXPECT_FALSE(result.detail.empty());
        }
        // Compared inside EXPECT_TRUE, so that a failure does not print two whole documents.
        EXPECT_TRUE(target.SaveToBytes() == before);
        EXPECT_EQ(target.GetHistory().size(), 0u);
    }
}

// A clip written from the file format: the holder "Subtree" with a feature
// that holds a value of an item the document lacks, and a child.
TEST(SubtreeClip, PastesAClipWrittenFromTheFileFormat)
{
    // The count covers the three features. The holder is written in place with Engine nested in
    // it, and Valve in Engine, so the list ends with mere references to those two. The bytes after
    // a nested child belong to the element around it, which is why Engine's name and parent follow
    // the whole of Valve, and the holder's come last.
    ArchiveTestBytes b;
    b.Count(3);
    const uint32_t holder = b.New("CFMFeature");
    ValuelessHead(b, 1, 1, 1);
    const uint32_t engine = b.New("CFMFeature");
    b.Count(1);
    // The value is written inside Engine, ahead of the item it belongs to; its index is kept so
    // that the item's body can name it further down.
    const uint32_t note = TextualValue(b, "loud");
    CardinalityAndChildCount(b, 0, 2, 1);
    const uint32_t valve = b.New("CFMFeature");
    b.Count(0);
    ElementTail(b, 0, 3, {}, "Valve", engine);
    NameAndParent(b, "Engine", holder);
    NameAndParent(b, "Subtree", {});
    b.Ref(engine).Ref(valve);
    b.Count(1);
    b.New("CTextualAIItem");
    AIItemBody(b, false, false, {note}, 1, "Note");
    b.Count(0).Count(0);
    HiddenRootAndNextId(b, {holder}, 1);

    Trucks trucks;
    const CPasteResult result = PasteSubtree(trucks.doc, trucks.cab, b.Bytes());
    ASSERT_EQ(result.refusal, CEditRefusal::kNone) << result.detail;
    // The outline starts at Cab, so it also shows that the subtree landed below the parent given.
    EXPECT_EQ(Outline(trucks.cab), "Cab [0..1]\n  Engine [0..2] {Note=loud}\n    Valve [0..3]\n");
}

// One move within Cars. A null carOutline marks a refused move, after which the saved bytes and
// the empty history have to be unchanged.
struct MoveCase {
    const char* what;
    std::function<CFMElement*(Cars&)> moved;
    std::function<CFMElement*(Cars&)> parent;
    CEditRefusal refusal;
    const char* carOutline;  // Car's tree afterwards, for a move made
};

TEST(SubtreeClip, MovesFollowTheInsertCommandsRules)
{
    // A moved element goes first among its new siblings and takes a free name there: "Manual"
    // moved beside "Manual" becomes "Manual 2" and stands ahead of it.
    const MoveCase cases[] = {
        {"a feature to another parent", [](Cars& c) { return c.piston; }, [](Cars& c) { return c.manual; },
         CEditRefusal::kNone,
         "Car [1..1]\n  reference to Wheel [0..4] {Note=spare}\n  group [1..1]\n    Manual [0..1]\n"
         "      Piston [1..4]\n  Engine [0..2] {Note=loud} {Phase=Build} {Weight=1.5}\n"},
        {"a feature beside one of its name", [](Cars& c) { return AddFeature(c.doc, c.engine, "Manual"); },
         [](Cars& c) { return c.gears; }, CEditRefusal::kNone,
         "Car [1..1]\n  reference to Wheel [0..4] {Note=spare}\n  group [1..1]\n    Manual 2 [0..1]\n"
         "    Manual [0..1]\n  Engine [0..2] {Note=loud} {Phase=Build} {Weight=1.5}\n    Piston [1..4]\n"},
        {"into its own subtree", [](Cars& c) { return c.engine; }, [](Cars& c) { return c.piston; },
         CEditRefusal::kIntoOwnSubtree, nullptr},
        {"below itself", [](Cars& c) { return c.engine; }, [](Cars& c) { return c.engine; },
         CEditRefusal::kIntoOwnSubtree, nullptr},
        {"a concept", [](Cars& c) { return c.wheelConcept; }, [](Cars& c) { return c.engine; },
         CEditRefusal::kConceptStays, nullptr},
        {"below a reference", [](Cars& c) { return c.piston; }, [](Cars& c) { return c.wheels; },
         CEditRefusal::kBelowMirror, nullptr},
        {"a reference into its concept", [](Cars& c) { return c.wheels; }, [](Cars& c) { return c.rim; },
         CEditRefusal::kReferenceLoop, nullptr},
        {"a subtree whose reference would loop", [](Cars& c) { return c.gears; },
         [](Cars& c) {
             // Gives the group a reference to Wheel somewhere below it. Rim is a part of Wheel, so
             // moving the group there would make Wheel contain a reference to itself, although the
             // group is no reference.
             AddReference(c.doc, c.manual, c.wheelConcept);
             return c.rim;
         },
         CEditRefusal::kReferenceLoop, nullptr},
        {"to the hidden root", [](Cars& c) { return c.engine; }, [](Cars& c) { return c.doc.GetRoot(); },
         CEditRefusal::kNoParent, nullptr},
        {"a mirror", [](Cars& c) { return c.wheels->GetChildren().front(); }, [](Cars& c) { return c.engine; },
         CEditRefusal::kMirrored, nullptr},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        Cars cars;
        // Both functions may add elements, so they run before the history is cleared and the bytes
        // are saved.
        CFMElement* moved = c.moved(cars);
        CFMElement* parent = c.parent(cars);
        // Taken before the move, which may give the element a suffix: the step is named after the
        // old name.
        const std::string stepName = "Move '" + moved->Name() + "'";
        cars.doc.GetHistory().Clear();
        const std::vector<uint8_t> before = cars.doc.SaveToBytes();
        EXPECT_EQ(cars.doc.MoveSubtree(*moved, parent), c.refusal);
        if (c.carOutline) {
            EXPECT_EQ(Outline(cars.car), c.carOutline);
            ASSERT_EQ(cars.doc.GetHistory().size(), 1u);
            EXPECT_EQ(cars.doc.GetHistory().NextUndo()->GetName(), stepName);
        } else {
            EXPECT_TRUE(cars.doc.SaveToBytes() == before);
            EXPECT_EQ(cars.doc.GetHistory().size(), 0u);
        }
    }
}

// A feature of the referenced concept moved into the concept that
// references it leaves the mirror at once: the document saves and loads.
TEST(SubtreeClip, AMoveLeavesNoMirrorOfItsOldPlace)
{
    Cars cars;
    ASSERT_NE(cars.wheels->FindChildFor(cars.rim), nullptr);
    // Rim now belongs to Car, the concept that holds the reference. A mirror left below the
    // reference would stand for an element of its own concept, and loading refuses such a
    // document.
    ASSERT_EQ(cars.doc.MoveSubtree(*cars.rim, cars.engine), CEditRefusal::kNone);
    EXPECT_EQ(cars.wheels->GetOwnChildren().size(), 0u);
    CFMDoc reloaded;
    EXPECT_NO_THROW(reloaded.LoadFromBytes(cars.doc.SaveToBytes()));
    // Undo has to bring back the mirror as well as the feature, again in a state that loads.
    ASSERT_TRUE(cars.doc.Undo());
    EXPECT_NO_THROW(reloaded.LoadFromBytes(cars.doc.SaveToBytes()));
    EXPECT_NE(cars.wheels->FindChildFor(cars.rim), nullptr);
}

TEST(SubtreeClip, AMoveToTheSameParentIsNoStep)
{
    Cars cars;
    EXPECT_EQ(cars.doc.MoveSubtree(*cars.piston, cars.engine), CEditRefusal::kNone);
    EXPECT_EQ(cars.doc.GetHistory().size(), 0u);
}

// A diagram that shows the element below its old parent lets go of it; one
// of the element itself keeps it.
TEST(SubtreeClip, DiagramsLetGoOfAMovedElement)
{
    Cars cars;
    CFDDiagram* ofCar = cars.doc.CreateDiagram(cars.car);
    // Puts Engine into Car's diagram. The assertion below makes sure of it, as the check after the
    // move would otherwise pass without proving anything.
    ofCar->AddChildrenOf(*ofCar->GetRootElement());
    CFDDiagram* ofEngine = cars.doc.CreateDiagram(cars.engine);
    ASSERT_NE(ofCar->FindElementFor(cars.engine), nullptr);
    ASSERT_EQ(cars.doc.MoveSubtree(*cars.engine, cars.rim), CEditRefusal::kNone);
    EXPECT_EQ(ofCar->FindElementFor(cars.engine), nullptr);
    EXPECT_EQ(ofEngine->GetRootElement()->GetModelElement(), cars.engine);
}

// One rename within Cars; `refusal` also decides whether the new name and one step are expected,
// or the old name and none.
struct RenameCase {
    const char* what;
    std::function<CFMElement*(Cars&)> renamed;
    const char* name;
    CEditRefusal refusal;
};

TEST(SubtreeClip, RenamesFollowTheFeaturePagesRules)
{
    // "Wheel" is taken for Engine although no feature beside it has that name: the reference next
    // to it goes by the name of its concept. For Car the clash is with the concept itself.
    const RenameCase cases[] = {
        {"a feature", [](Cars& c) { return c.engine; }, "Motor 2", CEditRefusal::kNone},
        {"a concept", [](Cars& c) { return c.car; }, "Auto", CEditRefusal::kNone},
        {"an empty name", [](Cars& c) { return c.engine; }, "", CEditRefusal::kInvalidName},
        {"a name with a dot", [](Cars& c) { return c.engine; }, "En.gine", CEditRefusal::kInvalidName},
        {"a name ending in a space", [](Cars& c) { return c.engine; }, "Engine ", CEditRefusal::kInvalidName},
        {"a sibling's name", [](Cars& c) { return c.engine; }, "Wheel", CEditRefusal::kNameTaken},
        {"another concept's name", [](Cars& c) { return c.car; }, "Wheel", CEditRefusal::kNameTaken},
        {"a group", [](Cars& c) { return c.gears; }, "Gears", CEditRefusal::kNotRenamable},
        {"a reference", [](Cars& c) { return c.wheels; }, "Tyre", CEditRefusal::kNotRenamable},
        {"a mirror", [](Cars& c) { return c.wheels->GetChildren().front(); }, "Hub", CEditRefusal::kMirrored},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.what);
        Cars cars;
        CFMElement* renamed = c.renamed(cars);
        // Kept as a copy, because the step is named after the old name and a refused rename has to
        // leave it in place.
        const std::string old = renamed->Name();
        cars.doc.GetHistory().Clear();
        EXPECT_EQ(cars.doc.RenameElement(*renamed, c.name), c.refusal);
        const bool bDone = c.refusal == CEditRefusal::kNone;
        EXPECT_EQ(renamed->Name(), bDone ? c.name : old);
        // An assertion, not an expectation: the lines below use the step at the top of the
        // history, so there has to be one.
        ASSERT_EQ(cars.doc.GetHistory().size(), bDone ? 1u : 0u);
        if (bDone) {
            EXPECT_EQ(cars.doc.GetHistory().NextUndo()->GetName(), "Rename '" + old + "'");
        }
    }
}

}  // namespace
