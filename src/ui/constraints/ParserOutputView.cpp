/*
 * Shows the lines of a check as text and keeps the link from the text back to them. The checker
 * writes into this view as its sink: Append stores each line in m_lines, and Show adds the visible
 * ones to the text and notes for each new block which line it came from. The filter rebuilds text
 * and block table from m_lines, while saving reads m_lines directly. Activating a block looks its
 * line up in the table and signals it. The find bar searches the text as shown and occupies a
 * margin above it.
 */
#include "ui/constraints/ParserOutputView.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/constraints/ReportText.h"
#include "core/document/FMDoc.h"
#include "ui/find/FindBar.h"
#include "ui/framework/Cp1252Text.h"

namespace {

// The background of the matches, as in the model trees.
constexpr QRgb kFoundColour = 0xFFF0C040;

}  // namespace

// The checker is given this view as its sink, so the lines of a check arrive through Append and
// AppendLine.
CParserOutputView::CParserOutputView(QWidget* parent) : QPlainTextEdit(parent), m_checker(*this)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pFindBar = new CFindBar(CFindBar::kTextOnly, this);
    m_pFindBar->AddCommandsTo(*this);
    // Two filters: the bar's showing and hiding changes the margin, and the viewport's resizing
    // changes the bar's width.
    m_pFindBar->installEventFilter(this);
    viewport()->installEventFilter(this);
    connect(m_pFindBar, &CFindBar::QueryChanged, this, [this] {
        // Each change of the query searches again from the top, so a text typed letter by letter
        // ends on its first match, not on one further down.
        moveCursor(QTextCursor::Start);
        HighlightMatches();
        GoToMatch(true);
    });
    connect(m_pFindBar, &CFindBar::NextRequested, this, [this] { GoToMatch(true); });
    connect(m_pFindBar, &CFindBar::PreviousRequested, this, [this] { GoToMatch(false); });
    connect(m_pFindBar, &CFindBar::Closed, this, [this] {
        HighlightMatches();
        setFocus(Qt::OtherFocusReason);
    });
}

void CParserOutputView::RunSyntaxCheck(CFMDoc& doc, CConstraint* set)
{
    m_subject = set ? tr("Syntax of '%1'").arg(FromModelText(set->GetName())) : tr("Syntax check");
    // The checker needs its document and its set before it runs. The title is fixed before that
    // and stays as it is if the set is renamed later.
    m_checker.SetDocument(&doc);
    m_checker.SetConstraintSet(set);
    m_checker.RunSyntaxCheck();
}

void CParserOutputView::RunInstanceCheck(CFMDoc& doc, int32_t instanceId)
{
    CAIItem* instance = doc.FindAIItemById(instanceId);
    // An id that finds no instance gets the plain title, and the check still runs with that id.
    m_subject = instance ? tr("Check of '%1'").arg(FromModelText(instance->Name())) : tr("Check");
    m_checker.SetDocument(&doc);
    m_checker.SetInstanceId(instanceId);
    m_checker.RunInstanceCheck();
}

void CParserOutputView::AppendLine(const std::string& text)
{
    // A bare text becomes a Detail line with no element and rule -1, so activating it leads
    // nowhere and the errors-only view hides it.
    Append(CReportLine{CReportLineKind::Detail, text, {}, {}, -1});
}

// A line's own line feeds break it into several lines of the report.
void CParserOutputView::Append(const CReportLine& line)
{
    // Stored even when the filter hides it, so that it can be shown or saved later.
    m_lines.push_back(line);
    if (IsShown(line))
        Show(m_lines.size() - 1);
}

void CParserOutputView::Show(std::size_t line)
{
    const QString text = FromModelText(m_lines[line].text);
    appendPlainText(text);
    // One entry for each block that appendPlainText() made: \"bad\\nworse\" has one line feed, so
    // its index goes in twice. Text and table must grow together or later blocks would name the
    // wrong line.
    m_blockLines.insert(m_blockLines.end(), std::size_t(text.count(QLatin1Char('\n')) + 1), line);
}

const CReportLine* CParserOutputView::LineOfBlock(int block) const
{
    // An emptied text still has one block, for which the table has no entry; that case ends here
    // too.
    if (block < 0 || std::size_t(block) >= m_blockLines.size())
        return nullptr;
    return &m_lines[m_blockLines[std::size_t(block)]];
}

void CParserOutputView::ActivateLineAt(const QTextCursor& cursor)
{
    const CReportLine* line = LineOfBlock(cursor.blockNumber());
    // Rules count from 0, so 0 is a real rule and -1 means none.
    if (line && (!line->element.empty() || line->rule >= 0))
        emit LineActivated(*line);
}

void CParserOutputView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    ActivateLineAt(cursorForPosition(event->position().toPoint()));
}

void CParserOutputView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ActivateLineAt(textCursor());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool CParserOutputView::IsShown(const CReportLine& line) const
{
    switch (line.kind) {
    case CReportLineKind::Heading:
    case CReportLineKind::Error:
    case CReportLineKind::Warning:
    case CReportLineKind::GoesToFalse:
        return true;
    default:
        return !m_bErrorsOnly;
    }
}

void CParserOutputView::SetErrorsOnly(bool bErrorsOnly)
{
    if (bErrorsOnly == m_bErrorsOnly)
        return;
    m_bErrorsOnly = bErrorsOnly;
    // The table describes the text, so both are emptied together. m_lines stays, and the indexes
    // that Show enters still point into it.
    clear();
    m_blockLines.clear();
    for (std::size_t line = 0; line < m_lines.size(); ++line)
        if (IsShown(m_lines[line]))
            Show(line);
    // The old marks belonged to the text just removed, so they are found again in the new one.
    HighlightMatches();
}

void CParserOutputView::HighlightMatches()
{
    QList<QTextEdit::ExtraSelection> marks;
    const QString text = m_pFindBar->Query().text;
    if (!text.isEmpty()) {
        QTextCharFormat found;
        found.setBackground(QColor(kFoundColour));
        // Each search starts behind the match before, so the marks come out in text order, which
        // GoToMatch relies on for counting.
        for (QTextCursor at = document()->find(text); !at.isNull(); at = document()->find(text, at))
            marks.append({at, found});
    }
    setExtraSelections(marks);
}

// From the selection (or the cursor) on, round to the other end when
// nothing lies beyond it.
void CParserOutputView::GoToMatch(bool forward)
{
    const QString text = m_pFindBar->Query().text;
    const QList<QTextEdit::ExtraSelection> marks = extraSelections();
    if (text.isEmpty() || marks.isEmpty()) {
        m_pFindBar->ShowPosition(-1, 0);
        return;
    }
    const QTextDocument::FindFlags flags = forward ? QTextDocument::FindFlags() : QTextDocument::FindBackward;
    // find() starts beyond the cursor's selection in the direction of the search, so the current
    // match is not found again.
    QTextCursor at = document()->find(text, textCursor(), flags);
    if (at.isNull())
        at = document()->find(text, forward ? 0 : document()->characterCount(), flags);
    setTextCursor(at);
    int position = 0;
    // Counts the marks before the current match. With two matches and the second selected the
    // position is 1, which the bar shows as \"2 of 2\".
    while (position < marks.size() && marks[position].cursor.selectionStart() < at.selectionStart())
        ++position;
    m_pFindBar->ShowPosition(position, int(marks.size()));
}

// The bar stands above the text, in a margin of the viewport's. The
// vertical scroll bar runs down the whole height, margin and all, so the bar
// is as wide as the text beside it and follows it when the scroll bar comes
// or goes.
void CParserOutputView::PlaceFindBar()
{
    // isHidden() tells whether the bar itself is hidden, whatever its parent's state, so the
    // margin is right even before the report is on screen.
    const int height = m_pFindBar->isHidden() ? 0 : m_pFindBar->sizeHint().height();
    setViewportMargins(0, height, 0, 0);
    FitFindBarToText();
}

void CParserOutputView::FitFindBarToText()
{
    const QRect text = viewport()->geometry();
    // The height is read back from the margin, so the bar fills exactly the strip above the text,
    // and none when the margin is 0.
    const int height = viewportMargins().top();
    m_pFindBar->setGeometry(text.left(), text.top() - height, text.width(), height);
}

void CParserOutputView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    PlaceFindBar();
}

bool CParserOutputView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pFindBar && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        PlaceFindBar();
    else if (watched == viewport() && event->type() == QEvent::Resize)
        FitFindBarToText();
    // The events are only observed here and go on to their usual handling.
    return QPlainTextEdit::eventFilter(watched, event);
}

bool CParserOutputView::SaveAs(const QString& path, QString& error) const
{
    std::string reason;
    if (SaveReportText(path.toStdString(), m_lines, reason))
        return true;
    error = QString::fromStdString(reason);
    return false;
}
