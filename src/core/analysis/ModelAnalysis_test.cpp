/*
 * Compares the analyses, the counts and the explanations with a brute-force reference, over the
 * models of kAnalysisModels. The fixture builds a model, its encoding and the reference anew for
 * each test, and the expected lists are derived from the reference's valid configurations. A
 * separate test covers constraint sets that name no concept.
 */
#include "core/analysis/ModelAnalysis.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/analysis/ConfigurationCount.h"
#include "core/analysis/MinimalCause.h"
#include "core/analysis/ModelEncoding.h"
#include "core/testing/AnalysisModels.h"
#include "core/testing/ModelBuilder.h"

namespace {

using namespace AnalysisTesting;

// The cause rules the literals out, and no smaller part of it does.
void ExpectMinimalCause(const CModelEncoding& encoding, const std::vector<int>& cause, const std::vector<int>& literals)
{
    // With an empty cause the loop below would check nothing and pass.
    ASSERT_FALSE(cause.empty());
    EXPECT_FALSE(PossibleWith(encoding, cause, literals));
    // Leaving out one fact at a time is enough: fewer facts only allow more, so if each of these
    // sets permits the literals, every smaller one does too.
    for (std::size_t i = 0; i < cause.size(); ++i) {
        std::vector<int> smaller = cause;
        smaller.erase(smaller.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_TRUE(PossibleWith(encoding, smaller, literals))
            << "not needed: " << encoding.Describe(encoding.Facts()[static_cast<std::size_t>(cause[i])]);
    }
}

class ModelAnalysisTest : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override
    {
        pConcept = GetParam().build(doc);
        encoding = std::make_unique<CModelEncoding>(doc, pConcept);
        brute = std::make_unique<BruteForce>(doc, pConcept, *encoding);
    }

    bool Included(const std::vector<bool>& c, int i) const { return c[static_cast<std::size_t>(i)]; }
    int OwnerOf(int i) const { return encoding->Occurrences()[i].owner; }

    // Declared first and so destroyed last: the encoding points to elements and constraint sets of
    // this document.
    CFMDoc doc;
    CFMElement* pConcept = nullptr;
    std::unique_ptr<CModelEncoding> encoding;
    std::unique_ptr<BruteForce> brute;
};

TEST_P(ModelAnalysisTest, AgreesWithEveryConfiguration)
{
    CModelAnalysis analysis(*encoding);
    EXPECT_EQ(analysis.IsVoid(), brute->valid.empty());
    EXPECT_EQ(analysis.GetDead(),
              brute->Listed([&](int i) { return brute->Always([&](auto& c) { return !Included(c, i); }); }));
    EXPECT_EQ(analysis.GetCore(),
              brute->Listed([&](int i) { return brute->Always([&](auto& c) { return Included(c, i); }); }));
    EXPECT_EQ(analysis.GetFalseOptional(), brute->Listed([&](int i) {
        const bool optional = encoding->Occurrences()[i].min == 0;
        const bool core = brute->Always([&](auto& c) { return Included(c, i); });
        const bool dead = brute->Always([&](auto& c) { return !Included(c, i); });
        const bool ownerDead = brute->Always([&](auto& c) { return !Included(c, OwnerOf(i)); });
        // True when no valid configuration has the owner without the occurrence. On its own this
        // also holds for core and dead occurrences and below a dead owner, which the other
        // conditions take out.
        const bool followsOwner = brute->Always([&](auto& c) { return !Included(c, OwnerOf(i)) || Included(c, i); });
        return optional && !core && !dead && !ownerDead && followsOwner;
    }));
    // The analysis reports no redundant rules for a void concept, whatever the reference holds in
    // that case.
    EXPECT_EQ(analysis.FindRedundantRules(), brute->valid.empty() ? std::vector<int>() : brute->redundant);
}

TEST_P(ModelAnalysisTest, CountsEveryConfiguration)
{
    EXPECT_EQ(CountTreeConfigurations(encoding->Occurrences()), brute->treeValid);
    EXPECT_EQ(CountConfigurations(*encoding, 1000, std::chrono::seconds(10)),
              mpz_class(static_cast<long>(brute->valid.size())));
    // A limit of 1 must give no count, rather than a wrong one, as soon as there are two
    // configurations.
    if (brute->valid.size() > 1) {
        EXPECT_EQ(CountConfigurations(*encoding, 1, std::chrono::seconds(10)), std::nullopt);
    }
}

TEST_P(ModelAnalysisTest, ExplainsEachFindingMinimally)
{
    CModelAnalysis analysis(*encoding);
    CMinimalCause why(*encoding);
    if (analysis.IsVoid())
        ExpectMinimalCause(*encoding, why.ExplainVoid(), {});
    for (int dead : analysis.GetDead())
        ExpectMinimalCause(*encoding, why.ExplainDead(dead), {encoding->LiteralOf(dead)});
    // The literals put the owner in and the occurrence out, the combination that a false-optional
    // occurrence makes impossible.
    for (int optional : analysis.GetFalseOptional())
        ExpectMinimalCause(*encoding, why.ExplainFalseOptional(optional),
                           {encoding->LiteralOf(OwnerOf(optional)), -encoding->LiteralOf(optional)});
    if (!analysis.IsVoid()) {
        // Occurrence 0 is the concept, which some configuration of a model that is not void
        // includes, so there is nothing to explain.
        EXPECT_TRUE(why.ExplainDead(0).empty()) << "the concept is possible";
    }
}

// The instance check applies a set without a concept everywhere; the
// analyses leave it out.
TEST(ModelAnalysis, LeavesOutSetsWithoutConcept)
{
    CFMDoc doc;
    CFMFeature* p = AddConcept(doc, "P");
    // Were this rule applied to P, it would contradict the concept's own inclusion and make the
    // model void.
    AddConstraintSet(doc, "Everywhere", nullptr, "!P");
    CModelEncoding encoding(doc, p);
    EXPECT_FALSE(encoding.HasRules());
    EXPECT_FALSE(CModelAnalysis(encoding).IsVoid());
}

INSTANTIATE_TEST_SUITE_P(Models, ModelAnalysisTest, ::testing::ValuesIn(kAnalysisModels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
