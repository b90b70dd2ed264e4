#include "constraints/ConstraintParser.h"

#include <string>

#include "constraints/ConstraintParserException.h"
#include "constraints/ConstraintValue.h"
#include "constraints/Identifier.h"

class CConstraintParser::Level {
public:
    Level(CConstraintParser& parser, Pos at) : m_parser(parser)
    {
        if (++m_parser.m_depth > kMaxNesting)
            m_parser.Fail(CConstraintParserException::kSyntaxError, at);
    }
    ~Level() { --m_parser.m_depth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

private:
    CConstraintParser& m_parser;
};

void CConstraintParser::SetText(const char* start, const char* end)
{
    m_start = start;
    m_end = end;
}

void CConstraintParser::Parse(CConstraintValue& value)
{
    m_depth = 0;
    Pos p = m_start;
    if (!Implication(p, value))
        Fail(CConstraintParserException::kSyntaxError, m_start);
}

void CConstraintParser::Fail(int code, Pos at, const char* extraStart, const char* extraEnd) const
{
    std::string extra = extraStart ? std::string(extraStart, extraEnd) : std::string();
    throw CConstraintParserException(code, static_cast<int32_t>(at - m_start) + 1, std::move(extra));
}

CConstraintParser::Pos CConstraintParser::SkipBlanks(Pos p) const
{
    while (p < m_end && (*p == ' ' || *p == '\t'))
        ++p;
    return p;
}

bool CConstraintParser::AtEnd(Pos& p) const
{
    if (SkipBlanks(p) != m_end)
        return false;
    p = m_end;
    return true;
}

bool CConstraintParser::Sees(Pos p, char op) const
{
    p = SkipBlanks(p);
    return p < m_end && *p == op;
}

bool CConstraintParser::Match(Pos& p, char op) const
{
    if (!Sees(p, op))
        return false;
    p = SkipBlanks(p) + 1;
    return true;
}

// Letters, digits and spaces from a letter or digit on; the identifier ends
// after its last letter or digit, so trailing spaces are not part of it.
bool CConstraintParser::Identifier(Pos& p, Pos& first, Pos& last) const
{
    Pos q = SkipBlanks(p);
    if (q == m_end || !IsIdentifierCharacter(*q))
        return false;
    first = q;
    last = q;
    for (; q < m_end && (IsIdentifierCharacter(*q) || *q == ' '); ++q)
        if (*q != ' ')
            last = q + 1;
    p = last;
    return true;
}

bool CConstraintParser::Implication(Pos& p, CConstraintValue& v)
{
    return Disjunction(p, v) && ImplicationTail(p, v);
}

bool CConstraintParser::ImplicationTail(Pos& p, CConstraintValue& v)
{
    const Pos start = p;
    if (AtEnd(p) || Sees(p, ')'))
        return true;
    if (Match(p, '>')) {
        Level level(*this, start);
        CConstraintValue right = v.Fresh();
        if (Disjunction(p, right) && ImplicationTail(p, right)) {
            v.Implies(right);
            return true;
        }
        p = start;
    }
    Fail(CConstraintParserException::kAwaitingOperatorOrOpen, start);
}

bool CConstraintParser::Disjunction(Pos& p, CConstraintValue& v)
{
    return Conjunction(p, v) && DisjunctionTail(p, v);
}

bool CConstraintParser::DisjunctionTail(Pos& p, CConstraintValue& v)
{
    const Pos start = p;
    if (AtEnd(p) || Sees(p, ')') || Sees(p, '>'))
        return true;
    for (char op : {'|', '+'}) {
        if (!Match(p, op))
            continue;
        Level level(*this, start);
        CConstraintValue right = v.Fresh();
        if (Conjunction(p, right) && DisjunctionTail(p, right)) {
            if (op == '|')
                v.Or(right);
            else
                v.Xor(right);
            return true;
        }
        p = start;
    }
    Fail(CConstraintParserException::kAwaitingOperatorOrOpen, start);
}

bool CConstraintParser::Conjunction(Pos& p, CConstraintValue& v)
{
    return Primary(p, v) && ConjunctionTail(p, v);
}

bool CConstraintParser::ConjunctionTail(Pos& p, CConstraintValue& v)
{
    const Pos start = p;
    if (AtEnd(p) || Sees(p, ')') || Sees(p, '|') || Sees(p, '+') || Sees(p, '>'))
        return true;
    if (Match(p, '&')) {
        Level level(*this, start);
        CConstraintValue right = v.Fresh();
        if (Primary(p, right) && ConjunctionTail(p, right)) {
            v.And(right);
            return true;
        }
        p = start;
    }
    Fail(CConstraintParserException::kAwaitingOperatorOrClose, start);
}

// The alternatives in order; one that fails without an error leaves the
// position where the primary started.
bool CConstraintParser::Primary(Pos& p, CConstraintValue& v)
{
    const Pos start = p;
    if (Match(p, '(')) {
        Level level(*this, start);
        if (Disjunction(p, v) && Match(p, ')'))
            return true;
    }
    p = start;
    if (Match(p, '!') && Match(p, '(')) {
        Level level(*this, start);
        if (Implication(p, v) && Match(p, ')')) {
            v.Not();
            return true;
        }
    }
    p = start;
    if (Path(p, v))
        return true;
    if (Match(p, '!') && Path(p, v)) {
        v.Not();
        return true;
    }
    Fail(CConstraintParserException::kAwaitingIdentifierOrOpen, start);
}

// Identifiers joined by "."; a "." that no identifier follows ends the path
// before it. The whole path is resolved once, as its text stands.
bool CConstraintParser::Path(Pos& p, CConstraintValue& v)
{
    Pos first = nullptr;
    Pos last = nullptr;
    Pos q = p;
    if (!Identifier(q, first, last))
        return false;
    for (;;) {
        Pos next = q;
        Pos nextFirst = nullptr;
        Pos nextLast = nullptr;
        if (!Match(next, '.') || !Identifier(next, nextFirst, nextLast))
            break;
        last = nextLast;
        q = next;
    }
    p = q;
    if (!v.Resolve(std::string(first, last)))
        Fail(CConstraintParserException::kWrongIdentifier, p, first, last);
    return true;
}
