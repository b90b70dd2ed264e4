#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/interchange/InterchangeError.h"

class CFMDoc;

// The forms a document's model can be read from and written to: the
// document file itself and the other formats. Input is recognised by its
// content, output by the file's extension; a user may name either.
struct CModelFormat {
    std::string_view name;         // as the user names it, e.g. "json"
    std::string_view extension;    // with the dot; empty for the document file
    std::string_view description;  // for file dialogs, e.g. "JSON form of the document"
    // Whether the start of a file is of this format; null for the document
    // file, which is what a file of no other format is taken for.
    bool (*looksLike)(std::string_view head);
    // Null for a format that is written only.
    void (*import)(const std::string& path, CFMDoc& doc, CInterchangeReport& report);
    // Writes the model to `path`; throws CInterchangeError with a message
    // that names the file, and leaves a file that was there as it was, also
    // when the user stops the writing (COperationCancelled).
    void (*exportTo)(CFMDoc& doc, const std::string& path, CInterchangeReport& report);
    // The whole output as one text, for standard output; null for a format
    // that writes several files.
    std::string (*exportText)(CFMDoc& doc, CInterchangeReport& report);
};

std::span<const CModelFormat> ModelFormats();
const CModelFormat& DocumentFileFormat();
const CModelFormat* FindModelFormat(std::string_view name);
// "document, json, ...", for messages.
std::string ModelFormatNames();
const CModelFormat& FormatOfContent(std::string_view head);
const CModelFormat& FormatForPath(std::string_view path);
// By the start of the file; the document file's format for a file that
// cannot be read (its reader then says why).
const CModelFormat& FormatOfFile(const std::string& path);

// Reads the file at `path` into `doc` (whose contents it replaces), in the
// format its content shows unless `format` names one. Throws
// CInterchangeError with a message that names the file; the document is left
// empty then, as it is when the user stops the reading (COperationCancelled
// goes on to the caller).
void ImportModel(const std::string& path, CFMDoc& doc, CInterchangeReport& report,
                 const CModelFormat* format = nullptr);
