#include "ui/constraints/ConstraintCompletionDlg.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <set>
#include <string>

#include "core/document/FMDoc.h"
#include "ui/constraints/ConstraintCompletionList.h"
#include "ui/constraints/FMMainConstraintsView.h"
#include "ui/framework/Cp1252Text.h"

namespace {

// Dialog units of the font, as dialog templates measure them: a quarter of
// the average character width across, an eighth of the line height down.
QSize DialogUnitsToPixels(QSize units, const QFontMetrics& metrics)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int baseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    const int baseY = metrics.height();
    return {units.width() * baseX / 4, units.height() * baseY / 8};
}

bool IsNameText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber() || c == u' '; });
}

}  // namespace

CConstraintCompletionDlg::CConstraintCompletionDlg(CFMMainConstraintsView& editor)
    : QDialog(&editor, Qt::Popup)
    , m_editor(editor)
    , m_pList(new CConstraintCompletionList(*this, this))
{
    const QFontMetrics metrics(font());
    setFixedSize(DialogUnitsToPixels(kDialogSize, metrics));
    m_pList->setGeometry(QRect(QPoint(0, 0), DialogUnitsToPixels(kListSize, metrics)));
    // The focus the popup opens with: without a focus child it would keep
    // the keys for itself, and the list would see none until clicked.
    setFocusProxy(m_pList);
    m_pList->setFocus();
    m_startPosition = editor.textCursor().selectionStart();
}

// std::string compares as unsigned bytes, so capitals come before small
// letters, and equal names are kept once.
void CConstraintCompletionDlg::Fill(CFMDoc& doc)
{
    std::set<std::string> names;
    for (CFMElement* e : doc.GetElements())
        if (e->GetElementType() == kElementFeature)
            names.insert(e->Name());
    for (const std::string& name : names)
        m_pList->addItem(FromModelText(name));
}

// The model's code page has one byte per character, so the prefix's bytes
// are its characters.
void CConstraintCompletionDlg::Highlight()
{
    int match = -1;
    for (int row = 0; row < m_pList->count() && match < 0; ++row)
        if (m_pList->item(row)->text().startsWith(m_prefix, Qt::CaseInsensitive))
            match = row;
    m_pList->clearSelection();
    if (match < 0) {
        m_pList->setCurrentItem(nullptr);
        return;
    }
    m_pList->setCurrentRow(match, QItemSelectionModel::ClearAndSelect);
    m_pList->scrollToItem(m_pList->item(match));
}

void CConstraintCompletionDlg::OnKeyPress(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        AcceptName();
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Backspace:
        PassOn(event);
        m_prefix.chop(1);
        Highlight();
        return;
    default:
        break;
    }
    const QString text = event->text();
    PassOn(event);
    if (text.isEmpty())
        return;
    if (!IsNameText(text)) {
        close();
        return;
    }
    m_prefix += text;
    Highlight();
}

void CConstraintCompletionDlg::OnKeyRelease(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return;
    default:
        PassOn(event);
    }
}

void CConstraintCompletionDlg::PassOn(QKeyEvent* event)
{
    QCoreApplication::sendEvent(&m_editor, event);
}

void CConstraintCompletionDlg::AcceptName()
{
    const QList<QListWidgetItem*> chosen = m_pList->selectedItems();
    if (!chosen.isEmpty()) {
        QTextCursor cursor = m_editor.textCursor();
        const int current = cursor.selectionStart();
        cursor.setPosition(std::min(m_startPosition, current));
        cursor.setPosition(std::max(m_startPosition, current), QTextCursor::KeepAnchor);
        cursor.beginEditBlock();
        cursor.insertText(chosen.front()->text());
        cursor.endEditBlock();
        m_editor.setTextCursor(cursor);
        m_editor.ensureCursorVisible();
    }
    close();
}

// However it closes, a closed popup takes no further keys.
void CConstraintCompletionDlg::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    deleteLater();
}
