#include "core/document/FMDoc.h"

#include "core/aiitems/AIItem.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/Constraint.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElement.h"
#include "core/document/DocumentClasses.h"
#include "core/document/EditStepScope.h"
#include "core/document/FMDocHost.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/document/LoadedStructureCheck.h"
#include "core/framework/Archive.h"
#include "core/framework/Progress.h"
#include "core/history/EditChanges.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"
#include "core/model/MirrorExpansion.h"

TESSEL_IMPLEMENT_SERIAL(CFMDoc, CObject, 1)

namespace {

const char* InsertStepName(const CFMElement& element)
{
    switch (element.GetElementType()) {
    case kElementGroup:
        return "Insert group";
    case kElementReference:
        return "Insert reference";
    default:
        return "Insert feature";
    }
}

std::string Quoted(const std::string& name)
{
    return "'" + name + "'";
}

// The element whose own fields a sheet of `element` writes: a proxy's
// name and cardinality are those of the element it stands for.
CFMElement* FieldHolder(CFMElement* element)
{
    while (element && element->IsProxy() && element->GetElementType() != kElementReference)
        element = static_cast<CFMElementCommonProxy*>(element)->GetTarget();
    return element;
}

struct ElementFields {
    std::string name;
    CFMCardinality cardinality;
    bool operator==(const ElementFields&) const = default;
    std::size_t Bytes() const { return name.capacity(); }
};

struct ItemFields {
    std::string name;
    CAIItemDiagramFlags flags;
    CFMElement* instanceConcept = nullptr;
    bool operator==(const ItemFields&) const = default;
    std::size_t Bytes() const { return name.capacity(); }
};

struct SetFields {
    std::string name;
    std::string text;
    CFMFeature* setConcept = nullptr;
    bool operator==(const SetFields&) const = default;
    std::size_t Bytes() const { return name.capacity() + text.capacity(); }
};

CIsInSpecializationAIItem* AsInstance(CAIItem* item)
{
    return item->IsInstanceItem() ? static_cast<CIsInSpecializationAIItem*>(item) : nullptr;
}

}  // namespace

CFMDoc::CFMDoc()
{
    m_root.SetDocument(this);
    m_history.SetDropListener([this](const CEditStep* step) { ForgetStep(step); });
}

CFMDoc::~CFMDoc()
{
    FreeContents();
}

int32_t CFMDoc::NextId()
{
    // A damaged file may leave the counter at its limit; wrap rather than overflow.
    CEditStepScope scope(*this, [] { return std::string(); });
    const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(m_nextId) + 1);
    RecordField<int32_t>(
        Recording(), [this](const int32_t& id) { m_nextId = id; }, m_nextId, next);
    m_nextId = next;
    return m_nextId;
}

// The first item of the list with the id, as a scan finds it.
CAIItem* CFMDoc::FindAIItemById(int32_t id) const
{
    if (!m_bItemsByIdCurrent) {
        m_itemsById.clear();
        m_itemsById.reserve(m_aiItems.size());
        for (CAIItem* item : m_aiItems)
            m_itemsById.emplace(item->GetId(), item);
        m_bItemsByIdCurrent = true;
    }
    auto it = m_itemsById.find(id);
    if (it == m_itemsById.end())
        return nullptr;
    if (it->second->GetId() == id)
        return it->second;
    m_bItemsByIdCurrent = false;  // an item took another id since
    return FindAIItemById(id);
}

bool CFMDoc::MirrorsFitLimit()
{
    if (m_expansionVersion != m_modelVersion) {
        m_expansion = CountFullExpansion(*this, m_proxyLimit + 1);
        m_expansionVersion = m_modelVersion;
    }
    return m_expansion <= m_proxyLimit;
}

std::string CFMDoc::GetMirrorLimitMessage() const
{
    return "References expand beyond the limit of " + std::to_string(m_proxyLimit) +
           " elements; the elements below them are not listed";
}

CFMElement* CFMDoc::InsertElement(CFMElement* parent, std::unique_ptr<CFMElement> element)
{
    if (parent == &m_root)
        return AddConcept(std::unique_ptr<CFMFeature>(static_cast<CFMFeature*>(element.release())));
    CEditStepScope scope(*this, [&] { return InsertStepName(*element); });
    CFMElement* added = element.release();
    if (CEditStep* step = Recording())
        RecordOwned(
            *step, [added] { added->FreeDetached(); }, COwnedObject::When::Undone);
    added->SetDocument(this);
    parent->AddChild(added, true);
    AddElement(added);
    return added;
}

CFMFeature* CFMDoc::AddConcept(std::unique_ptr<CFMFeature> owned)
{
    CEditStepScope scope(*this, [] { return "Insert concept"; });
    CFMFeature* pConcept = owned.release();
    CEditStep* step = Recording();
    if (step)
        RecordOwned(
            *step, [pConcept] { pConcept->FreeDetached(); }, COwnedObject::When::Undone);
    m_elements.AddHead(pConcept);
    RecordLinked(step, m_elements, pConcept);
    ++m_structureVersion;
    ++m_modelVersion;
    m_root.AddChild(pConcept, false);
    pConcept->SetParent(nullptr, true);
    pConcept->SetDocument(this);
    for (CAIItem* item : m_aiItems.Snapshot())
        if (item->HasValuePerElement())
            item->CreateValue(pConcept);
    SetModifiedFlag();
    return pConcept;
}

// A proxy the mirroring makes leaves the model's version as it is; the
// reference the user inserts changes it as it is linked below its parent.
void CFMDoc::AddElement(CFMElement* element)
{
    Register(element);
    SetModifiedFlag();
}

void CFMDoc::AddMirror(CFMElementCommonProxy* proxy, bool bInDocument)
{
    if (CEditStep* step = Recording())
        RecordOwned(
            *step, [proxy] { proxy->FreeDetached(); }, COwnedObject::When::Undone);
    if (bInDocument)
        AddElement(proxy);
    else
        Register(proxy);
}

void CFMDoc::Register(CFMElement* element)
{
    m_elements.AddHead(element);
    if (CEditStep* step = Recording()) {
        RecordLinked(step, m_elements, element);
        if (element->IsProxy())
            static_cast<CFMElementCommonProxy*>(element)->RecordRegistration(*step);
    }
    ++m_structureVersion;
    if (!element->IsProxy())
        ++m_modelVersion;
    element->SetDocument(this);
    for (CAIItem* item : m_aiItems.Snapshot())
        if (item->HasValuePerElement())
            item->CreateValue(element);
}

// The element is not among its parent's children, so the deletion leaves the
// parent alone (as when the parent goes too).
void CFMDoc::DiscardElement(std::unique_ptr<CFMElement> element)
{
    const bool bWasModified = IsModified();
    // Outside a command the discarding is no step: the mirror comes and goes.
    const bool bOwnStep = !IsStepOpen();
    if (bOwnStep)
        BeginStep("Discard");
    DeleteElement(element.release(), true);
    if (bOwnStep)
        DiscardStep();
    SetModifiedFlag(bWasModified);
}

// Children go first, while the element still stands; the mirrors of a proxy are
// not brought up to date before they are deleted, since that would only build
// proxies to throw them away. Each child leaves the list before it goes: the
// deletion of a later sibling can announce itself (its diagram closes), and
// the views must not meet a freed element in the tree then.
void CFMDoc::DeleteElement(CFMElement* element, bool bParentGoesToo)
{
    if (!element)
        return;
    CEditStepScope scope(*this, [&] { return "Delete " + Quoted(element->Name()); });
    ++m_modelVersion;
    for (CFMElement* child : element->GetOwnChildren().Snapshot())
        if (element->HasChild(child)) {
            element->RemoveChild(child, false);
            DeleteElement(child, true);
        }

    DeleteProxiesOf(element);
    if (element->IsProxy())
        bParentGoesToo = false;
    RemoveFromDiagrams(element);
    ForgetConcept(element);
    m_root.RemoveChild(element, false);
    RemoveRecorded(Recording(), m_elements, element);
    ++m_structureVersion;
    if (!bParentGoesToo && element->GetParent())
        element->GetParent()->RemoveChild(element, true);
    SetModifiedFlag();
    Dispose(element);
}

void CFMDoc::Dispose(CFMElement* element)
{
    if (CEditStep* step = Recording())
        element->DetachInto(*step);
    else
        delete element;
}

// Deleting a proxy deletes the proxies that stand for it in turn, so the direct
// ones are enough to reach every proxy that represents the element.
void CFMDoc::DeleteProxiesOf(CFMElement* element)
{
    for (;;) {
        CFMElementCommonProxy* next = nullptr;
        for (CFMElementCommonProxy* proxy : element->GetProxies())
            if (proxy != element && m_elements.Contains(proxy)) {
                next = proxy;
                break;
            }
        if (!next)
            return;
        DeleteElement(next, false);
    }
}

void CFMDoc::RemoveFromDiagrams(CFMElement* element)
{
    for (CFDDiagram* diagram : m_diagrams.Snapshot()) {
        CFDElement* top = diagram->GetRootElement();
        if (top && top->GetModelElement() == element)
            DeleteDiagram(diagram);
        else
            diagram->RemoveElementFor(element);
    }
}

// Constraint sets and instances of a deleted concept keep what the user wrote
// and lose only the concept, so that nothing points to the freed element.
void CFMDoc::ForgetConcept(const CFMElement* element)
{
    bool bChanged = false;
    CEditStep* step = Recording();
    for (CConstraint* set : m_constraintSets)
        if (set->GetConcept() == element) {
            RecordField<CFMFeature*>(
                step, [set](CFMFeature* const& c) { set->SetConcept(c); }, set->GetConcept(), nullptr);
            set->SetConcept(nullptr);
            bChanged = true;
        }
    for (CAIItem* item : m_aiItems) {
        CIsInSpecializationAIItem* instance = AsInstance(item);
        if (instance && instance->GetConcept() == element) {
            RecordField<CFMElement*>(
                step, [instance](CFMElement* const& c) { instance->SetConcept(c); }, instance->GetConcept(), nullptr);
            instance->SetConcept(nullptr);
            bChanged = true;
        }
    }
    if (!bChanged)
        return;
    CFMDocUpdateContext context;
    context.m_bDiagramsChanged = true;
    context.m_bInstancesChanged = true;
    UpdateAllViews(context);
}

CEditRefusal CFMDoc::MoveSubtree(CFMElement& element, CFMElement* newParent)
{
    if (CEditRefusal refusal = WhyNotPlace(element, newParent, true); refusal != CEditRefusal::kNone)
        return refusal;
    CFMElement* oldParent = element.GetParent();
    if (oldParent == newParent)
        return CEditRefusal::kNone;
    CEditStepScope scope(*this, [&] { return "Move " + Quoted(StepNameOf(element)); });
    if (element.GetElementType() == kElementFeature) {
        const std::string name = FreeChildName(*newParent, element.GetNameField());
        if (name != element.GetNameField())
            element.SetName(name);
    }
    for (CFDDiagram* diagram : m_diagrams) {
        CFDElement* top = diagram->GetRootElement();
        if (!top || top->GetModelElement() != &element)
            diagram->RemoveElementFor(&element);
    }
    oldParent->RemoveChild(&element, true);
    newParent->AddChild(&element, true);
    DropMirrorsOfOldPlace(element);
    NamesChanged();  // the dotted paths below the element changed
    SetModifiedFlag();
    return CEditRefusal::kNone;
}

// The mirrors of the element's old place let go of it at once, not at the
// next listing: one kept would stand for an element of its own concept once
// the element came into the concept that holds the mirror.
void CFMDoc::DropMirrorsOfOldPlace(CFMElement& element)
{
    for (;;) {
        CFMElementCommonProxy* stale = nullptr;
        for (CFMElementCommonProxy* proxy : element.GetProxies()) {
            CFMElement* holder = proxy->GetParent();
            if (holder && holder->IsProxy() && CFMElementCommonProxy::EndOfChain(holder) != element.GetParent()) {
                stale = proxy;
                break;
            }
        }
        if (!stale)
            return;
        DeleteElement(stale, false);
    }
}

CEditRefusal CFMDoc::RenameElement(CFMElement& element, const std::string& name)
{
    if (CEditRefusal refusal = WhyNotRename(element, name); refusal != CEditRefusal::kNone)
        return refusal;
    if (name == element.GetNameField())
        return CEditRefusal::kNone;
    CEditStepScope scope(*this, [&] { return "Rename " + Quoted(element.Name()); });
    element.SetName(name);
    ElementEdited(element);
    return CEditRefusal::kNone;
}

void CFMDoc::ElementEdited(const CFMElement& element)
{
    SetModifiedFlag();
    NamesChanged();
    CFMDocUpdateContext context;
    context.m_bElementChanged = true;
    context.m_bTreeChanged = element.GetElementType() == kElementReference;
    UpdateAllViews(context);
}

void CFMDoc::AIItemEdited()
{
    SetModifiedFlag();
    CFMDocUpdateContext context;
    context.m_bAIItemsChanged = true;
    UpdateAllViews(context);
}

void CFMDoc::ValuesEdited(CView* sender)
{
    SetModifiedFlag();
    CFMDocUpdateContext context;
    context.m_bValuesChanged = true;
    UpdateAllViews(sender, 0, &context);
}

void CFMDoc::SetConstraintText(CConstraint& set, std::string text, CView* sender)
{
    if (text == set.GetText())
        return;
    CEditStepScope scope(*this, [&] { return "Edit rules of " + Quoted(set.GetName()); });
    RecordField<std::string>(
        Recording(), [pSet = &set](const std::string& t) { pSet->SetText(t); }, set.GetText(), text);
    set.SetText(std::move(text));
    SetModifiedFlag();
    CFMDocUpdateContext context;
    context.m_bConstraintTextChanged = true;
    UpdateAllViews(sender, 0, &context);
}

CFDDiagram* CFMDoc::CreateDiagram(CFMElement* element)
{
    CEditStepScope scope(*this, [] { return "New diagram"; });
    auto* diagram = new CFDDiagram(element);
    m_diagrams.AddHead(diagram);
    if (CEditStep* step = Recording()) {
        RecordOwned(
            *step, [diagram] { delete diagram; }, COwnedObject::When::Undone);
        RecordLinked(step, m_diagrams, diagram);
    }
    CFMDocUpdateContext context;
    context.m_bDiagramsChanged = true;
    UpdateAllViews(context);
    SetModifiedFlag();
    return diagram;
}

CFDDiagram* CFMDoc::FindDiagram(const CFMElement* element, const CFDDiagram* after) const
{
    for (CFDDiagram* d = m_diagrams.Next(after); d; d = m_diagrams.Next(d)) {
        const CFDElement* top = d->GetRootElement();
        if (top && top->GetModelElement() == element)
            return d;
    }
    return nullptr;
}

void CFMDoc::DeleteDiagram(CFDDiagram* diagram)
{
    if (!m_diagrams.Contains(diagram))
        return;
    CEditStepScope scope(*this, [&] {
        CFDElement* top = diagram->GetRootElement();
        CFMElement* shown = top ? top->GetModelElement() : nullptr;
        return "Delete diagram " + Quoted(shown ? shown->Name() : std::string());
    });
    CEditStep* step = Recording();
    RemoveRecorded(step, m_diagrams, diagram);
    CFMDocUpdateContext context;
    context.m_bDiagramsChanged = true;
    context.m_pDeletedDiagram = diagram;
    UpdateAllViews(context);
    SetModifiedFlag();
    if (step)
        RecordOwned(
            *step, [diagram] { delete diagram; }, COwnedObject::When::Applied);
    else
        delete diagram;
}

void CFMDoc::AdoptAIItem(CAIItem* item)
{
    CEditStepScope scope(*this, [&] { return item->IsInstanceItem() ? "New instance" : "New AI item"; });
    CEditStep* step = Recording();
    if (step)
        RecordOwned(
            *step, [item] { delete item; }, COwnedObject::When::Undone);
    m_aiItems.AddHead(item);
    RecordLinked(step, m_aiItems, item);
    m_bItemsByIdCurrent = false;
    item->SetDocument(this);
    if (item->HasValuePerElement())
        item->CreateValues(m_elements.Snapshot());
    SetModifiedFlag();
}

void CFMDoc::RemoveAIItem(CAIItem* item)
{
    if (!m_aiItems.Contains(item))
        return;
    CEditStepScope scope(*this, [&] {
        return (item->IsInstanceItem() ? "Delete instance " : "Delete AI item ") + Quoted(item->Name());
    });
    CEditStep* step = Recording();
    RemoveRecorded(step, m_aiItems, item);
    m_bItemsByIdCurrent = false;
    SetModifiedFlag();
    if (step)
        DetachAIItem(*step, item);
    else
        delete item;
    CFMDocUpdateContext context;
    context.m_bDiagramsChanged = true;
    context.m_bInstancesChanged = true;
    UpdateAllViews(context);
}

CConstraint* CFMDoc::AddConstraintSet(std::unique_ptr<CConstraint> set)
{
    CEditStepScope scope(*this, [] { return "New constraint set"; });
    CConstraint* added = set.release();
    CEditStep* step = Recording();
    if (step)
        RecordOwned(
            *step, [added] { delete added; }, COwnedObject::When::Undone);
    m_constraintSets.AddTail(added);
    RecordLinked(step, m_constraintSets, added);
    SetModifiedFlag();
    return added;
}

void CFMDoc::DeleteConstraintSet(CConstraint* set)
{
    if (!m_constraintSets.Contains(set))
        return;
    CEditStepScope scope(*this, [&] { return "Delete constraint set " + Quoted(set->GetName()); });
    CEditStep* step = Recording();
    RemoveRecorded(step, m_constraintSets, set);
    CFMDocUpdateContext context;
    context.m_bDiagramsChanged = true;
    context.m_pDeletedConstraint = set;
    UpdateAllViews(context);
    SetModifiedFlag();
    if (step)
        RecordOwned(
            *step, [set] { delete set; }, COwnedObject::When::Applied);
    else
        delete set;
}

void CFMDoc::UpdateAllViews(CView* sender, long hint, CObject* hintObject)
{
    if (m_pHost && CFMDocUpdateContext::Cast(hintObject))
        m_pHost->OnDocumentUpdate(*this, *static_cast<CFMDocUpdateContext*>(hintObject));
    CDocument::UpdateAllViews(sender, hint, hintObject);
}

void CFMDoc::OnModifiedFlagChanged()
{
    if (m_pHost)
        m_pHost->OnModifiedFlagChanged(*this);
}

void CFMDoc::OpenDiagram(CFDDiagram* diagram)
{
    if (m_pHost)
        m_pHost->OpenDiagram(*this, diagram);
}

void CFMDoc::OpenInstance(int32_t instanceId)
{
    if (m_pHost)
        m_pHost->OpenInstance(*this, instanceId);
}

void CFMDoc::OpenConstraintSet(CConstraint* set)
{
    if (m_pHost)
        m_pHost->OpenConstraintSet(*this, set);
}

void CFMDoc::CheckConstraintSetSyntax(CConstraint* set)
{
    if (m_pHost)
        m_pHost->CheckConstraintSetSyntax(*this, set);
}

void CFMDoc::CheckInstance(int32_t instanceId)
{
    if (m_pHost)
        m_pHost->CheckInstance(*this, instanceId);
}

void CFMDoc::OnAIItems()
{
    if (m_pHost)
        m_pHost->RunAIItemsDialog(*this);
    CFMDocUpdateContext context;
    context.m_bAIItemsChanged = true;
    UpdateAllViews(context);
}

// A document that nobody has touched yet is not modified: closing it right away
// asks nothing.
bool CFMDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    m_nextId = 0;
    auto owned = std::make_unique<CFMFeature>("Root");
    owned->SetCardinality(CFMCardinality(1, 1));
    CFMFeature* root = AddConcept(std::move(owned));
    CreateDiagram(root);
    DropHistory();  // a new document starts with nothing to undo
    SetModifiedFlag(false);
    CFMDocUpdateContext context;
    context.m_bConceptsChanged = true;
    context.m_bDiagramsChanged = true;
    UpdateAllViews(context);
    return true;
}

void CFMDoc::DeleteContents()
{
    FreeContents();
    CFMDocUpdateContext context;
    context.m_bCleared = true;
    context.m_bDiagramsChanged = true;
    UpdateAllViews(context);
    CDocument::DeleteContents();
}

void CFMDoc::FreeContents()
{
    DropHistory();
    m_pOpenStep.reset();
    m_pBeforeInsertion.reset();
    m_stepDepth = 0;
    ++m_structureVersion;
    ++m_modelVersion;
    for (CFMElement* element : m_elements.Snapshot())
        delete element;
    m_elements.RemoveAll();
    m_root.ClearOwnChildren();
    for (CConstraint* set : m_constraintSets.Snapshot())
        delete set;
    m_constraintSets.RemoveAll();
    for (CFDDiagram* diagram : m_diagrams.Snapshot())
        delete diagram;
    m_diagrams.RemoveAll();
    for (CAIItem* item : m_aiItems.Snapshot())
        delete item;
    m_aiItems.RemoveAll();
    m_bItemsByIdCurrent = false;
    m_pLoadArena.reset();
}

bool CFMDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    AnnounceNewContents();
    return true;
}

void CFMDoc::AnnounceNewContents()
{
    CFMDocUpdateContext context;
    context.m_bConceptsChanged = true;
    context.m_bDiagramsChanged = true;
    context.m_bInstancesChanged = true;
    UpdateAllViews(context);
}

void CFMDoc::Serialize(CArchive& ar)
{
    ar.ObjectList<CFMElement>(
        m_elements, [this](CFMElement* e) { return m_elements.AddTail(e); }, "the document's element list");
    ar.ObjectList<CAIItem>(
        m_aiItems,
        [this](CAIItem* i) {
            m_bItemsByIdCurrent = false;
            return m_aiItems.AddTail(i);
        },
        "the document's AI item list");
    ar.ObjectList<CConstraint>(
        m_constraintSets, [this](CConstraint* c) { return m_constraintSets.AddTail(c); },
        "the document's constraint set list");
    ar.ObjectList<CFDDiagram>(
        m_diagrams, [this](CFDDiagram* d) { return m_diagrams.AddTail(d); }, "the document's diagram list");
    m_root.SerializeBody(ar);
    ar.Int32(m_nextId);
}

std::vector<uint8_t> CFMDoc::SaveToBytes()
{
    for (CAIItem* item : m_aiItems)
        if (item->GetType() == kAIItemSelectable)
            static_cast<CSelectableAIItem*>(item)->PrepareOptionKeys();
    std::vector<uint8_t> bytes;
    CArchive ar(bytes);
    Serialize(ar);
    return bytes;
}

void CFMDoc::LoadFromBytes(std::span<const uint8_t> bytes)
{
    FreeContents();
    m_pLoadArena = CObjectArena::Create();
    CArchive ar(bytes, FindDocumentClass, m_pLoadArena.get());
    std::size_t valuesOfElements = 0;
    try {
        Serialize(ar);
        CheckLoadedStructure(*this, ar, [this, &valuesOfElements](CFMElement* element) {
            element->SetDocument(this);
            valuesOfElements += element->GetOwnValues().size();
        });
    } catch (const CArchiveException& e) {
        // A document starts with the class record and body of its first
        // element; bytes that fail before any object is read from them do
        // not even start like one.
        const bool foreign = !ar.HasCreatedObjects();
        DiscardFailedLoad(ar.GetCreatedObjects());
        if (foreign)
            throw CForeignFileException(e.what());
        throw;
    } catch (const COperationCancelled&) {
        DiscardFailedLoad(ar.GetCreatedObjects());
        throw;
    }
    FinishLoad(ar, valuesOfElements);
}

// No value stands in two element lists or two item lists, so when both kinds
// of list hold as many values as were read, each value stands in one of each.
// `valuesOfElements`: those in the lists of the elements read.
bool CFMDoc::HasUnlistedValues(std::size_t valuesRead, std::size_t valuesOfElements) const
{
    std::size_t inElements = m_root.GetOwnValues().size() + valuesOfElements;
    std::size_t inItems = 0;
    for (CAIItem* item : m_aiItems) {
        inItems += item->GetValueList().size();
        if (item->IsInstanceItem())
            inElements += static_cast<CIsInSpecializationAIItem*>(item)->GetHolder().GetOwnValues().size();
    }
    return inElements != valuesRead || inItems != valuesRead;
}

// Nothing read may stay: the lists let go of their entries, every object read
// drops its links, and only then is each one freed.
void CFMDoc::DiscardFailedLoad(const std::vector<CObject*>& created)
{
    m_elements.RemoveAll();
    m_aiItems.RemoveAll();
    m_bItemsByIdCurrent = false;
    m_constraintSets.RemoveAll();
    m_diagrams.RemoveAll();
    m_root.ForgetLinks();
    m_nextId = 0;
    for (CObject* object : created)
        object->ForgetLinks();
    for (CObject* object : created)
        delete object;
    m_pLoadArena.reset();
}

// A value that no element or no AI item lists has no place in the model; it
// is dropped. The items learn their document (the elements learnt theirs
// while the structure was checked).
void CFMDoc::FinishLoad(const CArchive& ar, std::size_t valuesOfElements)
{
    if (HasUnlistedValues(ar.CountCreated(CAIItemValue::StaticClass()), valuesOfElements))
        for (CObject* object : ar.GetCreatedObjects()) {
            if (!object->IsKindOf(CAIItemValue::StaticClass()))
                continue;
            auto* value = static_cast<CAIItemValue*>(object);
            if (!value->GetOwner() || !value->GetItem())
                delete value;
        }
    for (CAIItem* item : m_aiItems)
        item->SetDocument(this);
}

// The item's values leave their elements' lists, and an instance's binding
// time leaves its scale's; once freed from the step, none of those is left
// to let go of it.
void CFMDoc::DetachAIItem(CEditStep& step, CAIItem* item)
{
    for (CAIItemValue* value : item->GetValueList())
        if (CFMElement* holder = ListHolderOf(value))
            RemoveRecorded(&step, holder->EditableOwnValues(), value);
    CIsInSpecializationAIItem* instance = AsInstance(item);
    if (instance)
        instance->GetHolder().DetachValuesFromItems(step);
    RecordOwned(
        step,
        [item, instance] {
            for (CAIItemValue* value : item->GetValueList())
                value->SetOwner(nullptr);
            if (instance)
                for (CAIItemValue* value : instance->GetHolder().GetOwnValues())
                    value->SetItem(nullptr);
            delete item;
        },
        COwnedObject::When::Applied);
}

void CFMDoc::BeginStep(std::string name)
{
    if (m_stepDepth++ == 0) {
        ++m_stepCount;
        const bool bCommand = !name.empty();
        m_pOpenStep = std::make_unique<CEditStep>(std::move(name));
        if (bCommand && m_pBeforeInsertion) {
            m_pOpenStep->Append(std::move(*m_pBeforeInsertion));
            m_pBeforeInsertion.reset();
        }
    }
}

void CFMDoc::BeginUnrecordedStep()
{
    if (m_stepDepth++ == 0) {
        ++m_stepCount;
        m_pOpenStep.reset();
    }
}

void CFMDoc::EndStep()
{
    if (m_stepDepth == 0 || --m_stepDepth > 0)
        return;
    std::unique_ptr<CEditStep> step = std::move(m_pOpenStep);
    if (!step)
        return;
    step->Finish();
    if (step->IsEmpty())
        return;
    if (step->GetName().empty()) {
        KeepLooseChanges(std::move(step));
        return;
    }
    m_undoneSteps = 0;
    m_appliedSteps.push_back(step.get());
    if (!m_pHost || !m_pHost->TakeEditStep(*this, step))
        m_history.Push(std::move(step));
}

// A step without a name holds what changed outside a command, such as the
// mirrors a window listed after one: the consequences of the last step,
// which goes on with them. Steps undone before are recorded without them and go; before
// the first step there is nothing to go on with.
void CFMDoc::KeepLooseChanges(std::unique_ptr<CEditStep> changes)
{
    if (m_undoneSteps > 0)
        DropHistory();
    else if (!m_appliedSteps.empty())
        m_appliedSteps.back()->Append(std::move(*changes));
}

void CFMDoc::ForgetStep(const CEditStep* step)
{
    std::erase(m_appliedSteps, step);
}

void CFMDoc::EndStepBeforeInsertion()
{
    if (m_stepDepth != 1) {
        EndStep();
        return;
    }
    m_stepDepth = 0;
    std::unique_ptr<CEditStep> step = std::move(m_pOpenStep);
    if (!step)
        return;
    step->Finish();
    if (step->IsEmpty())
        return;
    if (m_pBeforeInsertion)
        m_pBeforeInsertion->Append(std::move(*step));
    else
        m_pBeforeInsertion = std::move(step);
}

void CFMDoc::KeepWithLastStep()
{
    if (m_pOpenStep)
        m_pOpenStep->SetName(std::string());
}

void CFMDoc::DiscardStep()
{
    if (m_stepDepth == 0)
        return;
    if (--m_stepDepth == 0)
        m_pOpenStep.reset();
}

void CFMDoc::DropHistory()
{
    m_history.Clear();
    if (m_pHost)
        m_pHost->DropEditHistory(*this);
    m_appliedSteps.clear();
    m_undoneSteps = 0;
}

void CFMDoc::UndoStep(CEditStep& step)
{
    std::erase(m_appliedSteps, &step);
    ++m_undoneSteps;
    Replay(step, false);
}

void CFMDoc::RedoStep(CEditStep& step)
{
    m_appliedSteps.push_back(&step);
    if (m_undoneSteps > 0)
        --m_undoneSteps;
    Replay(step, true);
}

// The replay changes the lists as they were recorded, without announcing
// each change; the windows learn the result afterwards, a diagram or set
// that left the document first, so that its window closes.
// A step replays by relinking lists as they were, past the operations that
// keep the lookups by id in step with them: those are made anew when next
// needed.
void CFMDoc::ForgetLookupIndexes()
{
    m_bItemsByIdCurrent = false;
    m_root.ForgetValueIndex();
    for (CFMElement* element : m_elements)
        element->ForgetValueIndex();
    for (CAIItem* item : m_aiItems)
        if (item->IsInstanceItem())
            static_cast<CIsInSpecializationAIItem*>(item)->GetHolder().ForgetValueIndex();
}

void CFMDoc::Replay(CEditStep& step, bool bRedo)
{
    const std::vector<CFDDiagram*> diagrams = m_diagrams.Snapshot();
    const std::vector<CConstraint*> sets = m_constraintSets.Snapshot();
    m_bReplaying = true;
    bRedo ? step.Redo() : step.Undo();
    m_bReplaying = false;
    ForgetLookupIndexes();
    ++m_structureVersion;
    ++m_modelVersion;
    SetModifiedFlag();
    for (CFDDiagram* diagram : diagrams)
        if (!m_diagrams.Contains(diagram)) {
            CFMDocUpdateContext context;
            context.m_bDiagramsChanged = true;
            context.m_pDeletedDiagram = diagram;
            UpdateAllViews(context);
        }
    for (CConstraint* set : sets)
        if (!m_constraintSets.Contains(set)) {
            CFMDocUpdateContext context;
            context.m_bDiagramsChanged = true;
            context.m_pDeletedConstraint = set;
            UpdateAllViews(context);
        }
    CFMDocUpdateContext context;
    context.m_bAIItemsChanged = true;
    context.m_bValuesChanged = true;
    context.m_bElementChanged = true;
    context.m_bTreeChanged = true;
    context.m_bConceptsChanged = true;
    context.m_bDiagramsChanged = true;
    context.m_bInstancesChanged = true;
    context.m_bConstraintTextChanged = true;
    context.m_bReplayed = true;
    UpdateAllViews(context);
}

bool CFMDoc::Undo()
{
    CEditStep* step = m_history.NextUndo();
    if (!step)
        return false;
    UndoStep(*step);
    m_history.StepUndone();
    return true;
}

bool CFMDoc::Redo()
{
    CEditStep* step = m_history.NextRedo();
    if (!step)
        return false;
    RedoStep(*step);
    m_history.StepRedone();
    return true;
}

void CFMDoc::CaptureFields(CFMElement& element)
{
    CEditStep* step = Recording();
    if (!step)
        return;
    std::vector<CFMElement*> holders{FieldHolder(&element)};
    if (element.GetElementType() == kElementReference)
        holders.push_back(FieldHolder(static_cast<CFMElementCommonProxy&>(element).GetTarget()));
    for (CFMElement* e : holders)
        if (e)
            step->Add(std::make_unique<CCapturedFields<ElementFields>>(
                [e] {
                    return ElementFields{e->GetNameField(), e->GetCardinalityField()};
                },
                [e](const ElementFields& f) {
                    e->CFMElement::SetName(f.name);
                    e->CFMElement::SetCardinality(f.cardinality);
                }));
}

void CFMDoc::CaptureFields(CAIItem& item)
{
    CEditStep* step = Recording();
    if (!step)
        return;
    CIsInSpecializationAIItem* instance = AsInstance(&item);
    step->Add(std::make_unique<CCapturedFields<ItemFields>>(
        [pItem = &item, instance] {
            return ItemFields{pItem->Name(), pItem->GetDiagramFlags(), instance ? instance->GetConcept() : nullptr};
        },
        [pItem = &item, instance](const ItemFields& f) {
            pItem->SetName(f.name);
            pItem->GetDiagramFlags() = f.flags;
            if (instance)
                instance->SetConcept(f.instanceConcept);
        }));
}

void CFMDoc::CaptureFields(CConstraint& set)
{
    CEditStep* step = Recording();
    if (!step)
        return;
    step->Add(std::make_unique<CCapturedFields<SetFields>>(
        [pSet = &set] {
            return SetFields{pSet->GetName(), pSet->GetText(), pSet->GetConcept()};
        },
        [pSet = &set](const SetFields& f) {
            pSet->SetName(f.name);
            pSet->SetText(f.text);
            pSet->SetConcept(f.setConcept);
        }));
}
