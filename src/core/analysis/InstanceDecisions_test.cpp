#include "core/analysis/InstanceDecisions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/aiitems/AIItemValue.h"
#include "core/analysis/Occurrences.h"
#include "core/history/EditHistory.h"
#include "core/history/EditStep.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/testing/ModelBuilder.h"

namespace {

// Car{Engine{group [1..1]{Turbo, Diesel}}, Wheel (R)}, Wheel{Rim}: the rim
// is an occurrence of its own below the reference.
class InstanceDecisionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wheel = AddConcept(doc, "Wheel");
        rim = AddFeature(doc, wheel, "Rim");
        car = AddConcept(doc, "Car");
        engine = AddFeature(doc, car, "Engine");
        group = AddGroup(doc, engine, CFMCardinality(1, 1));
        turbo = AddFeature(doc, group, "Turbo");
        diesel = AddFeature(doc, group, "Diesel");
        reference = AddReference(doc, car, wheel);
        occurrences = std::make_unique<COccurrences>(car);
        proxyRim = reference->GetChildren().front();
        instance = AddInstance(doc, "Mine", car);
        doc.GetHistory().Clear();
    }

    // -1: no count of its own.
    int Count(CFMElement* e) const
    {
        int count = -1;
        if (CAIItemValue* value = instance->FindValueOf(e))
            value->GetInt(count);
        return count;
    }
    int Index(const CFMElement* e) const { return occurrences->IndexOf(e); }

    CFMDoc doc;
    CFMFeature* wheel = nullptr;
    CFMFeature* rim = nullptr;
    CFMFeature* car = nullptr;
    CFMFeature* engine = nullptr;
    CFMGroup* group = nullptr;
    CFMFeature* turbo = nullptr;
    CFMFeature* diesel = nullptr;
    CFMFeatureReference* reference = nullptr;
    CFMElement* proxyRim = nullptr;
    std::unique_ptr<COccurrences> occurrences;
    CIsInSpecializationAIItem* instance = nullptr;
};

// In preorder: counts of 1 and more are ticks; 0, as a new instance has
// everywhere, and no count are open; a proxy is ticked by its own count
// only, never by the element it stands for; a group's count is no tick.
TEST_F(InstanceDecisionsTest, ReadsOwnCountsOfOneOrMoreAsTicks)
{
    EXPECT_TRUE(ReadTicks(*instance, *occurrences).empty()) << "a new instance has every count 0";
    instance->SetCount(engine, 3);
    instance->SetCount(group, 1);
    instance->SetCount(turbo, 1);
    instance->SetCount(rim, 1);
    instance->ClearCount(diesel);
    std::vector<std::string> read;
    for (int i : ReadTicks(*instance, *occurrences))
        read.push_back((*occurrences)[i].element->Name());
    EXPECT_EQ(read, (std::vector<std::string>{"Engine", "Turbo"}));
    instance->SetCount(proxyRim, 2);
    EXPECT_EQ(ReadTicks(*instance, *occurrences), (std::vector<int>{Index(proxyRim), Index(engine), Index(turbo)}));
}

// Agreeing counts stay (a 3 stays 3), the others become 1 or 0, groups as
// their owners; one step, which undoes every count.
TEST_F(InstanceDecisionsTest, WritesAConfigurationAsOneStep)
{
    instance->SetCount(engine, 3);
    instance->ClearCount(diesel);
    instance->ClearCount(proxyRim);
    doc.GetHistory().Clear();
    std::vector<bool> included(static_cast<std::size_t>(occurrences->Size()), false);
    for (const CFMElement* e : std::vector<const CFMElement*>{car, engine, group, diesel, reference, proxyRim})
        included[static_cast<std::size_t>(Index(e))] = true;
    WriteConfiguration(*instance, *occurrences, included);
    const struct {
        CFMElement* element;
        int count;
    } expected[] = {{car, 1}, {engine, 3}, {group, 1}, {turbo, 0}, {diesel, 1}, {reference, 1}, {proxyRim, 1}};
    for (const auto& e : expected)
        EXPECT_EQ(Count(e.element), e.count) << e.element->Name();
    EXPECT_EQ(Count(rim), 0) << "the element a proxy stands for keeps its own count";
    ASSERT_EQ(doc.GetHistory().size(), 1u);
    EXPECT_EQ(doc.GetHistory().NextUndo()->GetName(), "Complete instance");
    ASSERT_TRUE(doc.Undo());
    for (CFMElement* e : std::vector<CFMElement*>{car, group, turbo, reference})
        EXPECT_EQ(Count(e), 0) << e->Name();
    EXPECT_EQ(Count(engine), 3);
    EXPECT_EQ(Count(diesel), -1);
    EXPECT_EQ(Count(proxyRim), -1);
}

// Every occurrence's count back to 0, as a new instance has them, never
// deleted: one without a count gets its 0 again; one step, which undoes
// only the counts it changed.
TEST_F(InstanceDecisionsTest, ClearsEveryOccurrenceToZeroAsOneStep)
{
    instance->SetCount(turbo, 2);
    instance->SetCount(car, 1);
    instance->ClearCount(proxyRim);
    instance->SetCount(rim, 1);
    doc.GetHistory().Clear();
    ClearDecisions(*instance, *occurrences);
    for (const COccurrences::Occurrence& o : occurrences->All())
        EXPECT_EQ(Count(o.element), 0) << o.element->Name();
    EXPECT_TRUE(ReadTicks(*instance, *occurrences).empty());
    EXPECT_EQ(Count(rim), 1) << "Wheel's own rim is no occurrence of Car";
    ASSERT_EQ(doc.GetHistory().size(), 1u);
    EXPECT_EQ(doc.GetHistory().NextUndo()->GetName(), "Clear decisions");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Count(turbo), 2);
    EXPECT_EQ(Count(car), 1);
    EXPECT_EQ(Count(proxyRim), -1);
    EXPECT_EQ(Count(engine), 0);
}

}  // namespace
