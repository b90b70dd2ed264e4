#include "core/analysis/ConceptReport.h"

#include <chrono>
#include <memory>

#include "core/analysis/ConfigurationCount.h"
#include "core/analysis/MinimalCause.h"
#include "core/analysis/ModelAnalysis.h"
#include "core/analysis/ModelEncoding.h"
#include "core/constraints/Constraint.h"
#include "core/model/FMElement.h"

namespace {

// Rules are counted by enumerating configurations, so only up to so many,
// for so long.
constexpr long kCountLimit = 100000;
constexpr std::chrono::milliseconds kCountTime{1000};
constexpr std::chrono::seconds kCauseTime{10};

class ReportMaker {
public:
    ReportMaker(CFMDoc& doc, CFMElement* pConcept, bool explain)
        : m_encoding(doc, pConcept)
        , m_explain(explain)
        , m_causeDeadline(std::chrono::steady_clock::now() + kCauseTime)
    {
        m_report.name = pConcept->Name();
    }

    CConceptReport Make()
    {
        const CModelAnalysis analysis(m_encoding);
        m_report.isVoid = analysis.IsVoid();
        if (m_report.isVoid && m_explain)
            m_report.voidCause = Describe(Cause().ExplainVoid());
        for (int i : analysis.GetDead())
            m_report.dead.push_back(Find(i, [&] { return Cause().ExplainDead(i); }));
        for (int i : analysis.GetCore())
            m_report.core.push_back({m_encoding.Occurrences()[i].element->FullName(), {}, false});
        for (int i : analysis.GetFalseOptional())
            m_report.falseOptional.push_back(Find(i, [&] { return Cause().ExplainFalseOptional(i); }));
        for (int f : analysis.FindRedundantRules()) {
            const CModelFact& rule = m_encoding.Facts()[static_cast<std::size_t>(f)];
            m_report.redundantRules.push_back({rule.set->GetName(), rule.line, rule.text});
        }
        for (const CUnusedRule& rule : m_encoding.UnusedRules())
            m_report.unusedRules.push_back({rule.set->GetName(), rule.line, rule.message});
        m_report.configurationsOfTree = CountTreeConfigurations(m_encoding.Occurrences()).get_str();
        if (auto count = CountConfigurations(m_encoding, kCountLimit, kCountTime))
            m_report.configurations = count->get_str();
        return m_report;
    }

private:
    template <class Explain>
    CConceptReport::Finding Find(int occurrence, Explain explain)
    {
        CConceptReport::Finding finding{m_encoding.Occurrences()[occurrence].element->FullName(), {}};
        finding.causeSought = m_explain && std::chrono::steady_clock::now() < m_causeDeadline;
        if (finding.causeSought)
            finding.cause = Describe(explain());
        return finding;
    }

    CMinimalCause& Cause()
    {
        if (!m_cause)
            m_cause = std::make_unique<CMinimalCause>(m_encoding);
        return *m_cause;
    }

    std::vector<std::string> Describe(const std::vector<int>& facts) const
    {
        std::vector<std::string> texts;
        for (int f : facts)
            texts.push_back(m_encoding.Describe(m_encoding.Facts()[static_cast<std::size_t>(f)]));
        return texts;
    }

    CModelEncoding m_encoding;
    bool m_explain;
    std::chrono::steady_clock::time_point m_causeDeadline;
    std::unique_ptr<CMinimalCause> m_cause;
    CConceptReport m_report;
};

}  // namespace

CConceptReport AnalyzeConcept(CFMDoc& doc, CFMElement* pConcept, bool explain)
{
    return ReportMaker(doc, pConcept, explain).Make();
}
