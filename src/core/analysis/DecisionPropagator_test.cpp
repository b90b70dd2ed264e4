#include "core/analysis/DecisionPropagator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/ModelEncoding.h"
#include "core/testing/AnalysisModels.h"

namespace {

using namespace AnalysisTesting;

using Decisions = std::vector<CDecision>;

// Every decision alone, and every pair of decisions on two occurrences, run
// one after another on one propagator so that what it keeps from a step
// must still hold at the next.
std::vector<Decisions> DecisionSets(const COccurrences& occurrences)
{
    std::vector<int> decidable;
    for (int i = 0; i < occurrences.Size(); ++i)
        if (!occurrences.IsGroup(i))
            decidable.push_back(i);
    std::vector<Decisions> sets{{}};
    for (int i : decidable)
        for (bool in : {true, false})
            sets.push_back({{i, in}});
    for (std::size_t a = 0; a < decidable.size(); ++a)
        for (std::size_t b = a + 1; b < decidable.size(); ++b)
            for (int values = 0; values < 4; ++values)
                sets.push_back({{decidable[a], (values & 1) != 0}, {decidable[b], (values & 2) != 0}});
    sets.push_back({});
    return sets;
}

class DecisionPropagatorTest : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override
    {
        CFMElement* pConcept = GetParam().build(doc);
        encoding = std::make_unique<CModelEncoding>(doc, pConcept);
        brute = std::make_unique<BruteForce>(doc, pConcept, *encoding);
        for (int i = 0; i < encoding->Occurrences().Size(); ++i)
            if (!encoding->Occurrences().IsGroup(i))
                decidable.push_back(i);
    }

    // The valid configurations that have every decision.
    std::vector<std::vector<bool>> Agreeing(const Decisions& decisions) const
    {
        std::vector<std::vector<bool>> agreeing;
        for (const std::vector<bool>& c : brute->valid) {
            bool agrees = true;
            for (const CDecision& d : decisions)
                agrees = agrees && c[static_cast<std::size_t>(d.occurrence)] == d.included;
            if (agrees)
                agreeing.push_back(c);
        }
        return agreeing;
    }

    int Literal(int occurrence, bool included) const
    {
        return included ? encoding->LiteralOf(occurrence) : -encoding->LiteralOf(occurrence);
    }

    // The cause rules out `literals` with its decisions, and dropping any one
    // fact or decision of it makes them possible.
    void ExpectMinimal(const CDecisionCause& cause, const Decisions& decisions, const std::vector<int>& literals) const
    {
        auto possible = [&](const std::vector<int>& facts, const std::vector<int>& decided) {
            std::vector<int> assumed = literals;
            for (int o : decided)
                for (const CDecision& d : decisions)
                    if (d.occurrence == o)
                        assumed.push_back(Literal(o, d.included));
            return PossibleWith(*encoding, facts, assumed);
        };
        EXPECT_FALSE(possible(cause.facts, cause.decisions));
        for (std::size_t i = 0; i < cause.facts.size(); ++i) {
            std::vector<int> fewer = cause.facts;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
            EXPECT_TRUE(possible(fewer, cause.decisions)) << "fact not needed: " << cause.facts[i];
        }
        for (std::size_t i = 0; i < cause.decisions.size(); ++i) {
            std::vector<int> fewer = cause.decisions;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
            EXPECT_TRUE(possible(cause.facts, fewer)) << "decision not needed: " << cause.decisions[i];
        }
    }

    std::string Describe(const Decisions& decisions) const
    {
        std::string text;
        for (const CDecision& d : decisions)
            text += encoding->Occurrences()[d.occurrence].element->Name() + (d.included ? "+ " : "- ");
        return text.empty() ? "no decisions" : text;
    }

    CFMDoc doc;
    std::unique_ptr<CModelEncoding> encoding;
    std::unique_ptr<BruteForce> brute;
    std::vector<int> decidable;
};

TEST_P(DecisionPropagatorTest, ForcesWhatEveryConfigurationWithTheDecisionsHas)
{
    CDecisionPropagator propagator(*encoding);
    for (const Decisions& decisions : DecisionSets(encoding->Occurrences())) {
        SCOPED_TRACE(Describe(decisions));
        const CPropagation result = propagator.Propagate(decisions);
        const std::vector<std::vector<bool>> agreeing = Agreeing(decisions);
        if (agreeing.empty()) {
            EXPECT_EQ(result.state, CPropagation::kInvalid);
            ExpectMinimal(result.conflict, decisions, {});
            continue;
        }
        const bool everyDecided = decisions.size() == decidable.size();
        EXPECT_EQ(result.state, everyDecided ? CPropagation::kValid : CPropagation::kIncomplete);
        int open = 0;
        for (int i : decidable) {
            bool decided = false;
            for (const CDecision& d : decisions)
                decided = decided || d.occurrence == i;
            bool alwaysIn = true;
            bool alwaysOut = true;
            for (const std::vector<bool>& c : agreeing) {
                alwaysIn = alwaysIn && c[static_cast<std::size_t>(i)];
                alwaysOut = alwaysOut && !c[static_cast<std::size_t>(i)];
            }
            const int expected = decided ? 0 : alwaysIn ? 1 : alwaysOut ? -1 : 0;
            open += !decided && expected == 0 ? 1 : 0;
            EXPECT_EQ(result.forced[static_cast<std::size_t>(i)], expected)
                << encoding->Occurrences()[i].element->FullName();
        }
        EXPECT_EQ(result.open, open);
    }
}

TEST_P(DecisionPropagatorTest, ExplainsWhatItForcesMinimally)
{
    CDecisionPropagator propagator(*encoding);
    for (const Decisions& decisions : DecisionSets(encoding->Occurrences())) {
        SCOPED_TRACE(Describe(decisions));
        const CPropagation result = propagator.Propagate(decisions);
        for (int i : decidable) {
            const signed char forced = result.forced[static_cast<std::size_t>(i)];
            if (forced == 0)
                continue;
            const CDecisionCause cause = propagator.ExplainForced(decisions, i, forced > 0);
            ExpectMinimal(cause, decisions, {Literal(i, forced < 0)});
            if (decisions.empty()) {
                EXPECT_TRUE(cause.decisions.empty());
            }
        }
    }
}

// Valid, with the decisions, and no valid configuration with them includes
// a proper subset of the undecided occurrences it includes.
TEST_P(DecisionPropagatorTest, CompletesWithAsLittleAsItCan)
{
    CDecisionPropagator propagator(*encoding);
    for (const Decisions& decisions : DecisionSets(encoding->Occurrences())) {
        SCOPED_TRACE(Describe(decisions));
        const std::optional<std::vector<bool>> completed = propagator.Complete(decisions);
        const std::vector<std::vector<bool>> agreeing = Agreeing(decisions);
        ASSERT_EQ(completed.has_value(), !agreeing.empty());
        if (!completed)
            continue;
        EXPECT_NE(std::find(agreeing.begin(), agreeing.end(), *completed), agreeing.end()) << "not valid";
        for (const std::vector<bool>& other : agreeing) {
            bool subset = true;
            for (int i : decidable)
                subset = subset && (!other[static_cast<std::size_t>(i)] || (*completed)[static_cast<std::size_t>(i)]);
            EXPECT_TRUE(!subset || other == *completed) << "a valid configuration includes less";
        }
        std::vector<CDecision> all;
        for (int i : decidable)
            all.push_back({i, (*completed)[static_cast<std::size_t>(i)]});
        EXPECT_EQ(propagator.Propagate(all).state, CPropagation::kValid);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, DecisionPropagatorTest, ::testing::ValuesIn(kAnalysisModels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
