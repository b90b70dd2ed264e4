#include "core/constraints/FeaturePathIndex.h"

#include "core/document/FMDoc.h"

namespace {

uint64_t VersionOf(const CFMElement* root)
{
    return root->GetDocument() ? root->GetDocument()->GetStructureVersion() : 0;
}

}  // namespace

CFMElement* CFeaturePathIndex::Find(CFMElement* root, const std::string& path)
{
    if (!root)
        return nullptr;
    if (path.find('.') != std::string::npos)
        return root->FindByPath(path, true);
    const NameIndex& index = IndexFor(root);
    auto it = index.elements.find(path);
    return it == index.elements.end() ? nullptr : it->second;
}

// The same walk as a bare-name FindByPath: the root first, then its
// descendants in preorder; proxies other than references take part only below
// a root that is a proxy itself.
const CFeaturePathIndex::NameIndex& CFeaturePathIndex::IndexFor(CFMElement* root)
{
    NameIndex& index = m_byRoot[root];
    const uint64_t version = VersionOf(root);
    if (version == index.version && !index.elements.empty())
        return index;
    index.version = version;
    index.elements.clear();
    CFMElementVector all{root};
    root->CollectDescendants(all);
    const bool everyoneTakesPart = root->IsProxy();
    for (CFMElement* e : all) {
        if (!everyoneTakesPart && e->IsProxy() && e->GetElementType() != kElementReference)
            continue;
        auto [it, inserted] = index.elements.emplace(e->Name(), e);
        if (!inserted)
            it->second = nullptr;
    }
    return index;
}
