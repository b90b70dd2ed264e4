/*
 * Parses the rules of one constraint set without an instance and reports on them between a heading
 * and a summary. The document and the set must be given to the checker first, otherwise nothing is
 * written.
 */
#include "core/constraints/ConstraintChecker.h"

#include "core/constraints/Constraint.h"
#include "core/constraints/ConstraintValue.h"
#include "core/constraints/MessageFormat.h"
#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"
#include "core/text/NumberFormat.h"

void CConstraintChecker::RunSyntaxCheck()
{
    if (!m_pDocument || !m_pConstraintSet)
        return;
    RenewPathsAfterRefusals();
    // Read before any rule is parsed, so that ReportRefusedListings can compare with the state at
    // the start of this check.
    const uint64_t refused = m_pDocument->GetRefusedListings();
    const std::string& name = m_pConstraintSet->GetName();
    m_pReportedSet = m_pConstraintSet;
    Write(FormatMessage("Checking constraint set '%1' for syntax errors:", {name}), CReportLineKind::Heading);
    int checked = 0;
    int errors = 0;
    ForEachRule(m_pConstraintSet->GetText(), [&](int number, const std::string& line) {
        const std::string lineNumber = FormatD(number);
        CConstraintContext context;
        context.m_pDocument = m_pDocument;
        context.m_pRoot = m_pConstraintSet->GetConcept();
        context.m_pPaths = &m_paths;
        // Context and value are new for each rule; only m_paths is shared between them.
        CConstraintValue value(context);
        ++checked;
        if (ParseRule(number, line, value))
            WriteRuleLine(FormatMessage("Line %1!d!: OK", {lineNumber}), CReportLineKind::Passed, number);
        else
            ++errors;
    });
    // The summary shows this run's errors alone, while the member adds up over runs.
    m_totalErrors += errors;
    ReportRefusedListings(refused);
    Write(FormatMessage("Checking constraint set '%1' for syntax errors done.\n%2!d! rules checked %3!d! errors.\n",
                        {name, FormatD(checked), FormatD(errors)}),
          CReportLineKind::Summary);
    m_pReportedSet = nullptr;
}
