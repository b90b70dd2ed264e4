/*
 * Supplies what the checks share: splitting a set's text into rules, parsing each one, and sending
 * report lines to the sink. ForEachRule hands out a line and its number, and ParseRule echoes that
 * line before any error, so the two appear together in the report. Refused listings are handled
 * around a check: the path index is renewed before it if the previous one met refusals, and new
 * refusals are reported after it.
 */
#include "core/constraints/ConstraintChecker.h"

#include "core/constraints/Constraint.h"
#include "core/constraints/ConstraintParser.h"
#include "core/constraints/ConstraintParserException.h"
#include "core/constraints/ConstraintValue.h"
#include "core/constraints/MessageFormat.h"
#include "core/constraints/ReportSink.h"
#include "core/document/FMDoc.h"
#include "core/framework/Progress.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/text/NumberFormat.h"

void CConstraintChecker::Write(const std::string& line, CReportLineKind kind, const std::string& element)
{
    m_sink.Append(CReportLine{kind, line, element, std::string(), -1});
}

void CConstraintChecker::WriteRuleLine(const std::string& line, CReportLineKind kind, int rule)
{
    m_sink.Append(
        CReportLine{kind, line, std::string(), m_pReportedSet ? m_pReportedSet->GetName() : std::string(), rule});
}

void CConstraintChecker::RenewPathsAfterRefusals()
{
    if (m_bListingsRefused)
        m_paths.Clear();
    m_bListingsRefused = false;
}

void CConstraintChecker::ReportRefusedListings(uint64_t refusedBefore)
{
    // Compares with the count taken before the check, so older refusals don't matter, and several
    // new ones still add a single error.
    m_bListingsRefused = m_pDocument->GetRefusedListings() != refusedBefore;
    if (!m_bListingsRefused)
        return;
    Write(m_pDocument->GetMirrorLimitMessage(), CReportLineKind::Error);
    ++m_totalErrors;
}

bool CConstraintChecker::ParseRule(int number, const std::string& line, CConstraintValue& value)
{
    // A message is cut to this length in its report line.
    constexpr std::size_t kMaxMessage = 1023;
    const std::string lineNumber = FormatD(number);
    WriteRuleLine(FormatMessage("Line %1!d!: %2", {lineNumber, line}), CReportLineKind::Rule, number);
    CConstraintParser parser;
    parser.SetText(line.data(), line.data() + line.size());
    try {
        parser.Parse(value);
        return true;
    } catch (const CConstraintParserException& e) {
        // The parser has moved `value` away by now and gives it back only on success, so callers
        // must not use it after false. The error is not added to m_totalErrors here.
        WriteRuleLine(FormatMessage("Line %1!d!: %2", {lineNumber, e.GetErrorMessage().substr(0, kMaxMessage)}),
                      CReportLineKind::Error, number);
        return false;
    }
}

CIsInSpecializationAIItem* CConstraintChecker::Instance() const
{
    CAIItem* item = m_pDocument ? m_pDocument->FindAIItemById(m_instanceId) : nullptr;
    // The id may name no item or one of another kind; the type test must come before the
    // static_cast.
    return item && item->IsInstanceItem() ? static_cast<CIsInSpecializationAIItem*>(item) : nullptr;
}

void CConstraintChecker::ForEachRule(const std::string& text, const std::function<void(int, const std::string&)>& rule)
{
    // Numbers start at 0 and count empty lines: "a\n\nb" gives a as 0 and b as 2.
    int number = 0;
    std::size_t start = 0;
    for (;;) {
        ProgressTick(start, text.size());
        const std::size_t feed = text.find('\n', start);
        std::string line = text.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
        std::erase(line, '\r');
        if (!line.empty())
            rule(number, line);
        if (feed == std::string::npos)
            return;
        start = feed + 1;
        ++number;
    }
}
