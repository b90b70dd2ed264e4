/*
 * Turns findings given as indices into a report made of texts: occurrences become full names,
 * facts become descriptions, and rules become their set, line and text. NameFindings must get the
 * encoding the findings came from, since the indices mean nothing in another. AnalyzeConcept keeps
 * to that by encoding, finding and naming in one call.
 */
#include "core/analysis/ConceptReport.h"

#include "core/analysis/AnalysisFindings.h"
#include "core/analysis/ModelEncoding.h"
#include "core/constraints/Constraint.h"
#include "core/model/FMElement.h"

namespace {

std::vector<std::string> Describe(const CModelEncoding& encoding, const std::vector<int>& facts)
{
    std::vector<std::string> texts;
    for (int f : facts)
        texts.push_back(encoding.Describe(encoding.Facts()[static_cast<std::size_t>(f)]));
    return texts;
}

std::vector<CConceptReport::Finding> Named(const CModelEncoding& encoding,
                                           const std::vector<CAnalysisFindings::Finding>& found)
{
    std::vector<CConceptReport::Finding> named;
    for (const CAnalysisFindings::Finding& f : found)
        named.push_back(
            {encoding.Occurrences()[f.occurrence].element->FullName(), Describe(encoding, f.cause), f.causeSought});
    return named;
}

}  // namespace

CConceptReport NameFindings(const CModelEncoding& encoding, const CAnalysisFindings& findings)
{
    CConceptReport report;
    // Occurrence 0 is the concept itself, the root of the tree.
    report.name = encoding.Occurrences()[0].element->Name();
    report.isVoid = findings.isVoid;
    report.voidCause = Describe(encoding, findings.voidCause);
    report.dead = Named(encoding, findings.dead);
    report.core = Named(encoding, findings.core);
    report.falseOptional = Named(encoding, findings.falseOptional);
    for (int f : findings.redundantRules) {
        const CModelFact& rule = encoding.Facts()[static_cast<std::size_t>(f)];
        report.redundantRules.push_back({rule.set->GetName(), rule.line, rule.text});
    }
    for (const CUnusedRule& rule : encoding.UnusedRules())
        report.unusedRules.push_back({rule.set->GetName(), rule.line, rule.message});
    // Numbers leave as decimal text, so users of the report need no big integer type.
    report.configurationsOfTree = findings.configurationsOfTree.get_str();
    // Left empty when the count was given up, which is not the same as a count of "0".
    if (findings.configurations)
        report.configurations = findings.configurations->get_str();
    return report;
}

CConceptReport AnalyzeConcept(CFMDoc& doc, CFMElement* pConcept, bool explain)
{
    const CModelEncoding encoding(doc, pConcept);
    // Runs with the defaults: ten seconds for causes, no stop request and no early findings.
    return NameFindings(encoding, FindEverything(encoding, explain));
}
