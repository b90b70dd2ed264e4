#pragma once

#include <string_view>

#include "core/interchange/uvl/UvlAst.h"

// Reads one UVL file into its syntax tree; throws CInterchangeError with the
// line and column of the first error. Names are not resolved here
// (UvlFileSet does that over a file and its imports).
//
//   Model       := Namespace? Includes? Imports? Features? Constraints? end
//   Namespace   := "namespace" Reference NEWLINE
//   Includes    := "include" NEWLINE (INDENT (LanguageLevel NEWLINE)* DEDENT)?
//   Imports     := "imports" NEWLINE (INDENT (Reference ("as" Reference)? NEWLINE)* DEDENT)?
//   Features    := "features" NEWLINE INDENT Feature DEDENT
//   Feature     := Type? Reference ("cardinality" CARDINALITY)? Attributes? NEWLINE (INDENT Group+ DEDENT)?
//   Type        := "Boolean" | "Integer" | "Real" | "String"
//   Group       := ("mandatory" | "optional" | "or" | "alternative" | CARDINALITY) NEWLINE INDENT Feature+ DEDENT
//   Attributes  := "{" (Attribute ("," Attribute)*)? "}"
//   Attribute   := "constraint" Constraint | "constraints" "[" (Constraint ("," Constraint)*)? "]" | Key Value?
//   Value       := "true" | "false" | INTEGER | FLOAT | STRING | Attributes | "[" (Value ("," Value)*)? "]"
//   Constraints := "constraints" NEWLINE (INDENT (Constraint NEWLINE)* DEDENT)?
//   Constraint  := Implication ("<=>" Implication)*
//   Implication := Disjunction ("=>" Disjunction)*
//   Disjunction := Conjunction ("|" Conjunction)*
//   Conjunction := Negation ("&" Negation)*
//   Negation    := "!" Negation | Comparison
//   Comparison  := Sum (("==" | "!=" | "<" | "<=" | ">" | ">=") Sum)?
//   Sum         := Product (("+" | "-") Product)*
//   Product     := Atom (("*" | "/") Atom)*
//   Atom        := "(" Constraint ")" | INTEGER | FLOAT | STRING | Aggregate | Reference
//   Aggregate   := ("sum" | "avg" | "len" | "floor" | "ceil") "(" Reference ("," Reference)? ")"
//   Reference   := Id ("." Id)*        Id := NAME | QUOTED_NAME
//
// Binary operators group to the left, as in the language's grammar. An
// operand of a Boolean operator must be Boolean (a reference, a comparison
// or a Boolean operation), an operand of a comparison or of arithmetic must
// not be. Blocks and parentheses nest at most kMaxNesting deep.
class CUvlParser {
public:
    // Deep enough for any model, shallow enough for the call stack of every
    // build, the sanitizers' too, whose frames are several times larger.
    static constexpr int kMaxNesting = 250;

    static CUvlModel Parse(std::string_view text);
};
