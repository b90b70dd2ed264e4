/*
 * Turns mouse presses and popup commands in the navigator tree into calls on the document that
 * holds the item. A right press or a left double-click first makes the selected item the current
 * one; the image index of its parent folder then decides which popup shows or which open call
 * runs. A triggered action goes by its id through a static table to a handler, which reads the
 * current item afresh and takes the document and an untyped object pointer from it. So the current
 * item must be set before a command runs; without one the handlers do nothing.
 */
#include "ui/navigator/NavigatorTreeCtrl.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/document/EditStepScope.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/interchange/configurations/FeatureIdeConfiguration.h"
#include "ui/aiitems/RunAIItemPropertySheet.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/framework/LastFolder.h"
#include "ui/navigator/NavigatorTreeItem.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"

namespace {

using Handler = void (CNavigatorTreeCtrl::*)();

struct CommandHandler {
    int id;
    Handler handler;
};

// Ids put into a popup need a row here too: RunCommand ignores an id it cannot find, so the action
// would show and do nothing.
constexpr CommandHandler kHandlers[] = {
    {ID_NAVIGATOR_OPEN_DIAGRAM, &CNavigatorTreeCtrl::OnOpenDiagram},
    {ID_NAVIGATOR_DELETE_DIAGRAM, &CNavigatorTreeCtrl::OnDeleteDiagram},
    {ID_NAVIGATOR_OPEN_INSTANCE, &CNavigatorTreeCtrl::OnOpenInstance},
    {ID_NAVIGATOR_DELETE_INSTANCE, &CNavigatorTreeCtrl::OnDeleteInstance},
    {ID_NAVIGATOR_INSTANCE_PROPERTIES, &CNavigatorTreeCtrl::OnInstanceProperties},
    {ID_NAVIGATOR_CHECK_INSTANCE, &CNavigatorTreeCtrl::OnCheckInstance},
    {ID_NAVIGATOR_IMPORT_CONFIGURATION, &CNavigatorTreeCtrl::OnImportConfiguration},
    {ID_NAVIGATOR_EXPORT_CONFIGURATION, &CNavigatorTreeCtrl::OnExportConfiguration},
    {ID_NAVIGATOR_OPEN_CONSTRAINTS, &CNavigatorTreeCtrl::OnOpenConstraints},
    {ID_NAVIGATOR_DELETE_CONSTRAINTS, &CNavigatorTreeCtrl::OnDeleteConstraints},
    {ID_NAVIGATOR_CONSTRAINT_PROPERTIES, &CNavigatorTreeCtrl::OnConstraintProperties},
    {ID_NAVIGATOR_CHECK_CONSTRAINTS_SYNTAX, &CNavigatorTreeCtrl::OnCheckConstraintsSyntax},
};

// The cast is unchecked. It holds for items under an "Instances" folder, which is why callers look
// at the parent's image first.
CAIItem* AsAIItem(void* object)
{
    return static_cast<CAIItem*>(object);
}

}  // namespace

CNavigatorTreeCtrl::CNavigatorTreeCtrl(QWidget* parent)
    : QTreeWidget(parent)
    , m_showPopup([](QMenu& menu, const QPoint& globalPos) { menu.exec(globalPos); })
    , m_runSheet(&ExecPropertySheet)
    , m_askFileName([](QWidget* owner, bool bSave, const QString& filter) {
        // LastFolder() is asked when the dialog opens, not at construction, so it sees a folder
        // remembered by an earlier import or export.
        return bSave ? QFileDialog::getSaveFileName(owner, tr("Export Configuration"), LastFolder(), filter)
                     : QFileDialog::getOpenFileName(owner, tr("Import Configuration"), LastFolder(), filter);
    })
    , m_showMessage([](QWidget* owner, const QString& text) {
        QMessageBox::warning(owner, QStringLiteral("TesselMDI"), text, QMessageBox::Ok);
    })
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    // Long texts scroll sideways, as the pane is narrow, rather than being
    // cut; shorter ones have the pane's whole width (updateGeometries).
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The order follows the Popup enum, as GetPopupMenu reads place `popup - 1`: kDiagramPopup (1)
    // is entry 0, kConstraintsPopup (3) is entry 2.
    m_popups = {
        MakePopup("NavigatorDiagrams", {ID_NAVIGATOR_OPEN_DIAGRAM, ID_NAVIGATOR_DELETE_DIAGRAM}),
        MakePopup("NavigatorInstance",
                  {ID_NAVIGATOR_OPEN_INSTANCE, ID_NAVIGATOR_DELETE_INSTANCE, ID_NAVIGATOR_INSTANCE_PROPERTIES,
                   ID_NAVIGATOR_CHECK_INSTANCE, ID_NAVIGATOR_IMPORT_CONFIGURATION, ID_NAVIGATOR_EXPORT_CONFIGURATION}),
        MakePopup("NavigatorConstraints", {ID_NAVIGATOR_OPEN_CONSTRAINTS, ID_NAVIGATOR_DELETE_CONSTRAINTS,
                                           ID_NAVIGATOR_CONSTRAINT_PROPERTIES, ID_NAVIGATOR_CHECK_CONSTRAINTS_SYNTAX}),
    };
}

// The tree is the menu's parent and so deletes it; the actions appear in the order of `commands`.
QMenu* CNavigatorTreeCtrl::MakePopup(const char* name, std::initializer_list<int> commands)
{
    auto* popup = new QMenu(this);
    popup->setObjectName(QString::fromLatin1(name));
    for (int id : commands) {
        QAction* action = MakeCommandAction(id, popup);
        popup->addAction(action);
        // The id is captured by value because the loop variable is gone when the action fires.
        // `this` as context ends the connection with the tree.
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    return popup;
}

void CNavigatorTreeCtrl::RunCommand(int commandId)
{
    for (const CommandHandler& command : kHandlers)
        if (command.id == commandId)
            return (this->*command.handler)();
}

void CNavigatorTreeCtrl::SetImageList(CNavigatorImageList images)
{
    m_images = std::move(images);
    // The items themselves do not change when the list does, so the repaint has to be asked for
    // here.
    viewport()->update();
}

// An empty std::function throws when called, so a tree without a supplier yields an empty text
// instead.
QString CNavigatorTreeCtrl::RequestItemText(const CNavigatorTreeItem& item) const
{
    return m_supplyText ? m_supplyText(item) : QString();
}

// Unchecked downcast: whatever is put into this tree must be a CNavigatorTreeItem. Null stays
// null.
CNavigatorTreeItem* CNavigatorTreeCtrl::AsItem(QTreeWidgetItem* item)
{
    return static_cast<CNavigatorTreeItem*>(item);
}

// Starts at the item itself and climbs. For an instance below a concept it passes the "Instances"
// folder, the concept and the "Concepts" folder before it reaches the document; null, or a branch
// without a document item, gives null.
CFMDoc* CNavigatorTreeCtrl::GetDocumentOfItem(QTreeWidgetItem* item)
{
    for (; item; item = item->parent())
        if (AsItem(item)->GetImage() == kImageDocument)
            return static_cast<CFMDoc*>(AsItem(item)->GetData());
    return nullptr;
}

CNavigatorTreeItem* CNavigatorTreeCtrl::GetSelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : AsItem(selected.front());
}

// The index is persistent, so it turns invalid when its row is removed and this returns null,
// where a kept item pointer would dangle.
CNavigatorTreeItem* CNavigatorTreeCtrl::GetCurrentItem() const
{
    return m_currentItem.isValid() ? AsItem(itemFromIndex(m_currentItem)) : nullptr;
}

// Not QTreeWidget::setCurrentItem: this sets the target of the commands and leaves selection and
// keyboard focus alone. Null clears the target.
void CNavigatorTreeCtrl::SetCurrentItem(QTreeWidgetItem* item)
{
    m_currentItem = item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
}

// A row is hit on its icon or its text, not in the free space to the right of
// them.
bool CNavigatorTreeCtrl::HitsItem(QTreeWidgetItem* item, const QPoint& pos) const
{
    if (!item)
        return false;
    const QModelIndex index = indexFromItem(item);
    QStyleOptionViewItem option;
    // The delegate measures with the view's font and icon size, so the option must be filled
    // before sizeHint is asked.
    initViewItemOption(&option);
    const QRect row = visualRect(index);
    // Only x is tested, since the caller found the item by its row. With a row starting at 40 and
    // a hint 80 wide, x from 40 to 119 is a hit; the indentation to the left is a miss.
    return pos.x() >= row.left() && pos.x() < row.left() + itemDelegateForIndex(index)->sizeHint(option, index).width();
}

void CNavigatorTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return QTreeWidget::mousePressEvent(event);
    // The tree's own handling of a right press would select the whole row;
    // the selection follows only a hit on the item itself.
    setFocus(Qt::MouseFocusReason);
    OnRightButtonDown(event->position().toPoint(), event->globalPosition().toPoint());
    event->accept();
}

// The popup shows on the button press; the later context-menu event must not
// reach the pane's parents.
void CNavigatorTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

// A miss leaves the selection as it is, so the popup then belongs to the item selected before.
void CNavigatorTreeCtrl::OnRightButtonDown(const QPoint& pos, const QPoint& globalPos)
{
    QTreeWidgetItem* hit = itemAt(pos);
    if (HitsItem(hit, pos)) {
        setCurrentItem(hit);
        // GetSelectedItem below reads the selection, so the hit item must be selected by then.
        hit->setSelected(true);
    }
    CNavigatorTreeItem* current = GetSelectedItem();
    // Done before the early returns, so a press that shows no popup still moves the target, or
    // clears it when nothing is selected.
    SetCurrentItem(current);
    if (!current || !current->GetData() || !current->parent())
        return;
    Popup popup;
    // The folder, not the item's own image, names the kind; the document's folders and a concept's
    // folders therefore work alike. A concept lies in a folder without a case and gets no popup.
    switch (AsItem(current->parent())->GetImage()) {
    case kImageDiagramsFolder:
        popup = kDiagramPopup;
        break;
    case kImageInstancesFolder:
        popup = kInstancePopup;
        break;
    case kImageConstraintsFolder:
        popup = kConstraintsPopup;
        break;
    default:
        return;
    }
    // The default shower blocks until the menu closes, and the chosen command runs meanwhile, so
    // the current item has to be in place already.
    m_showPopup(*GetPopupMenu(popup), globalPos);
}

void CNavigatorTreeCtrl::OnDoubleClick()
{
    CNavigatorTreeItem* current = GetSelectedItem();
    SetCurrentItem(current);
    CFMDoc* doc = nullptr;
    void* object = nullptr;
    // CurrentTarget comes first: it fails when there is no current item, which keeps
    // `current->parent()` from being reached through null.
    if (!CurrentTarget(doc, object) || !current->parent())
        return;
    switch (AsItem(current->parent())->GetImage()) {
    case kImageDiagramsFolder:
        doc->OpenDiagram(static_cast<CFDDiagram*>(object));
        break;
    case kImageInstancesFolder:
        doc->OpenInstance(AsAIItem(object)->GetId());
        break;
    case kImageConstraintsFolder:
        doc->OpenConstraintSet(static_cast<CConstraint*>(object));
        break;
    default:
        break;
    }
}

// `doc` and `object` mean something only when this returns true; on an item without data, `doc`
// may be set while `object` is null.
bool CNavigatorTreeCtrl::CurrentTarget(CFMDoc*& doc, void*& object) const
{
    CNavigatorTreeItem* current = GetCurrentItem();
    if (!current)
        return false;
    doc = GetDocumentOfItem(current);
    object = current->GetData();
    return doc && object;
}

// The tree still expands or collapses a folder on a double-click.
void CNavigatorTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnDoubleClick();
    QTreeWidget::mouseDoubleClickEvent(event);
}

// The text column is never narrower than the pane: it follows the viewport,
// which changes with the pane and with the vertical scroll bar.
void CNavigatorTreeCtrl::updateGeometries()
{
    // A new minimum can resize the section and lead back into this method; the comparison stops
    // that from repeating.
    if (header()->minimumSectionSize() != viewport()->width())
        header()->setMinimumSectionSize(viewport()->width());
    QTreeWidget::updateGeometries();
}

// Nothing checks that `Object` fits the item. The popups keep the two in step, as they offer an
// item only the commands of its kind; other callers must see to it themselves.
template <class Object>
void CNavigatorTreeCtrl::OnTarget(const std::function<void(CFMDoc&, Object*)>& command)
{
    CFMDoc* doc = nullptr;
    void* object = nullptr;
    if (CurrentTarget(doc, object))
        command(*doc, static_cast<Object*>(object));
}

void CNavigatorTreeCtrl::OnOpenDiagram()
{
    OnTarget<CFDDiagram>([](CFMDoc& doc, CFDDiagram* diagram) { doc.OpenDiagram(diagram); });
}

void CNavigatorTreeCtrl::OnDeleteDiagram()
{
    OnTarget<CFDDiagram>([](CFMDoc& doc, CFDDiagram* diagram) { doc.DeleteDiagram(diagram); });
}

void CNavigatorTreeCtrl::OnOpenInstance()
{
    OnTarget<CAIItem>([](CFMDoc& doc, CAIItem* instance) { doc.OpenInstance(instance->GetId()); });
}

void CNavigatorTreeCtrl::OnDeleteInstance()
{
    OnTarget<CAIItem>([](CFMDoc& doc, CAIItem* instance) { doc.RemoveAIItem(instance); });
}

void CNavigatorTreeCtrl::OnInstanceProperties()
{
    OnTarget<CAIItem>([this](CFMDoc& doc, CAIItem* instance) {
        // A cancelled sheet ends here, with no edit reported and no repaint.
        if (!RunAIItemPropertySheet(*instance, doc, nullptr, m_runSheet))
            return;
        // The columns of the instance, and this tree, show its new name.
        doc.AIItemEdited();
        viewport()->update();
    });
}

void CNavigatorTreeCtrl::OnCheckInstance()
{
    OnTarget<CAIItem>([](CFMDoc& doc, CAIItem* instance) { doc.CheckInstance(instance->GetId()); });
}

namespace {

const QString kConfigurationFilter = QStringLiteral("FeatureIDE configuration (*.xml);;All files (*)");

// Asks the item for its kind before the downcast; null tells the callers that it has no
// configuration.
CIsInSpecializationAIItem* AsInstance(CAIItem* item)
{
    return item->IsInstanceItem() ? static_cast<CIsInSpecializationAIItem*>(item) : nullptr;
}

}  // namespace

void CNavigatorTreeCtrl::OnImportConfiguration()
{
    OnTarget<CAIItem>([this](CFMDoc& doc, CAIItem* item) {
        CIsInSpecializationAIItem* instance = AsInstance(item);
        // An item that is no instance gets an empty path without a dialog, and so leaves by the
        // same exit as a cancel.
        const QString path = instance ? m_askFileName(this, false, kConfigurationFilter) : QString();
        if (path.isEmpty())
            return;
        // Remembered before the file is read, so a file that fails still sets the folder for the
        // next dialog.
        RememberFolderOf(path);
        CInterchangeReport report;
        try {
            ImportFeatureIdeConfiguration(path.toStdString(), *instance, doc, report);
        } catch (const CInterchangeError& e) {
            m_showMessage(this, QString::fromStdString(e.what()));
            return;
        }
        // Warnings come from an import that went through; each has its own message. After an error
        // the return above skips them.
        for (const std::string& warning : report.warnings)
            m_showMessage(this, QString::fromStdString(warning));
    });
}

void CNavigatorTreeCtrl::OnExportConfiguration()
{
    OnTarget<CAIItem>([this](CFMDoc&, CAIItem* item) {
        CIsInSpecializationAIItem* instance = AsInstance(item);
        const QString path = instance ? m_askFileName(this, true, kConfigurationFilter) : QString();
        if (path.isEmpty())
            return;
        RememberFolderOf(path);
        try {
            // Export has no report to show: it either finishes silently or throws, and the text of
            // the exception becomes the message.
            ExportFeatureIdeConfiguration(*instance, path.toStdString());
        } catch (const CInterchangeError& e) {
            m_showMessage(this, QString::fromStdString(e.what()));
        }
    });
}

void CNavigatorTreeCtrl::OnOpenConstraints()
{
    OnTarget<CConstraint>([](CFMDoc& doc, CConstraint* set) { doc.OpenConstraintSet(set); });
}

void CNavigatorTreeCtrl::OnDeleteConstraints()
{
    OnTarget<CConstraint>([](CFMDoc& doc, CConstraint* set) { doc.DeleteConstraintSet(set); });
}

void CNavigatorTreeCtrl::OnConstraintProperties()
{
    OnTarget<CConstraint>([this](CFMDoc& doc, CConstraint* set) {
        // Opened before the fields are captured and alive until the lambda ends, so the capture
        // and the sheet's edits fall within one step.
        CEditStepScope step(doc, [&] { return CFMDoc::PropertiesStepName(set->GetName()); });
        // Must precede the sheet: taken later, the capture would hold the edited values rather
        // than the old ones.
        doc.CaptureFields(*set);
        CDynamicPropertySheet sheet(kIdsConstraintSetProperties, nullptr, 0);
        set->AddPropertyPages(sheet);
        if (!m_runSheet(sheet))
            return;
        // Reached after a confirmed sheet only; the repaint then makes the tree show a changed
        // name.
        doc.ObjectEdited();
        viewport()->update();
    });
}

void CNavigatorTreeCtrl::OnCheckConstraintsSyntax()
{
    OnTarget<CConstraint>([](CFMDoc& doc, CConstraint* set) { doc.CheckConstraintSetSyntax(set); });
}
