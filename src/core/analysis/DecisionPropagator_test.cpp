/*
 * Tests the propagator against an exhaustive reference: the fixture builds a model's encoding and
 * the list of its valid configurations, and the tests work out from that list what the answers
 * must be. Each test runs one propagator through the whole sequence of tick sets, so that state
 * kept from one step is put to the test by the next. Causes are checked another way, by asking
 * whether the encoding's facts together with some literals can still be satisfied.
 */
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

using Ticks = std::vector<int>;

// No tick, every tick alone, every pair and every triple of ticks, run one
// after another on one propagator so that what it keeps from a step must
// still hold at the next.
std::vector<Ticks> TickSets(const COccurrences& occurrences)
{
    std::vector<int> tickable;
    for (int i = 0; i < occurrences.Size(); ++i)
        if (!occurrences.IsGroup(i))
            tickable.push_back(i);
    // The inner braces are one empty set, so the sequence starts with the step without ticks.
    std::vector<Ticks> sets{{}};
    for (std::size_t a = 0; a < tickable.size(); ++a) {
        sets.push_back({tickable[a]});
        // Starting each index after the one before gives every combination once, in ascending
        // order. With tickable occurrences 0 to 3 the steps run {}, {0}, {0,1}, {0,1,2}, {0,1,3},
        // {0,2} and so on: 16 sets with the closing empty one. Some steps extend the one before
        // and others drop ticks from it.
        for (std::size_t b = a + 1; b < tickable.size(); ++b) {
            sets.push_back({tickable[a], tickable[b]});
            for (std::size_t c = b + 1; c < tickable.size(); ++c)
                sets.push_back({tickable[a], tickable[b], tickable[c]});
        }
    }
    // The empty set comes again after all the others, so a consequence of earlier ticks that
    // lingers in the propagator shows up here.
    sets.push_back({});
    return sets;
}

class DecisionPropagatorTest : public ::testing::TestWithParam<ModelCase> {
protected:
    // The encoding has to exist before the brute force, which takes it by reference.
    void SetUp() override
    {
        CFMElement* pConcept = GetParam().build(doc);
        encoding = std::make_unique<CModelEncoding>(doc, pConcept);
        brute = std::make_unique<BruteForce>(doc, pConcept, *encoding);
        for (int i = 0; i < encoding->Occurrences().Size(); ++i)
            if (!encoding->Occurrences().IsGroup(i))
                decidable.push_back(i);
    }

    // The valid configurations that include every ticked occurrence.
    std::vector<std::vector<bool>> Agreeing(const Ticks& ticked) const
    {
        // Without ticks nothing is filtered and all valid configurations come back; an empty
        // result means that the ticks conflict.
        std::vector<std::vector<bool>> agreeing;
        for (const std::vector<bool>& c : brute->valid) {
            bool agrees = true;
            for (int i : ticked)
                agrees = agrees && c[static_cast<std::size_t>(i)];
            if (agrees)
                agreeing.push_back(c);
        }
        return agreeing;
    }

    // Whether a valid configuration includes exactly the ticked occurrences
    // of those that are no group.
    bool ValidAsTheyStand(const Ticks& ticked) const
    {
        // Agreeing configurations already include every tick, so equal counts mean equal sets.
        // With ticks {2,5}, a configuration of 2, 5 and 7 counts 3 and does not match. This relies
        // on the ticks being distinct and holding no group.
        for (const std::vector<bool>& c : Agreeing(ticked)) {
            std::size_t included = 0;
            for (int i : decidable)
                included += c[static_cast<std::size_t>(i)] ? 1 : 0;
            if (included == ticked.size())
                return true;
        }
        return false;
    }

    int Literal(int occurrence, bool included) const
    {
        return included ? encoding->LiteralOf(occurrence) : -encoding->LiteralOf(occurrence);
    }

    // The cause rules out `literals` with its ticks, all of them ticked, and
    // dropping any one fact or tick of it makes them possible.
    void ExpectMinimal(const CDecisionCause& cause, const Ticks& ticked, const std::vector<int>& literals) const
    {
        for (int o : cause.decisions)
            EXPECT_NE(std::find(ticked.begin(), ticked.end(), o), ticked.end()) << "not ticked: " << o;
        // Only the facts passed in take part, not the whole encoding, so that a cause is judged on
        // its own.
        auto possible = [&](const std::vector<int>& facts, const std::vector<int>& decided) {
            std::vector<int> assumed = literals;
            for (int o : decided)
                assumed.push_back(Literal(o, true));
            return PossibleWith(*encoding, facts, assumed);
        };
        EXPECT_FALSE(possible(cause.facts, cause.decisions));
        // Dropping one at a time is enough: taking away more constraints can only make more
        // possible, so if every single drop breaks the contradiction, no smaller subset keeps it.
        for (std::size_t i = 0; i < cause.facts.size(); ++i) {
            std::vector<int> fewer = cause.facts;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
            EXPECT_TRUE(possible(fewer, cause.decisions)) << "fact not needed: " << cause.facts[i];
        }
        for (std::size_t i = 0; i < cause.decisions.size(); ++i) {
            std::vector<int> fewer = cause.decisions;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
            EXPECT_TRUE(possible(cause.facts, fewer)) << "tick not needed: " << cause.decisions[i];
        }
    }

    std::string Describe(const Ticks& ticked) const
    {
        std::string text;
        for (int i : ticked)
            text += encoding->Occurrences()[i].element->Name() + "+ ";
        return text.empty() ? "no ticks" : text;
    }

    // Declared first and so destroyed last, after the encoding and the brute force that are built
    // from it.
    CFMDoc doc;
    std::unique_ptr<CModelEncoding> encoding;
    std::unique_ptr<BruteForce> brute;
    std::vector<int> decidable;
};

// The ticks are the only decisions: an occurrence without one is left out
// only when the ticks force it out, and the state says whether the ticks
// alone, everything else left out, are a valid configuration.
TEST_P(DecisionPropagatorTest, ForcesWhatEveryConfigurationWithTheTicksHas)
{
    CDecisionPropagator propagator(*encoding);
    for (const Ticks& ticked : TickSets(encoding->Occurrences())) {
        SCOPED_TRACE(Describe(ticked));
        const CPropagation result = propagator.Propagate(ticked);
        const std::vector<std::vector<bool>> agreeing = Agreeing(ticked);
        // With no agreeing configuration, both flags below would stay true for every occurrence,
        // so only the state and the conflict are compared.
        if (agreeing.empty()) {
            EXPECT_EQ(result.state, CPropagation::kInvalid);
            ExpectMinimal(result.conflict, ticked, {});
            continue;
        }
        EXPECT_EQ(result.state, ValidAsTheyStand(ticked) ? CPropagation::kValid : CPropagation::kIncomplete);
        int open = 0;
        int forcedIn = 0;
        for (int i : decidable) {
            const bool decided = std::find(ticked.begin(), ticked.end(), i) != ticked.end();
            bool alwaysIn = true;
            bool alwaysOut = true;
            for (const std::vector<bool>& c : agreeing) {
                alwaysIn = alwaysIn && c[static_cast<std::size_t>(i)];
                alwaysOut = alwaysOut && !c[static_cast<std::size_t>(i)];
            }
            // A tick expects 0 although every agreeing configuration has it, because forced values
            // are reported only for what the user did not tick. As the list is not empty here, at
            // most one of the two flags is still true.
            const int expected = decided ? 0 : alwaysIn ? 1 : alwaysOut ? -1 : 0;
            open += !decided && expected == 0 ? 1 : 0;
            forcedIn += expected > 0 ? 1 : 0;
            EXPECT_EQ(result.forced[static_cast<std::size_t>(i)], expected)
                << encoding->Occurrences()[i].element->FullName();
        }
        EXPECT_EQ(result.open, open);
        EXPECT_EQ(result.forcedIn, forcedIn);
    }
}

TEST_P(DecisionPropagatorTest, ExplainsWhatItForcesMinimally)
{
    CDecisionPropagator propagator(*encoding);
    for (const Ticks& ticked : TickSets(encoding->Occurrences())) {
        SCOPED_TRACE(Describe(ticked));
        const CPropagation result = propagator.Propagate(ticked);
        for (int i : decidable) {
            const signed char forced = result.forced[static_cast<std::size_t>(i)];
            if (forced == 0)
                continue;
            const CDecisionCause cause = propagator.ExplainForced(ticked, i, forced > 0);
            // The opposite value is assumed: for an occurrence forced in, the literal is negative,
            // and the cause must make leaving it out impossible.
            ExpectMinimal(cause, ticked, {Literal(i, forced < 0)});
            if (ticked.empty()) {
                EXPECT_TRUE(cause.decisions.empty());
            }
        }
    }
}

// Valid, with the ticks, and no valid configuration with them includes a
// proper subset of the open occurrences it includes; ticked as it is, the
// completion propagates as valid.
TEST_P(DecisionPropagatorTest, CompletesWithAsLittleAsItCan)
{
    CDecisionPropagator propagator(*encoding);
    for (const Ticks& ticked : TickSets(encoding->Occurrences())) {
        SCOPED_TRACE(Describe(ticked));
        const std::optional<std::vector<bool>> completed = propagator.Complete(ticked);
        const std::vector<std::vector<bool>> agreeing = Agreeing(ticked);
        ASSERT_EQ(completed.has_value(), !agreeing.empty());
        if (!completed)
            continue;
        // Whole vectors are compared, so the entries of groups must match too, not only the
        // decidable ones.
        EXPECT_NE(std::find(agreeing.begin(), agreeing.end(), *completed), agreeing.end()) << "not valid";
        for (const std::vector<bool>& other : agreeing) {
            bool subset = true;
            // Stays true while everything the other configuration includes is in the completion as
            // well. If the completion has {1,4} and another has {1}, the test fails; the
            // completion itself is also a subset and is exempted below.
            for (int i : decidable)
                subset = subset && (!other[static_cast<std::size_t>(i)] || (*completed)[static_cast<std::size_t>(i)]);
            EXPECT_TRUE(!subset || other == *completed) << "a valid configuration includes less";
        }
        Ticks all;
        for (int i : decidable)
            if ((*completed)[static_cast<std::size_t>(i)])
                all.push_back(i);
        EXPECT_EQ(propagator.Propagate(all).state, CPropagation::kValid);
    }
}

// The model names become part of the test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Models, DecisionPropagatorTest, ::testing::ValuesIn(kAnalysisModels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
