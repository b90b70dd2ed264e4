/*
 * Tests reading and writing of configurations on one small model that has the awkward cases: an
 * element with an outside name, a group, and a concept seen through a reference. The fixture
 * builds the model and an instance of Car anew for each test. The tests then cover the mapping
 * from file to counts, undo, the exact exported text, and errors that must leave the counts alone.
 */
#include "core/interchange/configurations/FeatureIdeConfiguration.h"

#include <gtest/gtest.h>

#include <string>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValue.h"
#include "core/testing/ModelBuilder.h"

namespace {

// Car holds Engine (known to other tools as "engine-v2"), a group of Manual
// and Automatic, and a reference to Trailer, which holds Hitch.
class FeatureIdeConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Trailer and its feature come before the reference to them, so that the reference has
        // something to mirror.
        trailer = AddConcept(doc, "Trailer");
        hitch = AddFeature(doc, trailer, "Hitch");
        car = AddConcept(doc, "Car");
        AddReference(doc, car, trailer);
        // The expected export below shows that a child added later stands earlier: Engine, the
        // group with Manual before Automatic, then the reference, which was added first.
        gearbox = AddGroup(doc, car);
        automatic = AddFeature(doc, gearbox, "Automatic");
        manual = AddFeature(doc, gearbox, "Manual");
        engine = AddFeature(doc, car, "Engine");
        auto* names = AddAIItem<CTextualAIItem>(doc, kOriginalNameItem);
        // Only Engine gets an outside name; the other elements have an empty value and so test the
        // fallback to their own names.
        engine->FindValue(names->GetId())->SetString("engine-v2");
        instance = AddInstance(doc, "Basic", car);
        // The reference is the last child of Car, and its first child is the mirror of Hitch. The
        // instance's counts belong to this mirror, not to `hitch` in Trailer.
        hitchInCar = car->GetChildren().back()->GetChildren().front();
    }

    // The count, or -9 for none.
    int Count(CFMElement* element)
    {
        CAIItemValue* value = instance->FindValueOf(element);
        // A value no test sets, so that a missing count cannot be mistaken for 0.
        int count = -9;
        if (value)
            value->GetInt(count);
        return count;
    }

    CFMDoc doc;
    CFMFeature *trailer, *hitch, *car, *engine, *automatic, *manual;
    CFMGroup* gearbox;
    // The mirror of `hitch` below Car's reference to Trailer.
    CFMElement* hitchInCar;
    CIsInSpecializationAIItem* instance;
};

TEST_F(FeatureIdeConfigurationTest, EachFormOfSelectionGivesItsCount)
{
    // Both counts are set beforehand so that the import has something to act on: it must clear the
    // one on Automatic, which the file calls undefined, and keep the one on the group.
    instance->SetCount(automatic, 1);
    instance->SetCount(gearbox, 1);
    CInterchangeReport report;
    ReadFeatureIdeConfiguration(R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<configuration>
	<feature automatic="selected" manual="undefined" name="Car"/>
	<feature automatic="undefined" manual="selected" name="engine-v2"/>
	<feature automatic="unselected" manual="undefined" name="Manual"/>
	<feature selected="true" name="Hitch"/>
	<feature automatic="undefined" manual="undefined" name="Automatic"/>
	<feature manual="selected" name="Sunroof"/>
	<feature manual="selected" name="Spoiler"/>
</configuration>
)",
                                *instance, doc, report);
    EXPECT_EQ(Count(car), 1);
    EXPECT_EQ(Count(engine), 1);
    EXPECT_EQ(Count(manual), 0);
    // Written in the older form, with `selected` alone, and reached through the reference.
    EXPECT_EQ(Count(hitchInCar), 1);
    EXPECT_EQ(Count(automatic), -9);
    EXPECT_EQ(Count(gearbox), 1) << "a group has no name to be configured by";
    EXPECT_EQ(Count(car->GetChildren().back()), -9) << "not in the file";
    ASSERT_EQ(report.warnings.size(), 1u);
    // Spoiler comes first although the file names Sunroof first, since the names are reported in
    // sorted order.
    EXPECT_EQ(report.warnings[0], "2 of the file's features are not in the concept: 'Spoiler', 'Sunroof'");
    EXPECT_TRUE(doc.IsModified());
}

// An import of a configuration is one step: one undo gives back every count.
TEST_F(FeatureIdeConfigurationTest, AnImportUndoesAsOneStep)
{
    instance->SetCount(manual, 1);
    // Drops the steps made by building the model, so that the size checked below counts the import
    // alone.
    doc.GetHistory().Clear();
    // Comparing the saved bytes covers the whole document, not just the counts this test knows of.
    const std::vector<uint8_t> before = doc.SaveToBytes();
    CInterchangeReport report;
    ReadFeatureIdeConfiguration(R"(<configuration>
	<feature manual="selected" name="Car"/>
	<feature manual="selected" name="engine-v2"/>
	<feature manual="unselected" name="Manual"/>
</configuration>
)",
                                *instance, doc, report);
    ASSERT_EQ(doc.GetHistory().size(), 1u);
    EXPECT_EQ(doc.GetHistory().NextUndo()->GetName(), "Import Configuration");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.SaveToBytes(), before);
    // The import had set this count to 0, so 1 shows that undo brings back the earlier value
    // rather than clearing it.
    EXPECT_EQ(Count(manual), 1);
}

TEST_F(FeatureIdeConfigurationTest, ExportWritesEveryNamedElementOnceInTreeOrder)
{
    // The reference to Trailer gets no count here and is still expected as "unselected": the
    // elements of a new instance start with the count 0. That is why Automatic has to be cleared
    // to come out as "undefined".
    instance->SetCount(car, 1);
    instance->SetCount(engine, 1);
    instance->SetCount(manual, 0);
    // More than one must still be written as plain "selected".
    instance->SetCount(hitchInCar, 2);
    instance->ClearCount(automatic);
    // The comparison is exact, so tabs, the order of attributes and the space before "/>" are part
    // of what is tested.
    EXPECT_EQ(WriteFeatureIdeConfiguration(*instance), R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<configuration>
	<feature automatic="undefined" manual="selected" name="Car" />
	<feature automatic="undefined" manual="selected" name="engine-v2" />
	<feature automatic="undefined" manual="unselected" name="Manual" />
	<feature automatic="undefined" manual="undefined" name="Automatic" />
	<feature automatic="undefined" manual="unselected" name="Trailer" />
	<feature automatic="undefined" manual="selected" name="Hitch" />
</configuration>
)");
}

TEST_F(FeatureIdeConfigurationTest, TextThatIsNoConfigurationIsRefusedWithItsPlace)
{
    // The first case fails in the parser, which points at the name after "</", hence column 3. The
    // other two fail in the reader's own checks, which point at the "<", hence column 1.
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<configuration>\n  <feature name=\"Car\" manual=\"selected\">\n</configuration>",
         "3:3: Start-end tags mismatch"},
        {"<featureModel/>", "1:1: not a FeatureIDE configuration (its element is 'featureModel')"},
        {"<configuration>\n<feature manual=\"selected\"/></configuration>", "2:1: a <feature> without a name"},
    };
    // A count that each refused text must leave as it is; it is checked after every case.
    instance->SetCount(car, 1);
    for (const auto& c : cases) {
        CInterchangeReport report;
        try {
            ReadFeatureIdeConfiguration(c.xml, *instance, doc, report);
            ADD_FAILURE() << "accepted " << c.xml;
        } catch (const CInterchangeError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(Count(car), 1);
    }
}

}  // namespace
