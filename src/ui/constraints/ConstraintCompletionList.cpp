/*
 * Splits the keyboard of the completion list: one test decides, for press and release alike,
 * whether a key moves within the list or goes to the dialog. The dialog is held by reference, so
 * it has to live as long as keys can arrive here.
 */
#include "ui/constraints/ConstraintCompletionList.h"

#include <QKeyEvent>

#include "ui/constraints/ConstraintCompletionDlg.h"

CConstraintCompletionList::CConstraintCompletionList(CConstraintCompletionDlg& dlg, QWidget* parent)
    : QListWidget(parent)
    , m_dlg(dlg)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

bool CConstraintCompletionList::IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

void CConstraintCompletionList::keyPressEvent(QKeyEvent* event)
{
    if (IsNavigationKey(event->key()))
        QListWidget::keyPressEvent(event);
    else
        m_dlg.OnKeyPress(event);
}

void CConstraintCompletionList::keyReleaseEvent(QKeyEvent* event)
{
    // The same test as for the press, so both halves of a keystroke go the same way.
    if (IsNavigationKey(event->key()))
        QListWidget::keyReleaseEvent(event);
    else
        m_dlg.OnKeyRelease(event);
}
