#pragma once

#include <string>
#include <vector>

#include "core/aiitems/AIItemValue.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ReportSink.h"
#include "core/testing/ModelTestFixture.h"

// Keeps every report line as it was appended, its text and what it is.
class LineSink : public CReportSink {
public:
    void AppendLine(const std::string& text) override { lines.push_back(text); }
    void Append(const CReportLine& line) override
    {
        records.push_back(line);
        AppendLine(line.text);
    }
    std::vector<std::string> lines;
    std::vector<CReportLine> records;
};

// A model built as the editing commands build it, plus what the checks need:
// a binding-time item "Binding time" with the options early, middle and late,
// instances, counts, binding times and constraint sets.
class RuleTest : public ModelTest {
protected:
    enum Time { kEarly = 0, kMiddle = 1, kLate = 2, kNoOption = -1 };

    CSelectableAIItem* AddTimes()
    {
        times = AddSelectableItem(doc, "Binding time", {"early", "middle", "late"});
        return times;
    }

    // As "Create Instance" on a concept; bound to `times` when there is one.
    CIsInSpecializationAIItem* AddInstance(const std::string& name, CFMElement* pConcept)
    {
        instance = ::AddInstance(doc, name, pConcept, times);
        return instance;
    }

    uint32_t Handle(int time) const
    {
        return time == kNoOption ? 0 : times->GetOptions()[static_cast<std::size_t>(time)]->GetHandle();
    }

    // The instance's own binding time, as the binding-time page stores it.
    void BindInstance(int time) { instance->GetOrCreateBindingValue()->SetInt(static_cast<int>(Handle(time))); }

    void SetTime(CFMElement* e, int time) { e->FindValue(times->GetId())->SetInt(static_cast<int>(Handle(time))); }

    void SetCount(CFMElement* e, int count, CIsInSpecializationAIItem* of = nullptr)
    {
        e->FindValue((of ? of : instance)->GetId())->SetInt(count);
    }

    CConstraint* AddSet(const std::string& name, CFMFeature* pConcept, const std::string& text)
    {
        return AddConstraintSet(doc, name, pConcept, text);
    }

    std::vector<std::string> InstanceReport(CIsInSpecializationAIItem* of = nullptr)
    {
        LineSink sink;
        CConstraintChecker checker(sink);
        checker.SetDocument(&doc);
        checker.SetInstanceId((of ? of : instance)->GetId());
        checker.RunInstanceCheck();
        return sink.lines;
    }

    std::vector<std::string> SyntaxReport(CConstraint* set)
    {
        LineSink sink;
        CConstraintChecker checker(sink);
        checker.SetDocument(&doc);
        checker.SetConstraintSet(set);
        checker.RunSyntaxCheck();
        return sink.lines;
    }

    CSelectableAIItem* times = nullptr;
    CIsInSpecializationAIItem* instance = nullptr;
};
