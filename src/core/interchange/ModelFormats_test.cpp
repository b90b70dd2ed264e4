/*
 * Checks how a format is chosen and what an import leaves in the document. The choice is tested on
 * bare strings, the imports on files written to a scratch folder, both when they succeed and when
 * the reader rejects the text.
 */
#include "core/interchange/ModelFormats.h"

#include <gtest/gtest.h>

#include <string>

#include "core/document/FMDoc.h"
#include "core/testing/ModelBuilder.h"
#include "core/testing/ScratchFolder.h"

namespace {

// Upper case matches too, and only the end of the path counts, so "a.json.tsl" falls back to the
// document file, as does ".json" with nothing before the dot.
TEST(ModelFormats, OutputIsPickedByExtensionAndInputByContent)
{
    const struct {
        const char* path;
        const char* format;
    } byPath[] = {
        {"model.json", "json"}, {"MODEL.JSON", "json"},     {"model", "document"},
        {".json", "document"},  {"a.json.tsl", "document"},
    };
    for (const auto& c : byPath)
        EXPECT_EQ(FormatForPath(c.path).name, c.format) << c.path;

    // The binary head is given its length of 4, because its second byte is zero and would
    // otherwise end the string.
    const struct {
        std::string head;
        const char* format;
    } byContent[] = {
        {"{\"format\": \"TesselMDI document\"", "json"},
        {" \r\n\t{", "json"},
        {std::string("\x07\x00\xFF\xFF", 4), "document"},
        {"", "document"},
    };
    for (const auto& c : byContent)
        EXPECT_EQ(FormatOfContent(c.head).name, c.format) << c.head;
}

TEST(ModelFormats, ImportRecognisesJsonAndNamesTheFileInItsErrors)
{
    ScratchFolder folder;
    CFMDoc doc;
    AddConcept(doc, "Car");
    CInterchangeReport report;
    const std::string json = folder.PathOf("car.json");
    FindModelFormat("json")->exportTo(doc, json, report);

    CFMDoc again;
    ImportModel(json, again, report);
    ASSERT_EQ(again.GetConcepts().size(), 1u);
    EXPECT_EQ(again.GetConcepts().front()->Name(), "Car");

    const std::string broken = folder.PathOf("broken.json");
    const std::string text = "{\n  \"format\": 1\n}\n";
    ScratchFolder::Write(broken, std::vector<uint8_t>(text.begin(), text.end()));
    try {
        ImportModel(broken, again, report);
        ADD_FAILURE() << "accepted";
    } catch (const CInterchangeError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot read '" + broken + "': 2:13: expected a string, found '1'");
    }
    // `again` still held Car from the first import, so this shows that a failed import drops the
    // old contents too.
    EXPECT_TRUE(again.GetElements().empty());
}

// What an import builds is where the history starts: nothing to undo.
TEST(ModelFormats, AnImportedModelHasNoHistory)
{
    ScratchFolder folder;
    const std::string path = folder.PathOf("car.uvl");
    const std::string text = "features\n    Car\n        optional\n            Engine\n            Radio\n";
    ScratchFolder::Write(path, std::vector<uint8_t>(text.begin(), text.end()));
    CFMDoc doc;
    CInterchangeReport report;
    ImportModel(path, doc, report);
    // Car, Engine and Radio; the word "optional" adds no element.
    ASSERT_EQ(doc.GetElements().size(), 3u);
    EXPECT_EQ(doc.GetHistory().size(), 0u);
    EXPECT_FALSE(doc.Undo());
    EXPECT_EQ(doc.GetElements().size(), 3u);
}

}  // namespace
