#include "core/interchange/json/DocumentJson.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/framework/PointerMap.h"
#include "core/framework/Progress.h"
#include "core/interchange/json/JsonReader.h"
#include "core/interchange/json/RecordBytes.h"
#include "core/text/Windows1252.h"

namespace {

// A field of references as the text gives them (ids, 0 for null), until
// every object is read: an object's slot, or a list's, which names the ids.
// Small, as a document has hundreds of thousands of them.
struct PendingRefs {
    std::size_t offset;
    uint32_t slot;
    // The class the references name, by its index among the classes.
    uint16_t expected;
    bool bList;
};

// An object as the references find it: resolving them looks at this table
// alone, not at the records.
struct ObjectSlot {
    // The record's index plus one; 0 where no object has the id.
    uint32_t record = 0;
    // Its class's lineage (CClassSpec).
    uint32_t lineage = 0;
};

class CDocumentJsonParser {
public:
    explicit CDocumentJsonParser(std::string_view text);

    void Parse();
    std::vector<uint8_t> Encode(std::size_t textSize);
    // A failure of the document's reader on the encoded bytes, told at the
    // object of the text it happened in.
    [[noreturn]] void FailLoad(const CArchiveException& e) const;

private:
    void ReadTop();
    void ReadObjects();
    void ReadObject();
    std::size_t NewRecord(const CClassSpec* spec, std::span<const CFieldSpec> fields, std::size_t textOffset);
    // `place` names the fields of the document or of an element body in
    // place, for messages; an object is named by its id.
    void ReadFields(std::size_t record, std::size_t objectOffset, std::string_view place);
    void ReadField(const CFieldSpec& spec, std::size_t slot);
    void ReadReferences(const CFieldSpec& spec, std::size_t slot);
    double ReadDouble();
    std::string_view ReadText();
    uint16_t ExpectedClass(const CFieldSpec& spec);
    void Resolve();
    ObjectSlot FindObject(uint32_t id) const;
    // The record a reference names plus one, 0 for the id 0.
    uint32_t Target(uint32_t id, const PendingRefs& pending) const;

    CJsonReader m_reader;
    CRecordTable m_table;
    std::unordered_map<uint32_t, ObjectSlot> m_byId;
    // By id, when the ids are dense (as the writer makes them).
    std::vector<ObjectSlot> m_byDenseId;
    std::vector<PendingRefs> m_pending;
    // The class each field of references expects, by field.
    PointerMap<uint16_t> m_expected;
    // The class of the last object, and by class the one that followed it
    // last: the objects come in patterns (a feature, then its values, each of
    // another class), so the next class is mostly known before it is read.
    const CClassSpec* const m_classSpecs = DocumentClassSpecs().data();
    const CClassSpec* m_lastSpec = nullptr;
    const CClassSpec* m_firstSpec = nullptr;
    std::vector<const CClassSpec*> m_nextSpec = std::vector<const CClassSpec*>(DocumentClassSpecs().size());
};

constexpr int64_t kMaxId = std::numeric_limits<uint32_t>::max();

// The tables are made about as large as the text needs (an object takes
// sixty bytes of text or more, a field some thirty), not grown past it by
// copies.
CDocumentJsonParser::CDocumentJsonParser(std::string_view text) : m_reader(text)
{
    m_table.records.reserve(text.size() / 64 + 1);
    m_table.slots.reserve(text.size() / 24 + 8);
    m_table.texts.reserve(text.size() / 128 + 1);
    m_table.lists.reserve(text.size() / 128 + 1);
    m_table.listEntries.reserve(text.size() / 32 + 1);
    m_pending.reserve(text.size() / 128 + 1);
    NewRecord(nullptr, DocumentFields(), 0);
}

void CDocumentJsonParser::Parse()
{
    ReadTop();
    m_reader.Finish();
    Resolve();
}

void CDocumentJsonParser::ReadTop()
{
    m_reader.BeginObject();
    bool seen[4] = {};
    std::string_view key;
    while (m_reader.NextMember(key)) {
        const std::size_t at = m_reader.Offset();
        int which = key == "format" ? 0 : key == "version" ? 1 : key == "document" ? 2 : key == "objects" ? 3 : -1;
        if (which < 0)
            m_reader.FailAt("unknown member " + QuotedForMessage(key) + " of the document", at);
        if (seen[which])
            m_reader.FailAt(QuotedForMessage(key) + " given twice", at);
        seen[which] = true;
        if (which == 0 && m_reader.String() != kJsonFormatName)
            m_reader.FailAt("not the JSON form of a TesselMDI document (\"format\" is not \"" +
                                std::string(kJsonFormatName) + "\")",
                            at);
        if (which == 1 && m_reader.Integer(0, kMaxId) != kJsonFormatVersion)
            m_reader.FailAt("version " + std::to_string(kJsonFormatVersion) + " is the only one this program reads",
                            at);
        if (which == 2) {
            m_reader.BeginObject();
            ReadFields(0, at, "the document");
        }
        if (which == 3)
            ReadObjects();
    }
    const char* names[4] = {"format", "version", "document", "objects"};
    for (int i = 0; i < 4; ++i)
        if (!seen[i])
            m_reader.FailAt(std::string("the text has no \"") + names[i] + "\" member", 0);
}

void CDocumentJsonParser::ReadObjects()
{
    m_reader.BeginArray();
    while (m_reader.NextItem()) {
        ProgressTick();
        ReadObject();
    }
}

std::size_t CDocumentJsonParser::NewRecord(const CClassSpec* spec, std::span<const CFieldSpec> fields,
                                           std::size_t textOffset)
{
    constexpr std::size_t kMaxIndex = std::numeric_limits<uint32_t>::max() - 64;
    if (m_table.slots.size() > kMaxIndex || m_table.records.size() > kMaxIndex)
        m_reader.FailAt("the text holds more objects than a document can", textOffset);
    CRecord& record = m_table.records.emplace_back();
    record.spec = spec;
    record.fields = fields.data();
    record.fieldCount = uint32_t(fields.size());
    record.firstSlot = uint32_t(m_table.slots.size());
    record.textOffset = textOffset;
    // Field by field: a resize would be a call for these few.
    for (std::size_t i = 0; i < fields.size(); ++i)
        m_table.slots.push_back(0);
    return m_table.records.size() - 1;
}

// "id" and "class" come first: the class says what the other members are.
void CDocumentJsonParser::ReadObject()
{
    const std::size_t at = m_reader.Offset();
    m_reader.BeginObject();
    if (!m_reader.MoreMembers() || !(m_reader.TakeKey("id") || m_reader.Key() == "id"))
        m_reader.FailAt("an object starts with its \"id\"", at);
    const auto id = static_cast<uint32_t>(m_reader.Integer(1, kMaxId));
    if (!m_reader.MoreMembers() || !(m_reader.TakeKey("class") || m_reader.Key() == "class"))
        m_reader.FailAt("an object's \"id\" is followed by its \"class\"", at);
    const CClassSpec*& guess = m_lastSpec ? m_nextSpec[std::size_t(m_lastSpec - m_classSpecs)] : m_firstSpec;
    const CClassSpec* spec = guess;
    if (!spec || !m_reader.TakeString(spec->name)) {
        const std::size_t classAt = m_reader.Offset();
        const std::string_view name = m_reader.String();
        spec = FindClassSpec(name);
        if (!spec || !spec->bStored)
            m_reader.FailAt("unknown class " + QuotedForMessage(name), classAt);
        guess = spec;
    }
    m_lastSpec = spec;
    const std::size_t record = NewRecord(spec, spec->fields, at);
    m_table.records[record].id = id;
    ReadFields(record, at, {});
}

void CDocumentJsonParser::ReadFields(std::size_t record, std::size_t objectOffset, std::string_view place)
{
    const std::span<const CFieldSpec> specs = m_table.records[record].Fields();
    const std::size_t firstSlot = m_table.records[record].firstSlot;
    const uint32_t id = m_table.records[record].id;
    auto what = [&] { return id ? "object " + std::to_string(id) : std::string(place); };
    uint32_t seen = 0;
    std::size_t next = 0;
    while (m_reader.MoreMembers()) {
        // Members mostly come in the writer's order.
        std::size_t i = next;
        if (next == specs.size() || !m_reader.TakeKey(specs[next].key)) {
            const std::string_view key = m_reader.Key();
            i = 0;
            while (i < specs.size() && specs[i].key != key)
                ++i;
            if (i == specs.size())
                m_reader.FailAt(what() + " has no member " + QuotedForMessage(key), m_reader.Offset());
        }
        next = i + 1;
        if (seen & (1u << i))
            m_reader.FailAt(QuotedForMessage(specs[i].key) + " given twice", m_reader.Offset());
        seen |= 1u << i;
        ReadField(specs[i], firstSlot + i);
    }
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (!(seen & (1u << i)))
            m_reader.FailAt(what() + " lacks \"" + std::string(specs[i].key) + "\"", objectOffset);
}

// Writes the field's slot; a body in place adds records and slots, so no
// reference into them is held across the reading.
void CDocumentJsonParser::ReadField(const CFieldSpec& spec, std::size_t slot)
{
    uint64_t value = 0;
    switch (spec.kind) {
    case FieldKind::Int32:
        value = uint64_t(m_reader.Integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        break;
    case FieldKind::UInt32:
        value = uint64_t(m_reader.Integer(0, kMaxId));
        break;
    case FieldKind::Bool32:
        value = m_reader.Boolean();
        break;
    case FieldKind::Float64:
        value = std::bit_cast<uint64_t>(ReadDouble());
        break;
    case FieldKind::String:
        value = m_table.texts.size();
        m_table.texts.push_back(ReadText());
        break;
    case FieldKind::Object:
    case FieldKind::ObjectList:
        ReadReferences(spec, slot);
        return;
    case FieldKind::ElementBody: {
        const std::size_t at = m_reader.Offset();
        value = NewRecord(nullptr, ElementBodyFields(), at);
        m_reader.BeginObject();
        ReadFields(value, at, QuotedForMessage(spec.key));
        break;
    }
    }
    m_table.slots[slot] = value;
}

void CDocumentJsonParser::ReadReferences(const CFieldSpec& spec, std::size_t slot)
{
    const std::size_t at = m_reader.Offset();
    m_pending.push_back(PendingRefs{at, uint32_t(slot), ExpectedClass(spec), spec.kind == FieldKind::ObjectList});
    if (spec.kind == FieldKind::Object) {
        m_table.slots[slot] = m_reader.TakeNull() ? 0 : uint64_t(m_reader.Integer(1, kMaxId));
        return;
    }
    std::vector<uint32_t>& entries = m_table.listEntries;
    const std::size_t first = entries.size();
    m_reader.IntegerArray(1, kMaxId, "a list holds the ids of objects, not null",
                          [&entries](int64_t id) { entries.push_back(uint32_t(id)); });
    m_table.slots[slot] = m_table.lists.size();
    m_table.lists.push_back(CRecordTable::List{first, entries.size() - first});
}

double CDocumentJsonParser::ReadDouble()
{
    const std::size_t at = m_reader.Offset();
    if (!m_reader.IsStringNext()) {
        const std::string_view text = m_reader.NumberText();
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            m_reader.FailAt(QuotedForMessage(text) + " is beyond the numbers a value can hold", at);
        return value;
    }
    const std::string_view text = m_reader.String();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    uint64_t bits = 0;
    const char* end = text.data() + text.size();
    if (text.size() == 20 && text.starts_with("NaN:")) {
        const auto result = std::from_chars(text.data() + 4, end, bits, 16);
        const double value = std::bit_cast<double>(bits);
        if (result.ptr == end && std::isnan(value))
            return value;
    }
    m_reader.FailAt(QuotedForMessage(text) +
                        " is no number (numbers that JSON cannot write are \"Infinity\", "
                        "\"-Infinity\", \"NaN\" and \"NaN:\" with 16 hexadecimal digits)",
                    at);
}

// A view into the text where it holds the text as the model does (plain
// ASCII, no escapes), else into a converted copy.
std::string_view CDocumentJsonParser::ReadText()
{
    const std::size_t at = m_reader.Offset();
    const std::string_view utf8 = m_reader.String();
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return m_reader.IsInText(utf8) ? utf8 : m_table.convertedTexts.emplace_back(utf8);
    char32_t unmappable = 0;
    std::optional<std::string> text = Utf8ToCp1252(utf8, &unmappable);
    if (!text) {
        if (unmappable == 0xFFFD)
            m_reader.FailAt("a string that is not UTF-8", at);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unmappable));
        m_reader.FailAt(std::string("a string holds ") + code + ", which the model's code page (Windows-1252) lacks",
                        at);
    }
    return m_table.convertedTexts.emplace_back(std::move(*text));
}

uint16_t CDocumentJsonParser::ExpectedClass(const CFieldSpec& spec)
{
    if (const uint16_t* known = m_expected.Find(&spec))
        return *known;
    const auto expected = uint16_t(FindClassSpec(spec.objectClass) - m_classSpecs);
    m_expected.Insert(&spec, expected);
    return expected;
}

ObjectSlot CDocumentJsonParser::FindObject(uint32_t id) const
{
    if (!m_byDenseId.empty())
        return id < m_byDenseId.size() ? m_byDenseId[id] : ObjectSlot();
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? ObjectSlot() : found->second;
}

void CDocumentJsonParser::Resolve()
{
    const std::vector<CRecord>& records = m_table.records;
    uint32_t maxId = 0;
    for (const CRecord& record : records)
        maxId = std::max(maxId, record.id);
    const bool bDense = maxId <= 2 * records.size() + 1024;
    if (bDense)
        m_byDenseId.assign(std::size_t(maxId) + 1, ObjectSlot());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CRecord& record = records[i];
        if (!record.spec)
            continue;
        ObjectSlot& slot = bDense ? m_byDenseId[record.id] : m_byId[record.id];
        if (slot.record)
            m_reader.FailAt("two objects have the id " + std::to_string(record.id), record.textOffset);
        slot = ObjectSlot{uint32_t(i + 1), record.spec->lineage};
    }
    for (const PendingRefs& pending : m_pending) {
        uint64_t& slot = m_table.slots[pending.slot];
        if (!pending.bList) {
            slot = Target(uint32_t(slot), pending);
            continue;
        }
        const CRecordTable::List list = m_table.lists[slot];
        for (std::size_t k = 0; k < list.count; ++k) {
            uint32_t& entry = m_table.listEntries[list.first + k];
            entry = Target(entry, pending) - 1;
        }
    }
}

uint32_t CDocumentJsonParser::Target(uint32_t id, const PendingRefs& pending) const
{
    if (id == 0)
        return 0;
    const ObjectSlot target = FindObject(id);
    if (!target.record)
        m_reader.FailAt("no object has the id " + std::to_string(id), pending.offset);
    const CClassSpec& expected = m_classSpecs[pending.expected];
    if (!(target.lineage & expected.bit))
        m_reader.FailAt("object " + std::to_string(id) + " is a " +
                            std::string(m_table.records[target.record - 1].spec->name) + " where " +
                            std::string(expected.name) + " is expected",
                        pending.offset);
    return target.record;
}

std::vector<uint8_t> CDocumentJsonParser::Encode(std::size_t textSize)
{
    // The document file takes about a sixth of its JSON form.
    CRecordBytes written = RecordBytes(m_table, textSize / 6);
    for (std::size_t i = 0; i < m_table.records.size(); ++i) {
        const CRecord& record = m_table.records[i];
        if (record.spec && !written.storedIndexes[i])
            m_reader.FailAt(
                "object " + std::to_string(record.id) + " is not part of the document (nothing refers to it)",
                record.textOffset);
    }
    return std::move(written.bytes);
}

void CDocumentJsonParser::FailLoad(const CArchiveException& e) const
{
    std::string message = e.what();
    const std::size_t mark = message.rfind(" at offset ");
    std::size_t offset = 0;
    if (mark == std::string::npos ||
        std::from_chars(message.data() + mark + 11, message.data() + message.size(), offset).ec != std::errc())
        throw CInterchangeError(message);
    message.resize(mark);
    // The innermost object whose bytes hold the place.
    const std::vector<CByteSpan> spans = RecordByteSpans(m_table);
    std::size_t at = 0;
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (m_table.records[i].spec && spans[i].begin <= offset && offset < spans[i].end &&
            (!at || spans[i].begin > spans[at].begin))
            at = i;
    if (!at)
        throw CInterchangeError(message);
    const CRecord& record = m_table.records[at];
    m_reader.FailAt("object " + std::to_string(record.id) + ": " + message, record.textOffset);
}

}  // namespace

void DocumentFromJson(std::string_view text, CFMDoc& doc)
{
    CDocumentJsonParser parser(text);
    parser.Parse();
    const std::vector<uint8_t> bytes = parser.Encode(text.size());
    try {
        doc.LoadFromBytes(bytes);
    } catch (const CArchiveException& e) {
        parser.FailLoad(e);
    }
}

void ImportJson(const std::string& path, CFMDoc& doc, CInterchangeReport&)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, bytes, error))
        throw CInterchangeError(error);
    DocumentFromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), doc);
}
