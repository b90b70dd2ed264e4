#pragma once

#include <QPlainTextEdit>

#include <vector>

#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ReportSink.h"
#include "core/framework/View.h"
#include "ui/framework/TitledView.h"

class CConstraint;
class CFindBar;
class CFMDoc;

// The window of a check report: read-only text the user can scroll, select
// and copy. Every check opens a report of its own. It keeps what each line is,
// so it can show the errors alone (with the headings that say where they
// are), and save the whole report as text. A double-click (or Enter) on a
// line that names an element or a rule asks to go there (LineActivated).
// Edit > Find opens a find bar above the text; its matches are highlighted.
class CParserOutputView : public QPlainTextEdit, public CView, public CReportSink, public CTitledView {
    Q_OBJECT

public:
    explicit CParserOutputView(QWidget* parent = nullptr);

    void RunSyntaxCheck(CFMDoc& doc, CConstraint* set);
    void RunInstanceCheck(CFMDoc& doc, int32_t instanceId);
    // What the report is of, named when the check ran.
    QString Subject() const override { return m_subject; }

    void AppendLine(const std::string& text) override;
    void Append(const CReportLine& line) override;
    const std::vector<CReportLine>& GetLines() const { return m_lines; }
    // The report line a block of the text shows (a line with line feeds
    // shows as several blocks), or null for the empty block at the end.
    const CReportLine* LineOfBlock(int block) const;
    CFindBar& GetFindBar() const { return *m_pFindBar; }

    void SetErrorsOnly(bool bErrorsOnly);
    bool ShowsErrorsOnly() const { return m_bErrorsOnly; }
    // The whole report, whatever is shown; false with `error` saying why.
    bool SaveAs(const QString& path, QString& error) const;
    // A report shows what the model was when it ran; later changes leave it.
    void OnUpdate(CView*, long, CObject*) override {}

signals:
    void LineActivated(const CReportLine& line);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsShown(const CReportLine& line) const;
    void Show(std::size_t line);
    void ActivateLineAt(const QTextCursor& cursor);
    // Find: every match highlighted, the current one selected.
    void HighlightMatches();
    void GoToMatch(bool forward);
    void PlaceFindBar();
    void FitFindBarToText();

    CConstraintChecker m_checker;
    QString m_subject;
    std::vector<CReportLine> m_lines;
    // Per block of the text, the index of its line in m_lines.
    std::vector<std::size_t> m_blockLines;
    bool m_bErrorsOnly = false;
    CFindBar* m_pFindBar = nullptr;
};
