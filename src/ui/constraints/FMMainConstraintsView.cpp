/*
 * Edits the rules on a copy of the set's text. Loading converts the model's text to a QString and
 * WriteBack converts it back, so the set keeps its old text while the user types. A write-back
 * goes through the document, whose update arrives in OnUpdate: editors of the same set reload
 * there, and an editor of a deleted set detaches. Typed, composed and pasted text pass through
 * AcceptsText first, so the later conversion does not meet a character it must refuse.
 */
#include "ui/constraints/FMMainConstraintsView.h"

#include <QAction>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>

#include <algorithm>

#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "ui/constraints/ConstraintCompletionDlg.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/framework/ChildFrame.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/Commands.h"

namespace {

// How far below the caret's top the completion list opens, at the least.
constexpr int kCompletionOffset = 15;

// The top left corner of a popup of `size` at the caret (in screen
// coordinates): below its line, or above it where the screen's `area` has no
// room below, and moved in from the area's edges.
QPoint CompletionPosition(const QRect& caret, QSize size, const QRect& area)
{
    // With a caret at top 100 and height 18, a popup 200 high opens at 118. On an area covering
    // rows 0 to 299 it would end at 318, past 300, so y becomes -100 and the last clamp moves it
    // to 0.
    int y = caret.top() + std::max(kCompletionOffset, caret.height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    if (y + size.height() > area.bottom() + 1)
        y = caret.top() - size.height();
    // The outer max wins, so a popup wider than the area keeps its left edge visible.
    const int x = std::max(area.left(), std::min(caret.left(), area.right() + 1 - size.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
    return {x, y};
}

}  // namespace

CFMMainConstraintsView::CFMMainConstraintsView(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_showMessage(&CDynamicPropertySheet::ShowMessageBox)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* complete = new QAction(this);
    complete->setData(int(ID_CONSTRAINTS_COMPLETION));
    complete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    complete->setShortcutContext(Qt::WidgetShortcut);
    connect(complete, &QAction::triggered, this, &CFMMainConstraintsView::OnCompletion);
    addAction(complete);
    // textChanged also fires when LoadText fills the editor. The flag keeps a load from marking
    // the document modified.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bLoading && m_pSet && GetDocument())
            GetDocument()->ObjectEdited();
    });
}

// The popup goes first: it must not outlive the editor it types into.
CFMMainConstraintsView::~CFMMainConstraintsView()
{
    delete m_completion;
}

CFMDoc* CFMMainConstraintsView::GetDocument() const
{
    return static_cast<CFMDoc*>(CView::GetDocument());
}

void CFMMainConstraintsView::OnInitialUpdate()
{
    if (m_pSet)
        LoadText();
}

void CFMMainConstraintsView::LoadText()
{
    m_bLoading = true;
    setPlainText(FromModelText(m_pSet->GetText()));
    m_bLoading = false;
}

void CFMMainConstraintsView::OnUpdate(CView* sender, long, CObject* hintObject)
{
    if (!m_pSet)
        return;
    const CFMDocUpdateContext context = CFMDocUpdateContext::FromHint(hintObject);
    if (context.m_pDeletedConstraint == m_pSet) {
        // Cleared before the close is asked for, so that a WriteBack on the way out returns early
        // instead of touching the deleted set.
        m_pSet = nullptr;
        delete m_completion;
        CChildFrame::PostClose(this);
        return;
    }
    if (context.m_bConstraintTextChanged && ShowsSetOf(sender))
        LoadText();
}

// A write-back names its set by its sender; a text change from anywhere else
// may have touched any set. Reloading costs the caret and the undo history,
// so the editors of other sets are left alone.
bool CFMMainConstraintsView::ShowsSetOf(const CView* sender) const
{
    const auto* writer = dynamic_cast<const CFMMainConstraintsView*>(sender);
    return !writer || writer->GetConstraintSet() == m_pSet;
}

void CFMMainConstraintsView::OnActivateView(bool bActivate)
{
    if (!bActivate)
        WriteBack();
}

void CFMMainConstraintsView::WriteBack()
{
    CFMDoc* doc = GetDocument();
    if (!m_pSet || !doc)
        return;
    std::optional<std::string> text = ToModelText(toPlainText());
    // Equal text is not written, so merely switching windows changes nothing in the document.
    if (!text || *text == m_pSet->GetText())
        return;
    doc->SetConstraintText(*m_pSet, std::move(*text), this);
}

void CFMMainConstraintsView::OnCompletion()
{
    CFMDoc* doc = GetDocument();
    // The QPointer turns null when the popup is destroyed, so at most one popup is open and the
    // next Ctrl+Space can make a new one.
    if (!doc || m_completion)
        return;
    // cursorRect() is in the viewport's coordinates, not the editor's, so the viewport does the
    // mapping.
    const QRect caret(viewport()->mapToGlobal(cursorRect().topLeft()), cursorRect().size());
    // screenAt() gives null for a point on no screen, for example when the window hangs over the
    // edge; the editor's own screen is used then.
    const QScreen* shownOn = QGuiApplication::screenAt(caret.topLeft());
    m_completion = new CConstraintCompletionDlg(*this);
    const QSize size = m_completion->size();
    m_completion->setGeometry(
        QRect(CompletionPosition(caret, size, (shownOn ? shownOn : screen())->availableGeometry()), size));
    m_completion->Fill(*doc);
    m_completion->show();
}

CConstraintCompletionDlg* CFMMainConstraintsView::GetCompletionDlg() const
{
    return m_completion;
}

bool CFMMainConstraintsView::AcceptsText(const QString& text)
{
    QString unstorable;
    if (ToModelText(text, &unstorable))
        return true;
    if (m_showMessage)
        m_showMessage(this, UnstorableCharacterMessage(unstorable));
    return false;
}

void CFMMainConstraintsView::keyPressEvent(QKeyEvent* event)
{
    // Keys without text, such as the arrows, skip the check. A refused key is accepted all the
    // same, so that it does not travel on to the parent widget.
    if (!event->text().isEmpty() && !AcceptsText(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CFMMainConstraintsView::inputMethodEvent(QInputMethodEvent* event)
{
    // Text still being composed is let through; the check applies to what the input method
    // commits.
    if (!event->commitString().isEmpty() && !AcceptsText(event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void CFMMainConstraintsView::insertFromMimeData(const QMimeData* source)
{
    // One character that cannot be stored refuses the whole paste, so no part of it is inserted.
    if (source->hasText() && !AcceptsText(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

QString CFMMainConstraintsView::Subject() const
{
    return m_pSet ? tr("Rules '%1'").arg(FromModelText(m_pSet->GetName())) : QString();
}
