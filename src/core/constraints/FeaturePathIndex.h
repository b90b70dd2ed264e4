#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class CFMElement;

// Resolves the paths of rules below a root exactly as root->FindByPath(path,
// TRUE) does, but fast for bare names: those are looked up in an index of the
// root's subtree made once per root, instead of collecting the whole subtree
// for every path. The index is made again when the document's elements have
// changed since (listing a reference's children during a check can add
// proxies), so every answer stays what FindByPath would give.
class CFeaturePathIndex {
public:
    CFMElement* Find(CFMElement* root, const std::string& path);
    // Forgets every index; names may have changed since they were made.
    void Clear() { m_byRoot.clear(); }

private:
    struct NameIndex {
        uint64_t version = 0;
        // The element a bare name finds; null when two elements bear it.
        std::unordered_map<std::string, CFMElement*> elements;
    };

    const NameIndex& IndexFor(CFMElement* root);

    std::unordered_map<const CFMElement*, NameIndex> m_byRoot;
};
