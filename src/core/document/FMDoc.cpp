#include "core/document/FMDoc.h"

#include "core/aiitems/AIItem.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/Constraint.h"
#include "core/diagrams/FDDiagram.h"
#include "core/document/DocumentClasses.h"
#include "core/document/FMDocHost.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/document/LoadedStructureCheck.h"
#include "core/framework/Archive.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"
#include "core/model/MirrorExpansion.h"

TESSEL_IMPLEMENT_SERIAL(CFMDoc, CObject, 1)

CFMDoc::CFMDoc() = default;

CFMDoc::~CFMDoc()
{
    FreeContents();
}

int32_t CFMDoc::NextId()
{
    // A damaged file may leave the counter at its limit; wrap rather than overflow.
    m_nextId = static_cast<int32_t>(static_cast<uint32_t>(m_nextId) + 1);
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
    CFMElement* added = element.release();
    added->SetDocument(this);
    parent->AddChild(added, true);
    AddElement(added);
    return added;
}

CFMFeature* CFMDoc::AddConcept(std::unique_ptr<CFMFeature> owned)
{
    CFMFeature* pConcept = owned.release();
    m_elements.AddHead(pConcept);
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
    if (bInDocument)
        AddElement(proxy);
    else
        Register(proxy);
}

void CFMDoc::Register(CFMElement* element)
{
    m_elements.AddHead(element);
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
    DeleteElement(element.release(), true);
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
    m_elements.Remove(element);
    ++m_structureVersion;
    if (!bParentGoesToo && element->GetParent())
        element->GetParent()->RemoveChild(element, true);
    SetModifiedFlag();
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
    for (CConstraint* set : m_constraintSets)
        if (set->GetConcept() == element) {
            set->SetConcept(nullptr);
            bChanged = true;
        }
    for (CAIItem* item : m_aiItems) {
        auto* instance = item->IsInstanceItem() ? static_cast<CIsInSpecializationAIItem*>(item) : nullptr;
        if (instance && instance->GetConcept() == element) {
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
    set.SetText(std::move(text));
    SetModifiedFlag();
    CFMDocUpdateContext context;
    context.m_bConstraintTextChanged = true;
    UpdateAllViews(sender, 0, &context);
}

CFDDiagram* CFMDoc::CreateDiagram(CFMElement* element)
{
    auto* diagram = new CFDDiagram(element);
    m_diagrams.AddHead(diagram);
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
    if (!m_diagrams.Remove(diagram))
        return;
    CFMDocUpdateContext context;
    context.m_bDiagramsChanged = true;
    context.m_pDeletedDiagram = diagram;
    UpdateAllViews(context);
    SetModifiedFlag();
    delete diagram;
}

void CFMDoc::AdoptAIItem(CAIItem* item)
{
    m_aiItems.AddHead(item);
    m_bItemsByIdCurrent = false;
    item->SetDocument(this);
    if (item->HasValuePerElement())
        item->CreateValues(m_elements.Snapshot());
    SetModifiedFlag();
}

void CFMDoc::RemoveAIItem(CAIItem* item)
{
    if (!m_aiItems.Remove(item))
        return;
    m_bItemsByIdCurrent = false;
    SetModifiedFlag();
    delete item;
    CFMDocUpdateContext context;
    context.m_bDiagramsChanged = true;
    context.m_bInstancesChanged = true;
    UpdateAllViews(context);
}

CConstraint* CFMDoc::AddConstraintSet(std::unique_ptr<CConstraint> set)
{
    CConstraint* added = set.release();
    m_constraintSets.AddTail(added);
    SetModifiedFlag();
    return added;
}

void CFMDoc::DeleteConstraintSet(CConstraint* set)
{
    if (!m_constraintSets.Remove(set))
        return;
    CFMDocUpdateContext context;
    context.m_bDiagramsChanged = true;
    context.m_pDeletedConstraint = set;
    UpdateAllViews(context);
    SetModifiedFlag();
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
}

bool CFMDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    CFMDocUpdateContext context;
    context.m_bConceptsChanged = true;
    context.m_bDiagramsChanged = true;
    context.m_bInstancesChanged = true;
    UpdateAllViews(context);
    return true;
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
    CArchive ar(bytes, FindDocumentClass);
    try {
        Serialize(ar);
        CheckLoadedStructure(*this, ar);
    } catch (const CArchiveException& e) {
        // A document starts with the class record and body of its first
        // element; bytes that fail before any object is read from them do
        // not even start like one.
        const bool foreign = ar.GetCreatedObjects().empty();
        DiscardFailedLoad(ar.GetCreatedObjects());
        if (foreign)
            throw CForeignFileException(e.what());
        throw;
    }
    FinishLoad(ar);
}

// Nothing read may stay: the lists let go of their entries, every object read
// drops its links, and only then is each one freed.
// No value stands in two element lists or two item lists, so when both kinds
// of list hold as many values as were read, each value stands in one of each.
bool CFMDoc::HasUnlistedValues(std::size_t valuesRead) const
{
    std::size_t inElements = m_root.GetOwnValues().size();
    std::size_t inItems = 0;
    for (CFMElement* element : m_elements)
        inElements += element->GetOwnValues().size();
    for (CAIItem* item : m_aiItems) {
        inItems += item->GetValueList().size();
        if (item->IsInstanceItem())
            inElements += static_cast<CIsInSpecializationAIItem*>(item)->GetHolder().GetOwnValues().size();
    }
    return inElements != valuesRead || inItems != valuesRead;
}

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
}

// A value that no element or no AI item lists has no place in the model; it
// is dropped. Everything else learns its document.
void CFMDoc::FinishLoad(const CArchive& ar)
{
    if (HasUnlistedValues(ar.CountCreated(CAIItemValue::StaticClass())))
        for (CObject* object : ar.GetCreatedObjects()) {
            if (!object->IsKindOf(CAIItemValue::StaticClass()))
                continue;
            auto* value = static_cast<CAIItemValue*>(object);
            if (!value->GetOwner() || !value->GetItem())
                delete value;
        }
    for (CAIItem* item : m_aiItems)
        item->SetDocument(this);
    for (CFMElement* element : m_elements)
        element->SetDocument(this);
}
