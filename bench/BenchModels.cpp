#include "BenchModels.h"

#include <deque>
#include <memory>
#include <string>

#include "aiitems/AIItemKinds.h"
#include "aiitems/SelectableAIItem.h"
#include "model/FMDoc.h"
#include "model/FMFeature.h"
#include "model/FMGroup.h"

void Attach(CFMDoc& doc, CFMElement* parent, CFMElement* child)
{
    doc.AddElement(child);
    parent->AddChild(child, true);
}

void AddItemOfEveryKind(CFMDoc& doc)
{
    CAIItem* items[] = {new CTextualAIItem, new CNumericAIItem, new CBooleanAIItem, new CIntegerAIItem,
                        new CSelectableAIItem};
    auto* selectable = static_cast<CSelectableAIItem*>(items[4]);
    CSelectableAIItemOptionList options;
    for (const char* name : {"early", "middle", "late"}) {
        options.push_back(std::make_unique<CSelectableAIItemOption>());
        options.back()->SetName(name);
    }
    selectable->SetOptions(std::move(options));
    for (CAIItem* item : items) {
        item->SetId(doc.NextId());
        doc.AddAIItem(item);
    }
}

CFMFeature* BuildConcept(CFMDoc& doc, const char* name, int features)
{
    auto* root = new CFMFeature(name);
    doc.AddConcept(root);
    std::deque<CFMElement*> parents{root};
    int made = 0;
    auto addFeature = [&](CFMElement* parent) {
        auto* f = new CFMFeature("f" + std::to_string(made++));
        Attach(doc, parent, f);
        parents.push_back(f);
    };
    while (made < features) {
        CFMElement* parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < 7 && made < features; ++i)
            addFeature(parent);
        if (made >= features)
            break;
        auto* group = new CFMGroup;
        group->SetCardinality(CFMCardinality(1, 1));
        Attach(doc, parent, group);
        for (int i = 0; i < 3 && made < features; ++i)
            addFeature(group);
    }
    return root;
}
