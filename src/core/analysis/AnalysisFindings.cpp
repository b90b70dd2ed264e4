#include "core/analysis/AnalysisFindings.h"

#include <memory>
#include <utility>

#include "core/analysis/ConfigurationCount.h"
#include "core/analysis/MinimalCause.h"
#include "core/analysis/ModelAnalysis.h"
#include "core/analysis/ModelEncoding.h"

namespace {

// Rules are counted by enumerating configurations, so only up to so many,
// for so long.
constexpr long kCountLimit = 100000;
constexpr std::chrono::milliseconds kCountTime{1000};

class Finder {
public:
    Finder(const CModelEncoding& encoding, bool explain, std::chrono::milliseconds causeTime, std::stop_token stop)
        : m_encoding(encoding)
        , m_explain(explain)
        , m_causeDeadline(std::chrono::steady_clock::now() + causeTime)
        , m_stop(std::move(stop))
    {
    }

    CAnalysisFindings Find()
    {
        const CModelAnalysis analysis(m_encoding, m_stop);
        m_findings.isVoid = analysis.IsVoid();
        if (m_findings.isVoid && m_explain)
            m_findings.voidCause = Cause().ExplainVoid();
        for (int i : analysis.GetDead())
            m_findings.dead.push_back(Explained(i, [&] { return Cause().ExplainDead(i); }));
        for (int i : analysis.GetCore())
            m_findings.core.push_back({i, {}, false});
        for (int i : analysis.GetFalseOptional())
            m_findings.falseOptional.push_back(Explained(i, [&] { return Cause().ExplainFalseOptional(i); }));
        m_findings.redundantRules = analysis.FindRedundantRules();
        m_findings.configurationsOfTree = CountTreeConfigurations(m_encoding.Occurrences());
        m_findings.configurations = CountConfigurations(m_encoding, kCountLimit, kCountTime, m_stop);
        return std::move(m_findings);
    }

private:
    template <class Explain>
    CAnalysisFindings::Finding Explained(int occurrence, Explain explain)
    {
        CAnalysisFindings::Finding finding{occurrence, {}, false};
        finding.causeSought = m_explain && std::chrono::steady_clock::now() < m_causeDeadline;
        if (finding.causeSought)
            finding.cause = explain();
        return finding;
    }

    CMinimalCause& Cause()
    {
        if (!m_cause)
            m_cause = std::make_unique<CMinimalCause>(m_encoding, m_stop);
        return *m_cause;
    }

    const CModelEncoding& m_encoding;
    bool m_explain;
    std::chrono::steady_clock::time_point m_causeDeadline;
    std::stop_token m_stop;
    std::unique_ptr<CMinimalCause> m_cause;
    CAnalysisFindings m_findings;
};

}  // namespace

CAnalysisFindings FindEverything(const CModelEncoding& encoding, bool explain, std::chrono::milliseconds causeTime,
                                 std::stop_token stop)
{
    return Finder(encoding, explain, causeTime, std::move(stop)).Find();
}
