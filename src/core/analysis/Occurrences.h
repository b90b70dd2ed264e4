#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CFMElement;

// The element occurrences of one concept's tree as the instance window shows
// them: the concept and everything reached from it through GetChildren, which
// brings the mirrors below references up to date, in preorder. Each
// occurrence is one element object, proxies included, so a concept used
// through two references has two occurrences of each of its elements.
class COccurrences {
public:
    struct Occurrence {
        CFMElement* element;
        int type;    // GetElementType
        int parent;  // index of the parent occurrence, -1 for the concept
        // The nearest ancestor that is no group (groups are transparent): the
        // one whose inclusion decides whether this one may be included.
        int owner;
        int32_t min;  // the cardinality, "*" as CFMCardinality::kStar
        int32_t max;
        std::vector<int> children;
    };

    explicit COccurrences(CFMElement* pConcept);

    const std::vector<Occurrence>& All() const { return m_all; }
    const Occurrence& operator[](int i) const { return m_all[static_cast<std::size_t>(i)]; }
    int Size() const { return static_cast<int>(m_all.size()); }
    // -1 for an element that is no occurrence of the concept.
    int IndexOf(const CFMElement* element) const;

    bool IsGroup(int i) const;
    // Features and references, which the analyses list; the concept is one.
    bool IsListed(int i) const;

private:
    void Walk(CFMElement* pConcept);
    void Add(CFMElement* element, int parent);

    std::vector<Occurrence> m_all;
    std::unordered_map<const CFMElement*, int> m_index;
};
