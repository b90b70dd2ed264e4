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

CFormula CFormula::Binary(Op op, CFormula left, CFormula right)
{
    CFormula f;
    f.op = op;
    f.operands.reserve(2);
    f.operands.push_back(std::move(left));
    f.operands.push_back(std::move(right));
    return f;
}

namespace {

// What the grammar expects where an operand is written: an implication only
// at the top of a rule or inside "!(...)"; "(...)" holds a disjunction.
enum Level { kImplication, kDisjunction, kConjunction, kPrimary };

// Writes into one text, so that a long rule is not copied at each operator.
class CRuleWriter {
public:
    explicit CRuleWriter(std::string& out) : m_out(out) {}

    void Write(const CFormula& f, Level level)
    {
        switch (f.op) {
        case CFormula::kVar:
            m_out += f.name;
            return;
        case CFormula::kNot:
            return Negated(f.operands[0]);
        case CFormula::kAnd:
            return Chain(f, " & ", kPrimary, level > kConjunction);
        case CFormula::kOr:
            return Chain(f, " | ", kConjunction, level > kDisjunction);
        case CFormula::kXor:
            return Exclusive(f, level > kDisjunction);
        case CFormula::kEquiv:
            m_out += '!';
            return Exclusive(f, true);
        case CFormula::kImplies:
            break;
        }
        if (level == kImplication) {
            Write(f.operands[0], kDisjunction);
            m_out += " > ";
            Write(f.operands[1], kImplication);
            return;
        }
        // "X > Y" is a rule of its own only at the top: elsewhere "!X | Y".
        m_out += '(';
        NegatedOperand(f.operands[0]);
        m_out += " | ";
        Write(f.operands[1], kDisjunction);
        m_out += ')';
    }

private:
    void Negated(const CFormula& f)
    {
        m_out += '!';
        if (f.op == CFormula::kVar) {
            m_out += f.name;
            return;
        }
        m_out += '(';
        Write(f, kImplication);
        m_out += ')';
    }

    // The negation as the left operand of "|"; "!!" is not a rule.
    void NegatedOperand(const CFormula& f)
    {
        if (f.op == CFormula::kNot)
            return Write(f.operands[0], kConjunction);
        Negated(f);
    }

    void Exclusive(const CFormula& f, bool wrapped)
    {
        if (wrapped)
            m_out += '(';
        Write(f.operands[0], kConjunction);
        m_out += " + ";
        Write(f.operands[1], kConjunction);
        if (wrapped)
            m_out += ')';
    }

    // The operands of one associative operator, written as one chain.
    void Chain(const CFormula& f, const char* op, Level operandLevel, bool wrapped)
    {
        if (wrapped)
            m_out += '(';
        bool first = true;
        AppendChain(f, f.op, op, operandLevel, first);
        if (wrapped)
            m_out += ')';
    }

    void AppendChain(const CFormula& f, CFormula::Op chainOp, const char* op, Level operandLevel, bool& first)
    {
        for (const CFormula& operand : f.operands) {
            if (operand.op == chainOp) {
                AppendChain(operand, chainOp, op, operandLevel, first);
                continue;
            }
            if (!first)
                m_out += op;
            first = false;
            Write(operand, operandLevel);
        }
    }

    std::string& m_out;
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
        CFormula first = operand();
        if (!Sees(ops))
            return first;  // most operands stand alone: no chain to collect
        std::vector<CFormula> operands;
        std::vector<char> between;
        operands.push_back(std::move(first));
        while (char op = Sees(ops)) {
            ++m_pos;
            between.push_back(op);
            operands.push_back(operand());
        }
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
        return RightChain([this] { return Conjunction(); }, "|+");
    }
    CFormula Conjunction()
    {
        return RightChain([this] { return Primary(); }, "&");
    }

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

std::string ToRuleText(const CFormula& formula)
{
    std::string text;
    CRuleWriter(text).Write(formula, kImplication);
    return text;
}

CFormula ParseRuleText(const std::string& rule)
{
    return CRuleReader(rule).Read();
}

bool EvaluateFormula(const CFormula& f, const std::function<bool(const CFormula&)>& value)
{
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
