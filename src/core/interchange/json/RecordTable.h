#pragma once

#include "core/CoreInternal.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/interchange/json/DocumentSchema.h"

// The objects of a document as the JSON reader finds them, in flat typed
// tables: every field one 64-bit slot, the texts and the lists of references
// in tables of their own. A document has hundreds of thousands of objects;
// kept so, they cost a few allocations in all, not several each, and the
// document file's bytes are written from them in one pass (RecordBytes).
// Indexes of records and slots take 32 bits: the text of four thousand
// million fields would not fit in memory.
struct CRecord {
    // The class; null for the document's own fields and for an element's
    // body in place.
    const CClassSpec* spec = nullptr;
    const CFieldSpec* fields = nullptr;
    // Where the text gives it.
    std::size_t textOffset = 0;
    uint32_t fieldCount = 0;
    uint32_t firstSlot = 0;
    // Its number in the JSON form.
    uint32_t id = 0;

    std::span<const CFieldSpec> Fields() const { return {fields, fieldCount}; }
};

// The slot of a field, by kind: a whole number or truth value as itself, a
// real number by its bits, a text by its index in `texts`, a reference as
// the index of its record plus one (0 for null), a list of references by
// its index in `lists`, an element body in place by the index of its record.
struct CRecordTable {
    struct List {
        std::size_t first;
        std::size_t count;
    };

    // The first is the document's own fields.
    std::vector<CRecord> records;
    std::vector<uint64_t> slots;
    // In the model's code page: views into the JSON text where it holds them
    // as they are, else into `convertedTexts`.
    std::vector<std::string_view> texts;
    std::deque<std::string> convertedTexts;
    std::vector<List> lists;
    // The entries of every list, each list's in a row: record indexes.
    std::vector<uint32_t> listEntries;
};
