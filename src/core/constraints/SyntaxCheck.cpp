#include "constraints/ConstraintChecker.h"

#include "constraints/Constraint.h"
#include "constraints/ConstraintParser.h"
#include "constraints/ConstraintParserException.h"
#include "constraints/ConstraintValue.h"
#include "constraints/MessageFormat.h"
#include "model/FMFeature.h"
#include "text/NumberFormat.h"

namespace {

// A message is cut to this length in its report line.
constexpr std::size_t kMaxMessage = 1023;

}  // namespace

void CConstraintChecker::RunSyntaxCheck()
{
    if (!m_pDocument || !m_pConstraintSet)
        return;
    const std::string& name = m_pConstraintSet->GetName();
    Write(FormatMessage("Checking constraint set '%1' for syntax errors:", {name}));
    int checked = 0;
    int errors = 0;
    ForEachRule(m_pConstraintSet->GetText(), [&](int number, const std::string& line) {
        const std::string lineNumber = FormatD(number);
        Write(FormatMessage("Line %1!d!: %2", {lineNumber, line}));
        CConstraintContext context;
        context.m_pDocument = m_pDocument;
        context.m_pRoot = m_pConstraintSet->GetConcept();
        context.m_pPaths = &m_paths;
        CConstraintValue value(context);
        CConstraintParser parser;
        parser.SetText(line.data(), line.data() + line.size());
        ++checked;
        try {
            parser.Parse(value);
            Write(FormatMessage("Line %1!d!: OK", {lineNumber}));
        } catch (const CConstraintParserException& e) {
            ++errors;
            Write(FormatMessage("Line %1!d!: %2", {lineNumber, e.GetErrorMessage().substr(0, kMaxMessage)}));
        }
    });
    m_totalErrors += errors;
    Write(FormatMessage("Checking constraint set '%1' for syntax errors done.\n%2!d! rules checked %3!d! errors.\n",
                        {name, FormatD(checked), FormatD(errors)}));
}
