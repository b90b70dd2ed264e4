#include <gtest/gtest.h>

#include <map>

#include "core/aiitems/AIItemKinds.h"
#include "core/document/FMDoc.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/model/FMGroup.h"
#include "core/testing/ModelBuilder.h"
#include "core/testing/ModelOutline.h"
#include "core/testing/ScratchFolder.h"

namespace {

CAIItem* AddItemOfKind(CFMDoc& doc, int kind, const std::string& name)
{
    switch (kind) {
    case kAIItemBoolean:
        return AddAIItem<CBooleanAIItem>(doc, name);
    case kAIItemInteger:
        return AddAIItem<CIntegerAIItem>(doc, name);
    case kAIItemNumeric:
        return AddAIItem<CNumericAIItem>(doc, name);
    default:
        return AddAIItem<CTextualAIItem>(doc, name);
    }
}

// The ordinary items by name, each with its kind.
std::map<std::string, int> ItemKinds(CFMDoc& doc)
{
    std::map<std::string, int> kinds;
    for (CAIItem* item : doc.GetAIItems())
        if (!item->IsInstanceItem())
            kinds[item->Name()] = item->GetType();
    return kinds;
}

// A concept referenced twice from one file is imported twice, each under a
// name of its own, and the rules name each occurrence by it.
TEST(UvlExport, ImportsAConceptOncePerReferenceUnderNamesOfTheirOwn)
{
    CFMDoc doc;
    CFMFeature* wheel = AddConcept(doc, "Wheel");
    AddFeature(doc, wheel, "Rim", CFMCardinality(1, 1));
    CFMFeature* car = AddConcept(doc, "Car");
    CFMFeature* spare = AddFeature(doc, car, "Spare", CFMCardinality(0, 1));
    AddReference(doc, spare, wheel, CFMCardinality(1, 1));
    AddReference(doc, car, wheel, CFMCardinality(1, 1));
    AddConstraintSet(doc, "Car rules", car, "Car.Spare.Wheel.Rim > Car.Wheel.Rim");
    CInterchangeReport report;
    EXPECT_EQ(ExportUvlText(doc, car, report),
              "imports\n"
              "\tWheel\n"
              "\tWheel as Wheel_2\n"
              "\n"
              "features\n"
              "\tCar\n"
              "\t\tmandatory\n"
              "\t\t\tWheel.Wheel\n"
              "\t\toptional\n"
              "\t\t\tSpare\n"
              "\t\t\t\tmandatory\n"
              "\t\t\t\t\tWheel_2.Wheel\n"
              "\n"
              "constraints\n"
              "\tWheel_2.Rim => Wheel.Rim\n");
    EXPECT_TRUE(report.warnings.empty());

    ScratchFolder scratch;
    const std::string path = (scratch.Folder() / "car.uvl").string();
    ExportUvl(doc, path, report);
    CFMDoc back;
    ImportUvl(path, back, report);
    EXPECT_EQ(ModelOutline(back),
              "Car [1..1]\n"
              "  reference to Wheel [1..1]\n"
              "  Spare [0..1]\n"
              "    reference to Wheel [1..1] {UVL name=Wheel_2}\n"
              "Wheel [1..1]\n"
              "  Rim [1..1]\n");
    EXPECT_EQ(RuleLines(back, "Car"), (std::vector<std::string>{"Car.Spare.Wheel.Rim > Car.Wheel.Rim"}));
}

TEST(UvlExport, SaysWhatUvlHasNoPlaceFor)
{
    CFMDoc doc;
    CFMFeature* car = AddConcept(doc, "Car");
    AddFeature(doc, car, "Engine");
    AddInstance(doc, "Base", car);
    doc.CreateDiagram(car);
    AddConstraintSet(doc, "Broken", car, "Engine >\nEngine > Nothing");
    CInterchangeReport report;
    ExportUvlText(doc, car, report);
    ScratchFolder scratch;
    ExportUvl(doc, (scratch.Folder() / "car.uvl").string(), report);
    std::string all;
    for (const std::string& w : report.warnings)
        all += w + "\n";
    for (const char* expected : {"line 1 of 'Broken' is left out", "line 2 of 'Broken' is left out",
                                 "1 instance(s) are not written", "1 diagram(s) are not written"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;
}

// An item named by a word of the language is written as a quoted name, which
// every reader takes as an attribute's, and comes back as the item of that
// name; "abstract" is no word of the grammar (its readers' flag, which
// quotes do not change for them) and is written bare, with a warning.
TEST(UvlExport, ItemsNamedByWordsOfTheLanguageComeBackAsTheseItems)
{
    const struct {
        const char* name;
        int kind;
        double number;     // the value of a boolean, integer or numeric item
        const char* text;  // of a textual item
        const char* written;
    } cases[] = {
        {"abstract", kAIItemInteger, 3, "", "abstract 3"},
        {"mandatory", kAIItemBoolean, 1, "", "\"mandatory\""},
        {"optional", kAIItemTextual, 0, "no", "\"optional\" 'no'"},
        {"or", kAIItemNumeric, 2.5, "", "\"or\" 2.5"},
        {"alternative", kAIItemInteger, -1, "", "\"alternative\" -1"},
        {"cardinality", kAIItemInteger, 4, "", "\"cardinality\" 4"},
        {"constraint", kAIItemTextual, 0, "A", "\"constraint\" 'A'"},
        {"constraints", kAIItemBoolean, 1, "", "\"constraints\""},
        {"true", kAIItemInteger, 5, "", "\"true\" 5"},
        {"false", kAIItemBoolean, 1, "", "\"false\""},
        {"Boolean", kAIItemTextual, 0, "b", "\"Boolean\" 'b'"},
        {"Integer", kAIItemNumeric, 0.5, "", "\"Integer\" 0.5"},
        {"String", kAIItemInteger, 6, "", "\"String\" 6"},
        {"Real", kAIItemTextual, 0, "r", "\"Real\" 'r'"},
        {"namespace", kAIItemInteger, 7, "", "\"namespace\" 7"},
        {"imports", kAIItemBoolean, 1, "", "\"imports\""},
        {"features", kAIItemTextual, 0, "f", "\"features\" 'f'"},
        {"include", kAIItemInteger, 8, "", "\"include\" 8"},
        {"as", kAIItemBoolean, 1, "", "\"as\""},
        {"sum", kAIItemInteger, 9, "", "\"sum\" 9"},
        {"avg", kAIItemNumeric, 1.25, "", "\"avg\" 1.25"},
        {"len", kAIItemInteger, 10, "", "\"len\" 10"},
        {"floor", kAIItemTextual, 0, "x", "\"floor\" 'x'"},
        {"ceil", kAIItemBoolean, 1, "", "\"ceil\""},
    };
    CFMDoc doc;
    CFMFeature* car = AddConcept(doc, "Car");
    CFMFeature* engine = AddFeature(doc, car, "Engine");
    std::string written;
    for (const auto& c : cases) {
        CAIItemValue* v = AddItemOfKind(doc, c.kind, c.name)->CreateValue(engine);
        v->SetDouble(c.number);
        v->SetString(c.text);
        written = c.written + (written.empty() ? "" : ", " + written);
    }
    CInterchangeReport report;
    const std::string text = ExportUvlText(doc, car, report);
    EXPECT_NE(text.find("\t\t\tEngine {" + written + "}\n"), std::string::npos) << text;

    ScratchFolder scratch;
    const std::string path = (scratch.Folder() / "car.uvl").string();
    ExportUvl(doc, path, report);
    CFMDoc back;
    ImportUvl(path, back, report);
    EXPECT_EQ(ModelOutline(back), ModelOutline(doc));
    EXPECT_EQ(ItemKinds(back), ItemKinds(doc));
    ASSERT_EQ(report.warnings.size(), 2u);  // the text's export and the file's
    EXPECT_NE(report.warnings[0].find("'abstract' is written as the attribute abstract, which other UVL tools read"),
              std::string::npos)
        << report.warnings[0];
}

// A name that UVL cannot spell as an attribute's leaves its item out, with
// a warning, and the file stays one that UVL reads.
TEST(UvlExport, LeavesOutItemsWhoseNamesNoAttributeCanHave)
{
    CFMDoc doc;
    CFMFeature* car = AddConcept(doc, "Car");
    CFMFeature* engine = AddFeature(doc, car, "Engine");
    AddAIItem<CIntegerAIItem>(doc, "Size")->CreateValue(engine)->SetInt(2);
    for (const char* name : {"Width \"in\"", "two\nlines", "a..b", ".a", "a."})
        AddAIItem<CIntegerAIItem>(doc, name)->CreateValue(engine)->SetInt(1);
    CInterchangeReport report;
    EXPECT_EQ(ExportUvlText(doc, car, report), "features\n\tCar\n\t\toptional\n\t\t\tEngine {Size 2}\n");
    ASSERT_EQ(report.warnings.size(), 5u);
    for (const std::string& w : report.warnings)
        EXPECT_NE(w.find("is left out: UVL cannot spell its name as an attribute's"), std::string::npos) << w;
}

// A group member's cardinality in every kind of group, and a child's
// outside a group: what the file says, and what comes back. UVL says
// [0..m] as cardinality [1..m] (the feature is absent, or there 1..m
// times); a member that is always there is marked with a flag.
TEST(UvlExport, KeepsEveryCardinalityOfGroupMembersAndChildren)
{
    const struct {
        CFMCardinality cardinality;
        const char* member;  // the member's line in a group
        const char* child;   // the block and line of a child outside groups
    } cases[] = {
        {CFMCardinality(0, 1), "M", "optional\n\t\t\tM"},
        {CFMCardinality(1, 1), "M cardinality [1..1] {\"tessel:mandatory\"}", "mandatory\n\t\t\tM"},
        {CFMCardinality(0, 3), "M cardinality [1..3]", "optional\n\t\t\tM cardinality [1..3]"},
        {CFMCardinality(1, 3), "M cardinality [1..3] {\"tessel:mandatory\"}", "mandatory\n\t\t\tM cardinality [1..3]"},
        {CFMCardinality(2, 5), "M cardinality [2..5] {\"tessel:mandatory\"}", "mandatory\n\t\t\tM cardinality [2..5]"},
        {CFMCardinality(0, CFMCardinality::kStar), "M cardinality [1..*]", "optional\n\t\t\tM cardinality [1..*]"},
        {CFMCardinality(0, 0), "M cardinality [0..0]", "optional\n\t\t\tM cardinality [0..0]"},
    };
    const struct {
        CFMCardinality cardinality;
        const char* word;
    } groups[] = {
        {CFMCardinality(1, CFMCardinality::kStar), "or"},
        {CFMCardinality(1, 1), "alternative"},
        {CFMCardinality(2, 3), "[2..3]"},
        {CFMCardinality(0, 2), "[0..2]"},
    };
    ScratchFolder scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        const bool keptInAttribute = c.cardinality.GetMin() >= 1;
        for (const auto& g : groups) {
            SCOPED_TRACE(g.word);
            CFMDoc doc;
            CFMFeature* car = AddConcept(doc, "Car");
            CFMGroup* group = AddGroup(doc, car, g.cardinality);
            AddFeature(doc, group, "M", c.cardinality);
            CInterchangeReport report;
            EXPECT_EQ(ExportUvlText(doc, car, report),
                      std::string("features\n\tCar\n\t\t") + g.word + "\n\t\t\t" + c.member + "\n");
            ASSERT_EQ(report.warnings.size(), keptInAttribute ? 1u : 0u);
            if (keptInAttribute) {
                EXPECT_NE(report.warnings[0].find("is kept with the flag \"tessel:mandatory\""), std::string::npos)
                    << report.warnings[0];
            }
            const std::string path = (scratch.Folder() / "car.uvl").string();
            ExportUvl(doc, path, report);
            CFMDoc back;
            ImportUvl(path, back, report);
            EXPECT_EQ(ModelOutline(back), ModelOutline(doc));
        }
        CFMDoc doc;
        CFMFeature* car = AddConcept(doc, "Car");
        AddFeature(doc, car, "M", c.cardinality);
        CInterchangeReport report;
        EXPECT_EQ(ExportUvlText(doc, car, report), std::string("features\n\tCar\n\t\t") + c.child + "\n");
        EXPECT_TRUE(report.warnings.empty());
        const std::string path = (scratch.Folder() / "car.uvl").string();
        ExportUvl(doc, path, report);
        CFMDoc back;
        ImportUvl(path, back, report);
        EXPECT_EQ(ModelOutline(back), ModelOutline(doc));
    }
}

}  // namespace
