#include "constraints/ConstraintChecker.h"

#include "constraints/ReportSink.h"
#include "instances/IsInSpecializationAIItem.h"
#include "model/FMDoc.h"

void CConstraintChecker::Write(const std::string& line)
{
    m_sink.AppendLine(line);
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
