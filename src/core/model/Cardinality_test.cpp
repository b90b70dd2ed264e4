/*
 * Checks how cardinality bounds are read from text, judged, printed and matched against a count.
 * Three of the tests walk a table of rows and name the current row in a trace, so that a failure
 * inside the loop can be placed. The bounds table also hands its cardinalities to a feature, a
 * group and a reference without a target, and compares the image index each of them reports.
 */
#include <gtest/gtest.h>

#include "core/model/Cardinality.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"

namespace {

constexpr int32_t kStar = CFMCardinality::kStar;

struct ParseCase {
    const char* minText;
    const char* maxText;
    bool parses;
    int32_t min;  // the bounds afterwards; a failed parse keeps 7..9
    int32_t max;
};

TEST(Cardinality, ParseReadsStarOrALeadingNumberAndKeepsTheTargetOnFailure)
{
    // The star counts only as the whole text, so " *" and "**" are refused, while " 2" reads
    // because white space before digits is skipped. Text after the digits is ignored, as in "5 ".
    const ParseCase cases[] =
        {
            {"*", "*", true, kStar, kStar}, {"0", "1", true, 0, 1},   {"1", "*", true, 1, kStar},
            {"3x", "7", true, 3, 7},        {" 2", "5 ", true, 2, 5}, {"+4", "-1", true, 4, -1},
            {"2", "1", true, 2, 1},  // reads, though it is not valid
            {"", "1", false, 7, 9},         {"1", "", false, 7, 9},   {"a", "1", false, 7, 9},
            {"1", "x3", false, 7, 9},       {"**", "1", false, 7, 9}, {"+-5", "1", false, 7, 9},
            {"-", "1", false, 7, 9},        {" *", "1", false, 7, 9},
        };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.minText + "' '" + c.maxText + "'");
        // No row that parses ends at 7..9, so a half-done store would show: "1" with "x3" must not
        // leave 1..9.
        CFMCardinality card(7, 9);
        EXPECT_EQ(card.ParseCardinality(c.minText, c.maxText), c.parses);
        EXPECT_EQ(card.GetMin(), c.min);
        EXPECT_EQ(card.GetMax(), c.max);
    }
}

// Valid and mandatory are judged apart. [2..1] is invalid yet mandatory, since only the minimum is
// compared with 1; [*..*] is valid but not mandatory, since its minimum is -1.
struct BoundsCase {
    int32_t min;
    int32_t max;
    bool valid;
    bool mandatory;
    const char* text;
    int featureImage;
    int groupImage;
};

TEST(Cardinality, ValidityMandatoryTextAndImagesFollowTheBounds)
{
    const BoundsCase cases[] = {
        {0, 1, true, false, "[0..1]", 3, 5},      {1, 1, true, true, "[1..1]", 1, 5},
        {0, kStar, true, false, "[0..*]", 4, 8},  {0, 5, true, false, "[0..5]", 4, 8},
        {1, kStar, true, true, "[1..*]", 2, 7},   {1, 3, true, true, "[1..3]", 2, 7},
        {2, 2, true, true, "[2..2]", 2, 8},       {3, kStar, true, true, "[3..*]", 2, 8},
        {0, 0, true, false, "[0..0]", 4, 8},      {kStar, kStar, true, false, "[*..*]", 2, 8},
        {kStar, 3, false, false, "[*..3]", 2, 8}, {2, 1, false, true, "[2..1]", 2, 8},
        {12, 345, true, true, "[12..345]", 2, 8},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CFMCardinality card(c.min, c.max);
        EXPECT_EQ(card.IsValid(), c.valid);
        EXPECT_EQ(card.IsMandatory(), c.mandatory);
        EXPECT_EQ(card.ToString(), c.text);

        CFMFeature feature("F");
        feature.SetCardinality(card);
        EXPECT_EQ(feature.GetImageIndex(), c.featureImage);
        CFMGroup group;
        group.SetCardinality(card);
        EXPECT_EQ(group.GetImageIndex(), c.groupImage);
        // A reference without a concept still shows its own cardinality's image.
        CFMFeatureReference reference;
        reference.SetCardinality(card);
        EXPECT_EQ(reference.GetImageIndex(), c.featureImage);
    }
}

TEST(Cardinality, DefaultIsZeroToOne)
{
    const CFMCardinality card;
    EXPECT_EQ(card.ToString(), "[0..1]");
    EXPECT_EQ(card, CFMCardinality(0, 1));
}

TEST(Cardinality, ContainsFollowsTheCheckRule)
{
    // The first row fixes the order of the tests in Contains: the "*" minimum is looked at before
    // the "*" maximum. The other way round, [*..*] would contain 0, 1 and 5.
    struct Case {
        CFMCardinality card;
        std::vector<int32_t> in;
        std::vector<int32_t> out;
    };
    const Case cases[] = {
        // A "*" minimum contains only "*".
        {{kStar, kStar}, {kStar}, {0, 1, 5}},
        {{kStar, 3}, {kStar}, {0, 2, 3}},
        // A "*" maximum contains every count; the minimum is not consulted.
        {{2, kStar}, {0, 1, 2, 100, kStar}, {}},
        {{1, 3}, {1, 2, 3}, {0, 4, kStar}},
        {{0, 0}, {0}, {1, kStar}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card.ToString());
        for (int32_t n : c.in)
            EXPECT_TRUE(c.card.Contains(n)) << n;
        for (int32_t n : c.out)
            EXPECT_FALSE(c.card.Contains(n)) << n;
    }
}

}  // namespace
