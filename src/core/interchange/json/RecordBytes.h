#pragma once

#include "core/CoreInternal.h"

#include <cstdint>
#include <vector>

#include "core/interchange/json/RecordTable.h"

// The document file's bytes for the records of `table`, whose references
// are resolved: what a storing CArchive writes for the document's classes,
// written straight from the slots rather than through a call of the archive
// per field and a hash lookup per object. The round trips (document file,
// JSON, document file: the same bytes) hold it to the archive, whose reader
// checks every byte of it. Throws CInterchangeError where the archive would
// refuse to store: objects nested deeper than its reader takes.
struct CRecordBytes {
    std::vector<uint8_t> bytes;
    // By record, the index the document file refers to it by; 0 for a
    // record nothing refers to.
    std::vector<uint32_t> storedIndexes;
};
// `sizeHint`: the bytes expected.
CRecordBytes RecordBytes(const CRecordTable& table, std::size_t sizeHint);

// Where each record's fields start and end in those bytes (0 and 0 for one
// not written), found by writing them again: only a message about a fault
// in the bytes needs them, so the first writing does not keep them.
struct CByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::vector<CByteSpan> RecordByteSpans(const CRecordTable& table);
