/*
 * Turns a subtree into bytes and back by way of a scratch document that lives for one call.
 * Copying out builds that document around the subtree and saves it; pasting loads the bytes into
 * one and copies the subtree from there into the receiving document. Both directions run the same
 * copier, which is told the target document and a map from the concepts the source's references
 * name to those the copies shall name. That map has to be filled before the copier starts. Pasting
 * settles its refusals before it opens its edit step, so the receiving document is first touched
 * when nothing is left to refuse.
 */
#include "core/document/SubtreeClip.h"

#include <functional>
#include <memory>
#include <unordered_map>

#include "core/aiitems/AIItem.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/document/EditStepScope.h"
#include "core/document/ElementInsertion.h"
#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"
#include "core/model/UniqueNames.h"

namespace {

// Both names end up in the clip's bytes. PasteSubtree compares the holder's name with
// kConceptHolder to tell whether a feature on top becomes a concept; under any other name it goes
// below the given parent.
constexpr char kConceptHolder[] = "Concept";
constexpr char kSubtreeHolder[] = "Subtree";

using ConceptMap = std::unordered_map<CFMElement*, CFMElement*>;

// Copies elements with their values into a document; each AI item of the
// values is matched there by name and kind, or made like the source's.
class CSubtreeCopier {
public:
    // The map is held by reference, so it has to outlive the copier.
    CSubtreeCopier(CFMDoc& to, const ConceptMap& concepts) : m_to(to), m_concepts(concepts) {}

    // The copy of `top`'s subtree as the first child of `parent`, its top
    // named `topName`. The walk keeps its own stack; a reference's children
    // mirror its concept and are made again from the concept it gets.
    CFMElement* Copy(CFMElement& top, CFMElement* parent, const std::string& topName)
    {
        CFMElement* made = CopyOne(top, parent, topName);
        std::vector<std::pair<CFMElement*, CFMElement*>> pending{{&top, made}};
        while (!pending.empty()) {
            auto [from, to] = pending.back();
            pending.pop_back();
            if (from->IsProxy())
                continue;
            // Each copy goes first among its siblings: the last goes first.
            const std::vector<CFMElement*> children = from->GetOwnChildren().Snapshot();
            // Children A, B, C are copied as C, B, A, and each lands in front of the one before,
            // which gives A, B, C again.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.emplace_back(*it, CopyOne(**it, to, (*it)->GetNameField()));
        }
        return made;
    }

private:
    // Makes the copy of one element with its values but without children; Copy adds those. The
    // name reaches features only, as groups and references are inserted without one.
    CFMElement* CopyOne(CFMElement& from, CFMElement* parent, const std::string& name)
    {
        const CFMCardinality cardinality = from.GetCardinalityField();
        CFMElement* made = nullptr;
        switch (from.GetElementType()) {
        case kElementGroup:
            made = InsertGroup(m_to, parent, cardinality);
            break;
        case kElementReference: {
            // A reference without a concept stays without one: CopySubtree leaves null out of the
            // map, so the lookup misses, while PasteSubtree maps null to null. Both pass null on.
            auto it = m_concepts.find(static_cast<CFMElementCommonProxy&>(from).GetTarget());
            made = InsertReference(m_to, parent, it == m_concepts.end() ? nullptr : it->second, cardinality);
            break;
        }
        default:
            made = InsertFeature(m_to, parent, name, cardinality);
        }
        CopyValues(from, *made);
        return made;
    }

    void CopyValues(CFMElement& from, CFMElement& to)
    {
        for (CAIItemValue* value : from.GetOwnValues().Snapshot()) {
            CAIItem* item = value->GetItem();
            if (!item || item->IsInstanceItem())
                continue;
            CAIItem* target = ItemFor(*item);
            CAIItemValue* copy = target->CreateValue(&to);
            if (!copy)
                continue;
            // A selectable value holds the handle of an option, which means something within its
            // own item only, so it is exchanged for the handle of the target item's option of that
            // name.
            CAIItemValueContent content = value->GetContent();
            if (item->GetType() == kAIItemSelectable)
                content.number =
                    OptionFor(static_cast<CSelectableAIItem&>(*item), static_cast<uint32_t>(content.number),
                              static_cast<CSelectableAIItem&>(*target));
            // Taken before SetContent overwrites it: the record needs the content the value had.
            const CAIItemValueContent before = copy->GetContent();
            copy->SetContent(content);
            RecordValueContent(m_to.Recording(), copy, before);
        }
    }

    // Resolves each source item once and remembers the result. The memory matters when AddItemLike
    // had to rename: a numeric "Weight" made as "Weight 2" is not found again under "Weight", so
    // without the map the next element's value would make yet another item.
    CAIItem* ItemFor(CAIItem& from)
    {
        auto known = m_items.find(&from);
        if (known != m_items.end())
            return known->second;
        CAIItem* found = nullptr;
        for (CAIItem* item : m_to.GetAIItems())
            if (!item->IsInstanceItem() && item->GetType() == from.GetType() && item->Name() == from.Name()) {
                found = item;
                break;
            }
        if (!found)
            found = AddItemLike(from);
        m_items.emplace(&from, found);
        return found;
    }

    // A name the document's items use for another kind gets a suffix, so
    // that the item stays one of its own.
    CAIItem* AddItemLike(CAIItem& from)
    {
        std::unique_ptr<CAIItem> item(static_cast<CAIItem*>(from.GetRuntimeClass()->CreateObject()));
        CUniqueNames names;
        for (CAIItem* other : m_to.GetAIItems())
            names.Reserve(other->Name());
        // The id comes from the receiving document, where the source's id may already be in use.
        item->SetId(m_to.NextId());
        item->SetName(names.Take(from.Name()));
        item->GetDiagramFlags() = from.GetDiagramFlags();
        if (from.GetType() == kAIItemSelectable)
            for (const auto& option : static_cast<CSelectableAIItem&>(from).GetOptions())
                static_cast<CSelectableAIItem&>(*item).AppendOption(std::make_unique<CSelectableAIItemOption>(*option));
        return m_to.AddAIItem(std::move(item));
    }

    // The handle in `to` of the option `handle` names in `from`, by name;
    // an option `to` lacks is appended to its list.
    static double OptionFor(CSelectableAIItem& from, uint32_t handle, CSelectableAIItem& to)
    {
        const CSelectableAIItemOption* option = from.FindOption(handle);
        if (!option)
            return 0;
        std::string wanted;
        option->GetName(wanted);
        for (const auto& own : to.GetOptions()) {
            std::string name;
            own->GetName(name);
            if (name == wanted)
                return own->GetHandle();
        }
        // SetOptions takes a whole list, so the present options are copied into it, each keyed
        // with its current handle, and the new one is put last. The handle returned is read from
        // the back afterwards, which relies on the order being kept.
        CSelectableAIItemOptionList options;
        for (const auto& own : to.GetOptions()) {
            auto kept = std::make_unique<CSelectableAIItemOption>(*own);
            kept->SetKey(own->GetHandle());
            options.push_back(std::move(kept));
        }
        options.push_back(std::make_unique<CSelectableAIItemOption>(*option));
        to.SetOptions(std::move(options));
        return to.GetOptions().back()->GetHandle();
    }

    CFMDoc& m_to;
    const ConceptMap& m_concepts;
    std::unordered_map<CAIItem*, CAIItem*> m_items;
};

CFMElement* AddHolder(CFMDoc& scrap, const char* name)
{
    return scrap.AddConcept(std::make_unique<CFMFeature>(name));
}

CFMElement* ConceptNamed(CFMDoc& doc, const std::string& name)
{
    for (CFMElement* c : doc.GetConcepts())
        if (c->GetNameField() == name)
            return c;
    return nullptr;
}

CPasteResult Refused(CEditRefusal refusal, std::string detail = {})
{
    return CPasteResult{nullptr, refusal, std::move(detail)};
}

}  // namespace

// The stand-ins for the referenced concepts come first, so the holder,
// added last, is the first concept.
std::vector<uint8_t> CopySubtree(CFMElement& top)
{
    CFMDoc scrap;
    ConceptMap standIns;
    for (CFMElement* target : ReferencedConcepts(top))
        if (target)
            standIns.emplace(target, AddHolder(scrap, target->GetNameField().c_str()));
    CFMElement* holder = AddHolder(scrap, IsConcept(&top) ? kConceptHolder : kSubtreeHolder);
    CSubtreeCopier(scrap, standIns).Copy(top, holder, top.GetNameField());
    return scrap.SaveToBytes();
}

CPasteResult PasteSubtree(CFMDoc& doc, CFMElement* parent, std::span<const uint8_t> clip)
{
    CFMDoc scrap;
    try {
        scrap.LoadFromBytes(clip);
    } catch (const CArchiveException& e) {
        return Refused(CEditRefusal::kDamagedClip, e.what());
    }
    CFMElement* holder = scrap.GetConcepts().empty() ? nullptr : scrap.GetConcepts().front();
    if (!holder || holder->GetOwnChildren().size() != 1)
        return Refused(CEditRefusal::kDamagedClip, "the clipboard holds no subtree");
    CFMElement* top = holder->GetOwnChildren().front();
    const bool bReference = top->GetElementType() == kElementReference;
    if (top->IsProxy() && !bReference)
        return Refused(CEditRefusal::kDamagedClip, "the clipboard holds no subtree");

    ConceptMap concepts;
    std::vector<CFMElement*> targets;
    // Looks up the concepts before anything is inserted, so one missing name refuses the whole
    // paste. A null entry, from a reference without a concept, is no missing name and passes
    // through as null.
    for (CFMElement* standIn : ReferencedConcepts(*top)) {
        CFMElement* own = standIn ? ConceptNamed(doc, standIn->GetNameField()) : nullptr;
        if (standIn && !own)
            return Refused(CEditRefusal::kUnknownConcept, standIn->GetNameField());
        concepts.emplace(standIn, own);
        targets.push_back(own);
    }
    // A reference is named by its concept, which the document has.
    CFMElement* topConcept = nullptr;
    if (bReference) {
        auto it = concepts.find(static_cast<CFMElementCommonProxy*>(top)->GetTarget());
        topConcept = it == concepts.end() ? nullptr : it->second;
    }
    const std::string referenceName = topConcept ? topConcept->Name() : std::string();
    const bool bFeature = top->GetElementType() == kElementFeature;
    // For a concept the hidden root replaces whatever parent was given, even null, and the
    // placement check is skipped. The other tops have to pass that check, so `parent` can be used
    // below.
    if (bFeature && holder->GetNameField() == kConceptHolder)
        parent = doc.GetRoot();
    else if (CEditRefusal refusal = WhyNotPlaceBelow(parent, targets, referenceName); refusal != CEditRefusal::kNone)
        return Refused(refusal);
    // Comes after the parent is settled, since the free name depends on its children: "Engine"
    // beside "Engine" and "Engine 2" becomes "Engine 3".
    const std::string name = bFeature ? FreeChildName(*parent, top->GetNameField()) : top->GetNameField();
    const std::string shownName = bReference ? referenceName : bFeature ? name : StepNameOf(*top);
    // Opened before the copier runs, so that new elements, values, items and options fall into
    // this one step and are undone together.
    CEditStepScope step(doc, [&] { return "Paste '" + shownName + "'"; });
    CPasteResult result;
    result.pasted = CSubtreeCopier(doc, concepts).Copy(*top, parent, name);
    return result;
}
