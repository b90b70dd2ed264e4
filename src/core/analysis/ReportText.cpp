/*
 * Builds the text of both reports by appending to one vector that the helpers take by reference,
 * so the order of the calls is the order of the lines. AddFeatureLines writes the part that both
 * reports begin with, and its flag decides whether a cause that was not sought gets a line saying
 * so.
 */
#include "core/analysis/ReportText.h"

#include "core/text/NumberFormat.h"

namespace {

void AddCause(const std::vector<std::string>& cause, std::vector<std::string>& lines)
{
    for (const std::string& fact : cause)
        lines.push_back("    - " + fact);
}

void AddFindings(const char* title, const std::vector<CConceptReport::Finding>& findings, bool explained,
                 std::vector<std::string>& lines)
{
    // The count comes from the list itself, so an empty list still gives its title, as in "Dead
    // features: 0".
    lines.push_back(std::string(title) + ": " + FormatD(static_cast<int>(findings.size())));
    for (const CConceptReport::Finding& f : findings) {
        lines.push_back("  " + f.path);
        AddCause(f.cause, lines);
        // Without this line, a finding whose cause was skipped would look the same as one with an
        // empty cause.
        if (explained && !f.causeSought)
            lines.emplace_back("    (cause not sought: the time for causes ran out)");
    }
}

void AddRules(const char* title, const std::vector<CConceptReport::RuleLine>& rules, std::vector<std::string>& lines)
{
    lines.push_back(std::string(title) + ": " + FormatD(static_cast<int>(rules.size())));
    for (const CConceptReport::RuleLine& r : rules)
        lines.push_back("  Line " + FormatD(r.line) + " of '" + r.set + "': " + r.text);
}

void AddFeatureLines(const CConceptReport& r, bool explained, std::vector<std::string>& lines)
{
    lines.push_back("Concept '" + r.name + "'");
    lines.push_back(std::string("Void: ") + (r.isVoid ? "yes" : "no"));
    AddCause(r.voidCause, lines);
    AddFindings("Dead features", r.dead, explained, lines);
    // Core features get no such note even in the full report, hence the fixed false.
    AddFindings("Core features", r.core, false, lines);
    AddFindings("False-optional features", r.falseOptional, explained, lines);
}

}  // namespace

std::vector<std::string> FeatureReportLines(const CConceptReport& r)
{
    std::vector<std::string> lines;
    // False because the causes may still be under way here, and the note would wrongly say that
    // time ran out.
    AddFeatureLines(r, false, lines);
    return lines;
}

std::vector<std::string> ReportLines(const CConceptReport& r)
{
    std::vector<std::string> lines;
    AddFeatureLines(r, true, lines);
    AddRules("Redundant rules", r.redundantRules, lines);
    AddRules("Unused rules", r.unusedRules, lines);
    lines.push_back("Configurations of the tree: " + r.configurationsOfTree);
    // Tested before it is dereferenced: without a count, the words take its place.
    lines.push_back("Configurations with the rules: " +
                    (r.configurations ? *r.configurations : std::string("not counted (too many to enumerate)")));
    lines.emplace_back();
    return lines;
}
