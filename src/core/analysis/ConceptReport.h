#pragma once

#include <optional>
#include <string>
#include <vector>

class CFMDoc;
class CFMElement;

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

// Runs every analysis on the concept; `explain` adds the causes of a void
// concept and of each dead and false-optional feature, as many as ten
// seconds allow (each takes tens of milliseconds on large models).
CConceptReport AnalyzeConcept(CFMDoc& doc, CFMElement* pConcept, bool explain);
