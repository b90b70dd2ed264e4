#include "core/interchange/json/DocumentJson.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/framework/PointerMap.h"
#include "core/framework/Progress.h"
#include "core/interchange/json/DocumentNode.h"
#include "core/interchange/json/JsonReader.h"
#include "core/text/Windows1252.h"

namespace {

// References as the text gives them (0 for null), until every object is
// read: `count` ids from `first` in the parser's list of ids.
struct PendingRefs {
    CDocumentNode::Field* field;
    const CFieldSpec* spec;
    const CRuntimeClass* expected;
    std::size_t first;
    std::size_t count;
    std::size_t offset;
};

// An object as the references find it: resolving them looks at this table
// alone, not at the scattered nodes.
struct ObjectSlot {
    CDocumentNode* node = nullptr;
    const CClassSpec* spec = nullptr;
};

struct ReadObjectEntry {
    uint32_t id;
    ObjectSlot slot;
};

// The fields of the nodes, many to a block: one allocation for thousands of
// fields rather than one for each node.
class CFieldBlocks {
public:
    std::span<CDocumentNode::Field> Take(std::size_t n)
    {
        if (m_blocks.empty() || kBlockSize - m_used < n) {
            m_blocks.push_back(std::make_unique<CDocumentNode::Field[]>(kBlockSize));
            m_used = 0;
        }
        const std::span<CDocumentNode::Field> fields(m_blocks.back().get() + m_used, n);
        m_used += n;
        return fields;
    }

private:
    // Below the size that the allocator maps pages for.
    static constexpr std::size_t kBlockSize = 2048;
    std::vector<std::unique_ptr<CDocumentNode::Field[]>> m_blocks;
    std::size_t m_used = 0;
};

class CDocumentJsonParser {
public:
    explicit CDocumentJsonParser(std::string_view text) : m_reader(text) {}

    void Parse();
    std::vector<uint8_t> Encode(std::size_t textSize);
    // A failure of the document's reader on the encoded bytes, told at the
    // object of the text it happened in.
    [[noreturn]] void FailLoad(const CArchiveException& e) const;

private:
    void ReadTop();
    void ReadObjects();
    void ReadObject();
    // `id`: the object's, for messages; 0 for the fields of the document or
    // of an element body in place (`place` names them).
    void ReadFields(CDocumentNode& node, std::size_t objectOffset, uint32_t id, std::string_view place);
    void ReadField(CDocumentNode& node, std::size_t index);
    double ReadDouble();
    std::string ReadText();
    const CRuntimeClass* ExpectedClass(const CFieldSpec& spec);
    void Resolve();
    ObjectSlot FindObject(uint32_t id) const;
    CDocumentNode* Target(uint32_t id, const PendingRefs& pending) const;

    CJsonReader m_reader;
    CDocumentNode m_top{DocumentFields()};
    CFieldBlocks m_fieldBlocks;
    // In blocks rather than one allocation each: a document has hundreds of
    // thousands of them.
    std::deque<CDocumentNode> m_nodes;
    std::vector<ReadObjectEntry> m_read;
    std::unordered_map<uint32_t, ObjectSlot> m_byId;
    // By id, when the ids are dense (as the writer makes them).
    std::vector<ObjectSlot> m_byDenseId;
    std::vector<PendingRefs> m_pending;
    // The class each field of references expects, by field.
    PointerMap<const CRuntimeClass*> m_expected;
    std::vector<uint32_t> m_pendingIds;
    std::string_view m_key;
    const CClassSpec* m_lastSpec = nullptr;
};

constexpr int64_t kMaxId = std::numeric_limits<uint32_t>::max();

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
            ReadFields(m_top, at, 0, "the document");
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

// "id" and "class" come first: the class says what the other members are.
void CDocumentJsonParser::ReadObject()
{
    const std::size_t at = m_reader.Offset();
    m_reader.BeginObject();
    std::string_view key;
    if (!m_reader.NextMember(key) || key != "id")
        m_reader.FailAt("an object starts with its \"id\"", at);
    const auto id = static_cast<uint32_t>(m_reader.Integer(1, kMaxId));
    if (!m_reader.NextMember(key) || key != "class")
        m_reader.FailAt("an object's \"id\" is followed by its \"class\"", at);
    const std::size_t classAt = m_reader.Offset();
    m_key = m_reader.String();
    // Objects of one class often follow each other (an element's values).
    if (!m_lastSpec || m_lastSpec->name != m_key)
        m_lastSpec = FindClassSpec(m_key);
    const CClassSpec* spec = m_lastSpec;
    if (!spec || !spec->bStored)
        m_reader.FailAt("unknown class " + QuotedForMessage(m_key), classAt);
    const std::size_t fields = spec->fields.size();
    CDocumentNode& node =
        fields <= 1 ? m_nodes.emplace_back(*spec) : m_nodes.emplace_back(*spec, m_fieldBlocks.Take(fields));
    node.m_id = id;
    node.m_textOffset = at;
    m_read.push_back(ReadObjectEntry{id, ObjectSlot{&node, spec}});
    ReadFields(node, at, id, {});
}

void CDocumentJsonParser::ReadFields(CDocumentNode& node, std::size_t objectOffset, uint32_t id, std::string_view place)
{
    const auto specs = node.GetFieldSpecs();
    auto what = [&] { return id ? "object " + std::to_string(id) : std::string(place); };
    uint32_t seen = 0;
    std::size_t next = 0;
    while (m_reader.NextMember(m_key)) {
        const std::size_t at = m_reader.Offset();
        // Members mostly come in the writer's order.
        std::size_t i = next < specs.size() && specs[next].key == m_key ? next : 0;
        while (i < specs.size() && specs[i].key != m_key)
            ++i;
        next = i + 1;
        if (i == specs.size())
            m_reader.FailAt(what() + " has no member " + QuotedForMessage(m_key), at);
        if (seen & (1u << i))
            m_reader.FailAt(QuotedForMessage(m_key) + " given twice", at);
        seen |= 1u << i;
        ReadField(node, i);
    }
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (!(seen & (1u << i)))
            m_reader.FailAt(what() + " lacks \"" + std::string(specs[i].key) + "\"", objectOffset);
}

void CDocumentJsonParser::ReadField(CDocumentNode& node, std::size_t index)
{
    const CFieldSpec& spec = node.GetFieldSpecs()[index];
    CDocumentNode::Field& field = node.Fields()[index];
    const std::size_t at = m_reader.Offset();
    switch (spec.kind) {
    case FieldKind::Int32:
        field = m_reader.Integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        return;
    case FieldKind::UInt32:
        field = m_reader.Integer(0, kMaxId);
        return;
    case FieldKind::Bool32:
        field = int64_t(m_reader.Boolean());
        return;
    case FieldKind::Float64:
        field = ReadDouble();
        return;
    case FieldKind::String:
        field = ReadText();
        return;
    case FieldKind::Object: {
        const std::size_t first = m_pendingIds.size();
        m_pendingIds.push_back(m_reader.TakeNull() ? 0 : uint32_t(m_reader.Integer(1, kMaxId)));
        field = CDocumentNode::Ref();
        m_pending.push_back(PendingRefs{&field, &spec, ExpectedClass(spec), first, 1, at});
        return;
    }
    case FieldKind::ObjectList: {
        const std::size_t first = m_pendingIds.size();
        m_reader.BeginArray();
        while (m_reader.NextItem()) {
            const std::size_t itemAt = m_reader.Offset();
            if (m_reader.TakeNull())
                m_reader.FailAt("a list holds the ids of objects, not null", itemAt);
            m_pendingIds.push_back(uint32_t(m_reader.Integer(1, kMaxId)));
        }
        field = CDocumentNode::Refs();
        m_pending.push_back(PendingRefs{&field, &spec, ExpectedClass(spec), first, m_pendingIds.size() - first, at});
        return;
    }
    case FieldKind::ElementBody: {
        auto body = std::make_unique<CDocumentNode>(ElementBodyFields());
        m_reader.BeginObject();
        ReadFields(*body, at, 0, QuotedForMessage(spec.key));
        field = std::move(body);
        return;
    }
    }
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

std::string CDocumentJsonParser::ReadText()
{
    const std::size_t at = m_reader.Offset();
    const std::string_view utf8 = m_reader.String();
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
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
    return std::move(*text);
}

const CRuntimeClass* CDocumentJsonParser::ExpectedClass(const CFieldSpec& spec)
{
    const CRuntimeClass*& expected = m_expected[&spec];
    if (!expected)
        expected = FindClassSpec(spec.objectClass)->standIn;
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
    uint32_t maxId = 0;
    for (const ReadObjectEntry& entry : m_read)
        maxId = std::max(maxId, entry.id);
    const bool bDense = maxId <= 2 * m_read.size() + 1024;
    if (bDense)
        m_byDenseId.assign(std::size_t(maxId) + 1, ObjectSlot());
    for (const ReadObjectEntry& entry : m_read) {
        ObjectSlot& slot = bDense ? m_byDenseId[entry.id] : m_byId[entry.id];
        if (slot.node)
            m_reader.FailAt("two objects have the id " + std::to_string(entry.id), entry.slot.node->m_textOffset);
        slot = entry.slot;
    }
    for (const PendingRefs& pending : m_pending) {
        CDocumentNode::Field& field = *pending.field;
        if (pending.spec->kind == FieldKind::Object) {
            field = Target(m_pendingIds[pending.first], pending);
            continue;
        }
        CDocumentNode::Refs refs;
        refs.reserve(pending.count);
        for (std::size_t k = 0; k < pending.count; ++k)
            refs.push_back(Target(m_pendingIds[pending.first + k], pending));
        field = std::move(refs);
    }
}

// The object a reference names, null for the id 0.
CDocumentNode* CDocumentJsonParser::Target(uint32_t id, const PendingRefs& pending) const
{
    if (id == 0)
        return nullptr;
    const ObjectSlot target = FindObject(id);
    if (!target.node)
        m_reader.FailAt("no object has the id " + std::to_string(id), pending.offset);
    if (!target.spec->standIn->IsDerivedFrom(pending.expected))
        m_reader.FailAt("object " + std::to_string(id) + " is a " + std::string(target.spec->name) + " where " +
                            std::string(pending.spec->objectClass) + " is expected",
                        pending.offset);
    return target.node;
}

std::vector<uint8_t> CDocumentJsonParser::Encode(std::size_t textSize)
{
    // The document file takes about a sixth of its JSON form.
    std::vector<uint8_t> bytes;
    bytes.reserve(textSize / 6);
    CArchive ar(bytes);
    try {
        m_top.Serialize(ar);
    } catch (const CArchiveException& e) {
        throw CInterchangeError(e.what());
    }
    for (const CDocumentNode& node : m_nodes)
        if (!node.m_bWritten)
            m_reader.FailAt(
                "object " + std::to_string(node.m_id) + " is not part of the document (nothing refers to it)",
                node.m_textOffset);
    return bytes;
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
    const CDocumentNode* at = nullptr;
    for (const CDocumentNode& node : m_nodes)
        if (node.m_byteOffset <= offset && offset < node.m_byteEnd && (!at || node.m_byteOffset > at->m_byteOffset))
            at = &node;
    if (!at)
        throw CInterchangeError(message);
    m_reader.FailAt("object " + std::to_string(at->m_id) + ": " + message, at->m_textOffset);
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
