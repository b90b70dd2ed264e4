#include "core/analysis/AnalysisFindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <stop_token>
#include <string>

#include "core/analysis/ConfigurationCount.h"
#include "core/analysis/MinimalCause.h"
#include "core/analysis/ModelAnalysis.h"
#include "core/analysis/ModelEncoding.h"
#include "core/analysis/SatSolver.h"
#include "core/testing/ModelBuilder.h"
#include "core/testing/PigeonholeModel.h"

namespace {

struct StoppedCase {
    const char* name;
    std::function<void(const CModelEncoding&, std::stop_token)> run;
};

const StoppedCase kStoppedCases[] = {
    {"Everything", [](const CModelEncoding& e, std::stop_token s) { FindEverything(e, true, {}, s); }},
    {"Backbone", [](const CModelEncoding& e, std::stop_token s) { CModelAnalysis analysis(e, s); }},
    {"Cause", [](const CModelEncoding& e, std::stop_token s) { CMinimalCause(e, s).ExplainDead(1); }},
    {"Count",
     [](const CModelEncoding& e, std::stop_token s) { CountConfigurations(e, 1000, std::chrono::seconds(10), s); }},
};

class StoppedAnalysisTest : public ::testing::TestWithParam<StoppedCase> {};

// A run asked to stop before it starts gives no result, whichever analysis
// it is.
TEST_P(StoppedAnalysisTest, ThrowsWhenAskedBeforehand)
{
    CFMDoc doc;
    CFMFeature* car = AddConcept(doc, "Car");
    AddFeature(doc, car, "Radio");
    AddFeature(doc, car, "Legacy");
    AddConstraintSet(doc, "Rules", car, "!Legacy");
    const CModelEncoding encoding(doc, car);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(GetParam().run(encoding, stop.get_token()), CAnalysisStopped);
}

INSTANTIATE_TEST_SUITE_P(Analyses, StoppedAnalysisTest, ::testing::ValuesIn(kStoppedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The search under way ends when another thread asks it to: proving this
// concept void would take the solver far longer than the test may run.
TEST(StoppedAnalysis, EndsSearchUnderWay)
{
    CFMDoc doc;
    const CModelEncoding encoding(doc, AddPigeonholeConcept(doc, 12));
    std::stop_source stop;
    auto run = std::async(std::launch::async, [&] { return FindEverything(encoding, true, {}, stop.get_token()); });
    EXPECT_EQ(run.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    stop.request_stop();
    EXPECT_THROW(run.get(), CAnalysisStopped);
}

// Without a stop asked for, a source that could stop changes nothing.
TEST(StoppedAnalysis, FindsAsBeforeUntilAsked)
{
    CFMDoc doc;
    CFMFeature* car = AddConcept(doc, "Car");
    AddFeature(doc, car, "Legacy");
    AddConstraintSet(doc, "Rules", car, "!Legacy");
    const CModelEncoding encoding(doc, car);
    std::stop_source stop;
    const CAnalysisFindings findings = FindEverything(encoding, true, std::chrono::seconds(10), stop.get_token());
    ASSERT_EQ(findings.dead.size(), 1u);
    EXPECT_EQ(findings.dead[0].occurrence, 1);
    EXPECT_FALSE(findings.dead[0].cause.empty());
    EXPECT_EQ(findings.configurations, mpz_class(1));
}

}  // namespace
