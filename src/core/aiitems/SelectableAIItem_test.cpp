/*
 * Checks how values stay tied to the options of a selectable item when the list is edited,
 * compared or read through an unset value. The fixture builds a small document with one item and
 * four features, and its helpers turn handles into option names, so that expectations survive the
 * renumbering done by SetOptions. Edits are made as copies that carry the handle of their source
 * as key, then handed to SetOptions. The members early, middle and late keep the handles from
 * before an edit, so after one they serve only as old handles.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/testing/ModelBuilder.h"

namespace {

// The default key of 0 makes the option a new one for SetOptions; a test passes another key to
// pose as a copy of something.
std::unique_ptr<CSelectableAIItemOption> MakeOption(const char* name, int shape = kShapeNone, uint32_t key = 0)
{
    auto option = std::make_unique<CSelectableAIItemOption>();
    option->SetName(name);
    option->SetShape(shape);
    option->SetKey(key);
    return option;
}

std::string NameOf(const CSelectableAIItemOption& option)
{
    std::string name;
    option.GetName(name);
    return name;
}

// A selectable item with the options early, middle and late in a document
// whose features E, M, L and U have chosen early, middle, late and nothing.
class SelectableAIItemTest : public ::testing::Test {
public:
    void SetUp() override { Build(); }

    // Starts the document afresh.
    void Build()
    {
        ASSERT_TRUE(doc.OnNewDocument());
        CFMElement* root = doc.GetConcepts().front();
        for (const char* name : {"E", "M", "L", "U"})
            features[name] = AddFeature(doc, root, name);
        auto selectable = std::make_unique<CSelectableAIItem>(doc.NextId());
        CSelectableAIItemOptionList options;
        options.push_back(MakeOption("early", kShapeDiamondFull));
        options.push_back(MakeOption("middle", kShapeCircleFull));
        options.push_back(MakeOption("late", kShapeArrowFull));
        // A fresh item has its counter at 0 and no old options to match, so early, middle and late
        // get handles 1, 2 and 3. The worked numbers in the tests below start from these.
        selectable->SetOptions(std::move(options));
        item = doc.AddAIItem(std::move(selectable));
        early = Handle(0);
        middle = Handle(1);
        late = Handle(2);
        // U is left out on purpose: its value exists but stays at 0, the unset case.
        ValueOf("E")->SetInt(static_cast<int>(early));
        ValueOf("M")->SetInt(static_cast<int>(middle));
        ValueOf("L")->SetInt(static_cast<int>(late));
    }

    uint32_t Handle(std::size_t index) const { return item->GetOptions().at(index)->GetHandle(); }

    // Looked up anew on each call, because SetOptions may have destroyed the value; the result is
    // then null. An unknown feature name throws from at().
    CAIItemValue* ValueOf(const char* feature) { return features.at(feature)->FindValue(item->GetId()); }

    int IntOf(const char* feature)
    {
        // Starts at -1, which is neither a handle given here nor the 0 of an unset value, so a
        // GetInt that wrote nothing would show up.
        int handle = -1;
        ValueOf(feature)->GetInt(handle);
        return handle;
    }

    // The name of the option a feature's value names, "(none)" when it names
    // none, "(no value)" when the feature holds no value any more.
    std::string ChoiceOf(const char* feature)
    {
        CAIItemValue* value = ValueOf(feature);
        if (!value)
            return "(no value)";
        int handle = 0;
        value->GetInt(handle);
        // Goes through the item's index and does not read the value's text, because reading the
        // text of an unset value would choose an option for it.
        const CSelectableAIItemOption* option = item->FindOption(static_cast<uint32_t>(handle));
        return option ? NameOf(*option) : "(none)";
    }

    // A copy of the current option at `index`, paired with it as the options page pairs its copies.
    std::unique_ptr<CSelectableAIItemOption> CopyOf(std::size_t index) const
    {
        // The copy constructor leaves the key at 0, so the pairing has to be set by hand; without
        // it SetOptions would take the copy for a new option and delete the source's values.
        auto copy = std::make_unique<CSelectableAIItemOption>(*item->GetOptions().at(index));
        copy->SetKey(Handle(index));
        return copy;
    }

    std::vector<std::string> OptionNames() const
    {
        std::vector<std::string> names;
        for (const auto& option : item->GetOptions())
            names.push_back(NameOf(*option));
        return names;
    }

    CFMDoc doc;
    std::map<std::string, CFMFeature*> features;
    // Points at the item added by the latest Build, so a pointer or handle kept from before
    // another Build must not be used.
    CSelectableAIItem* item = nullptr;
    uint32_t early = 0, middle = 0, late = 0;
};

TEST_F(SelectableAIItemTest, HandlesAreDistinctAndNeverNone)
{
    // A set drops duplicates, so a size of 3 proves that the three handles differ.
    const std::set<uint32_t> handles{early, middle, late};
    EXPECT_EQ(handles.size(), 3u);
    EXPECT_EQ(handles.count(0u), 0u);
    EXPECT_EQ(item->FindOption(0), nullptr);
    EXPECT_EQ(NameOf(*item->FindOption(middle)), "middle");
}

TEST_F(SelectableAIItemTest, CompareOptionsReadsTheListAsAScale)
{
    constexpr uint32_t kNone = 0;
    constexpr uint32_t kStranger = 9999;  // the handle of no option
    // Member pointers are read when a row is checked, so the table names options and not numbers.
    // With handles 1, 2, 3 in order, late against early meets 1 first, which is `b`, and gives -1.
    const struct {
        uint32_t SelectableAIItemTest::*a;
        uint32_t SelectableAIItemTest::*b;
        int result;
    } named[] = {
        {&SelectableAIItemTest::early, &SelectableAIItemTest::late, 1},
        {&SelectableAIItemTest::late, &SelectableAIItemTest::early, -1},
        {&SelectableAIItemTest::middle, &SelectableAIItemTest::middle, 0},
        {&SelectableAIItemTest::early, &SelectableAIItemTest::middle, 1},
        {&SelectableAIItemTest::middle, &SelectableAIItemTest::late, 1},
        {&SelectableAIItemTest::late, &SelectableAIItemTest::middle, -1},
    };
    for (const auto& c : named)
        EXPECT_EQ(item->CompareOptions(this->*c.a, this->*c.b), c.result) << (this->*c.a) << " " << (this->*c.b);

    // A handle outside the list behaves like none: the walk never meets it, so the option that is
    // there wins, and two absent handles reach the end and give 0.
    const struct {
        uint32_t a;
        uint32_t b;
        int result;
    } withNone[] = {
        {early, kNone, 1},     {kNone, early, -1},    {late, kNone, 1},
        {kNone, late, -1},     {kNone, kNone, 0},     {kStranger, early, -1},
        {early, kStranger, 1}, {kStranger, kNone, 0}, {kStranger, kStranger, 0},
    };
    for (const auto& c : withNone)
        EXPECT_EQ(item->CompareOptions(c.a, c.b), c.result) << c.a << " " << c.b;
}

TEST_F(SelectableAIItemTest, ACopyOfAnOptionIsANewOption)
{
    CSelectableAIItemOption original;
    original.SetName("x");
    original.SetShape(kShapeCircleEmpty);
    original.SetKey(17);
    // This source sits in the list and has a handle, while `original` below has key 17 but no
    // handle; between them they show that neither number is copied.
    const CSelectableAIItemOption copy(*item->GetOptions()[1]);
    EXPECT_EQ(NameOf(copy), "middle");
    EXPECT_EQ(copy.GetShape(), kShapeCircleFull);
    EXPECT_EQ(copy.GetKey(), 0u);
    EXPECT_EQ(copy.GetHandle(), 0u);
    const CSelectableAIItemOption other(original);
    EXPECT_EQ(other.GetKey(), 0u);
    EXPECT_EQ(other.GetShape(), kShapeCircleEmpty);
}

// How each edit of the options page, once confirmed, leaves the values.
TEST_F(SelectableAIItemTest, SetOptionsKeepsValuesOnTheirOptions)
{
    // One row per edit: how the new list is made, then the option names and the choices of E, M
    // and L expected afterwards.
    struct Edit {
        const char* name;
        // Builds the page's new list from the fixture's current options.
        CSelectableAIItemOptionList (*build)(SelectableAIItemTest&);
        std::vector<std::string> names;  // the options afterwards
        const char* e;
        const char* m;
        const char* l;
    };
    const Edit edits[] = {
        {"unchanged",
         [](SelectableAIItemTest& t) {
             CSelectableAIItemOptionList list;
             for (std::size_t i = 0; i < 3; ++i)
                 list.push_back(t.CopyOf(i));
             return list;
         },
         {"early", "middle", "late"},
         "early",
         "middle",
         "late"},
        {"rename middle",
         [](SelectableAIItemTest& t) {
             CSelectableAIItemOptionList list;
             for (std::size_t i = 0; i < 3; ++i)
                 list.push_back(t.CopyOf(i));
             list[1]->SetName("mid");
             list[1]->SetShape(kShapeDiamondEmpty);
             return list;
         },
         {"early", "mid", "late"},
         "early",
         "mid",
         "late"},
        {"late moved first",
         [](SelectableAIItemTest& t) {
             // The keys are 3, 1, 2 and the new handles 4, 5, 6, so the value of E goes from 1 to
             // 5 and still names early although its place has changed.
             CSelectableAIItemOptionList list;
             list.push_back(t.CopyOf(2));
             list.push_back(t.CopyOf(0));
             list.push_back(t.CopyOf(1));
             return list;
         },
         {"late", "early", "middle"},
         "early",
         "middle",
         "late"},
        {"reversed",
         [](SelectableAIItemTest& t) {
             CSelectableAIItemOptionList list;
             // The index is unsigned, so it is tested before it is lowered: the body sees 2, 1, 0
             // and the loop ends without counting below zero inside it.
             for (std::size_t i = 3; i-- > 0;)
                 list.push_back(t.CopyOf(i));
             return list;
         },
         {"late", "middle", "early"},
         "early",
         "middle",
         "late"},
        {"middle deleted",
         [](SelectableAIItemTest& t) {
             CSelectableAIItemOptionList list;
             // No copy carries key 2, so the successor of middle stays 0 and the value of M is
             // deleted, not reset to none.
             list.push_back(t.CopyOf(0));
             list.push_back(t.CopyOf(2));
             return list;
         },
         {"early", "late"},
         "early",
         "(no value)",
         "late"},
        {"new option first",
         [](SelectableAIItemTest& t) {
             CSelectableAIItemOptionList list;
             list.push_back(MakeOption("new"));
             for (std::size_t i = 0; i < 3; ++i)
                 list.push_back(t.CopyOf(i));
             return list;
         },
         {"new", "early", "middle", "late"},
         "early",
         "middle",
         "late"},
        {"a key that names no option is a new option",
         [](SelectableAIItemTest& t) {
             CSelectableAIItemOptionList list;
             list.push_back(t.CopyOf(0));
             // 9999 matches no old handle, so the option joins as new and takes no values. Middle
             // and late have no copy here, which is why M and L lose theirs.
             list.push_back(MakeOption("stranger", kShapeNone, 9999));
             return list;
         },
         {"early", "stranger"},
         "early",
         "(no value)",
         "(no value)"},
        {"two copies of early: the first takes its values",
         [](SelectableAIItemTest& t) {
             // The keys are 3, 1, 1 and the new handles 4, 5, 6. Handle 1 is paired with 5 by the
             // first copy; the second finds it taken and keeps 6 with no values.
             CSelectableAIItemOptionList list;
             list.push_back(t.CopyOf(2));
             list.push_back(t.CopyOf(0));
             list.push_back(t.CopyOf(0));
             list[2]->SetName("early again");
             return list;
         },
         {"late", "early", "early again"},
         "early",
         "(no value)",
         "late"},
        {"everything deleted",
         [](SelectableAIItemTest&) { return CSelectableAIItemOptionList(); },
         {},
         "(no value)",
         "(no value)",
         "(no value)"},
    };

    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        Build();  // a fresh document for every edit
        const std::size_t valuesBefore = item->GetValueList().size();
        int gone = 0;

        item->SetOptions(edit.build(*this));

        EXPECT_EQ(OptionNames(), edit.names);
        EXPECT_EQ(ChoiceOf("E"), edit.e);
        EXPECT_EQ(ChoiceOf("M"), edit.m);
        EXPECT_EQ(ChoiceOf("L"), edit.l);
        // The wrapping in std::string compares text, where two char pointers would compare
        // addresses. Each match is one value that the list must have lost.
        for (const char* c : {edit.e, edit.m, edit.l})
            gone += std::string(c) == "(no value)";
        // A value that names no option keeps naming none.
        EXPECT_EQ(ChoiceOf("U"), "(none)");
        EXPECT_EQ(item->GetValueList().size(), valuesBefore - gone);
        // A destroyed value left its element too.
        for (CAIItemValue* value : item->GetValueList())
            EXPECT_TRUE(value->GetOwner()->GetValues().Contains(value));
        for (const auto& option : item->GetOptions())
            EXPECT_NE(option->GetHandle(), 0u);
    }
}

// New options get handles that no option has had, so that a value moved to
// its new option is never taken for a value of an old one.
TEST_F(SelectableAIItemTest, OptionsGetFreshHandles)
{
    // The counter stands at 3, so middle becomes 4 and early 5. Late has no copy and its value
    // goes.
    CSelectableAIItemOptionList list;
    list.push_back(CopyOf(1));
    list.push_back(CopyOf(0));
    item->SetOptions(std::move(list));
    const std::set<uint32_t> old{early, middle, late};
    for (const auto& option : item->GetOptions())
        EXPECT_EQ(old.count(option->GetHandle()), 0u) << NameOf(*option);
    EXPECT_EQ(ChoiceOf("E"), "early");
    EXPECT_EQ(ChoiceOf("M"), "middle");
    // The scale follows the new order.
    EXPECT_EQ(item->CompareOptions(Handle(0), Handle(1)), 1);
    EXPECT_EQ(IntOf("M"), static_cast<int>(Handle(0)));
}

// An unset value names no option until its text is read; the first reading
// gives it the first option for good.
TEST_F(SelectableAIItemTest, AnUnsetValueTakesTheFirstOptionWhenItsTextIsRead)
{
    CAIItemValue* unset = ValueOf("U");
    EXPECT_EQ(IntOf("U"), 0);
    EXPECT_EQ(item->CompareOptions(early, 0), 1);

    std::string text;
    // Reading the text also writes: the value changes from 0 to the handle of the first option, as
    // the next checks show.
    unset->GetString(text);
    EXPECT_EQ(text, "early");
    EXPECT_EQ(IntOf("U"), static_cast<int>(early));

    // Once chosen, a later first option does not change it.
    CSelectableAIItemOptionList list;
    // Late becomes 4 and early 5, and the value of U, now 1, moves to 5. Had it stayed unset, this
    // reading would give "late".
    list.push_back(CopyOf(2));
    list.push_back(CopyOf(0));
    item->SetOptions(std::move(list));
    unset->GetString(text);
    EXPECT_EQ(text, "early");

    // The diagram text follows the same rule.
    CAIItemValue* fresh = item->CreateValue(features.at("E"));
    // An element that already has a value gets the same one back, so it must be deleted before a
    // fresh, unset one can be made.
    ASSERT_EQ(fresh, ValueOf("E"));
    delete fresh;
    fresh = item->CreateValue(features.at("E"));
    std::string drawn;
    fresh->GetDiagramText(drawn);
    // The deleted value named early, so "late" can come only from the first option of the new
    // list.
    EXPECT_EQ(drawn, "late");
    EXPECT_EQ(IntOf("E"), static_cast<int>(Handle(0)));
}

TEST_F(SelectableAIItemTest, AValueNamingAnOptionThatIsNotThereFallsBackToTheFirst)
{
    CAIItemValue* value = ValueOf("U");
    // SetInt takes the number although no option has it; the reading below then replaces it with
    // the first option's handle, as it does for 0.
    value->SetInt(9999);
    std::string text;
    value->GetString(text);
    EXPECT_EQ(text, "early");
    EXPECT_EQ(IntOf("U"), static_cast<int>(early));
}

}  // namespace
