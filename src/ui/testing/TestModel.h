#pragma once

// A document for the Qt layer's tests, built through the shared model builder
// as the editing commands build it: it starts with the concept "Root" [1..1].

#include <string>

#include "core/aiitems/AIItemKinds.h"
#include "core/testing/ModelBuilder.h"

struct TestModel {
    TestModel()
    {
        doc.OnNewDocument();
        root = static_cast<CFMFeature*>(doc.GetConcepts().front());
    }

    CFMFeature* AddConcept(const std::string& name) { return ::AddConcept(doc, name); }

    CFMFeature* AddFeature(CFMElement* parent, const std::string& name, CFMCardinality c = CFMCardinality(0, 1))
    {
        return ::AddFeature(doc, parent, name, c);
    }

    CFMGroup* AddGroup(CFMElement* parent, CFMCardinality c) { return ::AddGroup(doc, parent, c); }

    CFMFeatureReference* AddReference(CFMElement* parent, CFMElement* target)
    {
        return ::AddReference(doc, parent, target);
    }

    // An AI item as a confirmed sheet of the AI items dialog leaves it.
    template <class Item = CTextualAIItem>
    Item* AddItem(const std::string& name)
    {
        return AddAIItem<Item>(doc, name);
    }

    CFMDoc doc;
    CFMFeature* root = nullptr;
};
