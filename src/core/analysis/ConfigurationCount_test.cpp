/*
 * Checks CountTreeConfigurations against a table of trees with known counts. Each case adds its
 * features and groups under a fresh concept, and one test body builds the tree, counts it and
 * compares the digits. No case adds rules, so the tree and its cardinalities alone decide the
 * number.
 */
#include "core/analysis/ConfigurationCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/analysis/Occurrences.h"
#include "core/testing/ModelBuilder.h"

namespace {

struct CountCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits or underscores.
    const char* name;
    std::function<void(CFMDoc&, CFMFeature*)> build;
    // Decimal digits as text, since the largest count has 31 of them and fits no 64-bit integer.
    const char* count;
};

// Counts worked out by hand, and large ones whose digits only big integers
// hold (the small models are also checked against every configuration in
// ModelAnalysis_test).
const CountCase kCounts[] = {
    {"ConceptAlone", [](CFMDoc&, CFMFeature*) {}, "1"},
    {"ThreeOptional",
     [](CFMDoc& doc, CFMFeature* c) {
         // Each feature is in or out independently of the others: 2 * 2 * 2 = 8.
         for (const char* name : {"A", "B", "D"})
             AddFeature(doc, c, name);
     },
     "8"},
    // Any two or all three of three: 3 + 1.
    {"TwoToThreeOfThree",
     [](CFMDoc& doc, CFMFeature* c) {
         CFMGroup* g = AddGroup(doc, c, CFMCardinality(2, 3));
         for (const char* name : {"A", "B", "D"})
             AddFeature(doc, g, name);
     },
     "4"},
    // One of A (with its optional child: 2 ways), B or a [0..0] feature.
    {"AlternativeWithSubtree",
     [](CFMDoc& doc, CFMFeature* c) {
         CFMGroup* g = AddGroup(doc, c, CFMCardinality(1, 1));
         AddFeature(doc, AddFeature(doc, g, "A"), "A1");
         AddFeature(doc, g, "B");
         // A maximum of 0 leaves no way to include it, so the sum is 2 + 1 + 0 = 3.
         AddFeature(doc, g, "Never", CFMCardinality(0, 0));
     },
     "3"},
    {"MandatoryExcluded", [](CFMDoc& doc, CFMFeature* c) { AddFeature(doc, c, "A", CFMCardinality(1, 0)); }, "0"},
    {"StarBounds",
     [](CFMDoc& doc, CFMFeature* c) {
         CFMGroup* g = AddGroup(doc, c, CFMCardinality(CFMCardinality::kStar, CFMCardinality::kStar));
         AddFeature(doc, g, "A", CFMCardinality(0, CFMCardinality::kStar));
         // The minimum of 2 means B cannot be left out, so there are 0, 1 and 1 ways with none,
         // one and two members in: B alone, or B with A.
         AddFeature(doc, g, "B", CFMCardinality(2, 5));
     },
     "2"},
    // 2^100 = 1267650600228229401496703205376.
    {"HundredOptional",
     [](CFMDoc& doc, CFMFeature* c) {
         for (int i = 0; i < 100; ++i)
             AddFeature(doc, c, "F" + std::to_string(i));
     },
     "1267650600228229401496703205376"},
};

class ConfigurationCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(ConfigurationCountTest, CountsTheTree)
{
    CFMDoc doc;
    CFMFeature* c = AddConcept(doc, "C");
    GetParam().build(doc, c);
    EXPECT_EQ(CountTreeConfigurations(COccurrences(c)).get_str(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Trees, ConfigurationCountTest, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
