#pragma once

// A document for the Qt layer's tests, built through its own operations as
// the editing commands build it: it starts with the concept "Root" [1..1].

#include <string>

#include "core/aiitems/AIItemKinds.h"
#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"

struct TestModel {
    TestModel()
    {
        doc.OnNewDocument();
        root = static_cast<CFMFeature*>(doc.GetConcepts().front());
    }

    CFMFeature* AddConcept(const std::string& name)
    {
        auto* c = new CFMFeature(name);
        c->SetCardinality(CFMCardinality(1, 1));
        doc.AddConcept(c);
        return c;
    }

    CFMFeature* AddFeature(CFMElement* parent, const std::string& name, CFMCardinality c = CFMCardinality(0, 1))
    {
        auto* f = new CFMFeature(name);
        f->SetCardinality(c);
        parent->AddChild(f, true);
        doc.AddElement(f);
        return f;
    }

    CFMGroup* AddGroup(CFMElement* parent, CFMCardinality c)
    {
        auto* g = new CFMGroup;
        g->SetCardinality(c);
        parent->AddChild(g, true);
        doc.AddElement(g);
        return g;
    }

    // As "Insert reference": the concept is chosen while the reference's
    // parent is known but does not list it yet; then it is linked and
    // registered.
    CFMFeatureReference* AddReference(CFMElement* parent, CFMElement* target)
    {
        auto* r = new CFMFeatureReference;
        r->SetDocument(&doc);
        r->SetParent(parent, false);
        r->SetReferencedConcept(target);
        parent->AddChild(r, true);
        doc.AddElement(r);
        return r;
    }

    // An AI item as a confirmed sheet of the AI items dialog leaves it.
    template <class Item = CTextualAIItem>
    Item* AddItem(const std::string& name)
    {
        auto* item = new Item;
        item->SetName(name);
        item->SetId(doc.NextId());
        doc.AddAIItem(item);
        return item;
    }

    CFMDoc doc;
    CFMFeature* root = nullptr;
};
