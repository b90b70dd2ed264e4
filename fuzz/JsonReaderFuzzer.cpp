// Feeds arbitrary text to the reader of the document's JSON form. What it
// refuses must leave nothing behind; what it accepts is a document that
// saves, and whose JSON form reads back to the same document file.

#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/document/FMDoc.h"
#include "core/interchange/json/DocumentJson.h"
#include "core/testing/ReadsBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CFMDoc doc;
    doc.SetProxyLimit(50'000);
    try {
        DocumentFromJson(std::string_view(reinterpret_cast<const char*>(data), size), doc);
    } catch (const CInterchangeError&) {
        return 0;
    }
    RequireSavedDocumentReadsBack(doc);
    const std::vector<uint8_t> saved = doc.SaveToBytes();
    CFMDoc again;
    try {
        DocumentFromJson(DocumentToJson(doc), again);
    } catch (const CInterchangeError&) {
        std::abort();
    }
    if (again.SaveToBytes() != saved)
        std::abort();
    return 0;
}
