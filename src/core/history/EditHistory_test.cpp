#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValueBinding.h"
#include "core/diagrams/FDDiagram.h"
#include "core/document/SubtreeClip.h"
#include "core/testing/FDRecordingCanvas.h"
#include "core/testing/ModelBuilder.h"

namespace {

// A model with something of every kind an edit can reach: two concepts, one
// referenced from the other, a group, AI items of two kinds, an instance with
// counts and a binding time, a constraint set and a diagram.
struct Model {
    CFMDoc doc;
    CFMFeature* car = nullptr;
    CFMFeature* engine = nullptr;
    CFMFeature* piston = nullptr;
    CFMGroup* group = nullptr;
    CFMFeature* wheel = nullptr;
    CFMFeature* rim = nullptr;
    CFMFeatureReference* reference = nullptr;
    CTextualAIItem* note = nullptr;
    CSelectableAIItem* phase = nullptr;
    CIsInSpecializationAIItem* instance = nullptr;
    CConstraint* rules = nullptr;
    CFDDiagram* diagram = nullptr;

    Model()
    {
        car = AddConcept(doc, "Car");
        engine = AddFeature(doc, car, "Engine");
        piston = AddFeature(doc, engine, "Piston");
        group = AddGroup(doc, car);
        AddFeature(doc, group, "Manual");
        AddFeature(doc, group, "Automatic");
        wheel = AddConcept(doc, "Wheel");
        rim = AddFeature(doc, wheel, "Rim");
        reference = AddReference(doc, car, wheel);
        note = AddAIItem<CTextualAIItem>(doc, "Note");
        phase = AddSelectableItem(doc, "Phase", {"Design", "Build", "Run"});
        instance = AddInstance(doc, "Sport", car, phase);
        instance->SetCount(engine, 1);
        instance->SetBindingTime(phase->GetOptions()[1]->GetHandle());
        rules = AddConstraintSet(doc, "Safety", car, "Engine\n");
        diagram = doc.CreateDiagram(car);
        diagram->AddChildrenOf(*diagram->GetRootElement());
        CAIItemValueBinding(*note, *engine).Commit();
        note->FindValueOf(engine)->SetString("loud");
        doc.GetHistory().Clear();
    }

    // The same model read back from its bytes, so that the edits work on
    // objects a load made.
    void Reload()
    {
        doc.LoadFromBytes(doc.SaveToBytes());
        auto concept_ = [&](std::string_view name) {
            for (CFMElement* c : doc.GetConcepts())
                if (c->GetNameField() == name)
                    return static_cast<CFMFeature*>(c);
            return static_cast<CFMFeature*>(nullptr);
        };
        auto child = [](CFMElement* parent, auto match) {
            for (CFMElement* c : parent->GetOwnChildren())
                if (match(c))
                    return c;
            return static_cast<CFMElement*>(nullptr);
        };
        auto named = [](std::string_view name) { return [name](CFMElement* e) { return e->GetNameField() == name; }; };
        auto ofType = [](int type) { return [type](CFMElement* e) { return e->GetElementType() == type; }; };
        auto item = [&](std::string_view name) {
            for (CAIItem* i : doc.GetAIItems())
                if (i->Name() == name)
                    return i;
            return static_cast<CAIItem*>(nullptr);
        };
        car = concept_("Car");
        engine = static_cast<CFMFeature*>(child(car, named("Engine")));
        piston = static_cast<CFMFeature*>(child(engine, named("Piston")));
        group = static_cast<CFMGroup*>(child(car, ofType(kElementGroup)));
        wheel = concept_("Wheel");
        rim = static_cast<CFMFeature*>(child(wheel, named("Rim")));
        reference = static_cast<CFMFeatureReference*>(child(car, ofType(kElementReference)));
        note = static_cast<CTextualAIItem*>(item("Note"));
        phase = static_cast<CSelectableAIItem*>(item("Phase"));
        instance = static_cast<CIsInSpecializationAIItem*>(item("Sport"));
        rules = doc.GetConstraintSets().front();
        diagram = doc.GetDiagrams().front();
    }
};

// Empty when the bytes are equal; else where they part, for a short message.
std::string Difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want)
{
    if (got == want)
        return {};
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + ", first difference at " +
           std::to_string(i);
}

struct Edit {
    const char* name;
    std::function<void(Model&)> apply;
    // What the user does before the command and the file keeps, but is no
    // edit: a selection in a diagram.
    std::function<void(Model&)> prepare = [](Model&) {};
};

void SelectEngineInDiagram(Model& m)
{
    CFDElement* engine = m.diagram->FindElementFor(m.engine);
    engine->SetRect({10, 60, 110, 100});
    engine->SetSelected(true);
}

const std::vector<Edit>& Edits()
{
    static const std::vector<Edit> edits = {
        {"Insert feature", [](Model& m) { AddFeature(m.doc, m.engine, "Valve"); }},
        {"Insert concept", [](Model& m) { AddConcept(m.doc, "Trailer"); }},
        {"Insert feature", [](Model& m) { AddFeature(m.doc, m.wheel, "Tyre"); }},
        {"Insert reference",
         [](Model& m) {
             // The command's step takes the mirror its sheet registers.
             m.doc.BeginStep("Insert reference");
             AddReference(m.doc, m.engine, m.wheel);
             m.doc.EndStep();
         }},
        // As an importer builds it, without a command around it.
        {"Insert reference", [](Model& m) { AddReference(m.doc, m.piston, m.wheel); }},
        {"Delete 'Engine'", [](Model& m) { m.doc.DeleteElement(m.engine, false); }},
        {"Delete 'Wheel'", [](Model& m) { m.doc.DeleteElement(m.wheel, false); }},
        {"Delete 'Car'", [](Model& m) { m.doc.DeleteElement(m.car, false); }},
        {"Delete 'Rim'", [](Model& m) { m.doc.DeleteElement(m.rim, false); }},
        {"New diagram", [](Model& m) { m.doc.CreateDiagram(m.wheel); }},
        {"Delete diagram 'Car'", [](Model& m) { m.doc.DeleteDiagram(m.diagram); }},
        {"New AI item",
         [](Model& m) {
             // The command's step takes the id it draws.
             m.doc.BeginStep("New AI item");
             AddAIItem<CNumericAIItem>(m.doc, "Weight");
             m.doc.EndStep();
         }},
        {"Delete AI item 'Phase'", [](Model& m) { m.doc.RemoveAIItem(m.phase); }},
        {"Delete AI item 'Note'", [](Model& m) { m.doc.RemoveAIItem(m.note); }},
        {"Delete instance 'Sport'", [](Model& m) { m.doc.RemoveAIItem(m.instance); }},
        {"New constraint set", [](Model& m) { AddConstraintSet(m.doc, "More", m.wheel, "Rim"); }},
        {"Delete constraint set 'Safety'", [](Model& m) { m.doc.DeleteConstraintSet(m.rules); }},
        {"Edit rules of 'Safety'", [](Model& m) { m.doc.SetConstraintText(*m.rules, "Piston\n", nullptr); }},
        {"Count of 'Piston'", [](Model& m) { m.instance->SetCount(m.piston, 2); }},
        {"Binding time", [](Model& m) { m.instance->SetBindingTime(m.phase->GetOptions()[2]->GetHandle()); }},
        {"Binding time", [](Model& m) { m.instance->ClearBindingTime(); }},
        {"Binding time", [](Model& m) { m.instance->SetBindingItemId(m.note->GetId()); }},
        {"Options of 'Phase'",
         [](Model& m) {
             CSelectableAIItemOptionList options;
             options.push_back(std::make_unique<CSelectableAIItemOption>(*m.phase->GetOptions()[2]));
             options.back()->SetKey(m.phase->GetOptions()[2]->GetHandle());
             options.back()->SetName("Operate");
             options.push_back(std::make_unique<CSelectableAIItemOption>());
             options.back()->SetName("Scrap");
             m.phase->SetOptions(std::move(options));
         }},
        {"Edit value of 'Piston'",
         [](Model& m) {
             CAIItemValueBinding binding(*m.note, *m.piston);
             binding.GetValue()->SetString("small");
             binding.Commit();
         }},
        {"Properties of 'Engine'",
         [](Model& m) {
             m.doc.BeginStep("Properties of 'Engine'");
             m.doc.CaptureFields(*m.engine);
             m.engine->SetName("Motor");
             m.engine->SetCardinality(CFMCardinality(0, 2));
             m.doc.ElementEdited(*m.engine);
             m.doc.EndStep();
         }},
        {"Properties of 'Sport'",
         [](Model& m) {
             m.doc.BeginStep("Properties of 'Sport'");
             m.doc.CaptureFields(*m.instance);
             m.instance->SetName("Comfort");
             m.doc.AIItemEdited();
             m.doc.EndStep();
         }},
        {"Properties of 'Safety'",
         [](Model& m) {
             m.doc.BeginStep("Properties of 'Safety'");
             m.doc.CaptureFields(*m.rules);
             m.rules->SetName("Security");
             m.rules->SetConcept(m.wheel);
             m.doc.ObjectEdited();
             m.doc.EndStep();
         }},
        {"Move 'Piston'", [](Model& m) { m.doc.MoveSubtree(*m.piston, m.group); }},
        {"Rename 'Engine'", [](Model& m) { m.doc.RenameElement(*m.engine, "Drive"); }},
        {"Paste 'Engine'", [](Model& m) { PasteSubtree(m.doc, m.group, CopySubtree(*m.engine)); }},
        {"Paste 'Car 2'", [](Model& m) { PasteSubtree(m.doc, nullptr, CopySubtree(*m.car)); }},
        {"Paste 'Engine'",
         [](Model& m) {
             // From another document: the items it lacks come with the paste.
             CFMDoc other;
             CFMFeature* engine = AddFeature(other, AddConcept(other, "Truck"), "Engine");
             CNumericAIItem* weight = AddAIItem<CNumericAIItem>(other, "Weight");
             CAIItemValueBinding binding(*weight, *engine);
             binding.GetValue()->SetDouble(2.5);
             binding.Commit();
             PasteSubtree(m.doc, m.wheel, CopySubtree(*engine));
         }},
        {"Add Children",
         [](Model& m) {
             CFDElement* engine = m.diagram->FindElementFor(m.engine);
             m.diagram->AddChildrenOf(*engine);
         }},
        {"Add Descendants",
         [](Model& m) {
             CFDRecordingCanvas measure;
             m.diagram->AddDescendantsOf(*m.diagram->FindElementFor(m.engine), measure);
         }},
        {"Arrange",
         [](Model& m) {
             CFDRecordingCanvas measure;
             m.diagram->Arrange(*m.diagram->GetRootElement(), FDLayoutDirection::LeftToRight, measure);
         }},
        {"Delete from diagram", [](Model& m) { m.diagram->RemoveSelected(); }, SelectEngineInDiagram},
        {"Move",
         [](Model& m) {
             FDRect r;
             m.diagram->FindElementFor(m.engine)->GetRect(r);
             m.diagram->MoveSelected({r.left + 1, r.top + 1}, {r.left + 31, r.top + 61});
         },
         SelectEngineInDiagram},
    };
    return edits;
}

// Each edit is one step with its name; undo gives the bytes saved before it,
// redo those saved after it, and both again after another round. Also on a
// model read from its file, whose objects live in the load's memory and are
// freed one by one by the edits and the history.
TEST(EditHistory, EveryEditUndoesAndRedoesToTheSameBytes)
{
    for (const Edit& edit : Edits())
        for (bool bLoaded : {false, true}) {
            SCOPED_TRACE(std::string(edit.name) + (bLoaded ? " (loaded)" : ""));
            Model m;
            if (bLoaded) {
                m.Reload();
                ASSERT_TRUE(m.car && m.engine && m.piston && m.group && m.wheel && m.rim && m.reference && m.note &&
                            m.phase && m.instance);
            }
            edit.prepare(m);
            const std::vector<uint8_t> before = m.doc.SaveToBytes();
            edit.apply(m);
            const std::vector<uint8_t> after = m.doc.SaveToBytes();
            ASSERT_NE(before, after);
            ASSERT_EQ(m.doc.GetHistory().size(), 1u);
            EXPECT_EQ(m.doc.GetHistory().NextUndo()->GetName(), edit.name);
            for (int round = 0; round < 2; ++round) {
                ASSERT_TRUE(m.doc.Undo());
                EXPECT_EQ(Difference(m.doc.SaveToBytes(), before), "");
                ASSERT_TRUE(m.doc.Redo());
                EXPECT_EQ(Difference(m.doc.SaveToBytes(), after), "");
            }
            ASSERT_TRUE(m.doc.Undo());
        }
}

// All edits one after the other, undone to the start and redone to the end;
// the steps are freed in either state when the history drops them.
TEST(EditHistory, AllEditsInARowUndoToTheStart)
{
    Model m;
    std::vector<std::vector<uint8_t>> states{m.doc.SaveToBytes()};
    for (const Edit& edit : Edits()) {
        const std::string name = edit.name;
        if (name.starts_with("Delete") && name != "Delete from diagram")
            continue;  // the later edits need what these delete
        edit.prepare(m);
        if (m.doc.SaveToBytes() != states.back())
            continue;  // the preparation is no step
        edit.apply(m);
        ASSERT_EQ(m.doc.GetHistory().GetIndex(), states.size()) << name;
        states.push_back(m.doc.SaveToBytes());
    }
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(m.doc.Undo());
        EXPECT_EQ(Difference(m.doc.SaveToBytes(), states[i - 1]), "") << i;
    }
    EXPECT_FALSE(m.doc.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(m.doc.Redo());
        EXPECT_EQ(Difference(m.doc.SaveToBytes(), states[i]), "") << i;
    }
    for (int i = 0; i < 5; ++i)
        m.doc.Undo();
    m.doc.DeleteElement(m.car, false);  // drops the undone steps
    EXPECT_FALSE(m.doc.Redo());
}

// The lookups by id (an element's values by item, the document's items)
// keep indexes that a replay passes by: what they find follows undo and redo.
// Twenty instances give every element enough values to be indexed.
TEST(EditHistory, LookupsByIdFollowUndoAndRedo)
{
    Model m;
    std::vector<CIsInSpecializationAIItem*> instances;
    for (int i = 0; i < 20; ++i)
        instances.push_back(AddInstance(m.doc, "I" + std::to_string(i), m.car));
    CIsInSpecializationAIItem* gone = instances[7];
    const int32_t id = gone->GetId();
    CAIItemValue* value = m.engine->FindValue(id);
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(m.doc.FindAIItemById(id), gone);

    m.doc.RemoveAIItem(gone);
    EXPECT_EQ(m.engine->FindValue(id), nullptr);
    EXPECT_EQ(m.doc.FindAIItemById(id), nullptr);
    ASSERT_TRUE(m.doc.Undo());
    EXPECT_EQ(m.engine->FindValue(id), value);
    EXPECT_EQ(m.doc.FindAIItemById(id), gone);
    ASSERT_TRUE(m.doc.Redo());
    EXPECT_EQ(m.engine->FindValue(id), nullptr);
    EXPECT_EQ(m.doc.FindAIItemById(id), nullptr);
}

TEST(EditHistory, KeepsAtMostItsLimitAndCountsItsMemory)
{
    Model m;
    m.doc.GetHistory().SetLimit(3);
    for (int i = 0; i < 5; ++i)
        AddFeature(m.doc, m.engine, "F" + std::to_string(i));
    EXPECT_EQ(m.doc.GetHistory().size(), 3u);
    EXPECT_GT(m.doc.GetHistory().Bytes(), 0u);
}

// Steps nest: a command's step takes every operation it runs.
TEST(EditHistory, NestedOperationsFoldIntoTheCommandsStep)
{
    Model m;
    m.doc.BeginStep("Paste");
    AddFeature(m.doc, m.engine, "A");
    AddFeature(m.doc, m.engine, "B");
    m.doc.EndStep();
    ASSERT_EQ(m.doc.GetHistory().size(), 1u);
    EXPECT_EQ(m.doc.GetHistory().NextUndo()->GetName(), "Paste");
}

// What an importer builds is no step: each edit inside an unrecorded step
// changes the document as it does recorded, frees what it removes (the
// sanitizer run sees a leak or a use after free) and leaves no history.
TEST(EditHistory, AnUnrecordedStepChangesAlikeAndKeepsNothing)
{
    for (const Edit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        Model recorded;
        edit.prepare(recorded);
        edit.apply(recorded);
        Model unrecorded;
        edit.prepare(unrecorded);
        unrecorded.doc.BeginUnrecordedStep();
        edit.apply(unrecorded);
        unrecorded.doc.EndStep();
        EXPECT_EQ(Difference(unrecorded.doc.SaveToBytes(), recorded.doc.SaveToBytes()), "");
        EXPECT_EQ(unrecorded.doc.GetHistory().size(), 0u);
        EXPECT_FALSE(unrecorded.doc.Undo());
    }
}

TEST(EditHistory, ADiscardedOrEmptyStepRecordsNothing)
{
    Model m;
    m.doc.BeginStep("Properties of 'Engine'");
    m.doc.CaptureFields(*m.engine);
    m.doc.EndStep();
    m.doc.BeginStep("Insert feature");
    m.doc.DiscardStep();
    EXPECT_EQ(m.doc.GetHistory().size(), 0u);
}

}  // namespace
