/*
 * Runs the analyses of one encoded concept and gathers their results in a single
 * CAnalysisFindings. The void check, the dead, core and false-optional features and the tree's
 * count come first and go to the caller's callback. Causes, redundant rules and the count with the
 * rules then fill in the same object. The analyses share the caller's stop token, and the searches
 * for causes share one CMinimalCause.
 */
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
    // The time for causes starts running here, so what the first analyses take is already spent
    // from it.
    Finder(const CModelEncoding& encoding, bool explain, std::chrono::milliseconds causeTime, std::stop_token stop)
        : m_encoding(encoding)
        , m_explain(explain)
        , m_causeDeadline(std::chrono::steady_clock::now() + causeTime)
        , m_stop(std::move(stop))
    {
    }

    CAnalysisFindings Find(const EarlyFindings& early)
    {
        const CModelAnalysis analysis(m_encoding, m_stop);
        m_findings.isVoid = analysis.IsVoid();
        auto unexplained = [](const std::vector<int>& occurrences) {
            std::vector<CAnalysisFindings::Finding> findings;
            for (int i : occurrences)
                findings.push_back({i, {}, false});
            return findings;
        };
        m_findings.dead = unexplained(analysis.GetDead());
        m_findings.core = unexplained(analysis.GetCore());
        m_findings.falseOptional = unexplained(analysis.GetFalseOptional());
        m_findings.configurationsOfTree = CountTreeConfigurations(m_encoding.Occurrences());
        // The callback sees the very object that the steps below go on filling, so it must copy
        // what it wants to keep.
        if (early)
            early(m_findings);
        // This cause is sought whatever the deadline says; the check in Explain covers the
        // features alone.
        if (m_findings.isVoid && m_explain)
            m_findings.voidCause = Cause().ExplainVoid();
        for (CAnalysisFindings::Finding& f : m_findings.dead)
            Explain(f, [&] { return Cause().ExplainDead(f.occurrence); });
        for (CAnalysisFindings::Finding& f : m_findings.falseOptional)
            Explain(f, [&] { return Cause().ExplainFalseOptional(f.occurrence); });
        m_findings.redundantRules = analysis.FindRedundantRules();
        m_findings.configurations = CountConfigurations(m_encoding, kCountLimit, kCountTime, m_stop);
        // The findings are moved out of the member, so a Finder is good for one call.
        return std::move(m_findings);
    }

private:
    template <class Explainer>
    void Explain(CAnalysisFindings::Finding& finding, Explainer explain)
    {
        // The clock is read before a search, not during it, so one begun in time may end after the
        // deadline. With a causeTime of zero no feature's cause is sought. The flag tells a cause
        // that was skipped from one that was looked for.
        finding.causeSought = m_explain && std::chrono::steady_clock::now() < m_causeDeadline;
        if (finding.causeSought)
            finding.cause = explain();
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
                                 std::stop_token stop, const EarlyFindings& early)
{
    return Finder(encoding, explain, causeTime, std::move(stop)).Find(early);
}
