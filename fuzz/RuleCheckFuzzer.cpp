// Feeds arbitrary bytes to the rule parser and the checks as the text of a
// constraint set, over a small fixed document with groups, a reference and an
// instance with binding times.

#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ReportSink.h"
#include "core/testing/ModelBuilder.h"

namespace {

class NullSink : public CReportSink {
public:
    void AppendLine(const std::string&) override {}
};

// Car with Engine, Gearbox and a group of Manual and Automatic; Fleet with a
// reference to Car; an instance of Fleet bound at "middle".
struct Fixture {
    CFMDoc doc;
    CConstraint* set = nullptr;
    int32_t instanceId = 0;

    Fixture()
    {
        doc.OnNewDocument();
        CSelectableAIItem* times = AddSelectableItem(doc, "", {"early", "middle", "late"});

        CFMFeature* car = AddConcept(doc, "Car", CFMCardinality());
        AddFeature(doc, car, "Engine");
        CFMElement* gearbox = AddFeature(doc, car, "Gear box");
        CFMElement* group = AddGroup(doc, gearbox, CFMCardinality());
        CFMElement* manual = AddFeature(doc, group, "Manual");
        AddFeature(doc, group, "Automatic");
        CFMFeature* fleet = AddConcept(doc, "Fleet", CFMCardinality());
        CFMFeatureReference* reference = AddReference(doc, fleet, car);

        CIsInSpecializationAIItem* instance = AddInstance(doc, "", fleet, times);
        instanceId = instance->GetId();
        instance->GetOrCreateBindingValue()->SetInt(static_cast<int>(times->GetOptions()[1]->GetHandle()));
        manual->FindValue(times->GetId())->SetInt(static_cast<int>(times->GetOptions()[2]->GetHandle()));
        fleet->FindValue(instanceId)->SetInt(1);
        reference->FindValue(instanceId)->SetInt(1);

        set = AddConstraintSet(doc, "Fuzzed", car);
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
