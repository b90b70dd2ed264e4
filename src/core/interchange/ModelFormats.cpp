/*
 * Reads and writes models through one table of formats, whose entries hold function pointers for
 * recognising, importing and exporting. An entry is looked up by name, by the start of a file's
 * content or by a path's extension; the last two fall back to the document file, the first entry.
 * An import picks an entry, runs its reader inside an unrecorded step of the document and, when
 * the reader reports an error or is cancelled, empties the document before the exception goes on.
 */
#include "core/interchange/ModelFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/analysis/DimacsWriter.h"
#include "core/analysis/ModelEncoding.h"
#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/framework/Progress.h"
#include "core/interchange/ExportFiles.h"
#include "core/interchange/featureide/FeatureIdeFormat.h"
#include "core/interchange/json/DocumentJson.h"
#include "core/interchange/uvl/UvlFormat.h"

namespace {

// How much of a file tells its format.
constexpr std::size_t kHead = 4096;

// The document's own error text becomes the exception's message, which ImportModel passes on
// without a prefix.
void ImportDocumentFile(const std::string& path, CFMDoc& doc, CInterchangeReport&)
{
    if (!doc.OnOpenDocument(path))
        throw CInterchangeError(doc.GetFileError());
}

void ExportDocumentFile(CFMDoc& doc, const std::string& path, CInterchangeReport&)
{
    // Not through OnSaveDocument: writing a copy does not make the document
    // belong to that file.
    std::string error;
    std::vector<uint8_t> bytes;
    try {
        // The bytes are complete before the file is touched, so a document that cannot be saved
        // leaves an existing file alone.
        bytes = doc.SaveToBytes();
    } catch (const CArchiveException& e) {
        throw CInterchangeError("cannot save " + QuotedForMessage(path, kWholeText) + ": " + e.what());
    }
    if (!WriteFileAtomically(path, bytes, error))
        throw CInterchangeError(error);
}

// The string carries raw bytes, so a caller must go by its size and not stop at a zero byte.
std::string DocumentFileText(CFMDoc& doc, CInterchangeReport&)
{
    try {
        const std::vector<uint8_t> bytes = doc.SaveToBytes();
        return std::string(bytes.begin(), bytes.end());
    } catch (const CArchiveException& e) {
        throw CInterchangeError(std::string("cannot write the document: ") + e.what());
    }
}

// Only the first character that is not white space counts: "\n {" passes, while "[" and an empty
// or blank head do not.
bool LooksLikeJson(std::string_view head)
{
    const std::size_t start = head.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && head[start] == '{';
}

std::string JsonText(CFMDoc& doc, CInterchangeReport&)
{
    return DocumentToJson(doc);
}

// The file of the concept that a UVL export writes first; the concepts it
// references would be files of their own beside it.
std::string UvlText(CFMDoc& doc, CInterchangeReport& report)
{
    CFMElement* main = MainConcept(doc);
    if (!main)
        throw CInterchangeError("the document has no concept to write");
    return ExportUvlText(doc, main, report);
}

// The CNF of the concept written first, for model counters; it cannot be
// read back.
std::string DimacsText(CFMDoc& doc, CInterchangeReport&)
{
    CFMElement* main = MainConcept(doc);
    if (!main)
        throw CInterchangeError("the document has no concept to write");
    std::ostringstream out;
    WriteDimacs(CModelEncoding(doc, main), out);
    return out.str();
}

void ExportDimacs(CFMDoc& doc, const std::string& path, CInterchangeReport& report)
{
    // The text is made in full before the call, so an exception while encoding comes before the
    // path is written to.
    WriteExportedText(path, DimacsText(doc, report));
}

// The document file first: it is what a file of no other format is.
constexpr std::array kFormats{
    CModelFormat{"document", "", "TesselMDI document", nullptr, ImportDocumentFile, ExportDocumentFile,
                 DocumentFileText},
    CModelFormat{"json", ".json", "JSON form of the document", LooksLikeJson, ImportJson, ExportJson, JsonText},
    CModelFormat{"uvl", ".uvl", "UVL model", LooksLikeUvl, ImportUvl, ExportUvl, UvlText},
    CModelFormat{"featureide", ".xml", "FeatureIDE XML model", LooksLikeFeatureIdeModel, ImportFeatureIdeModel,
                 ExportFeatureIdeModel, ExportFeatureIdeText},
    CModelFormat{"dimacs", ".dimacs", "DIMACS CNF of the model", nullptr, nullptr, ExportDimacs, DimacsText},
};

// Compares addresses, so it holds for the entry in kFormats itself and not for a copy of it.
bool IsDocumentFile(const CModelFormat& format)
{
    return &format == &kFormats.front();
}

}  // namespace

std::span<const CModelFormat> ModelFormats()
{
    return kFormats;
}

const CModelFormat& DocumentFileFormat()
{
    return kFormats.front();
}

// The match is exact and minds case: "json" is found, "JSON" gives null.
const CModelFormat* FindModelFormat(std::string_view name)
{
    for (const CModelFormat& format : kFormats)
        if (format.name == name)
            return &format;
    return nullptr;
}

std::string ModelFormatNames()
{
    std::string names;
    for (const CModelFormat& format : kFormats)
        names += (names.empty() ? "" : ", ") + std::string(format.name);
    return names;
}

// The first entry that recognises the head wins, so the table's order matters. Entries without
// looksLike are passed over, which means DIMACS content is taken for a document file.
const CModelFormat& FormatOfContent(std::string_view head)
{
    for (const CModelFormat& format : kFormats)
        if (format.looksLike && format.looksLike(head))
            return format;
    return DocumentFileFormat();
}

const CModelFormat& FormatForPath(std::string_view path)
{
    for (const CModelFormat& format : kFormats) {
        const std::string_view extension = format.extension;
        // A path must be longer than the extension: ".json" alone has five characters, as the
        // extension has, and is not matched.
        if (extension.empty() || path.size() <= extension.size())
            continue;
        const std::string_view tail = path.substr(path.size() - extension.size());
        // Only the path's side is lowered, so extensions in the table must be in lower case. The
        // cast is needed because std::tolower is undefined for negative char values.
        if (std::equal(tail.begin(), tail.end(), extension.begin(), extension.end(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return format;
    }
    return DocumentFileFormat();
}

const CModelFormat& FormatOfFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string head(kHead, '\0');
    file.read(head.data(), std::streamsize(head.size()));
    // Cut to what was read; a file that does not open gives an empty head.
    head.resize(std::size_t(file.gcount()));
    return FormatOfContent(head);
}

void ImportModel(const std::string& path, CFMDoc& doc, CInterchangeReport& report, const CModelFormat* format)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, bytes, error)) {
        doc.DeleteContents();
        throw CInterchangeError(error);
    }
    // These bytes serve only to tell the format; the chosen reader gets the path and opens the
    // file itself.
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), kHead));
    const CModelFormat& chosen = format ? *format : FormatOfContent(head);
    // Reached only when the caller names the format, since every entry that FormatOfContent can
    // return has a reader.
    if (!chosen.import)
        throw CInterchangeError("the " + std::string(chosen.name) + " format cannot be read, only written");
    // What an import builds is where the document's history starts, as a
    // file opened is: nothing of it is a step to undo.
    doc.BeginUnrecordedStep();
    try {
        chosen.import(path, doc, report);
        // The step is closed before the announcement, and likewise before the contents are deleted
        // in the handlers below.
        doc.DiscardStep();
        if (!IsDocumentFile(chosen))
            doc.AnnounceNewContents();
    } catch (const CInterchangeError& e) {
        doc.DiscardStep();
        doc.DeleteContents();
        if (IsDocumentFile(chosen))
            throw;
        // The new exception carries no line or column of its own; the reader's position stays in
        // the text, as in "cannot read 'broken.json': 2:13: ...".
        throw CInterchangeError("cannot read " + QuotedForMessage(path, kWholeText) + ": " + e.what());
    } catch (const COperationCancelled&) {
        doc.DiscardStep();
        doc.DeleteContents();
        throw;
    }
}
