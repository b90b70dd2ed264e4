#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/testing/RuleTestFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;

std::string Summary(int errors, int unevaluated)
{
    return "Checking instance against trivial constraints done.\nErrors found " + std::to_string(errors) +
           " unevaluated " + std::to_string(unevaluated) + "\n";
}

// Car [1..1], and the instance Order of Car bound at middle on "Binding time"
// (early, middle, late).
class TrivialConstraintCheckTest : public RuleTest {
protected:
    void SetUp() override
    {
        AddTimes();
        car = AddConcept("Car");
        AddInstance("Order", car);
        BindInstance(kMiddle);
        SetCount(car, 1);
    }

    // What the cardinality check writes after its opening line, summary included.
    Lines Findings(CIsInSpecializationAIItem* of = nullptr)
    {
        const Lines report = InstanceReport(of);
        const auto opening = std::find(report.begin(), report.end(), "Checking instance against trivial constraints");
        EXPECT_NE(opening, report.end());
        return opening == report.end() ? report : Lines(opening + 1, report.end());
    }

    CFMFeature* car = nullptr;
};

TEST_F(TrivialConstraintCheckTest, AFeatureMustBeIncludedAsItsCardinalityAllows)
{
    const struct {
        CFMCardinality cardinality;
        int count;
        const char* finding;  // null: none
    } cases[] = {
        {CFMCardinality(1, 1), 1, nullptr},
        {CFMCardinality(1, 1), 0, "Feature 'Car.F' with cardinality [1..1] included 0 time(s)"},
        {CFMCardinality(0, 1), 2, "Feature 'Car.F' with cardinality [0..1] included 2 time(s)"},
        {CFMCardinality(0, 1), 0, nullptr},
        {CFMCardinality(1, 3), 4, "Feature 'Car.F' with cardinality [1..3] included 4 time(s)"},
        // A "*" maximum contains every count.
        {CFMCardinality(1, -1), 0, nullptr},
        // With a "*" minimum only the count -1 is contained.
        {CFMCardinality(-1, 3), 1, "Feature 'Car.F' with cardinality [*..3] included 1 time(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cardinality.ToString() + " " + std::to_string(c.count));
        CFMFeature* f = AddFeature(car, "F", c.cardinality);
        SetCount(f, c.count);
        if (c.finding)
            EXPECT_THAT(Findings(), ElementsAre(c.finding, Summary(1, 0)));
        else
            EXPECT_THAT(Findings(), ElementsAre(Summary(0, 0)));
        doc.DeleteElement(f, false);
    }
}

// A model of features only, included exactly as required, has no finding;
// the concept itself is never measured against its own cardinality.
TEST_F(TrivialConstraintCheckTest, AnExactInstanceOfFeaturesHasNoFinding)
{
    CFMFeature* engine = AddFeature(car, "Engine", CFMCardinality(1, 1));
    SetCount(AddFeature(engine, "Piston", CFMCardinality(1, 1)), 1);
    AddFeature(car, "Radio");
    SetCount(engine, 1);
    for (int carCount : {1, 5}) {
        SetCount(car, carCount);
        EXPECT_THAT(Findings(), ElementsAre(Summary(0, 0)));
    }
}

TEST_F(TrivialConstraintCheckTest, AnElementWithoutItsParentIsReportedButNotCounted)
{
    CFMFeature* engine = AddFeature(car, "Engine");
    SetCount(AddFeature(engine, "Piston"), 1);
    CFMGroup* group = AddGroup(car, CFMCardinality(0, 1));
    SetCount(AddFeature(group, "Diesel"), 1);
    EXPECT_THAT(Findings(),
                ElementsAre("Element 'Car.Diesel' included in instance without his parent",
                            "Element 'Car.Engine.Piston' included in instance without his parent", Summary(0, 0)));
}

// An element's own cardinality applies only when its owner is the concept or
// included: its parent, or above a group the nearest element that is no group.
// Each case builds a concept K of its own, with counts as given (0 otherwise).
TEST_F(TrivialConstraintCheckTest, ACardinalityAppliesOnlyWhenTheOwnerIsIncluded)
{
    const CFMCardinality kMandatory(1, 1);
    const struct {
        const char* what;
        std::function<void(CFMFeature* k)> build;
        Lines findings;
    } cases[] = {
        {"below an excluded feature",
         [&](CFMFeature* k) {
             CFMFeature* p = AddFeature(k, "p");
             AddFeature(p, "m", kMandatory);
             AddFeature(AddGroup(p, kMandatory), "x", kMandatory);
         },
         {Summary(0, 0)}},
        {"directly below the concept, which is not included",
         [&](CFMFeature* k) {
             SetCount(k, 0);
             AddFeature(k, "f", kMandatory);
         },
         {"Feature 'K.f' with cardinality [1..1] included 0 time(s)", Summary(1, 0)}},
        {"a group below an included feature, and its member",
         [&](CFMFeature* k) {
             CFMFeature* q = AddFeature(k, "q");
             SetCount(q, 1);
             AddFeature(AddGroup(q, kMandatory), "z", kMandatory);
         },
         {"Unevaluated. Group under 'K.q' with cardinality [1..1] includes from 0 up to 0 child(s)",
          "Feature 'K.q.z' with cardinality [1..1] included 0 time(s)", Summary(1, 1)}},
        // A group's own count only mirrors its children; the parent line stays.
        {"a group included below an excluded feature",
         [&](CFMFeature* k) {
             CFMGroup* group = AddGroup(AddFeature(k, "p"), kMandatory);
             SetCount(group, 1);
             AddFeature(group, "z", kMandatory);
         },
         {"Element 'K.p' included in instance without his parent", Summary(0, 0)}},
        {"too often, below an excluded feature",
         [&](CFMFeature* k) { SetCount(AddFeature(AddFeature(k, "p"), "m"), 2); },
         {"Element 'K.p.m' included in instance without his parent", Summary(0, 0)}},
        {"below an excluded reference",
         [&](CFMFeature* k) {
             CFMFeature* wheel = AddConcept("Wheel");
             AddFeature(wheel, "Rim", kMandatory);
             AddGroup(wheel, kMandatory);
             AddReference(k, wheel);
         },
         {Summary(0, 0)}},
        {"below an included reference",
         [&](CFMFeature* k) {
             CFMFeature* wheel = AddConcept("Wheel");
             AddFeature(wheel, "Rim", kMandatory);
             SetCount(AddReference(k, wheel), 1);
         },
         {"Feature 'K.Wheel.Rim' with cardinality [1..1] included 0 time(s)", Summary(1, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFMFeature* k = AddConcept("K");
        CIsInSpecializationAIItem* of = AddInstance("K order", k);
        SetCount(k, 1);
        c.build(k);
        EXPECT_THAT(Findings(of), ElementsAreArray(c.findings));
    }
}

// Children bound later than the instance may still be dropped, so a group is
// measured from its fixed children up to all of its included ones.
TEST_F(TrivialConstraintCheckTest, AGroupIsMeasuredFromItsFixedToItsIncludedChildren)
{
    enum Binding { kNone, kItemOnly, kMiddleBound };
    constexpr int kNoValue = -2;  // the child holds no value of the binding item
    const struct {
        const char* what;
        Binding binding;
        CFMCardinality cardinality;
        std::vector<std::pair<int, int>> children;  // count and binding time
        const char* finding;
        int errors, unevaluated;
    } cases[] = {
        {"one of one", kMiddleBound, CFMCardinality(1, 1), {{1, kEarly}, {0, kLate}}, nullptr, 0, 0},
        {"all of many", kMiddleBound, CFMCardinality(1, -1), {{1, kEarly}, {1, kLate}, {1, kMiddle}}, nullptr, 0, 0},
        {"two of one, no binding data",
         kNone,
         CFMCardinality(1, 1),
         {{1, kLate}, {1, kLate}},
         "Group under 'Car' with cardinality [1..1] includes from 2 up to 2 child(s)",
         1,
         0},
        {"two of one, no binding time",
         kItemOnly,
         CFMCardinality(1, 1),
         {{1, kEarly}, {1, kLate}},
         "Group under 'Car' with cardinality [1..1] includes from 2 up to 2 child(s)",
         1,
         0},
        {"none of one or two",
         kMiddleBound,
         CFMCardinality(1, 2),
         {{0, kEarly}, {0, kEarly}},
         "Unevaluated. Group under 'Car' with cardinality [1..2] includes from 0 up to 0 child(s)",
         0,
         1},
        {"two of one, one later",
         kMiddleBound,
         CFMCardinality(1, 1),
         {{1, kEarly}, {1, kLate}},
         "Unevaluated. Group under 'Car' with cardinality [1..1] includes from 1 up to 2 child(s)",
         0,
         1},
        // The minimum, not the maximum, is compared with the fixed children.
        {"two of at most one, one later",
         kMiddleBound,
         CFMCardinality(0, 1),
         {{1, kEarly}, {1, kLate}},
         "Group under 'Car' with cardinality [0..1] includes from 1 up to 2 child(s)",
         1,
         0},
        // A child whose binding time names no option, or that has none, counts as bound last.
        {"no option",
         kMiddleBound,
         CFMCardinality(1, 1),
         {{1, kMiddle}, {1, kNoOption}},
         "Unevaluated. Group under 'Car' with cardinality [1..1] includes from 1 up to 2 child(s)",
         0,
         1},
        {"no value",
         kMiddleBound,
         CFMCardinality(1, 1),
         {{1, kMiddle}, {1, kNoValue}},
         "Unevaluated. Group under 'Car' with cardinality [1..1] includes from 1 up to 2 child(s)",
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete instance->GetBindingValue();
        instance->SetBindingItemId(c.binding == kNone ? -1 : times->GetId());
        if (c.binding == kMiddleBound)
            BindInstance(kMiddle);
        CFMGroup* group = AddGroup(car, c.cardinality);
        int k = 0;
        for (auto [count, time] : c.children) {
            CFMFeature* child = AddFeature(group, "F" + std::to_string(++k));
            SetCount(child, count);
            if (time == kNoValue)
                delete child->FindValue(times->GetId());
            else
                SetTime(child, time);
        }
        SetCount(group, 1);
        if (c.finding)
            EXPECT_THAT(Findings(), ElementsAre(c.finding, Summary(c.errors, c.unevaluated)));
        else
            EXPECT_THAT(Findings(), ElementsAre(Summary(0, 0)));
        doc.DeleteElement(group, false);
    }
}

// Below a reference the reference has its own cardinality and every proxy its
// own count, measured against the cardinality of the element it stands for.
TEST_F(TrivialConstraintCheckTest, ReferencesAndTheirProxiesAreMeasuredPerOccurrence)
{
    CFMFeature* engine = AddFeature(car, "Engine", CFMCardinality(1, 1));
    CFMGroup* group = AddGroup(car, CFMCardinality(1, 1));
    CFMFeature* diesel = AddFeature(group, "Diesel");
    CFMFeature* fleet = AddConcept("Fleet");
    CFMFeatureReference* reference = AddReference(fleet, car, CFMCardinality(1, 1));
    CIsInSpecializationAIItem* order = AddInstance("Fleet order", fleet);
    SetCount(fleet, 1);
    SetCount(MirrorOf(reference, engine), 1);
    SetCount(MirrorOf(MirrorOf(reference, group), diesel), 1);

    // The group was added after Engine, so it comes first.
    EXPECT_THAT(Findings(order),
                ElementsAre("Feature 'Fleet.Car' with cardinality [1..1] included 0 time(s)",
                            "Element 'Fleet.Car.Diesel' included in instance without his parent",
                            "Element 'Fleet.Car.Engine' included in instance without his parent", Summary(1, 0)));
    SetCount(reference, 1);
    SetCount(MirrorOf(reference, engine), 0);
    SetCount(MirrorOf(MirrorOf(reference, group), diesel), 0);
    EXPECT_THAT(
        Findings(order),
        ElementsAre("Unevaluated. Group under 'Fleet.Car' with cardinality [1..1] includes from 0 up to 0 child(s)",
                    "Feature 'Fleet.Car.Engine' with cardinality [1..1] included 0 time(s)", Summary(1, 1)));
}

// One checker that checks several instances, as the command line does, must
// not measure an instance without binding data with the previous one's.
TEST_F(TrivialConstraintCheckTest, EachInstanceIsMeasuredWithItsOwnBindingTime)
{
    CFMGroup* group = AddGroup(car, CFMCardinality(1, 1));
    for (const char* name : {"Petrol", "Diesel"}) {
        CFMFeature* child = AddFeature(group, name);
        SetCount(child, 1);
        SetTime(child, name == std::string("Petrol") ? kLate : kEarly);
    }
    SetCount(group, 1);
    CIsInSpecializationAIItem* bound = instance;
    CIsInSpecializationAIItem* unbound = AddInstance("Unbound", car);
    unbound->SetBindingItemId(-1);
    SetCount(car, 1, unbound);
    SetCount(group, 1, unbound);
    for (CFMElement* child : group->GetChildren())
        SetCount(child, 1, unbound);

    LineSink sink;
    CConstraintChecker checker(sink);
    checker.SetDocument(&doc);
    for (CIsInSpecializationAIItem* item : {bound, unbound}) {
        checker.SetInstanceId(item->GetId());
        checker.RunInstanceCheck();
    }
    EXPECT_THAT(
        sink.lines,
        ElementsAre("Checking instance 'Order'",
                    "    Instance binding AI item is 'Binding time'\n    Instance binding time is 'middle'",
                    "Checking instance against trivial constraints",
                    "Unevaluated. Group under 'Car' with cardinality [1..1] includes from 1 up to 2 child(s)",
                    Summary(0, 1), "Checking instance 'Unbound'", "Checking instance against trivial constraints",
                    "Group under 'Car' with cardinality [1..1] includes from 2 up to 2 child(s)", Summary(1, 0)));
    EXPECT_EQ(checker.GetErrorCount(), 1);
}

// A file holds mirrors as they were saved; one may still list a proxy for an
// element that its target no longer has. Listing the group's children during
// the check brings the mirror up to date and deletes that proxy, which the
// check had already collected.
TEST_F(TrivialConstraintCheckTest, AStaleMirrorInALoadedFileIsBroughtUpToDateDuringTheCheck)
{
    CFMFeature* engine = AddFeature(car, "Engine");
    CFMGroup* group = AddGroup(car, CFMCardinality(1, 1));
    AddFeature(group, "Diesel");
    CFMFeature* fleet = AddConcept("Fleet");
    CFMFeatureReference* reference = AddReference(fleet, car, CFMCardinality(1, 1));
    AddInstance("Fleet order", fleet);
    CFMElement* mirroredGroup = MirrorOf(reference, group);
    doc.InsertElement(mirroredGroup, std::make_unique<CFMElementCommonProxy>(engine));
    SetCount(fleet, 1);
    SetCount(reference, 1);

    CFMDoc loaded;
    ASSERT_NO_THROW(loaded.LoadFromBytes(doc.SaveToBytes()));
    CIsInSpecializationAIItem* order = nullptr;
    for (CAIItem* item : loaded.GetAIItems())
        if (item->IsInstanceItem() && item->Name() == "Fleet order")
            order = static_cast<CIsInSpecializationAIItem*>(item);
    ASSERT_NE(order, nullptr);
    const std::size_t elements = loaded.GetElements().size();

    LineSink sink;
    CConstraintChecker checker(sink);
    checker.SetDocument(&loaded);
    checker.SetInstanceId(order->GetId());
    checker.RunInstanceCheck();
    EXPECT_THAT(
        sink.lines,
        ElementsAre("Checking instance 'Fleet order'", "Checking instance against trivial constraints",
                    "Unevaluated. Group under 'Fleet.Car' with cardinality [1..1] includes from 0 up to 0 child(s)",
                    Summary(0, 1)));
    EXPECT_EQ(loaded.GetElements().size(), elements - 1);
}

}  // namespace
