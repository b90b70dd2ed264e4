/*
 * Keeps one tree in step with the open documents: an update hint either drops a document's item or
 * creates it on demand, and the hint's flags then choose which folders are compared with the
 * document's lists. One template does that comparison and touches only the differences, so
 * surviving items stay in place. Below the documents, a data item is built from an object's
 * address and an image number, and the number decides which type the address is cast back to.
 * Names are read from the live objects when a text is asked for, so an item must leave the tree
 * before its object is freed.
 */
#include "ui/navigator/NavigatorContensProppage.h"

#include <QEvent>
#include <QVBoxLayout>

#include <unordered_map>
#include <unordered_set>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElement.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMFeature.h"
#include "ui/find/FindBar.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/navigator/NavigatorFinder.h"
#include "ui/navigator/NavigatorImages.h"
#include "ui/navigator/NavigatorTreeCtrl.h"
#include "ui/navigator/NavigatorTreeItem.h"
#include "ui/resources/StringTable.h"

namespace {

// Brings the data items directly below `folder` in line with `list`, of
// which only the members that pass `belongs` are wanted there. An item stays
// as long as its object is in the list, even when the object no longer
// passes; new items go at the end, in the list's order. Items and objects are
// matched by the object's address, each visited once.
template <class List, class Filter>
void SyncFolder(QTreeWidgetItem* folder, const List& list, Filter belongs, int image)
{
    if (!folder)
        return;
    // Starts as the objects that belong here and shrinks to those without an item. With A, B and C
    // in the list and items for B and D, it ends as A and C, which are added, while D's item is
    // left in `present` and deleted.
    std::unordered_set<const void*> wanted;
    for (const auto* object : list)
        if (belongs(object))
            wanted.insert(object);
    // Deletion waits until the scan is over: deleting a tree item takes it out of its parent and
    // would shift the indices the loop runs on.
    std::unordered_map<const void*, QTreeWidgetItem*> present;
    for (int i = 0; i < folder->childCount(); ++i) {
        QTreeWidgetItem* child = folder->child(i);
        const void* object = CNavigatorTreeCtrl::AsItem(child)->GetData();
        wanted.erase(object);
        present.emplace(object, child);
    }
    for (const auto* object : list)
        present.erase(object);
    // The destructor of a tree item also deletes its children, so a concept's folders go with its
    // item.
    for (const auto& [object, item] : present)
        delete item;
    if (wanted.empty())
        return;
    // The list is walked again because the unordered set has lost the order of its objects.
    QList<QTreeWidgetItem*> added;
    for (auto* object : list)
        if (wanted.contains(object))
            added << new CNavigatorTreeItem(image, object);
    folder->addChildren(added);
}

// A folder carries no object. The null data makes GetItemText answer with an empty string, and the
// folder's text is set on the item instead.
CNavigatorTreeItem* AppendFolder(QTreeWidgetItem* parent, int image, int textId)
{
    auto* folder = new CNavigatorTreeItem(image, nullptr);
    folder->setText(0, LoadString(textId));
    parent->addChild(folder);
    return folder;
}

QString DocumentItemText(const CFMDoc& doc)
{
    return doc.GetTitle().empty() ? LoadString(kIdsOpenedDocument) : FromModelText(doc.GetTitle());
}

// A diagram without a root element, or whose root has no model element, keeps the title pattern
// with nothing in the name's place.
QString DiagramText(const CFDDiagram& diagram)
{
    const CFDElement* top = diagram.GetRootElement();
    CFMElement* shown = top ? top->GetModelElement() : nullptr;
    return LoadString(kIdsDiagramTitle).arg(shown ? FromModelText(shown->FullName()) : QString());
}

}  // namespace

// Members are initialised in the order the header declares them, so m_pTree has to stay ahead of
// m_pFinder, whose constructor takes the tree by reference.
CNavigatorContensProppage::CNavigatorContensProppage(QWidget* parent)
    : QWidget(parent)
    , m_pTree(new CNavigatorTreeCtrl(this))
    , m_pFinder(new CNavigatorFinder(*this, *m_pTree))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&m_pFinder->Bar());
    layout->addWidget(m_pTree);
    m_pTree->SetImageList(MakeNavigatorImages(palette()));
    m_pTree->SetTextSupplier([this](const CNavigatorTreeItem& item) { return GetItemText(item); });
}

QString CNavigatorContensProppage::Title()
{
    return tr("Contens");
}

// The images are drawn in the palette's colours.
void CNavigatorContensProppage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        m_pTree->SetImageList(MakeNavigatorImages(palette()));
    QWidget::changeEvent(event);
}

QString CNavigatorContensProppage::GetItemText(const CNavigatorTreeItem& item) const
{
    void* object = item.GetData();
    if (!object)
        return {};
    // The image is the only clue to the type behind the untyped address, so each case must cast to
    // the type whose pointer was stored for that image.
    switch (item.GetImage()) {
    case kImageDiagram:
        return DiagramText(*static_cast<CFDDiagram*>(object));
    case kImageInstance:
        return FromModelText(static_cast<CAIItem*>(object)->Name());
    case kImageConstraintSet:
        return FromModelText(static_cast<CConstraint*>(object)->GetName());
    case kImageConcept:
        return FromModelText(static_cast<CFMElement*>(object)->Name());
    // A document item also has data but ends here, as its text is set directly on the item.
    default:
        return {};
    }
}

CNavigatorTreeItem* CNavigatorContensProppage::FindDocumentItem(const CFMDoc* doc) const
{
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
        CNavigatorTreeItem* item = CNavigatorTreeCtrl::AsItem(m_pTree->topLevelItem(i));
        if (item->GetData() == doc)
            return item;
    }
    return nullptr;
}

CNavigatorTreeItem* CNavigatorContensProppage::FindChildByImage(QTreeWidgetItem* item, int image)
{
    if (!item)
        return nullptr;
    for (int i = 0; i < item->childCount(); ++i) {
        CNavigatorTreeItem* child = CNavigatorTreeCtrl::AsItem(item->child(i));
        if (child->GetImage() == image)
            return child;
    }
    return nullptr;
}

// Null when the document has no item; SyncFolder takes a null folder as nothing to do.
CNavigatorTreeItem* CNavigatorContensProppage::FindFolder(const CFMDoc* doc, int image) const
{
    return FindChildByImage(FindDocumentItem(doc), image);
}

// Does not look for an item the document may already have. OnDocumentUpdate asks FindDocumentItem
// first, or the document would be listed twice.
CNavigatorTreeItem* CNavigatorContensProppage::InsertDocumentItem(CFMDoc* doc)
{
    auto* item = new CNavigatorTreeItem(kImageDocument, doc);
    item->setText(0, DocumentItemText(*doc));
    m_pTree->addTopLevelItem(item);
    AppendFolder(item, kImageDiagramsFolder, kIdsDiagramsFolder);
    AppendFolder(item, kImageInstancesFolder, kIdsInstancesFolder);
    AppendFolder(item, kImageConstraintsFolder, kIdsConstraintsFolder);
    AppendFolder(item, kImageConceptsFolder, kIdsConceptsFolder);
    return item;
}

void CNavigatorContensProppage::RemoveDocumentItem(const CFMDoc* doc)
{
    // Deleting null does nothing, so a document without an item needs no check.
    delete FindDocumentItem(doc);
}

void CNavigatorContensProppage::UpdateDocumentTitle(const CFMDoc& doc)
{
    if (CNavigatorTreeItem* item = FindDocumentItem(&doc))
        item->setText(0, DocumentItemText(doc));
}

void CNavigatorContensProppage::OnDocumentUpdate(CFMDoc* doc, CView*, long, CObject* hintObject)
{
    const CFMDocUpdateContext* context = CFMDocUpdateContext::Cast(hintObject);
    if (!context || !doc)
        return;
    // Clearing ends the call whatever other flags are set; the next update context for this
    // document builds its item anew.
    if (context->m_bCleared) {
        RemoveDocumentItem(doc);
        return;
    }
    // The item and its folders must exist before the lists are compared, since the sync methods
    // pass silently over a missing folder.
    if (!FindDocumentItem(doc))
        InsertDocumentItem(doc);
    UpdateDocumentTitle(*doc);
    // A deleted constraint set announces itself with the diagrams flag alone;
    // the concepts' folders must let go of it as well, before it is freed.
    if (context->m_bDiagramsChanged) {
        SyncDiagrams(*doc);
        SyncConstraintSets(*doc, FindFolder(doc, kImageConstraintsFolder), nullptr);
        SyncConcepts(*doc);
    }
    if (context->m_bInstancesChanged) {
        SyncInstances(*doc, FindFolder(doc, kImageInstancesFolder), nullptr);
        SyncConcepts(*doc);
    }
    // With several flags set SyncConcepts runs more than once; the later runs find nothing left to
    // change.
    if (context->m_bConceptsChanged)
        SyncConcepts(*doc);
    // The items read their texts as they are drawn: a name changed by
    // another window, or by an undo, shows only once they are drawn again.
    if (context->m_bElementChanged || context->m_bTreeChanged || context->m_bAIItemsChanged)
        m_pTree->viewport()->update();
}

void CNavigatorContensProppage::SyncDiagrams(CFMDoc& doc)
{
    SyncFolder(
        FindFolder(&doc, kImageDiagramsFolder), doc.GetDiagrams(), [](const CFDDiagram*) { return true; },
        kImageDiagram);
}

// A null concept lifts the filter, for the document's own folder. The downcast relies on
// IsInstanceItem having been tested first, so the order of the conditions matters.
void CNavigatorContensProppage::SyncInstances(CFMDoc& doc, QTreeWidgetItem* folder, const void* pConcept)
{
    SyncFolder(
        folder, doc.GetAIItems(),
        [pConcept](const CAIItem* item) {
            return item->IsInstanceItem() &&
                   (!pConcept || static_cast<const CIsInSpecializationAIItem*>(item)->GetConcept() == pConcept);
        },
        kImageInstance);
}

void CNavigatorContensProppage::SyncConstraintSets(CFMDoc& doc, QTreeWidgetItem* folder, const void* pConcept)
{
    SyncFolder(
        folder, doc.GetConstraintSets(),
        [pConcept](const CConstraint* set) {
            return !pConcept || static_cast<const CFMElement*>(set->GetConcept()) == pConcept;
        },
        kImageConstraintSet);
}

// The concept items are brought up to date first: new ones then get their folders in the loop, and
// deleted ones are gone before their address could be used as a filter.
void CNavigatorContensProppage::SyncConcepts(CFMDoc& doc)
{
    CNavigatorTreeItem* concepts = FindFolder(&doc, kImageConceptsFolder);
    SyncFolder(
        concepts, doc.GetConcepts(), [](const CFMElement*) { return true; }, kImageConcept);
    if (!concepts)
        return;
    for (int i = 0; i < concepts->childCount(); ++i)
        SyncConceptFolders(doc, CNavigatorTreeCtrl::AsItem(concepts->child(i))->GetData(), concepts->child(i));
}

// Both folders are made on the first visit, even if they stay empty, and found by their image
// afterwards. The order of creation is the order shown: constraints, then instances.
void CNavigatorContensProppage::SyncConceptFolders(CFMDoc& doc, const void* pConcept, QTreeWidgetItem* conceptItem)
{
    QTreeWidgetItem* constraints = FindChildByImage(conceptItem, kImageConstraintsFolder);
    if (!constraints)
        constraints = AppendFolder(conceptItem, kImageConstraintsFolder, kIdsConstraintsFolder);
    SyncConstraintSets(doc, constraints, pConcept);
    QTreeWidgetItem* instances = FindChildByImage(conceptItem, kImageInstancesFolder);
    if (!instances)
        instances = AppendFolder(conceptItem, kImageInstancesFolder, kIdsInstancesFolder);
    SyncInstances(doc, instances, pConcept);
}
