#pragma once

#include <gmpxx.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

class CModelEncoding;

// What the analyses find about one concept, by the encoding's indices:
// occurrences for features, facts for rules and causes. Finding them reads
// the encoding alone, never the document, so that it can run on a thread of
// its own while the document stays with its windows.
struct CAnalysisFindings {
    struct Finding {
        int occurrence;
        std::vector<int> cause;  // facts
        bool causeSought = false;
    };

    bool isVoid = false;
    std::vector<int> voidCause;
    std::vector<Finding> dead;
    std::vector<Finding> core;
    std::vector<Finding> falseOptional;
    std::vector<int> redundantRules;
    mpz_class configurationsOfTree;
    std::optional<mpz_class> configurations;
};

// Every analysis of the encoded concept; with `explain`, the causes of a
// void concept and of each dead and false-optional feature, as many as
// `causeTime` allows (each takes tens of milliseconds on large models).
// Once `stop` is requested it throws CAnalysisStopped soon, so that a window
// can give up a run that an edit overtook or that it no longer shows.
// `early` gets the findings known within a second or so (void, dead, core
// and false-optional features and the tree's count, no causes), before the
// slow part: causes, redundant rules and the count with the rules.
using EarlyFindings = std::function<void(const CAnalysisFindings& early)>;
CAnalysisFindings FindEverything(const CModelEncoding& encoding, bool explain,
                                 std::chrono::milliseconds causeTime = std::chrono::seconds(10),
                                 std::stop_token stop = {}, const EarlyFindings& early = {});
