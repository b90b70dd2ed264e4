#pragma once

class CConstraintValue;

// Reads one rule and computes its value while it reads, without a syntax
// tree; throws CConstraintParserException at the first error.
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
// (X? is a lookahead that is not consumed.) Every operator groups to the right.
class CConstraintParser {
public:
    // Rules nest (through parentheses, negations and the right-hand side of
    // every operator) at most this deep; deeper, the rule is a syntax error.
    static constexpr int kMaxNesting = 1000;

    virtual ~CConstraintParser() = default;

    // The rule: one line without line breaks, [start, end).
    void SetText(const char* start, const char* end);
    // Reads the rule into `value`, which holds the context on entry and the
    // rule's value on return.
    void Parse(CConstraintValue& value);

private:
    using Pos = const char*;

    bool Implication(Pos& p, CConstraintValue& v);
    bool ImplicationTail(Pos& p, CConstraintValue& v);
    bool Disjunction(Pos& p, CConstraintValue& v);
    bool DisjunctionTail(Pos& p, CConstraintValue& v);
    bool Conjunction(Pos& p, CConstraintValue& v);
    bool ConjunctionTail(Pos& p, CConstraintValue& v);
    bool Primary(Pos& p, CConstraintValue& v);
    bool Path(Pos& p, CConstraintValue& v);

    Pos SkipBlanks(Pos p) const;
    bool AtEnd(Pos& p) const;
    bool Sees(Pos p, char op) const;
    bool Match(Pos& p, char op) const;
    bool Identifier(Pos& p, Pos& first, Pos& last) const;
    [[noreturn]] void Fail(int code, Pos at, const char* extraStart = nullptr, const char* extraEnd = nullptr) const;

    // Counts one level of nesting for the routine starting at `at`.
    class Level;

    const char* m_start = nullptr;
    const char* m_end = nullptr;
    int m_depth = 0;
};
