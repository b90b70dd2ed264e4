#include <gtest/gtest.h>

#include "core/interchange/Formula.h"
#include "core/interchange/InterchangeError.h"

namespace {

using F = CFormula;

F V(const char* name)
{
    return F::Var(name);
}
F Not(F a)
{
    return F::Unary(F::kNot, std::move(a));
}
F And(F a, F b)
{
    return F::Binary(F::kAnd, std::move(a), std::move(b));
}
F Or(F a, F b)
{
    return F::Binary(F::kOr, std::move(a), std::move(b));
}
F Imp(F a, F b)
{
    return F::Binary(F::kImplies, std::move(a), std::move(b));
}
F Eq(F a, F b)
{
    return F::Binary(F::kEquiv, std::move(a), std::move(b));
}

bool ValueOf(const F& v, unsigned bits)
{
    return ((bits >> (v.name[0] - 'a')) & 1u) != 0;
}

// The rule text reads back, by the grammar of our rules, to a formula with
// the same value under every assignment of a, b, c and d.
TEST(FormulaToRuleText, MeansWhatTheFormulaMeans)
{
    const struct {
        F formula;
        const char* text;
    } cases[] = {
        {Imp(V("a"), V("b")), "a > b"},
        {Imp(Imp(V("a"), V("b")), V("c")), "(!a | b) > c"},
        {Imp(V("a"), Imp(V("b"), V("c"))), "a > b > c"},
        {Eq(V("a"), V("b")), "!(a + b)"},
        {Not(Eq(V("a"), V("b"))), "!(!(a + b))"},
        {Eq(And(V("a"), V("b")), Or(V("c"), V("d"))), "!(a & b + (c | d))"},
        {And(Or(V("a"), V("b")), Imp(V("c"), V("d"))), "(a | b) & (!c | d)"},
        {Or(Imp(Not(V("a")), V("b")), V("c")), "(a | b) | c"},
        {Imp(Eq(V("a"), Imp(V("b"), V("c"))), Not(Or(V("d"), V("a")))), "!(a + (!b | c)) > !(d | a)"},
        {Not(Not(V("a"))), "!(!a)"},
        {Imp(Imp(Imp(V("a"), V("b")), V("c")), V("d")), "(!(a > b) | c) > d"},
    };
    auto name = [](const F& v) { return v.name; };
    for (const auto& c : cases) {
        const std::string text = ToRuleText(c.formula, name);
        EXPECT_EQ(text, c.text);
        const F read = ParseRuleText(text);
        for (unsigned bits = 0; bits < 16; ++bits) {
            auto value = [bits](const F& v) { return ValueOf(v, bits); };
            EXPECT_EQ(EvaluateFormula(read, value), EvaluateFormula(c.formula, value)) << text << " at " << bits;
        }
    }
}

TEST(ParseRuleText, ReadsAsOurRuleParserDoes)
{
    auto valueAt = [](const std::string& text, unsigned bits) {
        return EvaluateFormula(ParseRuleText(text), [bits](const F& v) { return ValueOf(v, bits); });
    };
    // Right grouping: a > b > c is a > (b > c), false only for a, b, !c.
    EXPECT_FALSE(valueAt("a > b > c", 0b011));
    EXPECT_TRUE(valueAt("a > b > c", 0b001));
    // & before | and +; a ")" that closes nothing ends the rule.
    EXPECT_TRUE(valueAt("a | b & c", 0b001));
    EXPECT_TRUE(valueAt("a ) garbage", 0b001));
    for (const char* bad : {"(a > b)", "!!a", "a &", "a ; b", "(a | b", ""})
        EXPECT_THROW(ParseRuleText(bad), CInterchangeError) << bad;
}

}  // namespace
