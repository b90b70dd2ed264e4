/*
 * Writes a document as JSON by way of its own file format: the document is saved to bytes, these
 * are read back as generic nodes, and each node is written field by field from its class's field
 * specs. The nodes are numbered before any text is written, as a reference may name an object that
 * comes later. The export to a file wraps this and writes only once the text is complete.
 */
#include "core/interchange/json/DocumentJson.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/framework/Progress.h"
#include "core/interchange/json/DocumentNode.h"
#include "core/interchange/json/JsonWriter.h"
#include "core/text/Windows1252.h"

namespace {

// The one NaN written as plain "NaN". Others keep their bits in the text, so that the reader can
// restore them exactly.
constexpr uint64_t kQuietNaN = 0x7FF8000000000000u;

// JSON has no number for them: infinities and NaN are written as strings.
void WriteDouble(CJsonWriter& writer, double value)
{
    if (std::isfinite(value)) {
        writer.Number(value);
    } else if (std::isinf(value)) {
        writer.String(value > 0 ? "Infinity" : "-Infinity");
    } else if (const auto bits = std::bit_cast<uint64_t>(value); bits == kQuietNaN) {
        writer.String("NaN");
    } else {
        // Needs 21 bytes: "NaN:", 16 digits and the terminating zero. The reader insists on
        // exactly these 20 characters, so the zero padding matters; 0x7FF8000000000001 becomes
        // "NaN:7ff8000000000001".
        char text[24];
        std::snprintf(text, sizeof text, "NaN:%016llx", static_cast<unsigned long long>(bits));
        writer.String(text);
    }
}

int64_t IdOf(const CDocumentNode* node)
{
    return node->m_id;
}

// Plain ASCII needs no conversion.
bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A class whose objects hold no list and no body (values, options,
// constraint sets) is written on one line.
bool IsOneLine(const CClassSpec& spec)
{
    for (const CFieldSpec& field : spec.fields)
        if (field.kind == FieldKind::ObjectList || field.kind == FieldKind::ElementBody)
            return false;
    return true;
}

// Specs and fields run in parallel, and the spec's kind says which alternative of the field to
// take. `ids` is a scratch buffer shared by all calls to save allocations; it is cleared before
// each list and written out at once, so the recursion into a body cannot disturb it.
void WriteFields(CJsonWriter& writer, const CDocumentNode& node, std::vector<int64_t>& ids)
{
    const auto specs = node.GetFieldSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const CDocumentNode::Field& field = node.Fields()[i];
        writer.Key(specs[i].key);
        switch (specs[i].kind) {
        case FieldKind::Int32:
        case FieldKind::UInt32:
            // Both kinds are held as int64_t, which has room for the full unsigned range.
            writer.Integer(std::get<int64_t>(field));
            break;
        case FieldKind::Bool32:
            writer.Boolean(std::get<int64_t>(field) != 0);
            break;
        case FieldKind::Float64:
            WriteDouble(writer, std::get<double>(field));
            break;
        case FieldKind::String: {
            const std::string& text = std::get<std::string>(field);
            writer.String(IsAscii(text) ? text : Cp1252ToUtf8(text));
            break;
        }
        case FieldKind::Object:
            if (const CDocumentNode* ref = std::get<CDocumentNode::Ref>(field))
                writer.Integer(IdOf(ref));
            else
                writer.Null();
            break;
        case FieldKind::ObjectList: {
            ids.clear();
            for (const CDocumentNode* ref : std::get<CDocumentNode::Refs>(field))
                ids.push_back(IdOf(ref));
            writer.IntegerList(ids);
            break;
        }
        case FieldKind::ElementBody:
            writer.BeginObject();
            // A body has no id or class of its own; it is written in place as a nested object.
            WriteFields(writer, *std::get<CDocumentNode::Body>(field), ids);
            writer.EndObject();
            break;
        }
    }
}

// The saved bytes read back as nodes, numbered in the order the file holds
// them.
std::vector<std::unique_ptr<CDocumentNode>> ReadNodes(const std::vector<uint8_t>& bytes, CDocumentNode& top)
{
    CArchive ar(bytes, FindStandIn);
    std::vector<std::unique_ptr<CDocumentNode>> nodes;
    // If reading fails midway, the objects created so far have no owner yet and must be deleted
    // here.
    try {
        top.Serialize(ar);
    } catch (...) {
        for (CObject* object : ar.GetCreatedObjects())
            delete object;
        throw;
    }
    for (CObject* object : ar.GetCreatedObjects()) {
        // Ownership passes to the list. The cast relies on FindStandIn having the archive create
        // nodes in place of the document's real classes.
        nodes.emplace_back(static_cast<CDocumentNode*>(object));
        // Taken after the insertion, so ids start at 1, the smallest the reader accepts. `top`
        // belongs to the caller and gets no number here.
        nodes.back()->m_id = uint32_t(nodes.size());
    }
    return nodes;
}

}  // namespace

std::string DocumentToJson(CFMDoc& doc)
{
    // `top` and the nodes refer to each other by plain pointers, so `nodes` has to live until the
    // text is written.
    CDocumentNode top(DocumentFields());
    std::vector<std::unique_ptr<CDocumentNode>> nodes;
    std::size_t saved = 0;
    try {
        const std::vector<uint8_t> bytes = doc.SaveToBytes();
        saved = bytes.size();
        nodes = ReadNodes(bytes, top);
    } catch (const CArchiveException& e) {
        throw CInterchangeError(e.what());
    }
    CJsonWriter writer;
    // Seven to eight bytes of text to one of the document file (more in a
    // small document, whose references take fewer bytes). Too little would
    // copy the whole text once more; pages reserved and not written cost
    // nothing.
    writer.Reserve(saved * 9);
    std::vector<int64_t> ids;
    writer.BeginObject();
    writer.Key("format");
    writer.String(kJsonFormatName);
    writer.Key("version");
    writer.Integer(kJsonFormatVersion);
    writer.Key("document");
    writer.BeginObject();
    WriteFields(writer, top, ids);
    writer.EndObject();
    writer.Key("objects");
    writer.BeginArray();
    for (const auto& node : nodes) {
        ProgressTick();
        writer.BeginObject(IsOneLine(*node->GetSpec()));
        // "id" and "class" must come first and in this order, as the reader needs the class to
        // know the other members.
        writer.Key("id");
        writer.Integer(node->m_id);
        writer.Key("class");
        writer.String(node->GetSpec()->name);
        WriteFields(writer, *node, ids);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return writer.Finish();
}

void ExportJson(CFMDoc& doc, const std::string& path, CInterchangeReport&)
{
    std::string text;
    try {
        // The text is finished before the file is touched, so a document that cannot be converted
        // leaves an existing file as it was. The error from the conversion names no file, hence
        // the path added below.
        text = DocumentToJson(doc);
    } catch (const CInterchangeError& e) {
        throw CInterchangeError("cannot save " + QuotedForMessage(path, kWholeText) + ": " + e.what());
    }
    std::string error;
    if (!WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error))
        throw CInterchangeError(error);
}
