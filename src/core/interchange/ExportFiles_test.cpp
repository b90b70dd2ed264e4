#include "core/interchange/ExportFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/document/FMDoc.h"
#include "core/interchange/featureide/FeatureIdeFormat.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelBuilder.h"

namespace {

// Rule lines as a set holds them after an editor on another system: line
// ends "\r\n", blank lines, lines of spaces and tabs, a lone "\r", a line
// that does not parse and a last line without a break.
constexpr const char* kRuleText = "A\r\n\r\n  \t\r\n\r\n!B\r\nA >\r\n\tB | A";

struct ExportCase {
    const char* name;
    std::function<std::string(CFMDoc&, CFMElement*, CInterchangeReport&)> write;
    const char* expected;  // the part of the file with the rules
};

const ExportCase kExportCases[] = {
    {"Uvl", [](CFMDoc& doc, CFMElement* car, CInterchangeReport& report) { return ExportUvlText(doc, car, report); },
     "constraints\n"
     "\tA\n"
     "\t!B\n"
     "\tB | A\n"},
    {"FeatureIde",
     [](CFMDoc& doc, CFMElement*, CInterchangeReport& report) { return ExportFeatureIdeText(doc, report); },
     "<constraints>\n"
     "\t\t<rule>\n"
     "\t\t\t<var>A</var>\n"
     "\t\t</rule>\n"
     "\t\t<rule>\n"
     "\t\t\t<not>\n"
     "\t\t\t\t<var>B</var>\n"
     "\t\t\t</not>\n"
     "\t\t</rule>\n"
     "\t\t<rule>\n"
     "\t\t\t<disj>\n"
     "\t\t\t\t<var>B</var>\n"
     "\t\t\t\t<var>A</var>\n"
     "\t\t\t</disj>\n"
     "\t\t</rule>\n"
     "\t</constraints>\n"},
};

class ExportedRulesTest : public ::testing::TestWithParam<ExportCase> {};

// Both exports write the rules as the checks read them: line breaks of
// either kind, blank lines and lines of white space alone take no part, and
// a line left out is named by its number in the set, counting from 1.
TEST_P(ExportedRulesTest, WriteEveryRuleLineAsTheChecksReadIt)
{
    CFMDoc doc;
    CFMFeature* car = AddConcept(doc, "Car");
    AddFeature(doc, car, "A");
    AddFeature(doc, car, "B");
    AddConstraintSet(doc, "Rules", car, kRuleText);
    CInterchangeReport report;
    const std::string written = GetParam().write(doc, car, report);
    const std::size_t rules = written.find(GetParam().expected);
    EXPECT_NE(rules, std::string::npos) << written;
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0].rfind("line 6 of 'Rules' is left out", 0), 0u) << report.warnings[0];
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportedRulesTest, ::testing::ValuesIn(kExportCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
