/*
 * Gives each test an empty document of its own and member forms of the shared builder's functions,
 * so that a test states only parents, names and cardinalities. The static helpers turn elements
 * into plain strings and vectors that an expectation can compare directly.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/ModelBuilder.h"

// A document and helpers that build a model the way the editing commands do,
// through the shared model builder.
class ModelTest : public ::testing::Test {
protected:
    CFMFeature* AddConcept(const std::string& name, CFMCardinality c = CFMCardinality(1, 1))
    {
        // The leading :: picks the builder's free function; without it the name would find only
        // this member, which takes no document.
        return ::AddConcept(doc, name, c);
    }

    CFMFeature* AddFeature(CFMElement* parent, const std::string& name, CFMCardinality c = CFMCardinality())
    {
        return ::AddFeature(doc, parent, name, c);
    }

    CFMGroup* AddGroup(CFMElement* parent, CFMCardinality c = CFMCardinality(1, 1))
    {
        return ::AddGroup(doc, parent, c);
    }

    CFMFeatureReference* AddReference(CFMElement* parent, CFMElement* pConcept, CFMCardinality c = CFMCardinality())
    {
        return ::AddReference(doc, parent, pConcept, c);
    }

    // The own child of a proxy or reference that mirrors `target`.
    static CFMElementCommonProxy* MirrorOf(CFMElement* proxy, const CFMElement* target)
    {
        // The inner cast is unchecked, so `proxy` must really be a CFMElementCommonProxy.
        return static_cast<CFMElementCommonProxy*>(static_cast<CFMElementCommonProxy*>(proxy)->FindChildFor(target));
    }

    template <class List>
    static std::vector<std::string> Names(const List& elements)
    {
        std::vector<std::string> names;
        for (CFMElement* e : elements)
            names.push_back(e->Name());
        return names;
    }

    static std::string FullName(CFMElement* e)
    {
        std::string out;
        e->GetFullName(out);
        return out;
    }

    static std::string DisplayName(CFMElement* e)
    {
        std::string out;
        e->GetDisplayName(out);
        return out;
    }

    // Made anew for each test with the fixture, so pointers from the Add helpers must not outlive
    // the test.
    CFMDoc doc;
};
