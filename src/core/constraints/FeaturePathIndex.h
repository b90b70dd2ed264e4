#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class CFMElement;

// Resolves the paths of rules below a root exactly as root->FindByPath(path,
// TRUE) does, but without walking the tree for each path: a bare name is
// looked up in an index of the root's subtree, each part of a dotted path in
// an index of the candidates below the part before. An index is kept for as
// long as the document's elements, their places and their names are as they
// were when it was made (listing a reference's children during a check can
// add proxies), so every answer stays what FindByPath would give and one
// index serves every check of an unchanged document.
class CFeaturePathIndex {
public:
    CFMElement* Find(CFMElement* root, const std::string& path);
    // Forgets every index, for another document, or to count again the
    // listings of references the document refuses while they are made.
    void Clear()
    {
        m_bySubtree.clear();
        m_byParent.clear();
    }

private:
    struct NameIndex {
        uint64_t version = 0;
        // The element a name finds; for bare names null when two bear it.
        std::unordered_map<std::string, CFMElement*> elements;
    };

    CFMElement* FollowPath(CFMElement* root, const std::string& path);
    const NameIndex& SubtreeIndexFor(CFMElement* root);
    const NameIndex& CandidateIndexFor(CFMElement* parent);

    std::unordered_map<const CFMElement*, NameIndex> m_bySubtree;
    std::unordered_map<const CFMElement*, NameIndex> m_byParent;
};
