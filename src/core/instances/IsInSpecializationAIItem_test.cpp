#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/AIItemValueBinding.h"
#include "core/testing/ModelBuilder.h"

namespace {

// When the instance enters the document, relative to the model it counts.
enum class InstanceAdded { First, BeforeReferences, Last };

// Concept C with the features E, M, L, N, X and a group G holding F2; concept
// D with two references R1 and R2 to C; and one instance item.
class InstanceTest : public ::testing::Test {
protected:
    void Build(InstanceAdded when)
    {
        ASSERT_TRUE(doc.OnNewDocument());
        if (when == InstanceAdded::First)
            AddInstance();
        c = AddConcept(doc, "C", CFMCardinality());
        for (const char* name : {"E", "M", "L", "N", "X"})
            features[name] = AddFeature(doc, c, name);
        g = AddGroup(doc, c, CFMCardinality());
        features["F2"] = AddFeature(doc, g, "F2");
        d = AddConcept(doc, "D", CFMCardinality());
        if (when == InstanceAdded::BeforeReferences)
            AddInstance();
        r1 = AddReference(doc, d, c);
        r2 = AddReference(doc, d, c);
        if (when == InstanceAdded::Last)
            AddInstance();
        SyncAll(doc.GetRoot());
    }

    void AddInstance() { instance = ::AddInstance(doc, "", d); }

    // Lists every element's children, so every mirror is up to date.
    static void SyncAll(CFMElement* element)
    {
        for (CFMElement* child : element->GetChildren())
            SyncAll(child);
    }

    static CFMElement* MirrorOf(CFMElement* proxy, const CFMElement* element)
    {
        for (CFMElement* child : proxy->GetChildren())
            if (static_cast<CFMElementCommonProxy*>(child)->GetTarget() == element)
                return child;
        return nullptr;
    }

    int Count(CFMElement* element)
    {
        CAIItemValue* value = element->FindValue(instance->GetId());
        int count = -1;
        if (value)
            value->GetInt(count);
        return count;
    }

    CFMDoc doc;
    CIsInSpecializationAIItem* instance = nullptr;
    CFMFeature* c = nullptr;
    CFMFeature* d = nullptr;
    CFMGroup* g = nullptr;
    CFMFeatureReference* r1 = nullptr;
    CFMFeatureReference* r2 = nullptr;
    std::map<std::string, CFMFeature*> features;
};

TEST_F(InstanceTest, EveryOccurrenceHasACountOfItsOwnStartingAtZero)
{
    for (InstanceAdded when : {InstanceAdded::First, InstanceAdded::BeforeReferences, InstanceAdded::Last}) {
        SCOPED_TRACE(static_cast<int>(when));
        Build(when);
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(instance->IsInstanceItem());
        EXPECT_EQ(instance->GetType(), kAIItemInteger);

        // Every element, concepts and everything below the references included.
        for (CFMElement* e : doc.GetElements()) {
            CAIItemValue* value = e->FindValue(instance->GetId());
            ASSERT_NE(value, nullptr) << e->Name();
            EXPECT_EQ(value->GetOwner(), e) << e->Name();
            EXPECT_EQ(Count(e), 0) << e->Name();
        }
        EXPECT_EQ(instance->GetValueList().size(), doc.GetElements().size());
        EXPECT_EQ(instance->GetHolder().FindValue(instance->GetId()), nullptr);

        CFMElement* f2 = features.at("F2");
        CFMElement* e1 = MirrorOf(r1, features.at("E"));
        CFMElement* e2 = MirrorOf(r2, features.at("E"));
        CFMElement* f2InR2 = MirrorOf(MirrorOf(r2, g), f2);
        ASSERT_NE(e1, nullptr);
        ASSERT_NE(e2, nullptr);
        ASSERT_NE(f2InR2, nullptr);

        e1->FindValue(instance->GetId())->SetInt(1);
        f2InR2->FindValue(instance->GetId())->SetInt(3);
        r1->FindValue(instance->GetId())->SetInt(1);
        EXPECT_EQ(Count(e1), 1);
        EXPECT_EQ(Count(e2), 0);
        EXPECT_EQ(Count(features.at("E")), 0);
        EXPECT_EQ(Count(f2InR2), 3);
        EXPECT_EQ(Count(MirrorOf(MirrorOf(r1, g), f2)), 0);
        EXPECT_EQ(Count(f2), 0);
        EXPECT_EQ(Count(r1), 1);
        EXPECT_EQ(Count(r2), 0);
        EXPECT_EQ(Count(c), 0);

        // A feature added to C later is counted in C and in both references.
        CFMFeature* later = AddFeature(doc, c, "Later");
        SyncAll(doc.GetRoot());
        for (CFMElement* e : {static_cast<CFMElement*>(later), MirrorOf(r1, later), MirrorOf(r2, later)}) {
            ASSERT_NE(e, nullptr);
            ASSERT_NE(e->FindValue(instance->GetId()), nullptr);
            EXPECT_EQ(e->FindValue(instance->GetId())->GetOwner(), e);
        }
        EXPECT_EQ(instance->GetValueList().size(), doc.GetElements().size());
    }
}

// A proxy that lost its count (a file from elsewhere) still reads its
// concept's through FindValue; an edit of its count must not change that one.
TEST_F(InstanceTest, AnEditOfAProxyWithoutACountMakesItsOwn)
{
    Build(InstanceAdded::Last);
    CFMElement* e = features.at("E");
    CFMElement* e1 = MirrorOf(r1, e);
    ASSERT_NE(e1, nullptr);
    delete e1->FindValue(instance->GetId());
    ASSERT_EQ(e1->FindValue(instance->GetId()), e->FindValue(instance->GetId()));

    CAIItemValueBinding edit(*instance, *e1);
    ASSERT_TRUE(edit.CreatedValue());
    EXPECT_EQ(edit.GetValue()->GetOwner(), e1);
    edit.GetValue()->SetInt(2);
    EXPECT_EQ(Count(e1), 2);
    EXPECT_EQ(Count(e), 0);
    edit.Cancel();
    EXPECT_EQ(Count(e1), 0);  // its concept's again
    EXPECT_EQ(instance->CreateValue(e1)->GetOwner(), e1);
}

// A selectable item with the options early, middle and late gives the binding
// times; E, M and L are at early, middle and late, N has a value that names no
// option, and X holds no value of the item.
class BindingTimeTest : public InstanceTest {
protected:
    void SetUp() override
    {
        Build(InstanceAdded::Last);
        times = AddSelectableItem(doc, "", {"early", "middle", "late"});
        for (std::size_t i = 0; i < 3; ++i)
            handles[i] = times->GetOptions()[i]->GetHandle();
        TimeOf("E")->SetInt(static_cast<int>(handles[0]));
        TimeOf("M")->SetInt(static_cast<int>(handles[1]));
        TimeOf("L")->SetInt(static_cast<int>(handles[2]));
        delete TimeOf("X");
        ASSERT_EQ(TimeOf("X"), nullptr);
    }

    CAIItemValue* TimeOf(const char* feature) { return features.at(feature)->FindValue(times->GetId()); }

    CSelectableAIItem* times = nullptr;
    uint32_t handles[3] = {};
};

TEST_F(BindingTimeTest, TheBindingValueLivesOnTheHolder)
{
    EXPECT_EQ(instance->GetBindingItemId(), -1);
    EXPECT_EQ(instance->GetBindingValue(), nullptr);
    EXPECT_EQ(instance->GetOrCreateBindingValue(), nullptr);

    instance->SetBindingItemId(times->GetId());
    EXPECT_EQ(instance->GetBindingItem(), times);
    EXPECT_EQ(instance->GetBindingValue(), nullptr);
    const std::size_t before = times->GetValueList().size();
    CAIItemValue* value = instance->GetOrCreateBindingValue();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetOwner(), &instance->GetHolder());
    EXPECT_EQ(value->GetItem(), times);
    EXPECT_EQ(times->GetValueList().size(), before + 1);
    int option = -1;
    value->GetInt(option);
    EXPECT_EQ(option, 0);
    EXPECT_EQ(instance->GetOrCreateBindingValue(), value);
    EXPECT_EQ(instance->GetBindingValue(), value);
    EXPECT_FALSE(doc.GetElements().Contains(&instance->GetHolder()));

    // An id that names no item gives no value.
    instance->SetBindingItemId(9999);
    EXPECT_EQ(instance->GetBindingValue(), nullptr);
    EXPECT_EQ(instance->GetOrCreateBindingValue(), nullptr);
    EXPECT_EQ(instance->GetBindingItem(), nullptr);
}

// The instance holds one binding time: a value on a former scale would stay
// on the holder, unseen, and be saved with it.
TEST_F(BindingTimeTest, ChoosingAnotherScaleDropsTheFormerBindingTime)
{
    auto* phases = AddAIItem<CSelectableAIItem>(doc, "Phases");
    instance->SetBindingItemId(times->GetId());
    instance->SetBindingTime(handles[2]);
    const std::size_t withBinding = times->GetValueList().size();
    int option = -1;
    instance->GetBindingValue()->GetInt(option);
    EXPECT_EQ(option, static_cast<int>(handles[2]));

    instance->SetBindingItemId(times->GetId());
    EXPECT_EQ(times->GetValueList().size(), withBinding);

    instance->SetBindingItemId(phases->GetId());
    EXPECT_EQ(times->GetValueList().size(), withBinding - 1);
    EXPECT_EQ(instance->GetHolder().FindValue(times->GetId()), nullptr);
    instance->SetBindingItemId(times->GetId());
    EXPECT_EQ(instance->GetBindingValue(), nullptr);

    instance->SetBindingTime(handles[0]);
    instance->ClearBindingTime();
    EXPECT_EQ(instance->GetBindingValue(), nullptr);
    EXPECT_EQ(times->GetValueList().size(), withBinding - 1);
}

TEST_F(BindingTimeTest, RemovingEitherItemLeavesTheOtherClean)
{
    instance->SetBindingItemId(times->GetId());
    ASSERT_NE(instance->GetOrCreateBindingValue(), nullptr);

    // The binding item goes first: the holder loses its value.
    doc.RemoveAIItem(times);
    EXPECT_TRUE(instance->GetHolder().GetOwnValues().empty());
    EXPECT_EQ(instance->GetBindingValue(), nullptr);
    EXPECT_EQ(instance->GetBindingItem(), nullptr);
    EXPECT_FALSE(instance->IsBoundLater(features.at("L")));

    // The instance goes first: its binding value leaves the binding item.
    SetUp();
    instance->SetBindingItemId(times->GetId());
    ASSERT_NE(instance->GetOrCreateBindingValue(), nullptr);
    const std::size_t withBinding = times->GetValueList().size();
    doc.RemoveAIItem(instance);
    EXPECT_EQ(times->GetValueList().size(), withBinding - 1);
    for (CAIItemValue* v : times->GetValueList())
        EXPECT_TRUE(doc.GetElements().Contains(v->GetOwner()));
}

TEST_F(BindingTimeTest, LaterBoundFeatures)
{
    enum Time { Early, Middle, Late, NoOption, NoValue };
    const char* const kFeatureOf[] = {"E", "M", "L", "N", "X"};
    const struct {
        Time instanceAt;
        bool later[5];  // for E, M, L, N and X
    } cases[] = {
        {Middle, {false, false, true, true, false}},    {Early, {false, true, true, true, false}},
        {Late, {false, false, false, true, false}},     {NoOption, {false, false, false, false, false}},
        {NoValue, {false, false, false, false, false}},
    };

    instance->SetBindingItemId(times->GetId());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.instanceAt));
        if (c.instanceAt == NoValue) {
            delete instance->GetBindingValue();
        } else {
            CAIItemValue* own = instance->GetOrCreateBindingValue();
            ASSERT_NE(own, nullptr);
            own->SetInt(c.instanceAt == NoOption ? 0 : static_cast<int>(handles[c.instanceAt]));
        }
        for (int f = Early; f <= NoValue; ++f) {
            CFMFeature* feature = features.at(kFeatureOf[f]);
            EXPECT_EQ(instance->IsBoundLater(feature), c.later[f]) << kFeatureOf[f];
            // A feature seen through a reference has the binding time of the feature.
            EXPECT_EQ(instance->IsBoundLater(MirrorOf(r1, feature)), c.later[f]) << kFeatureOf[f] << " in R1";
        }
    }
    EXPECT_FALSE(instance->IsBoundLater(nullptr));
}

TEST_F(BindingTimeTest, NothingIsBoundLaterWithoutABindingItem)
{
    instance->SetBindingItemId(times->GetId());
    instance->GetOrCreateBindingValue()->SetInt(static_cast<int>(handles[0]));
    ASSERT_TRUE(instance->IsBoundLater(features.at("L")));

    instance->SetBindingItemId(-1);
    EXPECT_FALSE(instance->IsBoundLater(features.at("L")));
    EXPECT_FALSE(instance->IsBoundLater(features.at("N")));
}

}  // namespace
