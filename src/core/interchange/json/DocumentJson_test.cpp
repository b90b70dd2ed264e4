/*
 * Checks the conversion between a model document, its saved bytes and its JSON text. Built
 * documents go out to JSON and back and must save to the same bytes. One small document is
 * compared with a fixed text character by character, and altered or damaged forms of that text are
 * then read to check numbers and error messages. Three of the tests share the fixed text, so a
 * line added to it or a longer member name shifts the places that the expected messages give.
 */
#include "core/interchange/json/DocumentJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/EveryKindDocument.h"
#include "core/testing/ModelBuilder.h"

namespace {

// Binary, JSON, binary: the same bytes; and the JSON of what was read is the
// JSON that was read.
void ExpectSameBytesThroughJson(CFMDoc& doc)
{
    // Both comparisons are needed. A field forgotten by the JSON writer and reader alike would
    // leave the two texts equal and show only in the bytes.
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    const std::string json = DocumentToJson(doc);
    // A fresh document, so what it saves can only have come from the JSON.
    CFMDoc again;
    DocumentFromJson(json, again);
    EXPECT_EQ(again.SaveToBytes(), bytes);
    EXPECT_EQ(DocumentToJson(again), json);
}

TEST(DocumentJson, EveryKindOfObjectGivesBackTheSameBytes)
{
    CFMDoc doc;
    BuildEveryKindDocument(doc);
    ExpectSameBytesThroughJson(doc);
}

TEST(DocumentJson, RandomDocumentsGiveBackTheSameBytes)
{
    for (uint32_t seed = 1; seed <= 25; ++seed) {
        // A failure names its seed, which is enough to build the same document again.
        SCOPED_TRACE("seed " + std::to_string(seed));
        CFMDoc doc;
        BuildRandomDocument(doc, seed, 150);
        ExpectSameBytesThroughJson(doc);
    }
}

// The document file's longer forms: a count of a word's last value and
// beyond (the concept's children; the document's elements, the items'
// values), back-references and a class record beyond the short index (the
// second textual item, met after all the values), and texts on both sides of
// each length form.
TEST(DocumentJson, DocumentBeyondTheShortFormsGivesBackTheSameBytes)
{
    CFMDoc doc;
    CFMFeature* top = AddConcept(doc, "Wide");
    auto* note = AddAIItem<CTextualAIItem>(doc, "Note");
    // Both items exist before the features do. The loop further down uses the result of FindValue
    // without a null check, so it counts on the first children having a value for "Note".
    AddAIItem<CTextualAIItem>(doc, "Remark");
    // 0xFFFF features are 65,535 children, the last count a word can hold. With the concept itself
    // the document has 65,536 elements, one more than a word holds, so one document covers both
    // sides of the limit.
    for (int i = 0; i < 0xFFFF; ++i)
        AddFeature(doc, top, "f" + std::to_string(i));
    // 254 and 255 lie at the edge of a byte, 0xFFFD to 0xFFFF at the edge of a word, and 70,000 is
    // well beyond it.
    const std::size_t lengths[] = {254, 255, 0xFFFD, 0xFFFE, 0xFFFF, 70'000};
    std::size_t i = 0;
    for (CFMElement* element : top->GetChildren()) {
        // Six children get a long text; the others keep the value they were created with.
        if (i == std::size(lengths))
            break;
        // Plain texts alternate with texts of escapes.
        const char fill = i % 2 ? '\n' : 'a';
        // The lengths at odd places (255, 0xFFFE and 70,000) are filled with line breaks. JSON
        // needs at least two characters for each, so the text in the JSON is longer than the one
        // stored, and a length taken from the wrong one would show.
        element->FindValue(note->GetId())->SetString(std::string(lengths[i], fill));
        ++i;
    }
    ExpectSameBytesThroughJson(doc);
}

// Written from the format's description: objects numbered in file order (the
// document lists its newest element first, and an element's body holds its
// children's), texts in UTF-8 with JSON's escapes.
constexpr const char* kSmallDocumentJson = R"({
  "format": "TesselMDI document",
  "version": 1,
  "document": {
    "elements": [1, 3],
    "aiItems": [5],
    "constraintSets": [],
    "diagrams": [],
    "root": {
      "values": [],
      "min": 0,
      "max": 1,
      "children": [3],
      "name": "",
      "parent": null
    },
    "lastId": 1
  },
  "objects": [
    {
      "id": 1,
      "class": "CFMFeature",
      "values": [2],
      "min": 0,
      "max": -1,
      "children": [],
      "name": "b\u0001\"\\",
      "parent": 3
    },
    {"id": 2, "class": "CNumericAIItemValue", "number": 0.1},
    {
      "id": 3,
      "class": "CFMFeature",
      "values": [4],
      "min": 1,
      "max": 1,
      "children": [1],
      "name": "Ä€",
      "parent": null
    },
    {"id": 4, "class": "CNumericAIItemValue", "number": "-Infinity"},
    {
      "id": 5,
      "class": "CNumericAIItem",
      "showValueAtGroup": false,
      "showValueNearFeature": true,
      "values": [2, 4],
      "itemId": 1,
      "name": "w"
    }
  ]
}
)";

TEST(DocumentJson, SmallDocumentIsWrittenAsTheFormatSays)
{
    CFMDoc doc;
    // Two bytes in the model's code page, Windows-1252: C4 is Ä and 80 is the euro sign. The
    // expected text has the same two characters in UTF-8, so this name checks the conversion
    // between the two.
    CFMFeature* a = AddConcept(doc, "\xC4\x80");
    CFMFeature* b = AddFeature(doc, a, "b\x01\"\\", CFMCardinality(0, -1));
    auto* weight = AddAIItem<CNumericAIItem>(doc, "w");
    // Only one of the two flags is set, so writing them in the wrong order would change the text.
    weight->GetDiagramFlags().m_bShowValueNearFeature = true;
    b->FindValue(weight->GetId())->SetDouble(0.1);
    // JSON has no number for infinity, so the value is expected as the string "-Infinity".
    a->FindValue(weight->GetId())->SetDouble(-std::numeric_limits<double>::infinity());
    std::string expected = kSmallDocumentJson;
    EXPECT_EQ(DocumentToJson(doc), expected);
}

// The small document's text with `find` (which must occur) replaced.
std::string SmallDocumentWith(const std::string& find, const std::string& replacement)
{
    std::string text = kSmallDocumentJson;
    // Only the first match is replaced, so `find` must be long enough to hit the intended place.
    // "CNumericAIItem" with its closing quote, for example, passes over the CNumericAIItemValue
    // objects that come before the item.
    const std::size_t at = text.find(find);
    // An EXPECT and not an ASSERT, which can't be used in a function that returns a value. The
    // test therefore goes on, and the check below keeps replace from throwing on npos.
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos)
        text.replace(at, find.size(), replacement);
    return text;
}

// Whole numbers are read up to seven digits at once, longer ones digit by
// digit.
TEST(DocumentJson, WholeNumbersOfEveryLengthAreRead)
{
    // 1234567 and 12345678 lie on both sides of the seven digits, and 2147483647 is the largest
    // value of an int32.
    for (const char* number : {"0", "7", "-1", "1234567", "12345678", "123456789", "2147483647"}) {
        SCOPED_TRACE(number);
        CFMDoc doc;
        DocumentFromJson(SmallDocumentWith("\"max\": -1", std::string("\"max\": ") + number), doc);
        // The comma keeps a number from matching as the start of a longer one. None of the numbers
        // is 1, which the root and object 3 have as their maximum anyway, so a match can only be
        // the number put in.
        EXPECT_NE(DocumentToJson(doc).find(std::string("\"max\": ") + number + ","), std::string::npos);
    }
}

// A text to be refused and the whole message expected for it. The text is owned, as it is put
// together at run time; the name and the message are literals.
struct BadText {
    const char* name;
    std::string text;
    const char* message;
};

std::vector<BadText> BadTexts()
{
    return {
        {"Empty", "", "1:1: expected an object, found the end of the text"},
        {"NotJson", "<featureModel/>", "1:1: expected an object, found '<'"},
        {"CutShort", std::string(kSmallDocumentJson).substr(0, 200), "11:7: a string that does not end"},
        {"TrailingText", std::string(kSmallDocumentJson) + "x", "53:1: text after the end of the JSON value"},
        {"OtherFormat", SmallDocumentWith("TesselMDI document", "FeatureIDE"),
         "2:13: not the JSON form of a TesselMDI document (\"format\" is not \"TesselMDI document\")"},
        {"LaterVersion", SmallDocumentWith("\"version\": 1", "\"version\": 2"),
         "3:14: version 1 is the only one this program reads"},
        {"NoObjects", SmallDocumentWith("\"objects\"", "\"things\""), "19:13: unknown member 'things' of the document"},
        {"UnknownClass", SmallDocumentWith("CNumericAIItem\"", "CFMDoc\""), "44:16: unknown class 'CFMDoc'"},
        {"ClassBeforeId",
         SmallDocumentWith("\"id\": 5,\n      \"class\": \"CNumericAIItem\"",
                           "\"class\": \"CNumericAIItem\",\n      \"id\": 5"),
         "42:5: an object starts with its \"id\""},
        {"UnknownField", SmallDocumentWith("\"number\": 0.1", "\"weight\": 0.1"),
         "30:57: object 2 has no member 'weight'"},
        {"FieldTwice", SmallDocumentWith("\"number\": 0.1", "\"number\": 0.1, \"number\": 0.2"),
         "30:72: 'number' given twice"},
        {"FieldMissing", SmallDocumentWith("\"min\": 0,\n", ""), "9:13: 'root' lacks \"min\""},
        {"IdTwice", SmallDocumentWith("\"id\": 4", "\"id\": 2"), "41:5: two objects have the id 2"},
        {"NoSuchObject", SmallDocumentWith("\"values\": [2, 4]", "\"values\": [2, 9]"),
         "47:17: no object has the id 9"},
        {"WrongClass", SmallDocumentWith("\"children\": [1]", "\"children\": [2]"),
         "37:19: object 2 is a CNumericAIItemValue where CFMElement is expected"},
        {"NullInList", SmallDocumentWith("\"children\": [1]", "\"children\": [null]"),
         "37:20: a list holds the ids of objects, not null"},
        {"Unreachable",
         SmallDocumentWith("    }\n  ]",
                           "    },\n    {\"id\": 9, \"class\": \"CFMGroup\", \"values\": [], \"min\": 0, \"max\": 0, "
                           "\"children\": [], \"name\": \"\", \"parent\": null}\n  ]"),
         "51:5: object 9 is not part of the document (nothing refers to it)"},
        {"BeyondInt32", SmallDocumentWith("\"max\": -1", "\"max\": 2147483648"),
         "25:14: '2147483648' is not between -2147483648 and 2147483647"},
        {"FractionForInteger", SmallDocumentWith("\"max\": -1", "\"max\": 1.5"),
         "25:14: expected a whole number, found '1.5'"},
        {"ExponentAfterSevenDigits", SmallDocumentWith("\"max\": -1", "\"max\": 1234567e0"),
         "25:14: expected a whole number, found '1234567e0'"},
        {"FractionAfterEightDigits", SmallDocumentWith("\"max\": -1", "\"max\": 12345678.5"),
         "25:14: expected a whole number, found '12345678.5'"},
        {"BoolAsNumber", SmallDocumentWith("\"showValueAtGroup\": false", "\"showValueAtGroup\": 0"),
         "45:27: expected true or false, found '0'"},
        {"NumberBeyondDouble", SmallDocumentWith("0.1", "1e999"),
         "30:57: '1e999' is beyond the numbers a value can hold"},
        {"UnknownNumberWord", SmallDocumentWith("\"-Infinity\"", "\"-inf\""),
         "41:57: '-inf' is no number (numbers that JSON cannot write are \"Infinity\", \"-Infinity\", \"NaN\" and "
         "\"NaN:\" with 16 hexadecimal digits)"},
        {"LeadingZero", SmallDocumentWith("0.1", "00.1"),
         "30:57: a number that starts with 0 has no other digit before its '.'"},
        {"NotInCodePage", SmallDocumentWith("\"w\"", "\"\\u4e2d\""),
         "49:15: a string holds U+4E2D, which the model's code page (Windows-1252) lacks"},
        {"LoneSurrogate", SmallDocumentWith("\"w\"", "\"\\ud800\""), "49:16: a high surrogate without a low one"},
        {"BadEscape", SmallDocumentWith("\"w\"", "\"\\x41\""), "49:16: unknown escape in a string"},
        {"RawLineBreak", SmallDocumentWith("\"w\"", "\"a\nb\""),
         "49:17: a control character in a string (write it as an escape)"},
        {"NotUtf8", SmallDocumentWith("\"w\"", "\"\xE4\""), "49:15: a string that is not UTF-8"},
        // Consistent JSON that the document's reader refuses.
        {"ChildListedTwice", SmallDocumentWith("\"children\": [1]", "\"children\": [1, 1]"),
         "31:5: object 3: an element's children list lists an object twice or one held elsewhere"},
        {"ParentLoop", SmallDocumentWith("\"children\": [],", "\"children\": [3],"),
         "invalid document: an element's parent field names another element than the one listing it"},
        {"ValueOfTwoElements", SmallDocumentWith("\"values\": [4]", "\"values\": [2]"),
         "31:5: object 3: a value is held by two elements"},
    };
}

TEST(DocumentJson, BadTextIsRefusedWithItsPlaceAndLeavesNoHalfDocument)
{
    for (const BadText& bad : BadTexts()) {
        SCOPED_TRACE(bad.name);
        CFMDoc doc;
        // The document must not start empty, or an untouched one could not be told from one that
        // was cleared.
        AddConcept(doc, "Kept");
        const std::vector<uint8_t> before = doc.SaveToBytes();
        try {
            // Any other type of exception passes the handler below and fails the test, and the
            // cases after it are not run.
            DocumentFromJson(bad.text, doc);
            ADD_FAILURE() << "accepted";
        } catch (const CInterchangeError& e) {
            EXPECT_STREQ(e.what(), bad.message);
        }
        const std::vector<uint8_t> after = doc.SaveToBytes();
        // Either outcome will do: the old document byte for byte, or one without elements. What
        // must not remain is a part of the new one.
        EXPECT_TRUE(after == before || doc.GetElements().empty()) << "a half document is left";
    }
}

}  // namespace
