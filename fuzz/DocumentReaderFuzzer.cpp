// Feeds arbitrary bytes to the document reader. Whatever it accepts must be a
// model that can be walked, saved, read back and freed without harm.

#include <cstdlib>
#include <span>

#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/testing/ReadsBack.h"

namespace {

// Operations that stay linear in the size of the loaded model (listing a
// reference's children could build a mirror far larger than the file).
void Exercise(CFMDoc& doc)
{
    for (CFMElement* top : doc.GetConcepts().Snapshot()) {
        CFMElementVector all;
        top->CollectDescendants(all);
        for (CFMElement* element : all) {
            std::string name;
            element->GetFullName(name);
            element->GetImageIndex();
        }
    }
    RequireSavedDocumentReadsBack(doc);
    if (CFMElement* first = doc.GetConcepts().front())
        doc.DeleteElement(first, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CFMDoc doc;
    try {
        doc.LoadFromBytes(std::span<const uint8_t>(data, size));
    } catch (const CArchiveException&) {
        return 0;
    }
    Exercise(doc);
    return 0;
}
