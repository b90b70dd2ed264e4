/*
 * Turns a concept's tree and constraint sets into clauses for a SAT solver. The constructor first
 * numbers the occurrences, then encodes the tree and then the rules, which draw further variables
 * for counters and operators. A clause carries the index of the fact it expresses, or -1 when it
 * only defines an auxiliary variable. AddTo uses that index to put facts behind selectors, so that
 * an explanation can switch them one by one, and Describe turns a fact into text.
 */
#include "core/analysis/ModelEncoding.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/analysis/AtMostOne.h"
#include "core/analysis/RuleFormula.h"
#include "core/analysis/SatSolver.h"
#include "core/constraints/Constraint.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ConstraintParserException.h"
#include "core/constraints/FeaturePathIndex.h"
#include "core/document/FMDoc.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"
#include "core/text/NumberFormat.h"

namespace {

// The constants of the counters, which fold them away; no variable is 0 or
// INT_MAX.
constexpr int kFalse = 0;
constexpr int kTrue = INT_MAX;

int32_t LowerBound(int32_t min)
{
    return std::max(min, 0);  // "*" counts as 0
}

}  // namespace

CModelEncoding::CModelEncoding(CFMDoc& doc, CFMElement* pConcept) : m_occurrences(pConcept)
{
    m_variableOf.assign(static_cast<std::size_t>(m_occurrences.Size()), 0);
    // Groups keep 0 here, as LiteralOf answers for them with their owner's variable.
    for (int i = 0; i < m_occurrences.Size(); ++i)
        if (!m_occurrences.IsGroup(i))
            m_variableOf[static_cast<std::size_t>(i)] = NewVariable();
    // Taken before any auxiliary variable exists, so it marks where the occurrences' variables
    // end.
    m_occurrenceVariables = m_variables;
    EncodeTree();
    EncodeRules(doc, pConcept);
}

// A group inside a group passes the question on until an owner that is not a group is reached.
int CModelEncoding::LiteralOf(int occurrence) const
{
    if (m_occurrences.IsGroup(occurrence))
        return LiteralOf(m_occurrences[occurrence].owner);
    return m_variableOf[static_cast<std::size_t>(occurrence)];
}

bool CModelEncoding::HasRules() const
{
    return std::any_of(m_facts.begin(), m_facts.end(), [](const CModelFact& f) { return f.kind == CModelFact::kRule; });
}

int CModelEncoding::AddTreeFact(CModelFact::Kind kind, int occurrence)
{
    CModelFact fact;
    fact.kind = kind;
    fact.occurrence = occurrence;
    return AddFact(std::move(fact));
}

// The returned index is what clauses and selectors use to name the fact, so facts are only
// appended.
int CModelEncoding::AddFact(CModelFact fact)
{
    m_facts.push_back(std::move(fact));
    return static_cast<int>(m_facts.size()) - 1;
}

void CModelEncoding::AddClause(int fact, std::vector<int> literals)
{
    m_clauses.push_back({fact, std::move(literals)});
}

// The selector function is asked once per clause, not once per fact, so it has to give the same
// answer for the same fact. Definitions (fact -1) and facts with selector 0 are added without a
// condition.
void CModelEncoding::AddTo(CSatSolver& solver, const std::function<int(int fact)>& selector) const
{
    for (const Clause& clause : m_clauses) {
        const int s = clause.fact >= 0 ? selector(clause.fact) : 0;
        if (s)
            solver.AddClause(s, clause.literals);
        else
            solver.AddClause(clause.literals);
    }
}

void CModelEncoding::EncodeTree()
{
    AddClause(AddTreeFact(CModelFact::kConcept, 0), {LiteralOf(0)});
    for (int i = 1; i < m_occurrences.Size(); ++i) {
        if (m_occurrences.IsGroup(i))
            EncodeGroup(i);
        else
            EncodeElement(i);
    }
}

// With Car as variable 1, a [1..1] child as 2 gives "-2 1" and "-1 2", so the two go together; a
// [0..1] child as 3 gives only "-3 1". For a member of a group, the owner's literal is that of the
// element which holds the group.
void CModelEncoding::EncodeElement(int i)
{
    const COccurrences::Occurrence& o = m_occurrences[i];
    const int self = LiteralOf(i);
    const int owner = LiteralOf(o.owner);
    AddClause(AddTreeFact(CModelFact::kParent, i), {-self, owner});
    if (o.min >= 1)
        AddClause(AddTreeFact(CModelFact::kMandatory, i), {-owner, self});
    if (o.max == 0)
        AddClause(AddTreeFact(CModelFact::kExcluded, i), {-self});
}

// Between the group's bounds of its members included while its owner is;
// a member group counts as included then. The upper bound needs no
// condition: without the owner no member is included.
void CModelEncoding::EncodeGroup(int g)
{
    const COccurrences::Occurrence& o = m_occurrences[g];
    std::vector<int> members;
    for (int child : o.children)
        members.push_back(LiteralOf(child));
    const int k = static_cast<int>(members.size());
    const int lo = LowerBound(o.min);
    const int hi = o.max == CFMCardinality::kStar ? k : std::max(o.max, 0);
    const int owner = LiteralOf(o.owner);
    // Bounds that every selection meets, such as [0..*], make no fact, so they can't turn up in an
    // explanation.
    if (lo == 0 && hi >= k)
        return;
    const int fact = AddTreeFact(CModelFact::kGroup, g);
    // Bounds that can't be met, such as [3..3] over two members, rule out the owner itself. Past
    // this point lo is at most hi and at most k, which the counter's entries below rely on.
    if (lo > std::min(hi, k)) {
        AddClause(fact, {-owner});
        return;
    }
    if (lo == 1) {
        std::vector<int> some{-owner};
        some.insert(some.end(), members.begin(), members.end());
        AddClause(fact, std::move(some));
    }
    if (hi == 0) {
        for (int m : members)
            AddClause(fact, {-m});
        return;
    }
    if (hi == 1 && lo <= 1) {
        // The group's fact goes on each clause made here, so one selector switches the whole
        // bound.
        AtMostOne(
            members, [this] { return NewVariable(); },
            [this, fact](std::vector<int> clause) { AddClause(fact, std::move(clause)); });
        return;
    }
    // The counter needs entries up to lo, and up to hi + 1 if there is an upper bound to enforce.
    // For [2..3] over five members the bound is 4: entry 1 (at least two) is required with the
    // owner, and entry 3 (at least four) is forbidden. A bound of 1 means only "at least one" was
    // asked, which the clause above already says.
    const int bound = std::max(lo, hi < k ? hi + 1 : 0);
    if (bound < 2)
        return;
    const std::vector<int> atLeast = CountAtLeast(members, bound);
    // Both entries read here are real literals, never kFalse: lo and hi + 1 are at most k, and
    // entry j - 1 is set once j members have been counted.
    if (lo >= 2)
        AddClause(fact, {-owner, atLeast[static_cast<std::size_t>(lo - 1)]});
    if (hi < k)
        AddClause(fact, {-atLeast[static_cast<std::size_t>(hi)]});
}

// A sequential counter: after member i, entry j - 1 is true exactly when at
// least j of the members so far are (2 auxiliaries per entry and member at
// most, constants folded).
std::vector<int> CModelEncoding::CountAtLeast(const std::vector<int>& members, int bound)
{
    // For members a, b, c and bound 2 the entries go from {false, false} to {a, false}, then to
    // {a|b, a&b}, then to {a|b|c, (a&b)|((a|b)&c)}.
    std::vector<int> atLeast(static_cast<std::size_t>(bound), kFalse);
    for (int x : members) {
        // Downwards, so that entry j - 1 still holds the count without x when entry j reads it;
        // upwards, one member would be counted twice.
        for (int j = bound - 1; j >= 0; --j) {
            const int below = j == 0 ? kTrue : atLeast[static_cast<std::size_t>(j - 1)];
            const int carried = below == kTrue ? x : below == kFalse ? kFalse : Define(CRuleFormulas::kAnd, below, x);
            int& entry = atLeast[static_cast<std::size_t>(j)];
            if (carried != kFalse)
                entry = entry == kFalse ? carried : Define(CRuleFormulas::kOr, entry, carried);
        }
    }
    return atLeast;
}

// A new variable equal to `a kind b`, by clauses of both directions so that
// it may stand for the rule negated as well.
int CModelEncoding::Define(int kind, int a, int b)
{
    // The clauses carry no fact because they exclude no configuration: whatever a and b are, one
    // value of v satisfies them. They can therefore stay in force when the rule that uses v is
    // switched off.
    const int v = NewVariable();
    switch (kind) {
    case CRuleFormulas::kAnd:
        AddClause(-1, {-v, a});
        AddClause(-1, {-v, b});
        AddClause(-1, {v, -a, -b});
        break;
    case CRuleFormulas::kOr:
        AddClause(-1, {v, -a});
        AddClause(-1, {v, -b});
        AddClause(-1, {-v, a, b});
        break;
    case CRuleFormulas::kXor:
        AddClause(-1, {-v, a, b});
        AddClause(-1, {-v, -a, -b});
        AddClause(-1, {v, -a, b});
        AddClause(-1, {v, a, -b});
        break;
    default:  // implies
        AddClause(-1, {v, a});
        AddClause(-1, {v, -b});
        AddClause(-1, {-v, -a, b});
        break;
    }
    return v;
}

// The sets of the concept at the concept, then those of each referenced
// concept at every reference that places it, in preorder, as the instance
// check takes them.
void CModelEncoding::EncodeRules(CFMDoc& doc, CFMElement* pConcept)
{
    // The concept encoded is never null, so a set without a concept does not match.
    for (CConstraint* set : doc.GetConstraintSets())
        if (set->GetConcept() == pConcept)
            EncodeSet(*set, 0);
    // A concept placed by two references has its sets encoded twice, with separate facts, since
    // the paths are read from a different root each time.
    for (int i = 1; i < m_occurrences.Size(); ++i) {
        if (m_occurrences[i].type != kElementReference)
            continue;
        const CFMElement* placed = CFMElementCommonProxy::EndOfChain(m_occurrences[i].element);
        for (CConstraint* set : doc.GetConstraintSets())
            if (set->GetConcept() && set->GetConcept() == placed)
                EncodeSet(*set, i);
    }
}

void CModelEncoding::EncodeSet(const CConstraint& set, int root)
{
    CFeaturePathIndex paths;
    CRuleFormulas formulas(m_occurrences, paths);
    CFMElement* rootElement = m_occurrences[root].element;
    CConstraintChecker::ForEachRule(set.GetText(), [&](int line, const std::string& text) {
        int formula = -1;
        // Taken anew for each rule, so nodes left by a rule that failed to parse are not part of
        // the next one's range.
        const int first = formulas.Size();
        try {
            formula = formulas.Read(text, rootElement);
        } catch (const CConstraintParserException& e) {
            // A rule that can't be read is noted with its message and makes no fact; the remaining
            // rules of the set are still encoded.
            m_unused.push_back({&set, line, root, e.GetErrorMessage()});
            return;
        }
        const int literal = Tseitin(first, formula, formulas);
        CModelFact rule;
        rule.kind = CModelFact::kRule;
        rule.occurrence = root;
        // The fact keeps a pointer that Describe reads later, so the set has to outlive the
        // encoding.
        rule.set = &set;
        rule.line = line;
        rule.text = text;
        rule.literal = literal;
        const int fact = AddFact(std::move(rule));
        // This single clause is all that enforces the rule. Dropping the fact leaves the variables
        // of its operators defined but demands nothing of them.
        AddClause(fact, {literal});
    });
}

// Operands are made before the operators over them, so the nodes of one rule,
// in the order they were made, come each after its operands: one pass
// without recursion, however deeply the rule nests. A chain of "&" (or of
// "|") gets one variable over all its operands.
int CModelEncoding::Tseitin(int first, int last, const CRuleFormulas& formulas)
{
    const auto at = [first](int node) { return static_cast<std::size_t>(node - first); };
    const auto isChain = [&](int node) {
        return formulas[node].kind == CRuleFormulas::kAnd || formulas[node].kind == CRuleFormulas::kOr;
    };
    std::vector<int> literal(at(last) + 1, 0);
    std::vector<std::vector<int>> chain(literal.size());
    // A chain gets its variable only when something other than an operator of the same kind asks
    // for it. Until then its literal stays 0 and its operands wait in `chain`, ready to be merged
    // into the operator above.
    const auto literalOf = [&](int node) {
        int& l = literal[at(node)];
        if (l == 0 && isChain(node))
            l = DefineChain(formulas[node].kind, chain[at(node)]);
        return l;
    };
    for (int n = first; n <= last; ++n) {
        const CRuleFormulas::Node& node = formulas[n];
        if (node.kind == CRuleFormulas::kOccurrence) {
            literal[at(n)] = LiteralOf(node.a);
        } else if (node.kind == CRuleFormulas::kNot) {
            literal[at(n)] = -literalOf(node.a);
        } else if (!isChain(n)) {
            literal[at(n)] = Define(node.kind, literalOf(node.a), literalOf(node.b));
        } else {
            std::vector<int>& operands = chain[at(n)];
            // For A & (B & C) the inner chain holds C, B; it is moved up whole and A is appended,
            // so one variable covers all three. Taking the right operand first keeps long chains
            // nested to the right from being copied at each level.
            for (int operand : {node.b, node.a}) {
                if (formulas[operand].kind != node.kind) {
                    operands.push_back(literalOf(operand));
                } else if (operands.empty()) {
                    // The inner chain is emptied by this, so a chain node must be the operand of
                    // one operator only.
                    operands = std::move(chain[at(operand)]);
                } else {
                    operands.insert(operands.end(), chain[at(operand)].begin(), chain[at(operand)].end());
                    chain[at(operand)].clear();
                }
            }
        }
    }
    // A chain at the top of the rule has no operator above it and gets its variable here.
    return literalOf(last);
}

// A new variable equal to the conjunction (or disjunction) of `operands`.
int CModelEncoding::DefineChain(int kind, const std::vector<int>& operands)
{
    const int v = NewVariable();
    // One set of clauses serves both kinds, as v = a | b is the same as -v = -a & -b. With sign 1
    // the operands a, b give (-v a), (-v b), (v -a -b); with sign -1 they give (v -a), (v -b), (-v
    // a b).
    const int sign = kind == CRuleFormulas::kAnd ? 1 : -1;
    std::vector<int> back{sign * v};
    for (int l : operands) {
        AddClause(-1, {-sign * v, sign * l});
        back.push_back(-sign * l);
    }
    AddClause(-1, std::move(back));
    return v;
}

std::string CModelEncoding::Describe(const CModelFact& fact) const
{
    const COccurrences::Occurrence& o = m_occurrences[fact.occurrence];
    CFMElement* e = o.element;
    // A lambda, so that the owner is looked up only for the kinds of fact that name one.
    auto ownerName = [&] { return m_occurrences[o.owner].element->FullName(); };
    switch (fact.kind) {
    case CModelFact::kConcept:
        return "concept " + e->Name();
    case CModelFact::kParent:
        return e->Name() + " inside " + ownerName();
    case CModelFact::kMandatory:
    case CModelFact::kExcluded:
        return e->Name() + " " + e->GetCardinality()->ToString() + " below " + ownerName();
    case CModelFact::kGroup:
        return "group " + e->GetCardinality()->ToString() + " under " + e->FullName();
    case CModelFact::kRule:
        break;
    }
    std::string where = "Line " + FormatD(fact.line) + " of '" + fact.set->GetName() + "'";
    // Occurrence 0 means the concept's own set, which needs no place; otherwise the reference
    // tells apart the facts that one rule makes at several places.
    if (fact.occurrence != 0)
        where += " at reference " + e->Name() + " in " + m_occurrences[o.parent].element->FullName();
    return where + ": " + fact.text;
}
