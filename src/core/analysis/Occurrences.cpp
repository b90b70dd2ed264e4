#include "core/analysis/Occurrences.h"

#include <utility>

#include "core/document/FMDoc.h"
#include "core/model/FMElement.h"

namespace {

uint64_t StructureVersionOf(const CFMElement* element)
{
    return element->GetDocument() ? element->GetDocument()->GetStructureVersion() : 0;
}

}  // namespace

// Listing a proxy's children can replace stale proxies seen earlier in the
// same walk, so the walk is repeated until one leaves the structure as it
// was: only then does every pointer it took stand for a live element.
COccurrences::COccurrences(CFMElement* pConcept)
{
    uint64_t before = 0;
    do {
        before = StructureVersionOf(pConcept);
        Walk(pConcept);
    } while (StructureVersionOf(pConcept) != before);
}

// Preorder with a stack of its own: a mirror can be deeper than the call
// stack.
void COccurrences::Walk(CFMElement* pConcept)
{
    m_all.clear();
    m_index.clear();
    std::vector<std::pair<CFMElement*, int>> pending{{pConcept, -1}};
    while (!pending.empty()) {
        auto [element, parent] = pending.back();
        pending.pop_back();
        Add(element, parent);
        const int self = Size() - 1;
        const std::vector<CFMElement*> children = element->GetChildren().Snapshot();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, self);
    }
}

void COccurrences::Add(CFMElement* element, int parent)
{
    const int self = Size();
    int owner = parent;
    while (owner >= 0 && IsGroup(owner))
        owner = m_all[static_cast<std::size_t>(owner)].parent;
    const CFMCardinality& c = *element->GetCardinality();
    m_all.push_back({element, element->GetElementType(), parent, owner, c.GetMin(), c.GetMax(), {}});
    if (parent >= 0)
        m_all[static_cast<std::size_t>(parent)].children.push_back(self);
    m_index.emplace(element, self);
}

int COccurrences::IndexOf(const CFMElement* element) const
{
    auto it = m_index.find(element);
    return it == m_index.end() ? -1 : it->second;
}

bool COccurrences::IsGroup(int i) const
{
    return (*this)[i].type == kElementGroup;
}

bool COccurrences::IsListed(int i) const
{
    const int type = (*this)[i].type;
    return type == kElementFeature || type == kElementReference;
}
