#pragma once

#include "core/CoreInternal.h"

#include <cstddef>
#include <vector>

#include "core/constraints/ConstraintValue.h"

// Reads one rule and computes its value while it reads, without a syntax
// tree; throws CConstraintParserException at the first error. The value type
// says what "computes" means: CConstraintValue evaluates the rule for an
// instance; the analyses give one that builds the rule's formula. It offers
// Fresh(), Resolve(path), Not(), And, Or, Xor and Implies.
//
//   Implication     := Disjunction ImplicationTail
//   ImplicationTail := end | ")"? | ">" Disjunction ImplicationTail
//   Disjunction     := Conjunction DisjunctionTail
//   DisjunctionTail := end | ")"? | ">"? | ("|" | "+") Conjunction DisjunctionTail
//   Conjunction     := Primary ConjunctionTail
//   ConjunctionTail := end | ")"? "|"? "+"? ">"? | "&" Primary ConjunctionTail
//   Primary         := "(" Disjunction ")" | "!" "(" Implication ")" | Path | "!" Path
//   Path            := Identifier ("." Identifier)*
//
// (X? is a lookahead that is not consumed.) Every operator groups to the
// right: `a & b & c` combines `b & c` first and `a & (b & c)` last.
//
// The tails are read in a loop, not by recursion, so a chain of operators may
// be of any length: its operands wait on a stack, each with the operator
// before it, and one is combined into the operand before it once it is
// complete, in the order the grammar gives. Only parentheses nest, each open
// "(" or "!(" on a stack of its own, at most kMaxNesting deep; one more is a
// syntax error at the primary that opens it.
template <class Value>
class CBasicConstraintParser {
public:
    static constexpr int kMaxNesting = 100000;

    virtual ~CBasicConstraintParser() = default;

    // The rule: one line without line breaks, [start, end).
    void SetText(const char* start, const char* end);
    // Reads the rule into `value`, which holds the context on entry and the
    // rule's value on return.
    void Parse(Value& value);

private:
    using Pos = const char*;

    // An operand of a chain being read, and the operator that joins it to the
    // operand before it (none for the first of a chain).
    struct Operand {
        char op;
        Value value;
    };
    // An open "(" or "!(": where its primary started, and where its chain
    // starts on the operand stack (the operand it gives its value to).
    struct Group {
        Pos start;
        bool negated;
        std::size_t firstOperand;
    };

    void Primary(Pos& p);
    bool Tail(Pos& p);
    void OpenGroup(Pos start, bool negated);
    void CloseGroup(Pos& p);
    void Combine(int precedence);
    bool Path(Pos& p, Value& v);

    Pos SkipBlanks(Pos p) const;
    bool AtEnd(Pos& p) const;
    bool Sees(Pos p, char op) const;
    bool Match(Pos& p, char op) const;
    bool Identifier(Pos& p, Pos& first, Pos& last) const;
    [[noreturn]] void Fail(int code, Pos at, const char* extraStart = nullptr, const char* extraEnd = nullptr) const;

    const char* m_start = nullptr;
    const char* m_end = nullptr;
    std::vector<Operand> m_operands;
    std::vector<Group> m_groups;
};

using CConstraintParser = CBasicConstraintParser<CConstraintValue>;
extern template class CBasicConstraintParser<CConstraintValue>;
