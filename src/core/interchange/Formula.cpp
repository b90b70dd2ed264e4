/*
 * Translates between CFormula trees and the text of our rule language, and evaluates the trees.
 * CRuleWriter walks a tree and adds parentheses or rewrites an operator where the grammar would
 * otherwise read the text differently. CRuleReader is a recursive descent parser with one method
 * for each grammar level, all moving the shared position m_pos through the rule. Both hold
 * references to their caller's arguments and serve a single call.
 */
#include "core/interchange/Formula.h"

#include <utility>

#include "core/constraints/Identifier.h"
#include "core/interchange/InterchangeError.h"

CFormula CFormula::Var(std::string name, int index)
{
    CFormula f;
    f.op = kVar;
    f.name = std::move(name);
    f.index = index;
    return f;
}

CFormula CFormula::Unary(Op op, CFormula operand)
{
    CFormula f;
    f.op = op;
    f.operands.push_back(std::move(operand));
    return f;
}

// The order of the operands matters for kImplies, where operands[0] is the condition.
CFormula CFormula::Binary(Op op, CFormula left, CFormula right)
{
    CFormula f;
    f.op = op;
    f.operands.push_back(std::move(left));
    f.operands.push_back(std::move(right));
    return f;
}

namespace {

// What the grammar expects where an operand is written: an implication only
// at the top of a rule or inside "!(...)"; "(...)" holds a disjunction.
enum Level { kImplication, kDisjunction, kConjunction, kPrimary };

// Each Write call is told the loosest level the grammar accepts at that place; the enum runs from
// loosest to tightest, so a greater level means parentheses are needed sooner.
class CRuleWriter {
public:
    explicit CRuleWriter(const std::function<std::string(const CFormula&)>& varText) : m_varText(varText) {}

    std::string Write(const CFormula& f, Level level)
    {
        switch (f.op) {
        case CFormula::kVar:
            return m_varText(f);
        case CFormula::kNot:
            return Negated(f.operands[0]);
        case CFormula::kAnd:
            return Chain(f, " & ", kPrimary, level, kConjunction);
        case CFormula::kOr:
            return Chain(f, " | ", kConjunction, level, kDisjunction);
        case CFormula::kXor:
            return Wrapped(Exclusive(f), level, kDisjunction);
        case CFormula::kEquiv:
            // The language has no equivalence, so it is written as a negated "+". "!(...)" is a
            // primary and fits at any level without more parentheses.
            return "!(" + Exclusive(f) + ")";
        case CFormula::kImplies:
            break;
        }
        // The right side may be another implication, as the reader groups "A > B > C" to the
        // right. One on the left is rewritten: (A > B) > C becomes "(!A | B) > C".
        if (level == kImplication)
            return Write(f.operands[0], kDisjunction) + " > " + Write(f.operands[1], kImplication);
        // "X > Y" is a rule of its own only at the top: elsewhere "!X | Y".
        return "(" + NegatedOperand(f.operands[0]) + " | " + Write(f.operands[1], kDisjunction) + ")";
    }

private:
    static std::string Wrapped(std::string text, Level level, Level own)
    {
        // An "|" chain (own level kDisjunction) inside "&" (kPrimary) gives "(A | B) & C", while
        // "&" inside "|" stays bare.
        return level > own ? "(" + text + ")" : text;
    }

    std::string Negated(const CFormula& f)
    {
        if (f.op == CFormula::kVar)
            return "!" + m_varText(f);
        // The parentheses allow anything inside, even an implication, and turn a double negation
        // into "!(!A)".
        return "!(" + Write(f, kImplication) + ")";
    }

    // The negation as the left operand of "|"; "!!" is not a rule.
    std::string NegatedOperand(const CFormula& f)
    {
        // Two negations cancel out. kConjunction puts a bare "+" in parentheses, since "A + B | C"
        // would be read as A + (B | C).
        if (f.op == CFormula::kNot)
            return Write(f.operands[0], kConjunction);
        return Negated(f);
    }

    std::string Exclusive(const CFormula& f)
    {
        // A nested "+" or "|" gets parentheses here, because both share one level and would
        // regroup to the right.
        return Write(f.operands[0], kConjunction) + " + " + Write(f.operands[1], kConjunction);
    }

    // The operands of one associative operator, written as one chain.
    std::string Chain(const CFormula& f, const char* op, Level operandLevel, Level level, Level own)
    {
        std::string text;
        AppendChain(f, f.op, op, operandLevel, text);
        return Wrapped(std::move(text), level, own);
    }

    void AppendChain(const CFormula& f, CFormula::Op chainOp, const char* op, Level operandLevel, std::string& text)
    {
        for (const CFormula& operand : f.operands) {
            // Nested operands of the same operator are flattened: (A & B) & C becomes "A & B & C".
            // The text is shared by the recursion, so being empty marks the very first operand.
            if (operand.op == chainOp) {
                AppendChain(operand, chainOp, op, operandLevel, text);
                continue;
            }
            if (!text.empty())
                text += op;
            text += Write(operand, operandLevel);
        }
    }

    const std::function<std::string(const CFormula&)>& m_varText;
};

class CRuleReader {
public:
    explicit CRuleReader(const std::string& rule) : m_text(rule) {}

    CFormula Read()
    {
        CFormula f = Implication();
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] != ')')
            Fail("an operator or the end of the rule expected");
        return f;  // a ")" that closes nothing ends the rule
    }

private:
    static constexpr int kMaxNesting = 2000;

    // A chain of one level's operators, grouped to the right.
    template <class Operand>
    CFormula RightChain(Operand operand, const std::string& ops)
    {
        std::vector<CFormula> operands;
        std::vector<char> between;
        operands.push_back(operand());
        while (char op = Sees(ops)) {
            ++m_pos;
            between.push_back(op);
            operands.push_back(operand());
        }
        // Folds from the end: for "A > B > C" it starts with C, makes B > C, then A > (B > C).
        CFormula f = std::move(operands.back());
        for (std::size_t i = between.size(); i-- > 0;)
            f = CFormula::Binary(OpOf(between[i]), std::move(operands[i]), std::move(f));
        return f;
    }

    static CFormula::Op OpOf(char c)
    {
        switch (c) {
        case '>':
            return CFormula::kImplies;
        case '|':
            return CFormula::kOr;
        case '+':
            return CFormula::kXor;
        default:
            return CFormula::kAnd;
        }
    }

    CFormula Implication()
    {
        return RightChain([this] { return Disjunction(); }, ">");
    }
    CFormula Disjunction()
    {
        // "|" and "+" bind equally, so "A + B | C" means A + (B | C).
        return RightChain([this] { return Conjunction(); }, "|+");
    }
    CFormula Conjunction()
    {
        return RightChain([this] { return Primary(); }, "&");
    }

    // Plain parentheses take no implication: "(A > B)" fails at the ">", column 4, while "!(A >
    // B)" is read.
    CFormula Primary()
    {
        SkipBlanks();
        const std::size_t start = m_pos;
        if (Sees("(")) {
            ++m_pos;
            CFormula inner = Nested([this] { return Disjunction(); }, start);
            return inner;
        }
        if (Sees("!")) {
            ++m_pos;
            if (Sees("(")) {
                ++m_pos;
                return CFormula::Unary(CFormula::kNot, Nested([this] { return Implication(); }, start));
            }
            return CFormula::Unary(CFormula::kNot, Path());
        }
        return Path();
    }

    template <class Inner>
    CFormula Nested(Inner inner, std::size_t start)
    {
        // The limit turns extreme nesting into an error before the recursion can exhaust the
        // stack. The error points at the start of the operand, not at the current position.
        if (++m_depth > kMaxNesting)
            Fail("parentheses nested too deeply", start);
        CFormula f = inner();
        if (!Sees(")"))
            Fail("\")\" expected");
        ++m_pos;
        --m_depth;
        return f;
    }

    CFormula Path()
    {
        std::string path = Identifier();
        for (;;) {
            const std::size_t before = m_pos;
            if (!Sees(".")) {
                break;
            }
            ++m_pos;
            std::string part = Identifier(false);
            if (part.empty()) {
                // A dot without a name after it is given back, so in "A." Read reports the dot
                // itself. Blanks around a good dot are dropped: "Car . A" becomes "Car.A".
                m_pos = before;
                break;
            }
            path += '.';
            path += part;
        }
        return CFormula::Var(std::move(path));
    }

    std::string Identifier(bool required = true)
    {
        SkipBlanks();
        if (m_pos >= m_text.size() || !IsIdentifierCharacter(m_text[m_pos])) {
            if (required)
                Fail("a name expected");
            return std::string();
        }
        // Names may hold spaces but not end in one: "Red Car & X" gives "Red Car", and m_pos goes
        // back to just behind the "r".
        const std::size_t first = m_pos;
        std::size_t last = m_pos;
        for (; m_pos < m_text.size() && (IsIdentifierCharacter(m_text[m_pos]) || m_text[m_pos] == ' '); ++m_pos)
            if (m_text[m_pos] != ' ')
                last = m_pos + 1;
        m_pos = last;
        return m_text.substr(first, last - first);
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    // The operator of `ops` that comes next, or 0.
    char Sees(const std::string& ops)
    {
        SkipBlanks();
        if (m_pos < m_text.size() && ops.find(m_text[m_pos]) != std::string::npos)
            return m_text[m_pos];
        return 0;
    }

    [[noreturn]] void Fail(const std::string& message) { Fail(message, m_pos); }
    [[noreturn]] static void Fail(const std::string& message, std::size_t at)
    {
        throw CInterchangeError(message, 1, static_cast<int>(at) + 1);
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
};

}  // namespace

std::string ToRuleText(const CFormula& formula, const std::function<std::string(const CFormula&)>& varText)
{
    return CRuleWriter(varText).Write(formula, kImplication);
}

CFormula ParseRuleText(const std::string& rule)
{
    return CRuleReader(rule).Read();
}

bool EvaluateFormula(const CFormula& f, const std::function<bool(const CFormula&)>& value)
{
    // Operands are evaluated on demand, so `value` may not be called for a variable whose side is
    // already decided. Binary operators read exactly two operands, the form that Binary builds.
    auto operand = [&](std::size_t i) { return EvaluateFormula(f.operands[i], value); };
    switch (f.op) {
    case CFormula::kVar:
        return value(f);
    case CFormula::kNot:
        return !operand(0);
    case CFormula::kAnd:
        return operand(0) && operand(1);
    case CFormula::kOr:
        return operand(0) || operand(1);
    case CFormula::kXor:
        return operand(0) != operand(1);
    case CFormula::kImplies:
        return !operand(0) || operand(1);
    case CFormula::kEquiv:
        return operand(0) == operand(1);
    }
    return false;
}
