/*
 * Turns a rule line into nodes by running the constraint parser over a value type that records
 * each operation. Read starts with a value that knows the root; Resolve and the operators append
 * nodes, and the value keeps the index of its latest one.
 */
#include "core/analysis/RuleFormula.h"

#include "core/analysis/Occurrences.h"
#include "core/constraints/ConstraintParserImpl.h"
#include "core/constraints/FeaturePathIndex.h"

// The parser's value type that builds the formula instead of a truth value:
// each operand is a node, each operator a new node over its operands.
class CFormulaValue {
public:
    CFormulaValue(CRuleFormulas& formulas, CFMElement* root) : m_formulas(&formulas), m_pRoot(root) {}

    CFormulaValue Fresh() const { return CFormulaValue(*m_formulas, m_pRoot); }
    bool Resolve(const std::string& path)
    {
        // A path without an occurrence returns before Add, so neither the nodes nor this value
        // change.
        const int occurrence = m_formulas->m_occurrences.IndexOf(m_formulas->m_paths.Find(m_pRoot, path));
        if (occurrence < 0)
            return false;
        m_node = m_formulas->Add(CRuleFormulas::kOccurrence, occurrence);
        return true;
    }
    void Not() { m_node = m_formulas->Add(CRuleFormulas::kNot, m_node); }
    void And(const CFormulaValue& b) { Join(CRuleFormulas::kAnd, b); }
    void Or(const CFormulaValue& b) { Join(CRuleFormulas::kOr, b); }
    void Xor(const CFormulaValue& b) { Join(CRuleFormulas::kXor, b); }
    void Implies(const CFormulaValue& b) { Join(CRuleFormulas::kImplies, b); }

    int Node() const { return m_node; }

private:
    // With operands at nodes 0 and 1, And appends {kAnd, 0, 1} as node 2, and this value then
    // stands for 2.
    void Join(CRuleFormulas::Kind kind, const CFormulaValue& b) { m_node = m_formulas->Add(kind, m_node, b.m_node); }

    CRuleFormulas* m_formulas;
    CFMElement* m_pRoot;
    int m_node = -1;
};

template class CBasicConstraintParser<CFormulaValue>;

int CRuleFormulas::Add(Kind kind, int a, int b)
{
    m_nodes.push_back({kind, a, b});
    // An index stays valid when the vector grows; a pointer to the node might not.
    return static_cast<int>(m_nodes.size()) - 1;
}

int CRuleFormulas::Read(const std::string& line, CFMElement* root)
{
    CBasicConstraintParser<CFormulaValue> parser;
    parser.SetText(line.data(), line.data() + line.size());
    CFormulaValue value(*this, root);
    // If this throws, nodes already appended stay, but earlier indices keep their meaning.
    parser.Parse(value);
    return value.Node();
}
