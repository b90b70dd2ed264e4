#include "ui/constraints/ParserOutputView.h"

#include <QFontDatabase>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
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

// A line's own line feeds break it into several lines of the report.
void CParserOutputView::AppendLine(const std::string& text)
{
    appendPlainText(FromModelText(text));
}
