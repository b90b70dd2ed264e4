#pragma once

#include <optional>
#include <string>
#include <vector>

struct CAnalysisFindings;
class CFMDoc;
class CFMElement;
class CModelEncoding;

// Everything the analyses find about one concept, named as the user knows
// it (texts in the document's code page), for the report window and the
// command line alike.
struct CConceptReport {
    // An element by its dotted path, with the facts that cause the finding
    // when it was asked for and there was time.
    struct Finding {
        std::string path;
        std::vector<std::string> cause;
        bool causeSought = false;
    };
    struct RuleLine {
        std::string set;
        int line;
        std::string text;  // the rule; for an unused one, why
    };

    std::string name;
    bool isVoid = false;
    std::vector<std::string> voidCause;
    // In preorder; all empty for a void concept.
    std::vector<Finding> dead;
    std::vector<Finding> core;
    std::vector<Finding> falseOptional;
    std::vector<RuleLine> redundantRules;
    std::vector<RuleLine> unusedRules;
    std::string configurationsOfTree;  // decimal digits
    // With the rules, when they could be counted in the time allowed.
    std::optional<std::string> configurations;
};

// The findings named; reads the document, so on the thread that owns it, and
// while the model is as it was encoded.
CConceptReport NameFindings(const CModelEncoding& encoding, const CAnalysisFindings& findings);

// Encodes the concept, finds everything (FindEverything) and names it.
CConceptReport AnalyzeConcept(CFMDoc& doc, CFMElement* pConcept, bool explain);
