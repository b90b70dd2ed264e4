#include "ui/modeltree/FMMainViewTreeCtrl.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>

#include "ui/modeltree/FMMainView.h"

CFMMainViewTreeCtrl::CFMMainViewTreeCtrl(CFMMainView& view, QWidget* parent) : QTreeView(parent), m_view(view)
{
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDragEnabled(false);
    setAcceptDrops(false);
    setSortingEnabled(false);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void CFMMainViewTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // As a left click would: the item under the pointer becomes the selected one.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    event->accept();
    m_view.RequestTreeContextMenu(event->globalPosition().toPoint());
}

void CFMMainViewTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const auto hit = m_view.HitTestCell(point);
    if (hit && hit->column >= 1) {
        // A value cell: it is edited, and the item neither opens nor closes.
        m_view.EditCell(point);
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

// The right button asked already when it went down; the menu key asks here,
// for the selected item.
void CFMMainViewTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    QPoint at(0, 0);
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        const QRect row = visualRect(current.siblingAtColumn(0));
        at = row.isValid() ? row.center() : at;
    }
    m_view.RequestTreeContextMenu(viewport()->mapToGlobal(at));
}
