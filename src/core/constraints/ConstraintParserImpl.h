#pragma once

// The parser's workings, for the files that instantiate it with a value type.

#include "core/constraints/ConstraintParser.h"

#include <string>
#include <utility>

#include "core/constraints/ConstraintParserException.h"
#include "core/constraints/Identifier.h"

namespace constraint_parser {

// How tightly an operator binds: "&" more than "|" and "+", they more than ">".
inline int Precedence(char op)
{
    switch (op) {
    case '&':
        return 3;
    case '|':
    case '+':
        return 2;
    default:
        return 1;
    }
}

}  // namespace constraint_parser

template <class Value>
void CBasicConstraintParser<Value>::SetText(const char* start, const char* end)
{
    m_start = start;
    m_end = end;
}

template <class Value>
void CBasicConstraintParser<Value>::Parse(Value& value)
{
    m_groups.clear();
    m_operands.clear();
    m_operands.push_back({'\0', std::move(value)});
    Pos p = m_start;
    do
        Primary(p);
    while (Tail(p));
    Combine(0);
    value = std::move(m_operands.front().value);
}

template <class Value>
void CBasicConstraintParser<Value>::Fail(int code, Pos at, const char* extraStart, const char* extraEnd) const
{
    std::string extra = extraStart ? std::string(extraStart, extraEnd) : std::string();
    throw CConstraintParserException(code, static_cast<int32_t>(at - m_start) + 1, std::move(extra));
}

template <class Value>
typename CBasicConstraintParser<Value>::Pos CBasicConstraintParser<Value>::SkipBlanks(Pos p) const
{
    while (p < m_end && (*p == ' ' || *p == '\t'))
        ++p;
    return p;
}

template <class Value>
bool CBasicConstraintParser<Value>::AtEnd(Pos& p) const
{
    if (SkipBlanks(p) != m_end)
        return false;
    p = m_end;
    return true;
}

template <class Value>
bool CBasicConstraintParser<Value>::Sees(Pos p, char op) const
{
    p = SkipBlanks(p);
    return p < m_end && *p == op;
}

template <class Value>
bool CBasicConstraintParser<Value>::Match(Pos& p, char op) const
{
    if (!Sees(p, op))
        return false;
    p = SkipBlanks(p) + 1;
    return true;
}

// Letters, digits and spaces from a letter or digit on; the identifier ends
// after its last letter or digit, so trailing spaces are not part of it.
template <class Value>
bool CBasicConstraintParser<Value>::Identifier(Pos& p, Pos& first, Pos& last) const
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

// Opens the groups that start here, then reads the path that the innermost
// one starts with into the operand on top. The alternatives in order; one that
// fails without an error leaves the position where the primary started.
template <class Value>
void CBasicConstraintParser<Value>::Primary(Pos& p)
{
    for (;;) {
        const Pos start = p;
        if (Match(p, '(')) {
            OpenGroup(start, false);
            continue;
        }
        if (Match(p, '!') && Match(p, '(')) {
            OpenGroup(start, true);
            continue;
        }
        p = start;
        Value& v = m_operands.back().value;
        if (Path(p, v))
            return;
        if (Match(p, '!') && Path(p, v)) {
            v.Not();
            return;
        }
        Fail(CConstraintParserException::kAwaitingIdentifierOrOpen, start);
    }
}

// What follows a primary. A ")" closes the innermost group, which is a primary
// itself, so another tail follows; an operator pushes the operand it starts
// and asks for its primary (true). The end, or a ")" that closes no group,
// ends the rule (false): whatever follows that ")" is not read.
template <class Value>
bool CBasicConstraintParser<Value>::Tail(Pos& p)
{
    for (;;) {
        const Pos start = p;
        if (AtEnd(p)) {
            if (!m_groups.empty())
                Fail(CConstraintParserException::kAwaitingIdentifierOrOpen, m_groups.back().start);
            return false;
        }
        if (Sees(p, ')')) {
            if (m_groups.empty())
                return false;
            CloseGroup(p);
            continue;
        }
        p = SkipBlanks(p);
        const char op = *p;
        if (op != '&' && op != '|' && op != '+' && op != '>')
            Fail(CConstraintParserException::kAwaitingOperatorOrClose, start);
        // Plain parentheses hold a disjunction: their ")" is missing here.
        if (op == '>' && !m_groups.empty() && !m_groups.back().negated)
            Fail(CConstraintParserException::kAwaitingIdentifierOrOpen, m_groups.back().start);
        ++p;
        Combine(constraint_parser::Precedence(op));
        m_operands.push_back({op, m_operands.back().value.Fresh()});
        return true;
    }
}

template <class Value>
void CBasicConstraintParser<Value>::OpenGroup(Pos start, bool negated)
{
    if (m_groups.size() == static_cast<std::size_t>(kMaxNesting))
        Fail(CConstraintParserException::kSyntaxError, start);
    m_groups.push_back({start, negated, m_operands.size() - 1});
}

template <class Value>
void CBasicConstraintParser<Value>::CloseGroup(Pos& p)
{
    Combine(0);
    Match(p, ')');
    if (m_groups.back().negated)
        m_operands.back().value.Not();
    m_groups.pop_back();
}

// Combines, from the right, the operands on top of the innermost chain whose
// operator binds more tightly than `precedence`: each into the operand before
// it. 0 combines the whole chain into its first operand.
template <class Value>
void CBasicConstraintParser<Value>::Combine(int precedence)
{
    const std::size_t first = m_groups.empty() ? 0 : m_groups.back().firstOperand;
    while (m_operands.size() - 1 > first && constraint_parser::Precedence(m_operands.back().op) > precedence) {
        const Operand right = std::move(m_operands.back());
        m_operands.pop_back();
        Value& left = m_operands.back().value;
        switch (right.op) {
        case '&':
            left.And(right.value);
            break;
        case '|':
            left.Or(right.value);
            break;
        case '+':
            left.Xor(right.value);
            break;
        default:
            left.Implies(right.value);
            break;
        }
    }
}

// Identifiers joined by "."; a "." that no identifier follows ends the path
// before it. The whole path is resolved once, as its text stands.
template <class Value>
bool CBasicConstraintParser<Value>::Path(Pos& p, Value& v)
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
