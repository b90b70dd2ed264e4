// Feeds arbitrary bytes to the rule parser and the checks as the text of a
// constraint set, over a small fixed document with groups, a reference and an
// instance with binding times.

#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/Constraint.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ReportSink.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"
#include "core/testing/SelectableOptions.h"

namespace {

class NullSink : public CReportSink {
public:
    void AppendLine(const std::string&) override {}
};

CFMElement* Add(CFMDoc& doc, CFMElement* parent, CFMElement* child)
{
    doc.AddElement(child);
    parent->AddChild(child, true);
    return child;
}

// Car with Engine, Gearbox and a group of Manual and Automatic; Fleet with a
// reference to Car; an instance of Fleet bound at "middle".
struct Fixture {
    CFMDoc doc;
    CConstraint* set = new CConstraint;
    int32_t instanceId = 0;

    Fixture()
    {
        doc.OnNewDocument();
        auto* times = new CSelectableAIItem(doc.NextId());
        SetOptionNames(*times, {"early", "middle", "late"});
        doc.AddAIItem(times);

        auto* car = new CFMFeature("Car");
        doc.AddConcept(car);
        Add(doc, car, new CFMFeature("Engine"));
        CFMElement* gearbox = Add(doc, car, new CFMFeature("Gear box"));
        CFMElement* group = Add(doc, gearbox, new CFMGroup);
        CFMElement* manual = Add(doc, group, new CFMFeature("Manual"));
        Add(doc, group, new CFMFeature("Automatic"));
        auto* fleet = new CFMFeature("Fleet");
        doc.AddConcept(fleet);
        auto* reference = new CFMFeatureReference;
        reference->SetDocument(&doc);
        reference->SetReferencedConcept(car);
        Add(doc, fleet, reference);

        auto* instance = new CIsInSpecializationAIItem(doc.NextId());
        instance->SetBindingItemId(times->GetId());
        doc.AddAIItem(instance);
        instance->SetConcept(fleet);
        instanceId = instance->GetId();
        instance->GetOrCreateBindingValue()->SetInt(static_cast<int>(times->GetOptions()[1]->GetHandle()));
        manual->FindValue(times->GetId())->SetInt(static_cast<int>(times->GetOptions()[2]->GetHandle()));
        fleet->FindValue(instanceId)->SetInt(1);
        reference->FindValue(instanceId)->SetInt(1);

        set->SetName("Fuzzed");
        set->SetConcept(car);
        doc.AddConstraintSet(set);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    fixture.set->SetText(std::string(reinterpret_cast<const char*>(data), size));
    NullSink sink;
    CConstraintChecker checker(sink);
    checker.SetDocument(&fixture.doc);
    checker.SetConstraintSet(fixture.set);
    checker.RunSyntaxCheck();
    checker.SetInstanceId(fixture.instanceId);
    checker.RunInstanceCheck();
    return 0;
}
