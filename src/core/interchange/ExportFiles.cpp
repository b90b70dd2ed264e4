#include "core/interchange/ExportFiles.h"

#include <set>
#include <vector>

#include "core/document/FMDoc.h"
#include "core/framework/FileIO.h"
#include "core/interchange/InterchangeError.h"
#include "core/model/FMElementCommonProxy.h"

CFMElement* MainConcept(CFMDoc& doc)
{
    std::set<CFMElement*> referenced;
    for (CFMElement* e : doc.GetElements())
        if (e->GetElementType() == kElementReference && !e->IsProxy())
            referenced.insert(CFMElementCommonProxy::EndOfChain(e));
    for (CFMElement* c : doc.GetConcepts())
        if (!referenced.count(c))
            return c;
    return doc.GetConcepts().empty() ? nullptr : doc.GetConcepts().front();
}

void WriteExportedText(const std::string& path, const std::string& text)
{
    std::string error;
    if (!WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error))
        throw CInterchangeError(error);
}
