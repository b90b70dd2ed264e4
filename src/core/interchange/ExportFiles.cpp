/*
 * Helpers for exporters: they choose the concept to start with, hand over its rule lines with a
 * place for messages, and write the finished text. A failed write reported by WriteFileAtomically
 * becomes a CInterchangeError here.
 */
#include "core/interchange/ExportFiles.h"

#include <set>
#include <vector>

#include "core/constraints/Constraint.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/document/FMDoc.h"
#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/interchange/InterchangeError.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"

void ForEachExportedRule(CFMDoc& doc, const CFMElement* pConcept,
                         const std::function<void(const std::string& line, const std::string& place)>& rule)
{
    for (CConstraint* set : doc.GetConstraintSets()) {
        if (set->GetConcept() != pConcept)
            continue;
        CConstraintChecker::ForEachRule(set->GetText(), [&](int number, const std::string& line) {
            if (line.find_first_not_of(" \t") != std::string::npos)
                rule(line, "line " + std::to_string(number + 1) + " of " + QuotedForMessage(set->GetName()));
        });
    }
}

CFMElement* MainConcept(CFMDoc& doc)
{
    std::set<CFMElement*> referenced;
    for (CFMElement* e : doc.GetElements())
        if (e->GetElementType() == kElementReference && !e->IsProxy())
            referenced.insert(CFMElementCommonProxy::EndOfChain(e));
    for (CFMElement* c : doc.GetConcepts())
        if (!referenced.count(c))
            return c;
    // Reached when references place every concept, as with two that refer to each other, or when
    // there is none.
    return doc.GetConcepts().empty() ? nullptr : doc.GetConcepts().front();
}

void WriteExportedText(const std::string& path, const std::string& text)
{
    std::string error;
    if (!WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error))
        throw CInterchangeError(error);
}
