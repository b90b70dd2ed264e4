/*
 * Checks one instance against the rule sets that apply to it and writes the outcome as report
 * lines. RunInstanceCheck goes through CheckInstanceParts, which covers the instance's own concept
 * first and then each reference below it, calling CheckInstanceAgainstSet for each matching set.
 * There every rule is parsed into a fresh CConstraintValue, whose value, latest element and
 * later-bound list select the line to write. The path index m_paths is shared by all these checks,
 * and the error and false counts add up in the checker's totals.
 */
#include "core/constraints/ConstraintChecker.h"

#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/Constraint.h"
#include "core/constraints/ConstraintValue.h"
#include "core/constraints/MessageFormat.h"
#include "core/document/FMDoc.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMElementCommonProxy.h"
#include "core/model/FMFeature.h"
#include "core/text/NumberFormat.h"

void CConstraintChecker::RunInstanceCheck()
{
    CIsInSpecializationAIItem* instance = Instance();
    if (!instance)
        return;
    RenewPathsAfterRefusals();
    // Taken before the parts are checked, so that ReportRefusedListings gets the count from which
    // this run started.
    const uint64_t refused = m_pDocument->GetRefusedListings();
    CheckInstanceParts(instance);
    ReportRefusedListings(refused);
}

void CConstraintChecker::CheckInstanceParts(CIsInSpecializationAIItem* instance)
{
    Write(FormatMessage("Checking instance '%1'", {instance->Name()}), CReportLineKind::Heading);
    // Cleared first, so that an instance whose binding item is not found keeps no pointers from an
    // earlier check.
    m_pBindingItem = nullptr;
    m_pInstanceBindingValue = nullptr;
    if (CAIItem* item = m_pDocument->FindAIItemById(instance->GetBindingItemId())) {
        // An item of another type leaves m_pBindingItem null, but the instance's binding value is
        // still read and reported.
        m_pBindingItem = item->GetType() == kAIItemSelectable ? static_cast<CSelectableAIItem*>(item) : nullptr;
        m_pInstanceBindingValue = instance->GetBindingValue();
        if (m_pInstanceBindingValue) {
            std::string time;
            m_pInstanceBindingValue->GetString(time);
            Write(FormatMessage("    Instance binding AI item is '%1'\n    Instance binding time is '%2'",
                                {item->Name(), time}));
        }
    }
    CheckTrivialConstraints();

    CFMElement* own = instance->GetConcept();
    // An instance without a concept is checked against every set; otherwise a set must belong to
    // the same concept or to none.
    for (CConstraint* set : m_pDocument->GetConstraintSets().Snapshot())
        if (!own || !set->GetConcept() || set->GetConcept() == own)
            CheckInstanceAgainstSet(set, nullptr);
    if (!own)
        return;
    CFMElementVector below;
    own->CollectDescendants(below);
    for (CFMElement* e : below) {
        if (e->GetElementType() != kElementReference)
            continue;
        // The set is matched against the concept at the end of the reference chain, while the
        // reference itself becomes the root, so counts are read for that occurrence. A set without
        // a concept runs again for each reference: with two references below the concept it runs
        // three times in all.
        const CFMElement* placed = CFMElementCommonProxy::EndOfChain(e);
        for (CConstraint* set : m_pDocument->GetConstraintSets().Snapshot())
            if (!set->GetConcept() || set->GetConcept() == placed)
                CheckInstanceAgainstSet(set, e);
    }
}

void CConstraintChecker::CheckInstanceAgainstSet(CConstraint* set, CFMElement* reference)
{
    CIsInSpecializationAIItem* instance = Instance();
    if (!set || !instance)
        return;
    const std::string instanceName = instance->Name();
    m_pReportedSet = set;
    Write(FormatMessage("Checking instance '%1' against '%2'", {instanceName, set->GetName()}),
          CReportLineKind::Heading);
    if (reference && reference->GetElementType() == kElementReference) {
        CFMElement* placed = CFMElementCommonProxy::EndOfChain(reference);
        Write(FormatMessage("This is for referenced concept '%1' whitch is referenced in '%2'",
                            {placed ? placed->Name() : std::string(), reference->FullName()}),
              CReportLineKind::Detail, reference->FullName());
    }

    CConstraintContext context;
    context.m_pDocument = m_pDocument;
    context.m_instanceId = instance->GetId();
    context.m_bindingItemId = instance->GetBindingItemId();
    // With neither a reference nor a concept the root is null, so Resolve fails for every path.
    context.m_pRoot = reference ? reference : instance->GetConcept();
    context.m_pPaths = &m_paths;
    CAIItemValue* instanceTime = instance->GetBindingValue();
    if (instanceTime) {
        int chosen = 0;
        instanceTime->GetInt(chosen);
        context.m_instanceOption = static_cast<uint32_t>(chosen);
    }

    int checked = 0;
    int errors = 0;
    int unevaluated = 0;
    int goesToFalse = 0;
    // The operand is built anew for each rule, so no time or list carries over to the next one. A
    // return inside the lambda ends only the current rule, and a rule that fails to parse counts
    // as checked and as an error.
    ForEachRule(set->GetText(), [&](int number, const std::string& line) {
        const std::string lineNumber = FormatD(number);
        CConstraintValue value(context);
        ++checked;
        if (!ParseRule(number, line, value)) {
            ++errors;
            return;
        }
        // All three conditions are needed. Without a binding value of the instance each parsed
        // rule is reported as decided, and a listed feature is not enough if no operand supplied a
        // latest element: a rule naming just one feature with option 0 is reported as OK or false
        // even if that feature is listed.
        if (instanceTime && value.GetLatestElement() && !value.GetLaterBound().empty()) {
            WriteRuleLine(
                FormatMessage("Line %1!d!: Unevaluated (now %2). %3!d! features with later binding mode that can "
                              "affects a value of constraint",
                              {lineNumber, value.GetValue() ? "true" : "false",
                               FormatD(static_cast<int>(value.GetLaterBound().size()))}),
                CReportLineKind::Unevaluated, number);
            for (CFMElement* feature : value.GetLaterBound()) {
                std::string time;
                if (CAIItemValue* featureTime = feature->FindValue(context.m_bindingItemId))
                    featureTime->GetString(time);
                Write(FormatMessage("  Feature '%1' with binding time '%2'", {feature->Name(), time}),
                      CReportLineKind::Detail, feature->FullName());
            }
            ++unevaluated;
        } else if (value.GetValue()) {
            WriteRuleLine(FormatMessage("Line %1!d!: OK", {lineNumber}), CReportLineKind::Passed, number);
        } else {
            WriteRuleLine(FormatMessage("Line %1!d!: Goes to false", {lineNumber}), CReportLineKind::GoesToFalse,
                          number);
            ++goesToFalse;
        }
    });
    // Unevaluated rules are not added to a total here; they appear only in this set's summary.
    // Rules that passed are the remainder: 2 checked with 0 errors, 0 unevaluated and 1 false
    // leaves 1 OK.
    m_totalErrors += errors;
    m_totalGoesToFalse += goesToFalse;
    Write(FormatMessage("Checking instance '%1' against '%2' done\n%3!d! rules checked %4!d! errors %5!d! "
                        "unevaluated %6!d! goes to false\n",
                        {instanceName, set->GetName(), FormatD(checked), FormatD(errors), FormatD(unevaluated),
                         FormatD(goesToFalse)}),
          CReportLineKind::Summary);
    // Reset only after the summary, so m_pReportedSet names this set for every line written about
    // it.
    m_pReportedSet = nullptr;
}
