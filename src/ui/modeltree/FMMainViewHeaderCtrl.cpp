/*
 * Connects a column header's popup menu to changes in the view's columns and the document's AI
 * items. The right press and the command are separate events joined by m_clickedColumn, so each
 * handler that needs a column checks it again when it runs. Adding and removing go through the
 * view, while property edits are made on the document's item inside an edit step.
 */
#include "ui/modeltree/FMMainViewHeaderCtrl.h"
#include "core/document/EditStepScope.h"

#include <QMenu>
#include <QMouseEvent>

#include "core/aiitems/AIItem.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"

CFMMainViewHeaderCtrl::CFMMainViewHeaderCtrl(CFMMainView& view, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_view(view)
    , m_pPopup(new QMenu(this))
{
    m_pPopup->setObjectName(QStringLiteral("FDMainViewHeader"));
    const std::pair<int, void (CFMMainViewHeaderCtrl::*)()> commands[] = {
        {ID_HEADER_ADD_COLUMN, &CFMMainViewHeaderCtrl::OnAddColumn},
        {ID_HEADER_REMOVE_COLUMN, &CFMMainViewHeaderCtrl::OnRemoveColumn},
        {ID_HEADER_AI_ITEM_PROPERTIES, &CFMMainViewHeaderCtrl::OnAIItemProperties},
    };
    for (const auto& [id, handler] : commands) {
        QAction* action = MakeCommandAction(id, m_pPopup);
        m_pPopup->addAction(action);
        connect(action, &QAction::triggered, this, handler);
    }
}

int32_t CFMMainViewHeaderCtrl::GetColumnItemId(int column) const
{
    // The role's value turns into 0 when the model has none, so 0 means "no item" both here and
    // for a column out of range.
    if (!model() || column < 0 || column >= count())
        return 0;
    return model()->headerData(column, Qt::Horizontal, CFMTreeModel::ColumnItemIdRole).toInt();
}

void CFMMainViewHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const int column = logicalIndexAt(event->position().toPoint());
        // A press beyond the last section gives -1: no menu opens and the previously clicked
        // column stays. popup() returns at once, so the column must be stored before it.
        if (column >= 0) {
            m_clickedColumn = column;
            m_pPopup->popup(event->globalPosition().toPoint());
        }
    }
    QHeaderView::mousePressEvent(event);
}

void CFMMainViewHeaderCtrl::OnAddColumn()
{
    CFMDoc* doc = m_view.GetDocument();
    if (!doc)
        return;
    // Checked before the picker opens, so a full view gets the message and no update is broadcast.
    if (m_view.GetColumnCount() >= CFMMainView::kMaxColumns) {
        m_view.ShowMessage(LoadString(kIdsTooManyColumns));
        return;
    }
    if (!m_view.HasAIItemPicker())
        return;
    if (const std::optional<int32_t> id = m_view.PickAIItem()) {
        m_view.AddColumn(*id);
        m_view.update();
    }
    // The picker is also where items are removed: no window may keep a
    // column of an item that went meanwhile.
    CFMDocUpdateContext context;
    context.m_bAIItemsChanged = true;
    doc->UpdateAllViews(context);
}

void CFMMainViewHeaderCtrl::OnRemoveColumn()
{
    // Rejects both 0, the main column, and -1, the value before the first right click.
    if (m_clickedColumn >= 1)
        m_view.RemoveColumn(m_clickedColumn);
}

void CFMMainViewHeaderCtrl::OnAIItemProperties()
{
    CFMDoc* doc = m_view.GetDocument();
    if (!doc || m_clickedColumn < 1 || m_clickedColumn >= count())
        return;
    CAIItem* item = doc->FindAIItemById(GetColumnItemId(m_clickedColumn));
    if (!item)
        return;
    CEditStepScope step(doc, [&] { return CFMDoc::PropertiesStepName(item->Name()); });
    // Must precede the sheet, whose pages can change the item; captured later, the fields would no
    // longer hold their old values. On cancel, AIItemEdited() is skipped.
    doc->CaptureFields(*item);
    CDynamicPropertySheet sheet(kIdsAIItemProperties, &m_view);
    item->AddPropertyPages(sheet);
    if (sheet.exec() != QDialog::Accepted)
        return;
    doc->AIItemEdited();
}
