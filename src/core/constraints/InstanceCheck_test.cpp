#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/testing/RuleTestFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;

std::string Unevaluated(const char* now, int features)
{
    return std::string("Line 0: Unevaluated (now ") + now + "). " + std::to_string(features) +
           " features with later binding mode that can affects a value of constraint";
}

const char* const kOk = "Line 0: OK";
const char* const kFalse = "Line 0: Goes to false";
const char* const kLateL = "  Feature 'L' with binding time 'late'";
const char* const kLateL2 = "  Feature 'L2' with binding time 'late'";

// Car with E (early), M (middle), L and L2 (late), N (a binding value that
// names no option) and X (no binding value at all); the instance Order of Car
// is bound at middle and includes Car.
class InstanceCheckTest : public RuleTest {
protected:
    void SetUp() override
    {
        AddTimes();
        car = AddConcept("Car");
        for (const char* name : {"E", "M", "L", "L2", "N", "X"})
            features[name] = AddFeature(car, name);
        SetTime(features["E"], kEarly);
        SetTime(features["M"], kMiddle);
        SetTime(features["L"], kLate);
        SetTime(features["L2"], kLate);
        delete features["X"]->FindValue(times->GetId());
        AddInstance("Order", car);
        BindInstance(kMiddle);
        SetCount(car, 1);
        rules = AddSet("Rules", car, "");
    }

    // The lines that check `rule` against the instance with the counts given
    // (every other feature 0): what follows the rule's echo, before the summary.
    Lines Outcome(const std::string& rule, const std::map<std::string, int>& counts)
    {
        for (auto& [name, feature] : features)
            SetCount(feature, counts.count(name) ? counts.at(name) : 0);
        // Listing N reads its binding time, which settles it on the first
        // option; every case starts afresh.
        if (times)
            SetTime(features["N"], kNoOption);
        rules->SetText(rule);
        LineSink sink;
        CConstraintChecker checker(sink);
        checker.SetDocument(&doc);
        checker.SetInstanceId(instance->GetId());
        checker.CheckInstanceAgainstSet(rules, nullptr);
        if (sink.lines.size() < 3) {
            ADD_FAILURE() << "no outcome";
            return sink.lines;
        }
        EXPECT_EQ(sink.lines[1], "Line 0: " + rule);
        return Lines(sink.lines.begin() + 2, sink.lines.end() - 1);
    }

    CFMFeature* car = nullptr;
    std::map<std::string, CFMFeature*> features;
    CConstraint* rules = nullptr;
};

TEST_F(InstanceCheckTest, LaterBoundFeaturesLeaveARuleUnevaluatedUntilAnotherOperandDecides)
{
    const struct {
        const char* rule;
        std::map<std::string, int> counts;
        Lines lines;
    } cases[] = {
        {"E", {{"E", 1}}, {kOk}},
        {"E", {}, {kFalse}},
        {"E", {{"E", 2}}, {kFalse}},
        {"M", {{"M", 1}}, {kOk}},  // bound with the instance, not later
        {"L", {}, {Unevaluated("false", 1), kLateL}},
        {"L", {{"L", 1}}, {Unevaluated("true", 1), kLateL}},
        // A true disjunct decides; a false one leaves it to l.
        {"L | E", {{"E", 1}}, {kOk}},
        {"L | E", {{"E", 1}, {"L", 1}}, {kOk}},
        {"E | L", {{"E", 1}}, {kOk}},
        {"L | E", {}, {Unevaluated("false", 1), kLateL}},
        // A false conjunct decides.
        {"L & E", {}, {kFalse}},
        {"L & E", {{"L", 1}}, {kFalse}},
        {"E & L", {{"L", 1}}, {kFalse}},
        {"L & E", {{"E", 1}}, {Unevaluated("false", 1), kLateL}},
        {"L & E", {{"E", 1}, {"L", 1}}, {Unevaluated("true", 1), kLateL}},
        // A false premise or a true conclusion decides.
        {"E > L", {}, {kOk}},
        {"L > E", {{"E", 1}}, {kOk}},
        {"E > L", {{"E", 1}}, {Unevaluated("false", 1), kLateL}},
        {"L > E", {}, {Unevaluated("true", 1), kLateL}},
        // Nothing decides an exclusive disjunction.
        {"L + E", {}, {Unevaluated("false", 1), kLateL}},
        {"L + E", {{"E", 1}}, {Unevaluated("true", 1), kLateL}},
        {"L + E", {{"E", 1}, {"L", 1}}, {Unevaluated("false", 1), kLateL}},
        {"!L", {}, {Unevaluated("true", 1), kLateL}},
        {"!L", {{"L", 1}}, {Unevaluated("false", 1), kLateL}},
        {"!(L & E)", {}, {"Line 0: OK"}},
        // Each feature is listed once, in the order the rule names them.
        {"L & L", {{"L", 1}}, {Unevaluated("true", 1), kLateL}},
        {"L & L2", {{"L", 1}, {"L2", 1}}, {Unevaluated("true", 2), kLateL, kLateL2}},
        {"L2 & L", {{"L", 1}, {"L2", 1}}, {Unevaluated("true", 2), kLateL2, kLateL}},
        {"L & L2", {{"L", 1}}, {Unevaluated("false", 2), kLateL, kLateL2}},
        {"L & L2 & L", {{"L", 1}, {"L2", 1}}, {Unevaluated("true", 2), kLateL, kLateL2}},
        // N is later-bound, but only a feature with an option can be the latest one.
        {"N", {{"N", 1}}, {kOk}},
        {"N", {}, {kFalse}},
        {"N & X", {{"N", 1}, {"X", 1}}, {kOk}},
        // E gives the latest binding time, N stays listed.
        {"N & E", {{"N", 1}, {"E", 1}}, {Unevaluated("true", 1), "  Feature 'N' with binding time 'early'"}},
        // Listed, N's binding time reads as the first option from then on.
        {"N & L", {{"N", 1}, {"L", 1}}, {Unevaluated("true", 2), "  Feature 'N' with binding time 'early'", kLateL}},
        // Keeping the later of two binding times takes N's none over L's option.
        {"L & N", {{"N", 1}, {"L", 1}}, {kOk}},
        // Without a binding value a feature is never later-bound.
        {"X", {{"X", 1}}, {kOk}},
        {"X | L", {}, {Unevaluated("false", 1), kLateL}},
    };
    for (const auto& c : cases) {
        std::string counts;
        for (const auto& [name, count] : c.counts)
            counts += " " + name + "=" + std::to_string(count);
        SCOPED_TRACE(std::string(c.rule) + counts);
        EXPECT_THAT(Outcome(c.rule, c.counts), ElementsAreArray(c.lines));
    }
}

// Chains are combined from the right and "&" before "|", "+" and ">"; each
// case reads differently in another grouping.
TEST_F(InstanceCheckTest, ChainsKeepTheirGroupingForBindingTimes)
{
    std::string longChain;
    for (int i = 0; i < 100000; ++i)
        longChain += "L & ";
    const struct {
        std::string rule;
        std::map<std::string, int> counts;
        Lines lines;
    } cases[] = {
        // L > (E > L2): the false E decides the inner implication, and its
        // truth the outer one; (L > E) > L2 would leave both L's listed.
        {"L > E > L2", {}, {kOk}},
        // L | (E & L2), not (L | E) & L2, which would list L2 alone.
        {"L | E & L2", {{"E", 1}}, {Unevaluated("false", 2), kLateL, kLateL2}},
        // E + ((L & L2) | M): the true M decides the disjunction and gives the
        // latest time; (E + (L & L2)) | M would be true.
        {"E + L & L2 | M", {{"E", 1}, {"L", 1}, {"L2", 1}, {"M", 1}}, {kFalse}},
        {"E + L & L2 | M", {{"E", 1}, {"L", 1}, {"L2", 1}}, {Unevaluated("false", 2), kLateL, kLateL2}},
        {"!(L & E) | L2 & E", {{"E", 1}, {"L2", 1}}, {Unevaluated("true", 2), kLateL, kLateL2}},
        // The last operand is combined first: a false E decides all of them.
        {longChain + "E", {{"L", 1}}, {kFalse}},
        {longChain + "E", {{"E", 1}, {"L", 1}}, {Unevaluated("true", 1), kLateL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule.substr(0, 20));
        EXPECT_THAT(Outcome(c.rule, c.counts), ElementsAreArray(c.lines));
    }
}

TEST_F(InstanceCheckTest, WithoutABindingTimeOfTheInstanceEveryRuleIsDecided)
{
    for (const char* step : {"names no option", "no binding value", "binding item removed"}) {
        SCOPED_TRACE(step);
        if (step == std::string("names no option"))
            BindInstance(kNoOption);
        else if (step == std::string("no binding value"))
            delete instance->GetBindingValue();
        else {
            doc.RemoveAIItem(times);
            times = nullptr;
        }
        ASSERT_TRUE(step == std::string("names no option") || instance->GetBindingValue() == nullptr);
        EXPECT_THAT(Outcome("L", {}), ElementsAre(kFalse));
        EXPECT_THAT(Outcome("L", {{"L", 1}}), ElementsAre(kOk));
        EXPECT_THAT(Outcome("L + E", {{"E", 1}}), ElementsAre(kOk));
        EXPECT_THAT(Outcome("L & L2 & N", {{"L", 1}, {"L2", 1}, {"N", 1}}), ElementsAre(kOk));
    }
}

TEST_F(InstanceCheckTest, AnEarlierInstanceSeesMoreFeaturesAsLater)
{
    BindInstance(kEarly);
    EXPECT_THAT(Outcome("M & E", {{"M", 1}, {"E", 1}}),
                ElementsAre(Unevaluated("true", 1), "  Feature 'M' with binding time 'middle'"));
    BindInstance(kLate);
    EXPECT_THAT(Outcome("M & L", {{"M", 1}, {"L", 1}}), ElementsAre(kOk));
}

// Below a reference the root is the reference, whose own name field is empty:
// dotted paths never resolve there, bare names and the concept's own name do,
// and they read the counts of that occurrence.
TEST_F(InstanceCheckTest, BelowAReferencePathsAreBareNames)
{
    CFMFeature* fleet = AddConcept("Fleet");
    CFMFeatureReference* first = AddReference(fleet, car);
    CFMFeatureReference* second = AddReference(fleet, car);
    AddInstance("Fleet order", fleet);
    BindInstance(kMiddle);
    SetTime(first, kEarly);
    SetTime(second, kEarly);
    SetCount(MirrorOf(first, features["E"]), 1);
    SetCount(MirrorOf(second, features["L"]), 1);
    SetCount(second, 1);

    const struct {
        const char* rule;
        CFMElement* reference;
        Lines lines;
    } cases[] = {
        {"E", first, {kOk}},
        {"E", second, {kFalse}},
        {"Car", first, {kFalse}},
        {"Car", second, {kOk}},
        {"Car & L", second, {Unevaluated("true", 1), kLateL}},
        {"Car.E", first, {"Line 0: Error: Char 6: Wrong identifier Car.E"}},
        {"Fleet", first, {"Line 0: Error: Char 6: Wrong identifier Fleet"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        rules->SetText(c.rule);
        LineSink sink;
        CConstraintChecker checker(sink);
        checker.SetDocument(&doc);
        checker.SetInstanceId(instance->GetId());
        checker.CheckInstanceAgainstSet(rules, c.reference);
        ASSERT_EQ(sink.lines.size(), 4 + c.lines.size()) << testing::PrintToString(sink.lines);
        EXPECT_EQ(sink.lines[0], "Checking instance 'Fleet order' against 'Rules'");
        EXPECT_EQ(sink.lines[1], "This is for referenced concept 'Car' whitch is referenced in 'Fleet.Car'");
        EXPECT_EQ(sink.lines[2], std::string("Line 0: ") + c.rule);
        EXPECT_THAT(Lines(sink.lines.begin() + 3, sink.lines.end() - 1), ElementsAreArray(c.lines));
    }
}

// Depot references Fleet, which references Car: below Depot a proxy stands
// for Fleet's reference, and Car's sets are checked below it, with the counts
// of that occurrence.
TEST_F(InstanceCheckTest, AProxyOfAReferenceIsCheckedLikeAReference)
{
    CFMFeature* fleet = AddConcept("Fleet");
    CFMFeatureReference* inFleet = AddReference(fleet, car);
    SetTime(inFleet, kEarly);
    CFMFeature* depot = AddConcept("Depot");
    CFMFeatureReference* inDepot = AddReference(depot, fleet);
    SetTime(inDepot, kEarly);
    rules->SetText("E\nCar");
    AddInstance("Depot order", depot);
    CFMElement* carInDepot = MirrorOf(inDepot, inFleet);
    ASSERT_NE(carInDepot, nullptr);
    SetCount(carInDepot, 1);
    // Its children mirror those of Fleet's reference, which are proxies too.
    SetCount(MirrorOf(carInDepot, MirrorOf(inFleet, features["E"])), 1);

    const Lines report = InstanceReport();
    const Lines tail(report.end() - 7, report.end());
    EXPECT_THAT(tail, ElementsAre("Checking instance 'Depot order' against 'Rules'",
                                  "This is for referenced concept 'Car' whitch is referenced in 'Depot.Fleet.Car'",
                                  "Line 0: E", kOk, "Line 1: Car", "Line 1: OK",
                                  "Checking instance 'Depot order' against 'Rules' done\n2 rules checked 0 errors 0 "
                                  "unevaluated 0 goes to false\n"));
}

// Deleting a concept leaves its instances and sets without one: the instance
// is then measured over the whole model and checked against every set, in
// which no path can name anything.
TEST_F(InstanceCheckTest, AnInstanceWithoutAConceptIsCheckedAgainstEverySet)
{
    CFMFeature* fleet = AddConcept("Fleet", CFMCardinality(1, 1));
    SetCount(AddFeature(fleet, "Wheels"), 1);
    AddSet("Fleet rules", fleet, "Wheels");
    rules->SetText("E");
    doc.DeleteElement(car, false);
    ASSERT_EQ(instance->GetConcept(), nullptr);
    ASSERT_EQ(rules->GetConcept(), nullptr);
    EXPECT_THAT(InstanceReport(),
                ElementsAre("Checking instance 'Order'",
                            "    Instance binding AI item is 'Binding time'\n    Instance binding time is 'middle'",
                            "Checking instance against trivial constraints",
                            // Below the document's hidden root a concept is measured like any feature.
                            "Feature 'Fleet' with cardinality [1..1] included 0 time(s)",
                            "Element 'Fleet.Wheels' included in instance without his parent",
                            "Checking instance against trivial constraints done.\nErrors found 1 unevaluated 0\n",
                            "Checking instance 'Order' against 'Rules'", "Line 0: E",
                            "Line 0: Error: Char 2: Wrong identifier E",
                            "Checking instance 'Order' against 'Rules' done\n1 rules checked 1 errors 0 unevaluated 0 "
                            "goes to false\n",
                            "Checking instance 'Order' against 'Fleet rules'", "Line 0: Wheels",
                            "Line 0: Error: Char 7: Wrong identifier Wheels",
                            "Checking instance 'Order' against 'Fleet rules' done\n1 rules checked 1 errors 0 "
                            "unevaluated 0 goes to false\n"));
}

// Fleet [1..1] holds Wheels [1..1] and two references to Car, one [1..1] and
// one [0..1] inside a group; Order of Fleet is bound at middle. The sets are
// one of Fleet, one of Car and one without a concept, in that list order.
TEST_F(InstanceCheckTest, ACompleteReport)
{
    CFMFeature* fleet = AddConcept("Fleet");
    CFMFeature* wheels = AddFeature(fleet, "Wheels", CFMCardinality(1, 1));
    CFMGroup* spare = AddGroup(fleet, CFMCardinality(0, 1));
    CFMFeatureReference* spareCar = AddReference(spare, car, CFMCardinality(0, 1));
    CFMFeatureReference* mainCar = AddReference(fleet, car, CFMCardinality(1, 1));
    doc.DeleteConstraintSet(rules);
    AddSet("Fleet rules", fleet, "Wheels & Car\r\n\r\nWheels > Fleet.Nothing");
    AddSet("Car rules", car, "E | L\nL & M");
    AddSet("Anywhere", nullptr, "Wheels");
    AddInstance("Order", fleet);
    BindInstance(kMiddle);
    SetCount(fleet, 1);
    SetCount(wheels, 1);
    SetCount(mainCar, 1);
    SetCount(MirrorOf(mainCar, features["M"]), 1);
    SetCount(MirrorOf(spareCar, features["E"]), 1);

    const std::string anywhereBelowACar[] = {
        "Checking instance 'Order' against 'Anywhere'",
        "This is for referenced concept 'Car' whitch is referenced in 'Fleet.Car'",
        "Line 0: Wheels",
        "Line 0: Error: Char 7: Wrong identifier Wheels",
        "Checking instance 'Order' against 'Anywhere' done\n1 rules checked 1 errors 0 unevaluated 0 goes to false\n",
    };
    Lines expected = {
        "Checking instance 'Order'",
        "    Instance binding AI item is 'Binding time'\n    Instance binding time is 'middle'",
        "Checking instance against trivial constraints",
        "Element 'Fleet.Car.E' included in instance without his parent",
        "Checking instance against trivial constraints done.\nErrors found 0 unevaluated 0\n",
        // Car names both references, so the bare name is ambiguous.
        "Checking instance 'Order' against 'Fleet rules'",
        "Line 0: Wheels & Car",
        "Line 0: Error: Char 13: Wrong identifier Car",
        "Line 2: Wheels > Fleet.Nothing",
        "Line 2: Error: Char 23: Wrong identifier Fleet.Nothing",
        "Checking instance 'Order' against 'Fleet rules' done\n2 rules checked 2 errors 0 unevaluated 0 goes to "
        "false\n",
        "Checking instance 'Order' against 'Anywhere'",
        "Line 0: Wheels",
        "Line 0: OK",
        "Checking instance 'Order' against 'Anywhere' done\n1 rules checked 0 errors 0 unevaluated 0 goes to false\n",
        // The references in preorder, the main one first; each with every set of Car and
        // every set without a concept, in list order.
        "Checking instance 'Order' against 'Car rules'",
        "This is for referenced concept 'Car' whitch is referenced in 'Fleet.Car'",
        "Line 0: E | L",
        Unevaluated("false", 1),
        kLateL,
        "Line 1: L & M",
        "Line 1: Unevaluated (now false). 1 features with later binding mode that can affects a value of constraint",
        kLateL,
        "Checking instance 'Order' against 'Car rules' done\n2 rules checked 0 errors 2 unevaluated 0 goes to false\n",
    };
    expected.insert(expected.end(), std::begin(anywhereBelowACar), std::end(anywhereBelowACar));
    const std::string carRulesBelowTheSpareCar[] = {
        "Checking instance 'Order' against 'Car rules'",
        "This is for referenced concept 'Car' whitch is referenced in 'Fleet.Car'",
        "Line 0: E | L",
        "Line 0: OK",
        "Line 1: L & M",
        "Line 1: Goes to false",
        "Checking instance 'Order' against 'Car rules' done\n2 rules checked 0 errors 0 unevaluated 1 goes to false\n",
    };
    expected.insert(expected.end(), std::begin(carRulesBelowTheSpareCar), std::end(carRulesBelowTheSpareCar));
    expected.insert(expected.end(), std::begin(anywhereBelowACar), std::end(anywhereBelowACar));
    EXPECT_THAT(InstanceReport(), ElementsAreArray(expected));
    // A second check reads the same.
    EXPECT_THAT(InstanceReport(), ElementsAreArray(expected));
}

}  // namespace
