/*
 * Turns a model read from another tool's format into a document, in two passes that must run in
 * this order. The first gives concepts and features their rule names, which the path functions
 * then read to spell an element the way a rule names it. The second walks the named model and
 * creates the AI items, then each concept with its elements, values and rules. Items and concepts
 * are referred to by index, so the builder keeps its pointers in the order of the model's vectors,
 * and a concept must follow the ones it refers to.
 */
#include "core/interchange/ModelAssembly.h"

#include <memory>

#include "core/aiitems/AIItemKinds.h"
#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"
#include "core/framework/Progress.h"
#include "core/interchange/RuleNames.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"

// The search goes by name alone, so an item that exists keeps its first kind even when `kind`
// differs. New items go at the end, which leaves the indices handed out earlier valid.
int CImportedModel::Item(const std::string& name, int kind)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name)
            return static_cast<int>(i);
    items.push_back({name, kind});
    return static_cast<int>(items.size()) - 1;
}

namespace {

// Names a parent before its children and siblings in order, so when two features come to the same
// rule name, the one met first asks for it first. Groups and references get no name here, but the
// walk goes on through their children.
void NameFeatures(CImportedElement& e, CUniqueNames& names)
{
    if (e.kind == CImportedElement::kFeature)
        e.name = names.Take(ToRuleName(e.originalName));
    for (CImportedElement& child : e.children)
        NameFeatures(child, names);
}

// Reads the root names of the concepts referred to, which are set already because those concepts
// stand earlier in the model.
void ReserveReferencedNames(const CImportedModel& model, const CImportedElement& e, CUniqueNames& names)
{
    if (e.kind == CImportedElement::kReference)
        names.Reserve(model.concepts[static_cast<std::size_t>(e.referencedConcept)].root.name);
    for (const CImportedElement& child : e.children)
        ReserveReferencedNames(model, child, names);
}

// The names of the features and references from `from` (exclusive) down to
// `target`, groups left out as paths leave them out.
bool AppendPathNames(const CImportedModel& model, const CImportedElement& from, const CImportedElement* target,
                     std::string& path)
{
    for (const CImportedElement& child : from.children) {
        // The length to cut back to when the target is not below this child, so that names of a
        // wrong branch do not stay in the path.
        const std::size_t before = path.size();
        if (child.kind != CImportedElement::kGroup) {
            path += '.';
            path += child.kind == CImportedElement::kReference
                        ? model.concepts[static_cast<std::size_t>(child.referencedConcept)].root.name
                        : child.name;
        }
        // The target is found by its address, so it must point into this very model and not to a
        // copy.
        if (&child == target || AppendPathNames(model, child, target, path))
            return true;
        path.resize(before);
    }
    return false;
}

// Fills the document in one call of Build. m_items and m_concepts run parallel to the model's
// vectors, while m_nameItem and m_keptItem stay null unless something in the model needs them. The
// pointers do not own; the objects are handed over to the document.
class CDocumentBuilder {
public:
    CDocumentBuilder(const CImportedModel& model, CFMDoc& doc) : m_model(model), m_doc(doc) {}

    void Build()
    {
        // The items exist before the first concept, since SetValues looks them up by index while
        // elements are being made.
        for (const CImportedItem& item : m_model.items)
            m_items.push_back(AddItem(item.name, item.kind));
        for (const CImportedConcept& c : m_model.concepts)
            if (NeedsOriginalName(c.root)) {
                m_nameItem = AddItem(kOriginalNameItem, kAIItemTextual);
                break;
            }
        for (const CImportedConcept& c : m_model.concepts)
            if (!c.keptAside.empty()) {
                m_keptItem = AddItem(kKeptConstraintsItem, kAIItemTextual);
                break;
            }
        for (const CImportedConcept& c : m_model.concepts)
            AddConcept(c);
    }

private:
    // A reference keeps the name by which its file imported the concept.
    static bool HasOriginalName(const CImportedElement& e)
    {
        // Groups have no name to keep. A feature spelt "Gear-Box" has the rule name "Gear Box" and
        // counts; one spelt and named "Engine" does not.
        return e.kind == CImportedElement::kReference
                   ? !e.originalName.empty()
                   : e.kind == CImportedElement::kFeature && e.name != e.originalName;
    }

    static bool NeedsOriginalName(const CImportedElement& e)
    {
        if (HasOriginalName(e))
            return true;
        for (const CImportedElement& child : e.children)
            if (NeedsOriginalName(child))
                return true;
        return false;
    }

    CAIItem* AddItem(const std::string& name, int kind)
    {
        std::unique_ptr<CAIItem> item;
        switch (kind) {
        case kAIItemNumeric:
            item = std::make_unique<CNumericAIItem>(m_doc.NextId());
            break;
        case kAIItemBoolean:
            item = std::make_unique<CBooleanAIItem>(m_doc.NextId());
            break;
        case kAIItemInteger:
            item = std::make_unique<CIntegerAIItem>(m_doc.NextId());
            break;
        default:
            item = std::make_unique<CTextualAIItem>(m_doc.NextId());
            break;
        }
        item->SetName(name);
        return m_doc.AddAIItem(std::move(item));
    }

    void AddConcept(const CImportedConcept& c)
    {
        auto owned = std::make_unique<CFMFeature>(c.root.name);
        owned->SetCardinality(c.root.cardinality);
        CFMFeature* pConcept = m_doc.AddConcept(std::move(owned));
        // Recorded before the next concept is built, whose references find it here by index.
        m_concepts.push_back(pConcept);
        SetValues(pConcept, c.root);
        AddChildren(pConcept, c.root);
        // m_keptItem is not null here, because Build makes it as soon as one concept has something
        // kept aside.
        if (!c.keptAside.empty())
            m_keptItem->CreateValue(pConcept)->SetString(Joined(c.keptAside));
        if (c.rules.empty())
            return;
        auto set = std::make_unique<CConstraint>();
        set->SetName(c.root.name + " constraints");
        set->SetConcept(pConcept);
        set->SetText(Joined(c.rules));
        m_doc.AddConstraintSet(std::move(set));
    }

    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines) {
            if (!text.empty())
                text += '\n';
            text += line;
        }
        return text;
    }

    // Each child is linked first, so they go in from the last.
    void AddChildren(CFMElement* parent, const CImportedElement& e)
    {
        // For children A, B, C the insertions run C, B, A; each new first child pushes the others
        // back, which gives A, B, C again.
        for (auto it = e.children.rbegin(); it != e.children.rend(); ++it) {
            ProgressTick();
            CFMElement* child = Insert(parent, *it);
            SetValues(child, *it);
            AddChildren(child, *it);
        }
    }

    CFMElement* Insert(CFMElement* parent, const CImportedElement& e)
    {
        switch (e.kind) {
        case CImportedElement::kGroup:
            return InsertGroup(m_doc, parent, e.cardinality);
        case CImportedElement::kReference:
            return InsertReference(m_doc, parent, m_concepts[static_cast<std::size_t>(e.referencedConcept)],
                                   e.cardinality);
        case CImportedElement::kFeature:
            break;
        }
        return InsertFeature(m_doc, parent, e.name, e.cardinality);
    }

    void SetValues(CFMElement* element, const CImportedElement& e)
    {
        if (m_nameItem && HasOriginalName(e)) {
            bool lossy = false;
            m_nameItem->CreateValue(element)->SetString(ToModelText(e.originalName, lossy));
        }
        for (const auto& [index, value] : e.values) {
            CAIItem* item = m_items[static_cast<std::size_t>(index)];
            CAIItemValue* v = item->CreateValue(element);
            // The kind of the item decides which field of the imported value is read.
            switch (item->GetType()) {
            case kAIItemNumeric:
                v->SetDouble(value.number);
                break;
            case kAIItemBoolean:
            case kAIItemInteger:
                // The text must begin with a whole number, such as "0" or "1"; std::stoi throws
                // otherwise.
                v->SetInt(std::stoi(value.text));
                break;
            default:
                v->SetString(value.text);
                break;
            }
        }
    }

    const CImportedModel& m_model;
    CFMDoc& m_doc;
    std::vector<CAIItem*> m_items;
    CAIItem* m_nameItem = nullptr;
    CAIItem* m_keptItem = nullptr;
    std::vector<CFMFeature*> m_concepts;
};

}  // namespace

void NameImportedModel(CImportedModel& model)
{
    CUniqueNames conceptNames;
    for (CImportedConcept& c : model.concepts) {
        c.root.name = conceptNames.Take(ToRuleName(c.root.originalName));
        // A fresh set for each concept, so "Engine" may occur in two of them. The concept's own
        // name and those it refers to are reserved before a feature is named, so no feature can
        // claim them.
        CUniqueNames names;
        names.Reserve(c.root.name);
        ReserveReferencedNames(model, c.root, names);
        // Starts below the root, which has its name from conceptNames already.
        for (CImportedElement& child : c.root.children)
            NameFeatures(child, names);
    }
}

// The string belongs to the model, so the reference is good only while the model lives and its
// vectors do not change.
const std::string& RulePath(const CImportedModel& model, const CImportedElement& element)
{
    return element.kind == CImportedElement::kReference
               ? model.concepts[static_cast<std::size_t>(element.referencedConcept)].root.name
               : element.name;
}

// With concept Car, a reference in it to Motor and the feature Valve in Motor, the path starts as
// "Car", grows to "Car.Motor" and, searched on from Motor's root, to "Car.Motor.Valve".
std::string RulePath(const CImportedModel& model, int conceptIndex, const std::vector<const CImportedElement*>& chain)
{
    if (chain.size() == 1)
        return RulePath(model, *chain.front());
    const CImportedConcept* c = &model.concepts[static_cast<std::size_t>(conceptIndex)];
    std::string path = c->root.name;
    for (const CImportedElement* step : chain) {
        // The search leaves out the root it starts from, whose name the path already has, from the
        // start or from the reference before.
        AppendPathNames(model, c->root, step, path);
        if (step->kind == CImportedElement::kReference)
            c = &model.concepts[static_cast<std::size_t>(step->referencedConcept)];
    }
    return path;
}

// NameImportedModel must have run before, as elements and constraint sets are named from the rule
// names. The check comes before anything is added, so a refused document stays as it was.
void BuildDocument(const CImportedModel& model, CFMDoc& doc)
{
    if (!doc.GetConcepts().empty())
        throw CInterchangeError("a model is read into an empty document only");
    CDocumentBuilder(model, doc).Build();
}
