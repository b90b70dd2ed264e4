#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/constraints/ReportText.h"
#include "core/testing/RuleTestFixture.h"
#include "core/testing/ScratchFolder.h"

namespace {

using Kind = CReportLineKind;
// What a line is, what it names and which rule it is of, with the start of
// its text so that a failure shows which line it is.
using Said = std::tuple<std::string, std::string, std::string, std::string, int>;

std::vector<Said> WhatTheLinesSay(const std::vector<CReportLine>& lines)
{
    std::vector<Said> said;
    for (const CReportLine& line : lines)
        said.emplace_back(line.text.substr(0, 24), ReportLineKindName(line.kind), line.element, line.constraintSet,
                          line.rule);
    return said;
}

// Car has a mandatory feature left out, a child included without its
// optional parent and a late feature; the instance is bound at middle.
class ReportLinesTest : public RuleTest {
protected:
    void SetUp() override
    {
        AddTimes();
        car = AddConcept("Car");
        AddFeature(car, "Must", CFMCardinality(1, 1));
        CFMFeature* opt = AddFeature(car, "Opt");
        child = AddFeature(opt, "Child");
        late = AddFeature(car, "L");
        for (CFMElement* e : {static_cast<CFMElement*>(child), static_cast<CFMElement*>(late)})
            SetTime(e, kLate);
        AddInstance("Order", car);
        BindInstance(kMiddle);
        SetCount(car, 1);
        SetCount(child, 1);
        SetCount(late, 1);
    }

    std::vector<CReportLine> Check()
    {
        LineSink sink;
        CConstraintChecker checker(sink);
        checker.SetDocument(&doc);
        checker.SetInstanceId(instance->GetId());
        checker.RunInstanceCheck();
        return sink.records;
    }

    CFMFeature* car = nullptr;
    CFMFeature* child = nullptr;
    CFMFeature* late = nullptr;
};

TEST_F(ReportLinesTest, EveryLineOfAnInstanceCheckSaysWhatItIsAndWhatItNames)
{
    AddSet("Rules", car, "Must\n!Must\nL\n&");
    const std::vector<Said> expected = {
        {"Checking instance 'Order", "heading", "", "", -1},
        {"    Instance binding AI ", "detail", "", "", -1},
        {"Checking instance agains", "heading", "", "", -1},
        // New features come first among their siblings: L, Opt, Must.
        {"Element 'Car.Opt.Child' ", "warning", "Car.Opt.Child", "", -1},
        {"Feature 'Car.Must' with ", "error", "Car.Must", "", -1},
        {"Checking instance agains", "summary", "", "", -1},
        {"Checking instance 'Order", "heading", "", "", -1},
        {"Line 0: Must", "rule", "", "Rules", 0},
        {"Line 0: Goes to false", "goes_to_false", "", "Rules", 0},
        {"Line 1: !Must", "rule", "", "Rules", 1},
        {"Line 1: OK", "passed", "", "Rules", 1},
        {"Line 2: L", "rule", "", "Rules", 2},
        {"Line 2: Unevaluated (now", "unevaluated", "", "Rules", 2},
        {"  Feature 'L' with bindi", "detail", "Car.L", "", -1},
        {"Line 3: &", "rule", "", "Rules", 3},
        {"Line 3: Error: Char 1: A", "error", "", "Rules", 3},
        {"Checking instance 'Order", "summary", "", "", -1},
    };
    EXPECT_EQ(WhatTheLinesSay(Check()), expected);
}

// The headings and counts are of the check, not of a rule.
TEST_F(ReportLinesTest, ASyntaxCheckNamesItsSetOnEveryRuleLine)
{
    CConstraint* set = AddSet("Rules", car, "Must\n|");
    LineSink sink;
    CConstraintChecker checker(sink);
    checker.SetDocument(&doc);
    checker.SetConstraintSet(set);
    checker.RunSyntaxCheck();
    const std::vector<Said> expected = {
        {"Checking constraint set ", "heading", "", "", -1},
        {"Line 0: Must", "rule", "", "Rules", 0},
        {"Line 0: OK", "passed", "", "Rules", 0},
        {"Line 1: |", "rule", "", "Rules", 1},
        {"Line 1: Error: Char 1: A", "error", "", "Rules", 1},
        {"Checking constraint set ", "summary", "", "", -1},
    };
    EXPECT_EQ(WhatTheLinesSay(sink.records), expected);
}

// Saved as tessel-cli prints it: UTF-8, a line feed after each line, the
// line feeds inside a line kept.
TEST(ReportText, AReportIsSavedAsTheCommandLinePrintsIt)
{
    const std::vector<CReportLine> lines = {
        {Kind::Heading, "Checking instance 'Gr\xFC\xDF'", {}, {}, -1},
        {Kind::Summary, "done.\nErrors found 0 unevaluated 0\n", {}, {}, -1},
    };
    EXPECT_EQ(ReportAsText(lines), "Checking instance 'Gr\xC3\xBC\xC3\x9F'\ndone.\nErrors found 0 unevaluated 0\n\n");

    ScratchFolder folder;
    std::string error;
    const std::string path = folder.PathOf("report.txt");
    ASSERT_TRUE(SaveReportText(path, lines, error)) << error;
    const std::vector<uint8_t> saved = ScratchFolder::Contents(path);
    EXPECT_EQ(std::string(saved.begin(), saved.end()), ReportAsText(lines));
    EXPECT_FALSE(SaveReportText(folder.Folder().string(), lines, error));  // a folder is no file to replace
    EXPECT_NE(error, "");
}

}  // namespace
