#pragma once

#include <functional>
#include <string>
#include <vector>

// A Boolean formula of another tool's constraints, the form in which they
// are translated to and from our rule language. A variable names an element
// by whatever the side that made it needs: its text, or an index.
struct CFormula {
    enum Op { kVar, kNot, kAnd, kOr, kXor, kImplies, kEquiv };

    Op op = kVar;
    std::string name;  // kVar: the name as written
    int index = -1;    // kVar: the element, for a side that numbers them
    std::vector<CFormula> operands;

    static CFormula Var(std::string name, int index = -1);
    static CFormula Unary(Op op, CFormula operand);
    static CFormula Binary(Op op, CFormula left, CFormula right);
};

// The formula in our rule language, each variable spelt by `varText` (a
// path). Implications below the top level and equivalences are rewritten so
// that the grammar reads the text as the formula means it.
std::string ToRuleText(const CFormula& formula, const std::function<std::string(const CFormula&)>& varText);

// Reads one rule of our rule language into a formula, as CConstraintParser
// reads it (operators grouped to the right, a ")" that closes nothing ends
// the rule); variables hold their paths. Throws CInterchangeError (column
// from 1) where the rule has a syntax error.
//
//   Implication := Disjunction (">" Disjunction)*
//   Disjunction := Conjunction (("|" | "+") Conjunction)*
//   Conjunction := Primary ("&" Primary)*
//   Primary     := "(" Disjunction ")" | "!" "(" Implication ")" | Path | "!" Path
//   Path        := Identifier ("." Identifier)*
CFormula ParseRuleText(const std::string& rule);

// Evaluates the formula with each variable's value from `value`.
bool EvaluateFormula(const CFormula& formula, const std::function<bool(const CFormula&)>& value);
