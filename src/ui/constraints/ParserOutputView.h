#pragma once

#include <QPlainTextEdit>

#include <vector>

#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ReportSink.h"
#include "core/framework/View.h"
#include "ui/framework/TitledView.h"

class CConstraint;
class CFMDoc;

// The window of a check report: read-only text the user can scroll, select
// and copy. Every check opens a report of its own. It keeps what each line is,
// so it can show the errors alone (with the headings that say where they
// are), and save the whole report as text.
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

    void SetErrorsOnly(bool bErrorsOnly);
    bool ShowsErrorsOnly() const { return m_bErrorsOnly; }
    // The whole report, whatever is shown; false with `error` saying why.
    bool SaveAs(const QString& path, QString& error) const;
    // A report shows what the model was when it ran; later changes leave it.
    void OnUpdate(CView*, long, CObject*) override {}

private:
    bool IsShown(const CReportLine& line) const;

    CConstraintChecker m_checker;
    QString m_subject;
    std::vector<CReportLine> m_lines;
    bool m_bErrorsOnly = false;
};
