#include "ui/constraints/ParserOutputView.h"

#include <QFontDatabase>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/constraints/ReportText.h"
#include "core/document/FMDoc.h"
#include "ui/framework/Cp1252Text.h"

CParserOutputView::CParserOutputView(QWidget* parent) : QPlainTextEdit(parent), m_checker(*this)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void CParserOutputView::RunSyntaxCheck(CFMDoc& doc, CConstraint* set)
{
    m_subject = set ? tr("Syntax of '%1'").arg(FromModelText(set->GetName())) : tr("Syntax check");
    m_checker.SetDocument(&doc);
    m_checker.SetConstraintSet(set);
    m_checker.RunSyntaxCheck();
}

void CParserOutputView::RunInstanceCheck(CFMDoc& doc, int32_t instanceId)
{
    CAIItem* instance = doc.FindAIItemById(instanceId);
    m_subject = instance ? tr("Check of '%1'").arg(FromModelText(instance->Name())) : tr("Check");
    m_checker.SetDocument(&doc);
    m_checker.SetInstanceId(instanceId);
    m_checker.RunInstanceCheck();
}

void CParserOutputView::AppendLine(const std::string& text)
{
    Append(CReportLine{CReportLineKind::Detail, text, {}, {}, -1});
}

// A line's own line feeds break it into several lines of the report.
void CParserOutputView::Append(const CReportLine& line)
{
    m_lines.push_back(line);
    if (IsShown(line))
        appendPlainText(FromModelText(line.text));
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
    clear();
    for (const CReportLine& line : m_lines)
        if (IsShown(line))
            appendPlainText(FromModelText(line.text));
}

bool CParserOutputView::SaveAs(const QString& path, QString& error) const
{
    std::string reason;
    if (SaveReportText(path.toStdString(), m_lines, reason))
        return true;
    error = QString::fromStdString(reason);
    return false;
}
