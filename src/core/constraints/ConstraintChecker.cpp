#include "core/constraints/ConstraintChecker.h"

#include "core/constraints/ConstraintParser.h"
#include "core/constraints/ConstraintParserException.h"
#include "core/constraints/ConstraintValue.h"
#include "core/constraints/MessageFormat.h"
#include "core/constraints/ReportSink.h"
#include "core/document/FMDoc.h"
#include "core/instances/IsInSpecializationAIItem.h"

void CConstraintChecker::Write(const std::string& line)
{
    m_sink.AppendLine(line);
}

void CConstraintChecker::ReportRefusedListings(uint64_t refusedBefore)
{
    if (m_pDocument->GetRefusedListings() == refusedBefore)
        return;
    Write(m_pDocument->GetMirrorLimitMessage());
    ++m_totalErrors;
}

bool CConstraintChecker::ParseRule(const std::string& lineNumber, const std::string& line, CConstraintValue& value)
{
    // A message is cut to this length in its report line.
    constexpr std::size_t kMaxMessage = 1023;
    Write(FormatMessage("Line %1!d!: %2", {lineNumber, line}));
    CConstraintParser parser;
    parser.SetText(line.data(), line.data() + line.size());
    try {
        parser.Parse(value);
        return true;
    } catch (const CConstraintParserException& e) {
        Write(FormatMessage("Line %1!d!: %2", {lineNumber, e.GetErrorMessage().substr(0, kMaxMessage)}));
        return false;
    }
}

CIsInSpecializationAIItem* CConstraintChecker::Instance() const
{
    CAIItem* item = m_pDocument ? m_pDocument->FindAIItemById(m_instanceId) : nullptr;
    return item && item->IsInstanceItem() ? static_cast<CIsInSpecializationAIItem*>(item) : nullptr;
}

void CConstraintChecker::ForEachRule(const std::string& text, const std::function<void(int, const std::string&)>& rule)
{
    int number = 0;
    std::size_t start = 0;
    for (;;) {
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
