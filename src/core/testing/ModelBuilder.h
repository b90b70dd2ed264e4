#pragma once

// Builds models for the core's and the Qt layer's tests, the fuzzers, the
// benchmarks and the command-line tool's test document, through the
// document's own operations as the editing commands use them: each new object
// is made here and handed to the document, which links, registers and gives
// it its values.

#include <initializer_list>
#include <memory>
#include <string>

#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/interchange/ModelAssembly.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"
#include "core/testing/SelectableOptions.h"

// As "Insert concept".
inline CFMFeature* AddConcept(CFMDoc& doc, const std::string& name, CFMCardinality c = CFMCardinality(1, 1))
{
    auto pConcept = std::make_unique<CFMFeature>(name);
    pConcept->SetCardinality(c);
    return doc.AddConcept(std::move(pConcept));
}

// As "Insert feature" below `parent`.
inline CFMFeature* AddFeature(CFMDoc& doc, CFMElement* parent, const std::string& name,
                              CFMCardinality c = CFMCardinality())
{
    return InsertFeature(doc, parent, name, c);
}

// As "Insert group" below `parent`.
inline CFMGroup* AddGroup(CFMDoc& doc, CFMElement* parent, CFMCardinality c = CFMCardinality(1, 1))
{
    return InsertGroup(doc, parent, c);
}

// As "Insert reference" below `parent`.
inline CFMFeatureReference* AddReference(CFMDoc& doc, CFMElement* parent, CFMElement* pConcept,
                                         CFMCardinality c = CFMCardinality())
{
    return InsertReference(doc, parent, pConcept, c);
}

// An AI item of kind `Item` with the document's next id, as a confirmed sheet
// of the AI items dialog leaves it.
template <class Item>
Item* AddAIItem(CFMDoc& doc, const std::string& name = std::string())
{
    auto item = std::make_unique<Item>(doc.NextId());
    item->SetName(name);
    return doc.AddAIItem(std::move(item));
}

// A selectable item with options of these names, in this order.
inline CSelectableAIItem* AddSelectableItem(CFMDoc& doc, const std::string& name,
                                            std::initializer_list<const char*> options)
{
    auto item = std::make_unique<CSelectableAIItem>(doc.NextId());
    item->SetName(name);
    SetOptionNames(*item, options);
    return doc.AddAIItem(std::move(item));
}

// As "Create Instance" on `pConcept`, its binding times taken from
// `bindingItem` when there is one.
inline CIsInSpecializationAIItem* AddInstance(CFMDoc& doc, const std::string& name, CFMElement* pConcept,
                                              const CAIItem* bindingItem = nullptr)
{
    auto instance = std::make_unique<CIsInSpecializationAIItem>(doc.NextId());
    instance->SetName(name);
    if (bindingItem)
        instance->SetBindingItemId(bindingItem->GetId());
    CIsInSpecializationAIItem* added = doc.AddAIItem(std::move(instance));
    added->SetConcept(pConcept);
    return added;
}

// As "Create Constraint Set" on `pConcept`, with the rules `text`.
inline CConstraint* AddConstraintSet(CFMDoc& doc, const std::string& name, CFMFeature* pConcept,
                                     const std::string& text = std::string())
{
    auto set = std::make_unique<CConstraint>();
    set->SetName(name);
    set->SetConcept(pConcept);
    set->SetText(text);
    return doc.AddConstraintSet(std::move(set));
}
