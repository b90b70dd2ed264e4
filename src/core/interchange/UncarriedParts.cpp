/*
 * Counts what a document holds beyond one feature tree with its rules, and adds one warning to the
 * report for each kind of loss that occurs, so a document without such parts adds none.
 */
#include "core/interchange/UncarriedParts.h"

#include <map>
#include <string>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"

void ReportUncarriedParts(CFMDoc& doc, const char* format, CInterchangeReport& report)
{
    int instances = 0;
    int selectable = 0;
    for (CAIItem* item : doc.GetAIItems()) {
        instances += item->IsInstanceItem() ? 1 : 0;
        selectable += item->GetType() == kAIItemSelectable ? 1 : 0;
    }
    std::map<const CFMFeature*, int> setsPerConcept;
    // Becomes true as soon as one concept has a second set, or a set has no concept. Sets on
    // concepts A and B leave it false; sets on A and A, or a single set whose concept is null,
    // make it true. A lone set per concept loses only its name, which is not worth a warning.
    bool severalSets = false;
    for (CConstraint* set : doc.GetConstraintSets())
        severalSets |= ++setsPerConcept[set->GetConcept()] > 1 || !set->GetConcept();
    const std::string in = std::string(" (") + format + " has no place for them)";
    if (instances)
        report.warnings.push_back(std::to_string(instances) + " instance(s) are not written" + in);
    if (!doc.GetDiagrams().empty())
        report.warnings.push_back(std::to_string(doc.GetDiagrams().size()) + " diagram(s) are not written" + in);
    if (selectable)
        report.warnings.push_back("the values of " + std::to_string(selectable) +
                                  " selectable item(s) are written as their options' names; the options are not" + in);
    if (severalSets)
        report.warnings.push_back(
            "the rules of a concept's constraint sets are written together, and sets without "
            "a concept not at all; the sets' names are not written" +
            in);
}
