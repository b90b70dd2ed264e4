/*
 * Writes a record table as one byte stream by walking it from record 0, field by field. The first
 * field to refer to an object writes that object in place, its class and then its own fields, and
 * later references write just its number. Class records and objects draw their numbers from one
 * counter, so the order of steps in the walk is part of the format. A second walk of the same
 * table with a span list finds where each record's fields lie.
 */
#include "core/interchange/json/RecordBytes.h"

#include <bit>
#include <cstring>
#include <string>

#include "core/framework/Archive.h"
#include "core/framework/Progress.h"
#include "core/framework/RuntimeClass.h"
#include "core/interchange/InterchangeError.h"

// Put copies a number's memory as it stands, with no byte swapping.
static_assert(std::endian::native == std::endian::little, "the file's numbers are little-endian");

namespace {

class CRecordWriter {
public:
    CRecordWriter(const CRecordTable& table, std::size_t sizeHint, std::vector<CByteSpan>* spans)
        : m_table(table)
        , m_classIndexes(DocumentClassSpecs().size(), 0)
        , m_spans(spans)
    {
        m_out.bytes.resize(sizeHint < 64 ? 64 : sizeHint);
        // Sized once and not resized afterwards: Reference holds a reference to an entry while it
        // writes.
        m_out.storedIndexes.assign(table.records.size(), 0);
        if (m_spans)
            m_spans->assign(table.records.size(), CByteSpan());
    }

    void Fields(std::size_t record);
    CRecordBytes Finish()
    {
        m_out.bytes.resize(m_size);
        return std::move(m_out);
    }

private:
    // Room for `n` more bytes, grown by doubling.
    uint8_t* Room(std::size_t n)
    {
        std::vector<uint8_t>& bytes = m_out.bytes;
        // m_size never exceeds the buffer's size, so the subtraction cannot wrap. With 64 bytes,
        // 60 of them used, 8 more need max(128, 68) = 128. The returned pointer holds only until
        // the next growth.
        if (bytes.size() - m_size < n)
            bytes.resize(std::max(bytes.size() * 2, m_size + n));
        return bytes.data() + m_size;
    }
    template <class T>
    void Put(T value)
    {
        std::memcpy(Room(sizeof value), &value, sizeof value);
        m_size += sizeof value;
    }
    auto Putter()
    {
        return [this](auto value) { Put(value); };
    }
    void PutBytes(const void* bytes, std::size_t n)
    {
        std::memcpy(Room(n), bytes, n);
        m_size += n;
    }
    void Count(std::size_t n);
    void Text(std::string_view text);
    void Index(uint32_t index);
    void Reference(uint32_t target);
    void ClassOf(const CClassSpec& spec);

    const CRecordTable& m_table;
    // Its bytes are written up to m_size; past it, room.
    CRecordBytes m_out;
    std::size_t m_size = 0;
    // Class records and objects share one count from 1.
    uint32_t m_nextIndex = 1;
    // By class, the index of its class record; 0 before it is written.
    const CClassSpec* const m_classSpecs = DocumentClassSpecs().data();
    std::vector<uint32_t> m_classIndexes;
    int m_depth = 0;
    // By record, where its fields are, when asked for.
    std::vector<CByteSpan>* m_spans;
};

void CRecordWriter::Count(std::size_t n)
{
    CArchive::PutCount(Putter(), n);
}

void CRecordWriter::Text(std::string_view text)
{
    CArchive::PutTextLength(Putter(), text.size());
    PutBytes(text.data(), text.size());
}

void CRecordWriter::Index(uint32_t index)
{
    CArchive::PutIndex(Putter(), index);
}

void CRecordWriter::ClassOf(const CClassSpec& spec)
{
    // The difference of addresses is the class's position, so `spec` must be an element of the
    // DocumentClassSpecs array itself, not a copy.
    uint32_t& classIndex = m_classIndexes[std::size_t(&spec - m_classSpecs)];
    if (classIndex == 0) {
        Put(CArchive::kNewClassTag);
        Put(uint16_t(spec.standIn->m_wSchema));
        Put(uint16_t(spec.name.size()));
        PutBytes(spec.name.data(), spec.name.size());
        // The class takes its number before its object does: the first object written has class
        // number 1 and object number 2, the next of the same class is object 3.
        classIndex = m_nextIndex++;
    } else {
        CArchive::PutClassIndex(Putter(), classIndex);
    }
}

void CRecordWriter::Reference(uint32_t target)
{
    if (target == 0) {
        Put(CArchive::kNullTag);
        return;
    }
    // The stored indexes in a table of their own, not in the records: the
    // references of a long list (an item's values) are far apart.
    uint32_t& storedIndex = m_out.storedIndexes[target - 1];
    if (storedIndex) {
        Index(storedIndex);
        return;
    }
    ClassOf(*m_table.records[target - 1].spec);
    if (m_depth >= CArchive::kMaxNesting)
        throw CInterchangeError("objects nested more than " + std::to_string(CArchive::kMaxNesting) +
                                " deep, which could not be read again");
    ProgressTick();
    // Set before the fields are written, so that a reference back to this object from within them
    // writes its number instead of descending without end.
    storedIndex = m_nextIndex++;
    ++m_depth;
    Fields(target - 1);
    --m_depth;
}

void CRecordWriter::Fields(std::size_t index)
{
    const CRecord& record = m_table.records[index];
    const std::size_t begin = m_size;
    const uint64_t* slot = &m_table.slots[record.firstSlot];
    for (const CFieldSpec& field : record.Fields()) {
        const uint64_t value = *slot++;
        switch (field.kind) {
        case FieldKind::Int32:
        case FieldKind::UInt32:
        case FieldKind::Bool32:
            // The low 32 bits keep the sign of a negative number: -1 goes out as four bytes of FF.
            Put(uint32_t(value));
            break;
        case FieldKind::Float64:
            Put(value);
            break;
        case FieldKind::String:
            Text(m_table.texts[value]);
            break;
        case FieldKind::Object:
            Reference(uint32_t(value));
            break;
        case FieldKind::ObjectList: {
            const CRecordTable::List list = m_table.lists[value];
            const uint32_t* const entries = &m_table.listEntries[list.first];
            Count(list.count);
            // Each entry's stored index is looked at, and those of a long
            // list lie apart: they are fetched a few entries ahead.
            constexpr std::size_t kAhead = 8;
            for (std::size_t i = 0; i < list.count; ++i) {
                if (i + kAhead < list.count)
                    __builtin_prefetch(&m_out.storedIndexes[entries[i + kAhead]]);
                // List entries are plain record indexes, while Reference takes the index plus one,
                // with 0 for null.
                Reference(entries[i] + 1);
            }
            break;
        }
        case FieldKind::ElementBody:
            // A body in place gets no class record and no number, and does not count towards the
            // nesting depth.
            Fields(value);
            break;
        }
    }
    // Offsets, not pointers, as the buffer moves when it grows. The span of a record also covers
    // the objects first written within it.
    if (m_spans)
        (*m_spans)[index] = CByteSpan{begin, m_size};
}

}  // namespace

CRecordBytes RecordBytes(const CRecordTable& table, std::size_t sizeHint)
{
    CRecordWriter writer(table, sizeHint, nullptr);
    writer.Fields(0);
    return writer.Finish();
}

std::vector<CByteSpan> RecordByteSpans(const CRecordTable& table)
{
    std::vector<CByteSpan> spans;
    // The walk is the one RecordBytes makes, so the offsets fit its bytes.
    CRecordWriter writer(table, 0, &spans);
    writer.Fields(0);
    return spans;
}
