/*
 * Pins down the syntax check's report line by line: numbering, error positions, the cut of long
 * messages and the summary's counts. Most tests add a set to the fixture's document and compare
 * the whole report. The last two drive a checker directly, because they are about what it keeps
 * from one run to the next: its error count, and lookups that must not outlive an edit of the
 * model.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/testing/RuleTestFixture.h"

namespace {

using ::testing::ElementsAre;

// Car with the features a and b.
class SyntaxCheckTest : public RuleTest {
protected:
    void SetUp() override
    {
        car = AddConcept("Car");
        AddFeature(car, "a");
        AddFeature(car, "b");
    }

    CFMFeature* car = nullptr;
};

TEST_F(SyntaxCheckTest, ACompleteReport)
{
    CConstraint* set = AddSet("Basics", car, "a\n\nb &");
    EXPECT_THAT(SyntaxReport(set),
                ElementsAre("Checking constraint set 'Basics' for syntax errors:", "Line 0: a", "Line 0: OK",
                            "Line 2: b &", "Line 2: Error: Char 4: Awaiting identifier or '(' ",
                            "Checking constraint set 'Basics' for syntax errors done.\n"
                            "2 rules checked 1 errors.\n"));
}

// Carriage returns go, lines left empty use their number up, a line of blanks
// is a rule; the texts of set names and rules are not read as formats.
TEST_F(SyntaxCheckTest, LinesAreSplitAtLineFeedsOnly)
{
    CConstraint* set = AddSet("50% %1", car, "\r\na\r\n\r\r\n \t\n%2 | a\r\nb\r");
    EXPECT_THAT(SyntaxReport(set),
                ElementsAre("Checking constraint set '50% %1' for syntax errors:", "Line 1: a", "Line 1: OK",
                            "Line 3:  \t", "Line 3: Error: Char 1: Awaiting identifier or '(' ", "Line 4: %2 | a",
                            "Line 4: Error: Char 1: Awaiting identifier or '(' ", "Line 5: b", "Line 5: OK",
                            "Checking constraint set '50% %1' for syntax errors done.\n"
                            "4 rules checked 2 errors.\n"));
}

TEST_F(SyntaxCheckTest, AnEmptySetHasOnlyItsOpeningAndSummary)
{
    for (const char* text : {"", "\n", "\r\n\r\n"}) {
        CConstraint* set = AddSet("Empty", car, text);
        EXPECT_THAT(
            SyntaxReport(set),
            ElementsAre("Checking constraint set 'Empty' for syntax errors:",
                        "Checking constraint set 'Empty' for syntax errors done.\n0 rules checked 0 errors.\n"));
    }
}

TEST_F(SyntaxCheckTest, WithoutAConceptEveryPathIsWrong)
{
    // Even 'Car', a concept of this document, is not found, since paths are looked up from the
    // set's concept. The position is one past the identifier: 2 for 'a', 4 for 'Car'.
    CConstraint* set = AddSet("Loose", nullptr, "a\nCar");
    EXPECT_THAT(SyntaxReport(set), ElementsAre("Checking constraint set 'Loose' for syntax errors:", "Line 0: a",
                                               "Line 0: Error: Char 2: Wrong identifier a", "Line 1: Car",
                                               "Line 1: Error: Char 4: Wrong identifier Car",
                                               "Checking constraint set 'Loose' for syntax errors done.\n"
                                               "2 rules checked 2 errors.\n"));
}

TEST_F(SyntaxCheckTest, ALongMessageIsCutTo1023Characters)
{
    const std::string path(2000, 'x');
    CConstraint* set = AddSet("Long", car, path);
    const auto report = SyntaxReport(set);
    ASSERT_EQ(report.size(), 4u);
    const std::string message = "Error: Char 2001: Wrong identifier " + path;
    EXPECT_EQ(report[2], "Line 0: " + message.substr(0, 1023));
}

// One checker counts the errors of every check it runs.
TEST_F(SyntaxCheckTest, TheCheckerCountsErrorsOverItsChecks)
{
    CConstraint* clean = AddSet("Clean", car, "a | b");
    CConstraint* broken = AddSet("Broken", car, "a &\n(b");
    LineSink sink;
    CConstraintChecker checker(sink);
    checker.SetDocument(&doc);
    // The clean set runs again at the end to show that a later run without errors does not reset
    // the two from the broken set.
    for (CConstraint* set : {clean, broken, clean}) {
        checker.SetConstraintSet(set);
        checker.RunSyntaxCheck();
    }
    EXPECT_EQ(checker.GetErrorCount(), 2);
    EXPECT_EQ(checker.GetGoesToFalseCount(), 0);
}

// A checker that checks again after the model was edited reads the model as
// it is then, also for names and paths it has looked up before: it reports
// what a checker new to the document reports.
TEST_F(SyntaxCheckTest, ASecondCheckSeesTheEditedModel)
{
    struct Edit {
        const char* what;
        std::function<void(CFMDoc&, CFMFeature*)> edit;
    };
    // Each edit changes which of the paths in the set below name an element, so the second report
    // has to differ from the first.
    const Edit edits[] = {
        {"a renamed feature", [](CFMDoc&, CFMFeature* car) { car->FindByPath("a", false)->SetName("c"); }},
        {"a renamed concept", [](CFMDoc&, CFMFeature* car) { car->SetName("Van"); }},
        {"a feature deleted, another of its name added",
         [](CFMDoc& doc, CFMFeature* car) {
             // The new c goes below b, so 'Car.b.c' starts to name a feature while 'Car.a' stops
             // doing so.
             CFMElement* b = car->FindByPath("b", false);
             ::AddFeature(doc, b, "c");
             doc.DeleteElement(car->FindByPath("a", false), false);
         }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // A new document for each edit, hiding the fixture's own, keeps the edits from adding up.
        // The '::' picks the free helpers that take a document over the fixture's methods of the
        // same name.
        CFMDoc doc;
        doc.OnNewDocument();
        CFMFeature* car = ::AddConcept(doc, "Car");
        ::AddFeature(doc, car, "a");
        ::AddFeature(doc, car, "b");
        CConstraint* set = ::AddConstraintSet(doc, "Names", car, "a\nc\nCar.a\nCar.c\nCar.b.c");
        LineSink kept;
        CConstraintChecker checker(kept);
        checker.SetDocument(&doc);
        checker.SetConstraintSet(set);
        checker.RunSyntaxCheck();
        const std::vector<std::string> before = kept.lines;

        e.edit(doc, car);
        // The sink appends, so the first report must go before the second is compared; a copy of
        // it is kept in 'before'.
        kept.lines.clear();
        checker.RunSyntaxCheck();
        LineSink fresh;
        CConstraintChecker freshChecker(fresh);
        freshChecker.SetDocument(&doc);
        freshChecker.SetConstraintSet(set);
        freshChecker.RunSyntaxCheck();
        EXPECT_EQ(kept.lines, fresh.lines);
        // Without this, an edit that changed nothing in the report would let a checker with
        // outdated lookups pass.
        EXPECT_NE(kept.lines, before);
    }
}

}  // namespace
