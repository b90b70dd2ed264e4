#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"

// A document and helpers that build a model the way the editing commands do:
// create the element, link it under its parent, register it with the document.
class ModelTest : public ::testing::Test {
protected:
    CFMFeature* AddConcept(const std::string& name, CFMCardinality c = CFMCardinality(1, 1))
    {
        auto* pConcept = new CFMFeature(name);
        pConcept->SetCardinality(c);
        doc.AddConcept(pConcept);
        return pConcept;
    }

    CFMFeature* AddFeature(CFMElement* parent, const std::string& name, CFMCardinality c = CFMCardinality())
    {
        auto* feature = new CFMFeature(name);
        feature->SetCardinality(c);
        feature->SetParent(parent, true);
        doc.AddElement(feature);
        return feature;
    }

    CFMGroup* AddGroup(CFMElement* parent, CFMCardinality c = CFMCardinality(1, 1))
    {
        auto* group = new CFMGroup;
        group->SetCardinality(c);
        group->SetParent(parent, true);
        doc.AddElement(group);
        return group;
    }

    // As "Insert reference": the concept is chosen while the reference's parent
    // is set but not yet registered; on OK it is linked and registered.
    CFMFeatureReference* AddReference(CFMElement* parent, CFMElement* pConcept,
                                      CFMCardinality c = CFMCardinality())
    {
        auto* reference = new CFMFeatureReference;
        reference->SetDocument(&doc);
        reference->SetParent(parent, false);
        reference->SetReferencedConcept(pConcept);
        reference->SetCardinality(c);
        parent->AddChild(reference, true);
        doc.AddElement(reference);
        return reference;
    }

    // The own child of a proxy or reference that mirrors `target`.
    static CFMElementCommonProxy* MirrorOf(CFMElement* proxy, const CFMElement* target)
    {
        return static_cast<CFMElementCommonProxy*>(
            static_cast<CFMElementCommonProxy*>(proxy)->FindChildFor(target));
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

    CFMDoc doc;
};
