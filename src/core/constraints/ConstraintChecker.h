#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/constraints/FeaturePathIndex.h"
#include "core/constraints/ReportSink.h"

class CAIItemValue;
class CConstraint;
class CConstraintValue;
class CFMDoc;
class CFMElement;
class CIsInSpecializationAIItem;
class CSelectableAIItem;

// The checks a report shows: the syntax check of one constraint set, and the
// check of one instance against the cardinalities of its concept and against
// every constraint set of that concept and of the concepts it references.
// They write their lines to a sink, so the report window and the command line
// share them.
class CConstraintChecker {
public:
    explicit CConstraintChecker(CReportSink& sink) : m_sink(sink) {}

    void SetDocument(CFMDoc* doc)
    {
        m_pDocument = doc;
        m_paths.Clear();
    }
    void SetInstanceId(int32_t id) { m_instanceId = id; }
    void SetConstraintSet(CConstraint* set) { m_pConstraintSet = set; }

    void RunSyntaxCheck();
    void RunInstanceCheck();

    void CheckTrivialConstraints();
    // `reference` is null for a set of the instance's own concept, or the
    // reference below which the set's concept is used.
    void CheckInstanceAgainstSet(CConstraint* set, CFMElement* reference);

    // Calls `rule` for each line of `text` that is not empty, with the line's
    // number (empty lines use theirs up) and its text without line breaks.
    static void ForEachRule(const std::string& text, const std::function<void(int, const std::string&)>& rule);

    // What the checks run so far have counted, over all of them: syntax and
    // cardinality errors, and rules that go to false.
    int GetErrorCount() const { return m_totalErrors; }
    int GetGoesToFalseCount() const { return m_totalGoesToFalse; }

private:
    // One run of the cardinality check.
    class TrivialCheck;

    CIsInSpecializationAIItem* Instance() const;
    // The instance check's parts: the trivial constraints, then every set.
    void CheckInstanceParts(CIsInSpecializationAIItem* instance);
    void Write(const std::string& line, CReportLineKind kind = CReportLineKind::Detail,
               const std::string& element = std::string());
    // A line of the rule on line `rule` of the set being checked.
    void WriteRuleLine(const std::string& line, CReportLineKind kind, int rule);
    // Says so, as an error, when a check could not list a reference's
    // children since the document's references expand beyond its limit.
    void ReportRefusedListings(uint64_t refusedBefore);
    // Forgets the name indexes when the last check met refused listings.
    void RenewPathsAfterRefusals();
    // Writes the rule's line and parses it into `value`; on an error writes
    // the error line instead and returns false.
    bool ParseRule(int number, const std::string& line, CConstraintValue& value);

    CReportSink& m_sink;
    int32_t m_instanceId = -1;
    CConstraint* m_pConstraintSet = nullptr;
    // The set whose rules the lines being written are of.
    const CConstraint* m_pReportedSet = nullptr;
    CFMDoc* m_pDocument = nullptr;
    CAIItemValue* m_pInstanceBindingValue = nullptr;
    CSelectableAIItem* m_pBindingItem = nullptr;
    // Kept from check to check while the document's names stay as they were;
    // made anew after a check in which the document refused to list a
    // reference's children, so that the next one meets and reports that too.
    CFeaturePathIndex m_paths;
    bool m_bListingsRefused = false;
    int m_totalErrors = 0;
    int m_totalGoesToFalse = 0;
};
