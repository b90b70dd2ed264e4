#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"

// Aborts, for the fuzzer to report, when the reader refuses what the writer
// made of `doc`: whatever a document holds must load again.
inline void RequireSavedDocumentReadsBack(CFMDoc& doc)
{
    const std::vector<uint8_t> saved = doc.SaveToBytes();
    CFMDoc again;
    try {
        again.LoadFromBytes(saved);
    } catch (const CArchiveException&) {
        std::abort();
    }
}
