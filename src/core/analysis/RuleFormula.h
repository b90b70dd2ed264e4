#pragma once

#include <string>
#include <vector>

class CFeaturePathIndex;
class CFMElement;
class COccurrences;

// The rules of a concept as formulas over its occurrences, read by the same
// parser that the checks evaluate rules with, so both read every rule alike:
// the same grammar, the same errors, each path resolved as the check
// resolves it.
class CRuleFormulas {
public:
    enum Kind { kOccurrence, kNot, kAnd, kOr, kXor, kImplies };
    // kOccurrence: `a` is the occurrence whose inclusion the path stands for;
    // otherwise `a` and `b` are the operands' nodes (kNot has `a` only).
    struct Node {
        Kind kind;
        int a;
        int b;
    };

    CRuleFormulas(const COccurrences& occurrences, CFeaturePathIndex& paths)
        : m_occurrences(occurrences)
        , m_paths(paths)
    {
    }

    // The formula of one rule line with its paths below `root`; throws
    // CConstraintParserException as the checks' parser does, also for a path
    // that names no occurrence.
    int Read(const std::string& line, CFMElement* root);

    int Size() const { return static_cast<int>(m_nodes.size()); }
    const Node& operator[](int i) const { return m_nodes[static_cast<std::size_t>(i)]; }
    int Add(Kind kind, int a, int b = -1);

private:
    friend class CFormulaValue;

    const COccurrences& m_occurrences;
    CFeaturePathIndex& m_paths;
    std::vector<Node> m_nodes;
};
