#pragma once

// Documents that hold an object of every class the document file stores,
// with every field away from its default, for the tests of the document's
// other forms: a fixed one, and random ones from a seed.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValue.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElement.h"
#include "core/testing/ModelBuilder.h"

// Car [1..1] with Engine, a group [1..2] of Petrol and Electric (with a
// name in need of escapes), a reference to Trailer [0..3] with Hitch; an
// item of every kind with values on several elements (extreme numbers among
// them), a selectable item with three options of different shapes, an
// instance bound on it, sets of rules (one without a concept) and two
// diagrams with moved and selected boxes.
inline void BuildEveryKindDocument(CFMDoc& doc)
{
    CFMFeature* trailer = AddConcept(doc, "Trailer", CFMCardinality(0, 3));
    CFMFeature* hitch = AddFeature(doc, trailer, "Hitch", CFMCardinality(1, 1));
    CFMFeature* car = AddConcept(doc, "Car");
    CFMFeature* engine = AddFeature(doc, car, "Engine", CFMCardinality(1, 1));
    CFMGroup* fuel = AddGroup(doc, car, CFMCardinality(1, 2));
    CFMFeature* petrol = AddFeature(doc, fuel, "Petrol");
    CFMFeature* electric = AddFeature(doc, fuel, "E\xE4 \x81\x9D \"q\" back\\slash\ttab\x01\x7F\xFF");
    CFMFeatureReference* towed = AddReference(doc, car, trailer, CFMCardinality(0, 2));

    auto* note = AddAIItem<CTextualAIItem>(doc, "Note");
    auto* weight = AddAIItem<CNumericAIItem>(doc, "Weight");
    auto* checked = AddAIItem<CBooleanAIItem>(doc, "Checked");
    auto* count = AddAIItem<CIntegerAIItem>(doc, "Count");
    auto times = std::make_unique<CSelectableAIItem>(doc.NextId());
    times->SetName("Binding time");
    times->GetDiagramFlags().m_bShowValueAtGroup = true;
    weight->GetDiagramFlags().m_bShowValueNearFeature = true;
    for (auto [name, shape] :
         {std::pair{"Design", kShapeDiamondFull}, {"Compile", kShapeCircleEmpty}, {"Run", kShapeArrowFull}}) {
        auto option = std::make_unique<CSelectableAIItemOption>();
        option->SetName(name);
        option->SetShape(shape);
        times->AppendOption(std::move(option));
    }
    CSelectableAIItem* time = doc.AddAIItem(std::move(times));

    engine->FindValue(note->GetId())->SetString("needs \xE4 service\nsoon");
    engine->FindValue(weight->GetId())->SetDouble(1e308);
    petrol->FindValue(weight->GetId())->SetDouble(-0.0);
    electric->FindValue(weight->GetId())->SetDouble(std::numeric_limits<double>::infinity());
    hitch->FindValue(weight->GetId())->SetDouble(std::nan(""));
    car->FindValue(weight->GetId())->SetDouble(4.9e-324);
    towed->FindValue(checked->GetId())->SetInt(1);
    hitch->FindValue(count->GetId())->SetInt(std::numeric_limits<int32_t>::min());
    petrol->FindValue(time->GetId())->SetInt(int(time->GetOptions()[2]->GetHandle()));

    CIsInSpecializationAIItem* instance = AddInstance(doc, "Family car", car, time);
    instance->GetOrCreateBindingValue()->SetInt(int(time->GetOptions()[1]->GetHandle()));
    car->FindValue(instance->GetId())->SetInt(1);
    engine->FindValue(instance->GetId())->SetInt(1);
    for (CFMElement* mirrored : towed->GetChildren())
        mirrored->FindValue(instance->GetId())->SetInt(2);

    AddConstraintSet(doc, "Rules", car, "Engine\nPetrol | E\n");
    AddConstraintSet(doc, "Loose", nullptr, std::string(300, 'x'));

    CFDDiagram* carDiagram = doc.CreateDiagram(car);
    for (CFMElement* shown : {static_cast<CFMElement*>(engine), static_cast<CFMElement*>(fuel),
                              static_cast<CFMElement*>(petrol), static_cast<CFMElement*>(towed)})
        carDiagram->AddElementFor(shown);
    carDiagram->FindElementFor(engine)->SetRect(FDRect{10, 20, 110, 50});
    carDiagram->FindElementFor(petrol)->SetRect(FDRect{-30, 200, 40, -7});
    carDiagram->FindElementFor(engine)->SetSelected(true);
    doc.CreateDiagram(trailer)->AddElementFor(hitch);
    doc.SetLastId(41);
}

// A random model of about `elements` elements: concepts with trees of
// features and groups, references from the first half of the concepts to
// the second (so none loops, and the mirrors stay small),
// values of every kind set at random, an instance with random counts.
inline void BuildRandomDocument(CFMDoc& doc, uint32_t seed, int elements)
{
    std::mt19937 random(seed);
    auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto cardinality = [&] {
        const int minimum = int(pick(3));
        return CFMCardinality(minimum, pick(4) == 0 ? -1 : minimum + int(pick(3)));
    };
    std::vector<CFMFeature*> concepts;
    std::vector<std::vector<CFMElement*>> parents;
    for (int i = 0; i < 1 + elements / 20; ++i) {
        concepts.push_back(AddConcept(doc, "C" + std::to_string(i), cardinality()));
        parents.push_back({concepts.back()});
    }
    const std::size_t half = concepts.size() / 2;
    for (int i = 0; i < elements; ++i) {
        const std::size_t c = pick(concepts.size());
        CFMElement* parent = parents[c][pick(parents[c].size())];
        const std::size_t kind = pick(5);
        if (kind == 0)
            parents[c].push_back(AddGroup(doc, parent, cardinality()));
        else if (kind == 1 && c < half)
            AddReference(doc, parent, concepts[half + pick(concepts.size() - half)], cardinality());
        else
            parents[c].push_back(AddFeature(doc, parent, "F" + std::to_string(i), cardinality()));
    }
    AddAIItem<CTextualAIItem>(doc, "text");
    AddAIItem<CNumericAIItem>(doc, "number");
    AddAIItem<CBooleanAIItem>(doc, "flag");
    AddAIItem<CIntegerAIItem>(doc, "count");
    const CSelectableAIItem* times = AddSelectableItem(doc, "time", {"early", "middle", "late"});
    AddInstance(doc, "I", concepts[pick(concepts.size())], times);
    for (CFMElement* element : doc.GetElements())
        for (CAIItemValue* value : element->GetOwnValues())
            if (pick(3) == 0) {
                value->SetInt(int(pick(3)));
                value->SetDouble(double(random()) / 7.0);
                value->SetString("t" + std::to_string(random()));
            }
}
