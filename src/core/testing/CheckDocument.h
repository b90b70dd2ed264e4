#pragma once

// The document whose check and syntax reports the command-line tool's golden
// files hold (src/cli/testdata), so that the report window can be compared
// with them too.
//
// Car [1..1] holds Engine [1..1] and a group [1..1] of Manual and Automatic,
// Automatic bound late on "Binding time" (early, middle, late); Spare [1..1]
// holds Wheel. Instances of Car, in the order they were made (the document
// lists the later one first): Basic (id 2), bound at middle, with Car, Engine
// and Manual; Broken (id 3), without a binding item, with Car only. Sets:
// "Car rules" of Car, "Typos" of Spare with two syntax errors.

#include "core/aiitems/AIItemValue.h"
#include "core/testing/ModelBuilder.h"

inline void BuildCheckDocument(CFMDoc& doc)
{
    CSelectableAIItem* times = AddSelectableItem(doc, "Binding time", {"early", "middle", "late"});
    auto option = [&](int i) { return static_cast<int>(times->GetOptions()[i]->GetHandle()); };

    CFMFeature* car = AddConcept(doc, "Car");
    CFMFeature* engine = AddFeature(doc, car, "Engine", CFMCardinality(1, 1));
    CFMGroup* gearbox = AddGroup(doc, car, CFMCardinality(1, 1));
    CFMFeature* automatic = AddFeature(doc, gearbox, "Automatic");
    CFMFeature* manual = AddFeature(doc, gearbox, "Manual");
    CFMFeature* spare = AddConcept(doc, "Spare");
    AddFeature(doc, spare, "Wheel");
    for (CFMElement* e : {static_cast<CFMElement*>(car), static_cast<CFMElement*>(engine),
                          static_cast<CFMElement*>(gearbox), static_cast<CFMElement*>(manual)})
        e->FindValue(times->GetId())->SetInt(option(0));
    automatic->FindValue(times->GetId())->SetInt(option(2));

    CIsInSpecializationAIItem* basic = AddInstance(doc, "Basic", car, times);
    basic->GetOrCreateBindingValue()->SetInt(option(1));
    for (CFMElement* e : {static_cast<CFMElement*>(car), static_cast<CFMElement*>(engine),
                          static_cast<CFMElement*>(gearbox), static_cast<CFMElement*>(manual)})
        e->FindValue(basic->GetId())->SetInt(1);
    CIsInSpecializationAIItem* broken = AddInstance(doc, "Broken", car);
    car->FindValue(broken->GetId())->SetInt(1);

    AddConstraintSet(doc, "Car rules", car, "Engine & (Manual | Automatic)\nAutomatic > Engine\nAutomatic");
    AddConstraintSet(doc, "Typos", spare, "Wheel &\n\nGearbox");
}
