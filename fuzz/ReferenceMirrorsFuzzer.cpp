// Loads a document from arbitrary bytes, lists every reference's children all
// the way down and resolves, from every concept, the dotted path and the bare
// name of every element below it. The proxy limit is small, so that a model
// that doubles at every level is refused at once rather than built. Whatever
// the mirrors did, the document must then save, read back and free without
// harm.

#include <cstdlib>
#include <span>

#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/testing/ReadsBack.h"
#include "core/testing/ReferenceMirrors.h"

namespace {

constexpr uint64_t kProxyLimit = 50'000;

void ResolvePaths(CFMDoc& doc)
{
    for (CFMElement* top : doc.GetConcepts().Snapshot()) {
        if (!doc.GetElements().Contains(top))
            continue;
        CFMElementVector all;
        top->CollectDescendants(all);
        for (CFMElement* element : all) {
            // A listing on the way may have deleted a stale proxy collected above.
            if (!doc.GetElements().Contains(element) || !doc.GetElements().Contains(top))
                continue;
            top->FindByPath(element->FullName(), true);
            top->FindByPath(element->Name(), true);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CFMDoc doc;
    doc.SetProxyLimit(kProxyLimit);
    try {
        doc.LoadFromBytes(std::span<const uint8_t>(data, size));
    } catch (const CArchiveException&) {
        return 0;
    }
    ListAllTheWayDown(doc, doc.GetRoot());
    ResolvePaths(doc);
    ListAllTheWayDown(doc, doc.GetRoot());
    RequireSavedDocumentReadsBack(doc);
    return 0;
}
