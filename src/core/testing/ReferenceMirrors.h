#pragma once

// Test support shared by the core's tests, the Qt layer's tests, the fuzzers
// and the benchmarks: a walk that lists every mirror, and the two families of
// models whose references expand far beyond their own size, built as the
// editing commands build them. Each reference
// is inserted while the concept it refers to is still empty, so building the
// family makes no proxies; the first listing of a reference's children makes
// them, as after loading the family from a file.

#include <cstdint>
#include <string>
#include <vector>

#include "core/testing/ModelBuilder.h"

// Concepts named C0, C1, … in that order.
inline std::vector<CFMFeature*> AddNumberedConcepts(CFMDoc& doc, int count)
{
    std::vector<CFMFeature*> concepts;
    for (int i = 0; i < count; ++i)
        concepts.push_back(AddConcept(doc, "C" + std::to_string(i)));
    return concepts;
}

// C0 … C(n-1), each but the last with a reference to the next: the mirrors
// hold (n-1)·(n-2)/2 proxies, up to n-2 deep.
inline std::vector<CFMFeature*> BuildReferenceChain(CFMDoc& doc, int n)
{
    std::vector<CFMFeature*> concepts = AddNumberedConcepts(doc, n);
    for (int i = 0; i + 1 < n; ++i)
        AddReference(doc, concepts[std::size_t(i)], concepts[std::size_t(i) + 1]);
    return concepts;
}

// C0 … Ck, each but the last with two references to the next: the mirrors
// hold about 2^(k+2) proxies.
inline std::vector<CFMFeature*> BuildDoublingReferences(CFMDoc& doc, int k)
{
    std::vector<CFMFeature*> concepts = AddNumberedConcepts(doc, k + 1);
    for (int i = 0; i < k; ++i)
        for (int twice = 0; twice < 2; ++twice)
            AddReference(doc, concepts[std::size_t(i)], concepts[std::size_t(i) + 1]);
    return concepts;
}

// The proxies of the doubling family once fully built: a reference to C(i+1)
// mirrors 2^(k-i) - 2 elements, and C0 … C(k-1) hold two references each.
inline uint64_t DoublingProxies(int k)
{
    uint64_t total = 0;
    for (int i = 0; i < k; ++i)
        total += 2 * ((uint64_t(1) << (k - i)) - 2);
    return total;
}

// Lists the children of `top` and of everything below it, references and
// proxies included, with a stack of its own; gives how many elements it met
// below `top`. An element that a listing has deleted meanwhile (a stale proxy
// of a loaded file) is passed over.
inline std::size_t ListAllTheWayDown(CFMDoc& doc, CFMElement* top)
{
    std::size_t met = 0;
    std::vector<CFMElement*> pending{top};
    while (!pending.empty()) {
        CFMElement* next = pending.back();
        pending.pop_back();
        if (next != doc.GetRoot() && !doc.GetElements().Contains(next))
            continue;
        const std::vector<CFMElement*> children = next->GetChildren().Snapshot();
        met += children.size();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return met;
}
