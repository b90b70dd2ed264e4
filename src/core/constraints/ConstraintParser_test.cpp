#include "core/constraints/ConstraintParser.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/constraints/ConstraintParserException.h"
#include "core/constraints/ConstraintValue.h"
#include "core/constraints/FeaturePathIndex.h"
#include "core/constraints/Identifier.h"
#include "core/testing/RuleTestFixture.h"

namespace {

// Car [1..1] with the features Engine, Engine Type, Main Engine 2, a, b, c, x
// and a group holding Manual.
class ConstraintParserTest : public RuleTest {
protected:
    void SetUp() override
    {
        car = AddConcept("Car");
        for (const char* name : {"Engine", "Engine Type", "Main Engine 2", "a", "b", "c", "x"})
            features[name] = AddFeature(car, name);
        AddFeature(AddGroup(car), "Manual");
    }

    // Parses `rule` as the syntax check does (no instance); the error, if any.
    std::optional<CConstraintParserException> SyntaxError(const std::string& rule)
    {
        CConstraintContext context;
        context.m_pDocument = &doc;
        context.m_pRoot = car;
        context.m_pPaths = &paths;
        CConstraintValue value(context);
        CConstraintParser parser;
        parser.SetText(rule.data(), rule.data() + rule.size());
        try {
            parser.Parse(value);
        } catch (const CConstraintParserException& e) {
            return e;
        }
        return std::nullopt;
    }

    // The rule's value for an instance in which a, b and c have the counts given.
    bool ValueOf(const std::string& rule, int a, int b, int c)
    {
        if (!instance)
            AddInstance("Order", car);
        SetCount(features.at("a"), a);
        SetCount(features.at("b"), b);
        SetCount(features.at("c"), c);
        CConstraintContext context;
        context.m_pDocument = &doc;
        context.m_instanceId = instance->GetId();
        context.m_pRoot = car;
        context.m_pPaths = &paths;
        CConstraintValue value(context);
        CConstraintParser parser;
        parser.SetText(rule.data(), rule.data() + rule.size());
        parser.Parse(value);
        return value.GetValue();
    }

    static std::string Repeat(const std::string& text, int times)
    {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    }

    // `times` copies of `operand` joined by `op`.
    static std::string Chain(const std::string& operand, const std::string& op, int times)
    {
        std::string out = operand;
        for (int i = 1; i < times; ++i)
            out += op + operand;
        return out;
    }

    CFMFeature* car = nullptr;
    std::map<std::string, CFMFeature*> features;
    // As in the checks, which look every path of a long rule up there.
    CFeaturePathIndex paths;
};

TEST_F(ConstraintParserTest, AcceptsBlanksPathsNegationsAndAStrayClosingParenthesis)
{
    for (const char* rule : {
             "a|b",     "a | b",      "\ta\t|\t b\t",  "Engine Type  & x", "Main Engine 2",
             "!a",      "! a",        "!(a & b)",      "!(a > b)",         "((a))",
             "!(!(a))", "a > b > c",  "a + b | c & x", "a ) garbage",      "a ) (",
             "Car",     "Car.Engine", "Car . Engine",  "Car.Engine Type",  "Car.Manual",
             "Manual",
         }) {
        const auto error = SyntaxError(rule);
        EXPECT_FALSE(error) << "'" << rule << "': " << error->GetErrorMessage();
    }
}

TEST_F(ConstraintParserTest, ErrorsCarryCodePositionAndPath)
{
    const struct {
        const char* rule;
        int code;
        int position;
        const char* message;
    } cases[] = {
        {"a &", 3, 4, "Error: Char 4: Awaiting identifier or '(' "},
        {"a ^ b", 2, 2, "Error: Char 2: Awaiting operator or ')' "},
        {"(a", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        {"& a", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        {"my_feature", 5, 3, "Error: Char 3: Wrong identifier my"},
        {"Gearbox", 5, 8, "Error: Char 8: Wrong identifier Gearbox"},
        // A tab ends an identifier; blanks before an error count as its position.
        {"Engine\tType", 2, 7, "Error: Char 7: Awaiting operator or ')' "},
        {"(a)   ^", 2, 4, "Error: Char 4: Awaiting operator or ')' "},
        // Spaces join words into one identifier, which must name one element as it stands.
        {"a & b c", 5, 8, "Error: Char 8: Wrong identifier b c"},
        {"Engine  Type", 5, 13, "Error: Char 13: Wrong identifier Engine  Type"},
        {"!!a", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        {"!", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        {"!(a", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        // ">" is not allowed directly inside plain parentheses.
        {"(a > b)", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        {"a > (b > c)", 3, 4, "Error: Char 4: Awaiting identifier or '(' "},
        {"Car.", 2, 4, "Error: Char 4: Awaiting operator or ')' "},
        {"a & Car.", 2, 8, "Error: Char 8: Awaiting operator or ')' "},
        {"Car . Nothing", 5, 14, "Error: Char 14: Wrong identifier Car . Nothing"},
        {"Car.Engine.Manual", 5, 18, "Error: Char 18: Wrong identifier Car.Engine.Manual"},
        {"Engine.Type", 5, 12, "Error: Char 12: Wrong identifier Engine.Type"},
        {"a |", 3, 4, "Error: Char 4: Awaiting identifier or '(' "},
        {"a > b > ", 3, 8, "Error: Char 8: Awaiting identifier or '(' "},
        {"a ! b", 2, 2, "Error: Char 2: Awaiting operator or ')' "},
        {". a", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        {"_a", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        {"   ", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        {"", 3, 1, "Error: Char 1: Awaiting identifier or '(' "},
        {"(a) b", 2, 4, "Error: Char 4: Awaiting operator or ')' "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto error = SyntaxError(c.rule);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetErrorCode(), c.code);
        EXPECT_EQ(error->GetPosition(), c.position);
        EXPECT_EQ(error->GetErrorMessage(), c.message);
    }
}

TEST_F(ConstraintParserTest, AnEmptyExceptionHasNeitherCodeNorPosition)
{
    const CConstraintParserException empty;
    EXPECT_EQ(empty.GetErrorCode(), -1);
    EXPECT_EQ(empty.GetPosition(), -1);
    EXPECT_EQ(empty.GetExtraText(), "");
    EXPECT_EQ(CConstraintParserException(1, 5).GetErrorMessage(), "Error: Char 5: Awaiting operator or '(' ");
    EXPECT_EQ(CConstraintParserException(4, 1).GetErrorMessage(), "Error: Char 1: Syntax error ");
}

// Each rule with counts that give it a different value under the other grouping.
TEST_F(ConstraintParserTest, OperatorsBindAndGroupToTheRight)
{
    const struct {
        const char* rule;
        int a, b, c;
        bool value;
    } cases[] = {
        {"a & b | c", 0, 1, 1, true},   // (a & b) | c, not a & (b | c)
        {"a | b & c", 1, 0, 0, true},   // a | (b & c), not (a | b) & c
        {"a > b > c", 0, 0, 0, true},   // a > (b > c), not (a > b) > c
        {"a > b | c", 1, 0, 1, true},   // a > (b | c)
        {"a | b + c", 1, 0, 1, true},   // a | (b + c), not (a | b) + c
        {"a + b | c", 1, 0, 1, false},  // a + (b | c), not (a + b) | c
        {"!a & b", 0, 0, 0, false},     // (!a) & b, not !(a & b)
        {"!(a > b)", 1, 0, 0, true},
        {"(a | b) & c", 1, 0, 0, false},
        {"a ) b", 1, 0, 0, true},  // b is never read
        {"a + b", 1, 1, 0, false},
        {"a + b", 0, 1, 0, true},
        // Only a count of exactly 1 makes a path true.
        {"a", 1, 0, 0, true},
        {"a", 2, 0, 0, false},
        {"!a", 2, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rule << " with " << c.a << c.b << c.c);
        EXPECT_EQ(ValueOf(c.rule, c.a, c.b, c.c), c.value);
    }
}

// Operators do not nest: chains of any length are read, each combined from
// the right as a short one is.
TEST_F(ConstraintParserTest, ChainsOfAnyLengthAreRead)
{
    constexpr int n = 100000;
    const struct {
        std::string rule;
        bool value;  // with a included and b not
    } cases[] = {
        {Chain("a", " & ", n), true},
        {Chain("a", " & ", n) + " & b", false},
        {Chain("b", " | ", n), false},
        {Chain("b", " | ", n) + " | a", true},
        // An even number of true operands, then an odd one.
        {Chain("a", " + ", n), false},
        {Chain("a", " + ", n) + " + a", true},
        // a > (a > ( ... > b)): every premise holds, so the last conclusion decides.
        {Chain("a", " > ", n) + " > b", false},
        {"b > " + Chain("a", " > ", n) + " > b", true},
        {Chain("a & b | a", " > ", n / 3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule.substr(0, 20));
        const auto error = SyntaxError(c.rule);
        EXPECT_FALSE(error) << error->GetErrorMessage();
        EXPECT_EQ(ValueOf(c.rule, 1, 0, 0), c.value);
    }
}

TEST_F(ConstraintParserTest, ParenthesesNestAtMostToTheLimitWithASyntaxErrorWhereItIsPassed)
{
    const int limit = CConstraintParser::kMaxNesting;
    EXPECT_EQ(limit, 100000);

    EXPECT_FALSE(SyntaxError(Repeat("(", limit) + "a" + Repeat(")", limit)));
    EXPECT_FALSE(SyntaxError(Repeat("!(", limit) + "a" + Repeat(")", limit)));
    EXPECT_FALSE(SyntaxError(Repeat("(", limit) + Chain("a", " | ", limit) + Repeat(")", limit)));
    EXPECT_TRUE(ValueOf(Repeat("!(!(", limit / 2) + "a" + Repeat(")", limit), 1, 0, 0));

    const struct {
        std::string rule;
        int position;
    } cases[] = {
        {Repeat("(", limit + 1) + "a" + Repeat(")", limit + 1), limit + 1},
        {Repeat("!(", limit + 1) + "a" + Repeat(")", limit + 1), 2 * limit + 1},
        {Repeat("(", 200000), limit + 1},
        {Repeat("!(", 200000), 2 * limit + 1},
        // Two levels a piece; the one past the limit opens right after an "&".
        {"a & " + Repeat("(a | !(a & ", limit), 4 + 11 * (limit / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule.substr(0, 20));
        const auto error = SyntaxError(c.rule);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetErrorCode(), CConstraintParserException::kSyntaxError);
        EXPECT_EQ(error->GetPosition(), c.position);
        EXPECT_EQ(error->GetErrorMessage(), "Error: Char " + std::to_string(c.position) + ": Syntax error ");
    }
}

TEST(ConstraintIdentifierTest, FeatureNamesAreLettersDigitsAndInnerSpaces)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"Engine", true},
        {"Main Engine 2", true},
        {"2", true},
        {"a  b", true},
        {"\xC4rger", true},  // Windows-1252 letters count
        {"", false},
        {" a", false},
        {"a ", false},
        {" ", false},
        {"my_feature", false},
        {"a-b", false},
        {"a\tb", false},
        {"a.b", false},
        {"a\xD7"
         "b",
         false},  // the multiplication sign is no letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidIdentifier(c.text), c.valid) << "'" << c.text << "'";
}

// Every valid name can be written as a path that finds its element.
TEST_F(ConstraintParserTest, AValidNameIsAlwaysOnePath)
{
    for (const char* name : {"Spare Wheel 2", "x  y", "\xC4rger 1"}) {
        ASSERT_TRUE(IsValidIdentifier(name));
        AddFeature(car, name);
        EXPECT_FALSE(SyntaxError(name)) << name;
        EXPECT_FALSE(SyntaxError(std::string("Car.") + name)) << name;
    }
}

}  // namespace
