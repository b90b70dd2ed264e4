#include "core/constraints/FeaturePathIndex.h"

#include "core/document/FMDoc.h"

namespace {

// Grows with every change an index by name can see: elements entering or
// leaving, moving, or being renamed.
uint64_t VersionOf(const CFMElement* e)
{
    const CFMDoc* doc = e->GetDocument();
    return doc ? doc->GetStructureVersion() + doc->GetModelVersion() + doc->GetNamesVersion() : 0;
}

// Whether `index` was made at the version `e` is at now; if not, readies it
// to be made again.
bool IsCurrent(uint64_t& indexVersion, const CFMElement* e, bool bEmpty)
{
    const uint64_t version = VersionOf(e);
    if (version == indexVersion && !bEmpty)
        return true;
    indexVersion = version;
    return false;
}

}  // namespace

CFMElement* CFeaturePathIndex::Find(CFMElement* root, const std::string& path)
{
    if (!root)
        return nullptr;
    if (path.find('.') != std::string::npos)
        return FollowPath(root, path);
    const NameIndex& index = SubtreeIndexFor(root);
    auto it = index.elements.find(path);
    return it == index.elements.end() ? nullptr : it->second;
}

// As FindByPath: the first part names the root, each further part the first
// candidate of that name below the part before.
CFMElement* CFeaturePathIndex::FollowPath(CFMElement* root, const std::string& path)
{
    const std::vector<std::string> parts = CFMElement::SplitPath(path);
    if (parts[0] != root->GetNameField())
        return nullptr;
    CFMElement* current = root;
    for (std::size_t k = 1; k < parts.size() && current; ++k) {
        const NameIndex& index = CandidateIndexFor(current);
        auto it = index.elements.find(parts[k]);
        current = it == index.elements.end() ? nullptr : it->second;
    }
    return current;
}

// The same walk as a bare-name FindByPath: the root first, then its
// descendants in preorder; proxies other than references take part only below
// a root that is a proxy itself.
const CFeaturePathIndex::NameIndex& CFeaturePathIndex::SubtreeIndexFor(CFMElement* root)
{
    NameIndex& index = m_bySubtree[root];
    if (IsCurrent(index.version, root, index.elements.empty()))
        return index;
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

const CFeaturePathIndex::NameIndex& CFeaturePathIndex::CandidateIndexFor(CFMElement* parent)
{
    NameIndex& index = m_byParent[parent];
    if (IsCurrent(index.version, parent, index.elements.empty()))
        return index;
    index.elements.clear();
    CFMElementVector candidates;
    parent->CollectPathCandidates(candidates);
    for (CFMElement* candidate : candidates)
        index.elements.emplace(candidate->Name(), candidate);
    return index;
}
