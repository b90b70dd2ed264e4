// Writes the document that the tests of tessel-cli check and syntax read:
//
//   cli_test_document FILE
//
// Car [1..1] holds Engine [1..1] and a group [1..1] of Manual and Automatic,
// Automatic bound late on "Binding time" (early, middle, late); Spare [1..1]
// holds Wheel. Instances of Car, in the order they were made (the document
// lists the later one first): Basic (id 2), bound at middle, with Car, Engine
// and Manual; Broken (id 3), without a binding item, with Car only. Sets:
// "Car rules" of Car, "Typos" of Spare with two syntax errors.

#include <iostream>

#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/Constraint.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"
#include "core/model/FMGroup.h"
#include "core/testing/SelectableOptions.h"

namespace {

template <class Element>
Element* Add(CFMDoc& doc, CFMElement* parent, Element* child, CFMCardinality c = CFMCardinality())
{
    child->SetCardinality(c);
    child->SetParent(parent, true);
    doc.AddElement(child);
    return child;
}

CFMFeature* AddConcept(CFMDoc& doc, const char* name)
{
    auto* concept_ = new CFMFeature(name);
    concept_->SetCardinality(CFMCardinality(1, 1));
    doc.AddConcept(concept_);
    return concept_;
}

CIsInSpecializationAIItem* AddInstance(CFMDoc& doc, const char* name, CFMElement* concept_)
{
    auto* instance = new CIsInSpecializationAIItem(doc.NextId());
    instance->SetName(name);
    doc.AddAIItem(instance);
    instance->SetConcept(concept_);
    return instance;
}

void AddSet(CFMDoc& doc, const char* name, CFMFeature* concept_, const char* text)
{
    auto* set = new CConstraint;
    set->SetName(name);
    set->SetConcept(concept_);
    set->SetText(text);
    doc.AddConstraintSet(set);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: cli_test_document FILE\n";
        return 2;
    }
    CFMDoc doc;
    auto* times = new CSelectableAIItem(doc.NextId());
    times->SetName("Binding time");
    SetOptionNames(*times, {"early", "middle", "late"});
    doc.AddAIItem(times);
    auto option = [&](int i) { return static_cast<int>(times->GetOptions()[i]->GetHandle()); };

    CFMFeature* car = AddConcept(doc, "Car");
    CFMFeature* engine = Add(doc, car, new CFMFeature("Engine"), CFMCardinality(1, 1));
    CFMGroup* gearbox = Add(doc, car, new CFMGroup, CFMCardinality(1, 1));
    CFMFeature* automatic = Add(doc, gearbox, new CFMFeature("Automatic"));
    CFMFeature* manual = Add(doc, gearbox, new CFMFeature("Manual"));
    CFMFeature* spare = AddConcept(doc, "Spare");
    Add(doc, spare, new CFMFeature("Wheel"));
    for (CFMElement* e : {static_cast<CFMElement*>(car), static_cast<CFMElement*>(engine),
                          static_cast<CFMElement*>(gearbox), static_cast<CFMElement*>(manual)})
        e->FindValue(times->GetId())->SetInt(option(0));
    automatic->FindValue(times->GetId())->SetInt(option(2));

    CIsInSpecializationAIItem* basic = AddInstance(doc, "Basic", car);
    basic->SetBindingItemId(times->GetId());
    basic->GetOrCreateBindingValue()->SetInt(option(1));
    for (CFMElement* e : {static_cast<CFMElement*>(car), static_cast<CFMElement*>(engine),
                          static_cast<CFMElement*>(gearbox), static_cast<CFMElement*>(manual)})
        e->FindValue(basic->GetId())->SetInt(1);
    CIsInSpecializationAIItem* broken = AddInstance(doc, "Broken", car);
    car->FindValue(broken->GetId())->SetInt(1);

    AddSet(doc, "Car rules", car, "Engine & (Manual | Automatic)\nAutomatic > Engine\nAutomatic");
    AddSet(doc, "Typos", spare, "Wheel &\n\nGearbox");

    if (!doc.OnSaveDocument(argv[1])) {
        std::cerr << "cli_test_document: " << doc.GetFileError() << "\n";
        return 1;
    }
    return 0;
}
