/*
 * Turns mouse and keyboard input on the model tree into requests to the owning view and its
 * command object. Presses and double clicks on an item first make it the current row where a menu
 * or property command follows, and that row is what the commands find selected. Input that matches
 * none of these cases falls through to QTreeView, which keeps its normal selection, dragging and
 * expanding.
 */
#include "ui/modeltree/FMMainViewTreeCtrl.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewCommands.h"

CFMMainViewTreeCtrl::CFMMainViewTreeCtrl(CFMMainView& view, QWidget* parent) : QTreeView(parent), m_view(view)
{
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);  // F2 goes through the rename command
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setSortingEnabled(false);
    // Lets Qt measure one row and reuse its height, so every row has to be equally high.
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
    // Selection comes before the menu request, so the menu opens with the new row current. A press
    // on empty space leaves the selection alone but still asks for a menu.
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
    const QModelIndex name = indexAt(point);
    // indexAt() also reports the row for its indentation, which visualRect() leaves out. A double
    // click there therefore goes on to Qt, and one on the name opens the properties.
    if (name.isValid() && name.column() == 0 && visualRect(name).contains(point)) {
        selectionModel()->setCurrentIndex(name, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view.GetCommands().OnProperties();
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CFMMainViewTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Keypad Enter arrives with KeypadModifier set, so that bit is masked out and it works like
    // Return. Shift+Delete keeps its modifier and goes to Qt, as do all keys while a cell editor
    // is open.
    if (state() != EditingState && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        CFMMainViewCommands& commands = m_view.GetCommands();
        switch (event->key()) {
        case Qt::Key_F2:
            commands.OnRename();
            event->accept();
            return;
        case Qt::Key_Delete:
            commands.OnDelete();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commands.OnProperties();
            event->accept();
            return;
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(event);
}

// The right button asked already when it went down; the menu key asks here,
// for the selected item.
void CFMMainViewTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted before the reason is checked, so an event caused by the mouse ends here too instead
    // of passing to the parent.
    event->accept();
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    QPoint at(0, 0);
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        const QRect row = visualRect(current.siblingAtColumn(0));
        // The current index may lie in a value column, hence the step to column 0. With no current
        // item, or a row hidden under a collapsed parent, the menu opens at the viewport's top
        // left corner.
        at = row.isValid() ? row.center() : at;
    }
    m_view.RequestTreeContextMenu(viewport()->mapToGlobal(at));
}
