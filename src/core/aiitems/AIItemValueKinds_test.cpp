/*
 * Checks how each value kind answers the common setters and getters. A table drives the main test:
 * every row gets a fresh item, element and value, applies one setter and then compares what the
 * getters return. The getters are given preset outputs, which separates a getter that writes
 * nothing from one that writes a default. Two further tests cover the limits of the integer
 * conversion and a selectable item with no options.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValueKinds.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/model/FMFeature.h"

namespace {

// What a caller has in its output parameter before it reads a value.
const std::string kPresetText = "preset";
// No row expects either preset number as a result, so an untouched output cannot pass for a
// written one.
constexpr double kPresetDouble = -99.5;
constexpr int kPresetInt = -99;

// Base stands for the plain CAIItemValue, whose setters do nothing and whose getters write
// nothing.
enum class KindId { Base, Textual, Numeric, Boolean, Integer, Selectable };

// None reads the value just as it was constructed.
enum class Op { None, SetString, SetDouble, SetInt };

// One accessor applied to a fresh value of one kind, and what the three
// readers give afterwards; nullopt means the caller's preset stays.
struct AccessorCase {
    KindId kind;
    Op op;
    const char* text;  // argument of SetString
    double number;     // argument of SetDouble
    int integer;       // argument of SetInt
    // GetDiagramText has no column of its own; it is compared with whatever GetString gave.
    std::optional<std::string> readText;
    std::optional<double> readDouble;
    std::optional<int> readInt;
};

constexpr auto kLeft = std::nullopt;

// The selectable item below has the options "a" and "b", with the handles 1
// and 2 that a new item gives its first two options.
const AccessorCase kAccessorCases[] = {
    {KindId::Base, Op::None, "", 0, 0, kLeft, kLeft, kLeft},
    {KindId::Base, Op::SetString, "x", 0, 0, kLeft, kLeft, kLeft},
    {KindId::Base, Op::SetDouble, "", 2.5, 0, kLeft, kLeft, kLeft},
    {KindId::Base, Op::SetInt, "", 0, 3, kLeft, kLeft, kLeft},

    {KindId::Textual, Op::None, "", 0, 0, "", kLeft, kLeft},
    {KindId::Textual, Op::SetString, "12 apples", 0, 0, "12 apples", kLeft, kLeft},
    {KindId::Textual, Op::SetDouble, "", 2.5, 0, "", kLeft, kLeft},
    {KindId::Textual, Op::SetInt, "", 0, 3, "", kLeft, kLeft},

    {KindId::Numeric, Op::None, "", 0, 0, "0", 0.0, kLeft},
    {KindId::Numeric, Op::SetString, "12", 0, 0, "0", 0.0, kLeft},
    {KindId::Numeric, Op::SetDouble, "", 0.1 + 0.2, 0, "0.3", 0.1 + 0.2, kLeft},
    {KindId::Numeric, Op::SetDouble, "", 1.0e-7, 0, "1e-07", 1.0e-7, kLeft},
    {KindId::Numeric, Op::SetDouble, "", 1.5e6, 0, "1.5e+06", 1.5e6, kLeft},
    {KindId::Numeric, Op::SetDouble, "", -2.0, 0, "-2", -2.0, kLeft},
    {KindId::Numeric, Op::SetInt, "", 0, 3, "0", 0.0, kLeft},

    {KindId::Boolean, Op::None, "", 0, 0, "0", kLeft, 0},
    {KindId::Boolean, Op::SetString, "1", 0, 0, "0", kLeft, 0},
    {KindId::Boolean, Op::SetInt, "", 0, 5, "1", kLeft, 1},
    {KindId::Boolean, Op::SetInt, "", 0, -1, "1", kLeft, 1},
    {KindId::Boolean, Op::SetInt, "", 0, 0, "0", kLeft, 0},
    {KindId::Boolean, Op::SetDouble, "", 0.25, 0, "1", kLeft, 1},
    {KindId::Boolean, Op::SetDouble, "", -0.0, 0, "0", kLeft, 0},

    {KindId::Integer, Op::None, "", 0, 0, "0", 0.0, 0},
    {KindId::Integer, Op::SetString, "12", 0, 0, "0", 0.0, 0},
    {KindId::Integer, Op::SetInt, "", 0, -7, "-7", -7.0, -7},
    {KindId::Integer, Op::SetInt, "", 0, std::numeric_limits<int>::min(), "-2147483648", -2147483648.0,
     std::numeric_limits<int>::min()},
    {KindId::Integer, Op::SetDouble, "", -2.7, 0, "-2", -2.0, -2},
    {KindId::Integer, Op::SetDouble, "", 2.7, 0, "2", 2.0, 2},

    {KindId::Selectable, Op::None, "", 0, 0, "a", kLeft, 0},
    {KindId::Selectable, Op::SetString, "b", 0, 0, "a", kLeft, 0},
    {KindId::Selectable, Op::SetDouble, "", 2.0, 0, "a", kLeft, 0},
    {KindId::Selectable, Op::SetInt, "", 0, 2, "b", kLeft, 2},
};

// The item joins no document, so the values made from it are not recorded in any step.
std::unique_ptr<CAIItem> MakeItem(KindId kind)
{
    switch (kind) {
    case KindId::Base:
        return std::make_unique<CAIItem>(1);
    case KindId::Textual:
        return std::make_unique<CTextualAIItem>(1);
    case KindId::Numeric:
        return std::make_unique<CNumericAIItem>(1);
    case KindId::Boolean:
        return std::make_unique<CBooleanAIItem>(1);
    case KindId::Integer:
        return std::make_unique<CIntegerAIItem>(1);
    case KindId::Selectable: {
        auto item = std::make_unique<CSelectableAIItem>(1);
        // The order counts: "a" is the first option, and so the one an unset value falls back to
        // when its text is read.
        for (const char* name : {"a", "b"}) {
            auto option = std::make_unique<CSelectableAIItemOption>();
            option->SetName(name);
            item->AppendOption(std::move(option));
        }
        return item;
    }
    }
    // Not reached for the enumerators above, since each of them returns.
    return nullptr;
}

// A value of the item for the element; the base class makes none, so a plain
// base value stands in for it.
CAIItemValue* MakeValue(CAIItem& item, CFMElement& element)
{
    // The constructor enters the value in both lists, just as CreateValue does for the other
    // kinds, so its lifetime is handled the same way.
    if (item.GetType() == kAIItemBase)
        return new CAIItemValue(&element, &item);
    return item.CreateValue(&element);
}

// Uses only the argument that belongs to the row's operation; the other two are fillers.
void Apply(CAIItemValue& value, const AccessorCase& c)
{
    switch (c.op) {
    case Op::None:
        break;
    case Op::SetString:
        value.SetString(c.text);
        break;
    case Op::SetDouble:
        value.SetDouble(c.number);
        break;
    case Op::SetInt:
        value.SetInt(c.integer);
        break;
    }
}

TEST(AIItemValueKinds, AccessorsOfEveryKindAndThePresetsTheyLeave)
{
    for (const AccessorCase& c : kAccessorCases) {
        // The enums print as numbers in declaration order: "kind 3, op 2" is a boolean value given
        // a double.
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", op " << static_cast<int>(c.op)
                                        << ", text " << c.text << ", number " << c.number << ", int " << c.integer);
        std::unique_ptr<CAIItem> item = MakeItem(c.kind);
        CFMFeature element("F");
        // Not deleted here: the element is declared after the item, so it is destroyed first at
        // the end of the round and takes its value with it.
        CAIItemValue* value = MakeValue(*item, element);
        ASSERT_NE(value, nullptr);
        if (c.kind == KindId::Selectable) {
            // The table's row that sets handle 2 and expects "b" depends on this numbering, so a
            // change in it stops the test here instead of showing up as a wrong text.
            ASSERT_EQ(static_cast<CSelectableAIItem&>(*item).GetOptions()[1]->GetHandle(), 2u);
        }

        Apply(*value, c);

        // Numbers first: for a selectable value, reading the text chooses an option.
        double number = kPresetDouble;
        value->GetDouble(number);
        // An empty expectation turns into the preset. A textual value given 2.5, for example, must
        // leave -99.5 in place.
        EXPECT_EQ(number, c.readDouble.value_or(kPresetDouble));
        int integer = kPresetInt;
        value->GetInt(integer);
        EXPECT_EQ(integer, c.readInt.value_or(kPresetInt));

        std::string text = kPresetText;
        // For a selectable value that was never set, this call moves the handle from 0 to 1.
        value->GetString(text);
        EXPECT_EQ(text, c.readText.value_or(kPresetText));
        std::string diagramText = kPresetText;
        value->GetDiagramText(diagramText);
        // None of these kinds overrides GetDiagramText, so it must repeat the text, including the
        // untouched preset of the base value.
        EXPECT_EQ(diagramText, text);
    }
}

// Doubles the integer kind cannot hold: truncated toward zero, held at the
// nearest end of the 32-bit range, NaN read as 0.
TEST(AIItemValueKinds, IntegerSetDoubleStaysInRange)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The cases sit on both sides of each limit. 2147483646.5 is still in range and loses its
    // fraction, while 2147483647.9 is past the maximum and is held there. A double represents
    // these halves exactly enough to keep the neighbours apart.
    const struct {
        double in;
        int out;
    } cases[] = {
        {-0.5, 0},
        {0.999, 0},
        {2147483646.5, 2147483646},
        {-2147483647.5, -2147483647},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {1e10, kMax},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-1e10, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {std::nan(""), 0},
        {-std::nan(""), 0},
        {std::numeric_limits<double>::max(), kMax},
    };
    CIntegerAIItem item(1);
    CFMFeature element("F");
    CAIItemValue* value = item.CreateValue(&element);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // No case expects 123, so a SetDouble that left the old number alone would fail every
        // time.
        value->SetInt(123);
        value->SetDouble(c.in);
        int out = kPresetInt;
        value->GetInt(out);
        EXPECT_EQ(out, c.out);
    }
}

// With nothing to fall back to, reading the text must neither write the output nor pick a handle.
TEST(AIItemValueKinds, ValuesOfAnItemWithoutOptionsNameNone)
{
    CSelectableAIItem item(1);
    CFMFeature element("F");
    CAIItemValue* value = item.CreateValue(&element);
    std::string text = kPresetText;
    value->GetString(text);
    EXPECT_EQ(text, kPresetText);
    std::string fresh;
    value->GetString(fresh);
    EXPECT_EQ(fresh, "");
    int handle = kPresetInt;
    value->GetInt(handle);
    // The two text reads came first, so this also shows that they left the handle at 0.
    EXPECT_EQ(handle, 0);
}

}  // namespace
