#pragma once

#include <QPlainTextEdit>

#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ReportSink.h"
#include "core/framework/View.h"
#include "ui/framework/TitledView.h"

class CConstraint;
class CFMDoc;

// The window of a check report: read-only text the user can scroll, select
// and copy. Every check opens a report of its own.
class CParserOutputView : public QPlainTextEdit, public CView, public CReportSink, public CTitledView {
    Q_OBJECT

public:
    explicit CParserOutputView(QWidget* parent = nullptr);

    void RunSyntaxCheck(CFMDoc& doc, CConstraint* set);
    void RunInstanceCheck(CFMDoc& doc, int32_t instanceId);
    // What the report is of, named when the check ran.
    QString Subject() const override { return m_subject; }

    void AppendLine(const std::string& text) override;
    // A report shows what the model was when it ran; later changes leave it.
    void OnUpdate(CView*, long, CObject*) override {}

private:
    CConstraintChecker m_checker;
    QString m_subject;
};
