#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/analysis/Occurrences.h"

class CConstraint;
class CFMDoc;
class CFMElement;
class CSatSolver;

// What one part of the encoding stands for, in the terms the user knows: the
// concept, an element's place below its parent, a cardinality, a group or a
// rule line. Explanations are sets of facts.
struct CModelFact {
    enum Kind { kConcept, kParent, kMandatory, kExcluded, kGroup, kRule };
    Kind kind = kConcept;
    int occurrence = 0;  // the element the fact is about; for a rule, its root
    const CConstraint* set = nullptr;
    int line = -1;  // numbered as the checks number them
    std::string text;
    int literal = 0;  // a rule: the literal that stands for its value
};

// A rule line that takes no part: it does not parse or names nothing.
struct CUnusedRule {
    const CConstraint* set;
    int line;
    int root;  // the occurrence its paths are read below
    std::string message;
};

// The valid configurations of one concept as a CNF: one variable per
// occurrence that is no group ("included"), and the clauses of the facts
// that make a configuration valid (docs/analyses.md). Clauses that only
// define auxiliary variables belong to no fact; any assignment of the
// occurrences extends to them. (The auxiliaries of an at-most-one are the
// fact's own: they are not defined both ways.)
class CModelEncoding {
public:
    struct Clause {
        int fact;  // -1: a definition
        std::vector<int> literals;
    };

    CModelEncoding(CFMDoc& doc, CFMElement* pConcept);

    const COccurrences& Occurrences() const { return m_occurrences; }
    // The literal of "the occurrence is included"; a group is included
    // whenever its owner is.
    int LiteralOf(int occurrence) const;
    int GetVariableCount() const { return m_variables; }
    // How many variables stand for occurrences: 1 up to this.
    int GetOccurrenceVariableCount() const { return m_occurrenceVariables; }
    const std::vector<Clause>& Clauses() const { return m_clauses; }
    const std::vector<CModelFact>& Facts() const { return m_facts; }
    const std::vector<CUnusedRule>& UnusedRules() const { return m_unused; }
    bool HasRules() const;

    // "Engine [1..1] below Car", "group [1..1] under Car.Gearbox",
    // "Line 12 of 'Safety': ...".
    std::string Describe(const CModelFact& fact) const;

    // Adds every clause to `solver`; those of a fact for which `selector`
    // gives a variable hold only while that variable is assumed true.
    void AddTo(CSatSolver& solver, const std::function<int(int fact)>& selector) const;

private:
    int NewVariable() { return ++m_variables; }
    int AddFact(CModelFact fact);
    int AddTreeFact(CModelFact::Kind kind, int occurrence);
    void AddClause(int fact, std::vector<int> literals);
    void EncodeTree();
    void EncodeElement(int occurrence);
    void EncodeGroup(int group);
    void EncodeRules(CFMDoc& doc, CFMElement* pConcept);
    void EncodeSet(const CConstraint& set, int root);
    int Tseitin(int first, int last, const class CRuleFormulas& formulas);
    int Define(int kind, int a, int b);
    int DefineChain(int kind, const std::vector<int>& operands);
    std::vector<int> CountAtLeast(const std::vector<int>& members, int bound);

    COccurrences m_occurrences;
    std::vector<int> m_variableOf;
    int m_variables = 0;
    int m_occurrenceVariables = 0;
    std::vector<Clause> m_clauses;
    std::vector<CModelFact> m_facts;
    std::vector<CUnusedRule> m_unused;
};
