#pragma once

#include <string>
#include <string_view>

#include "core/interchange/InterchangeError.h"

class CFMDoc;

// The document as JSON text (docs/json-format.md): every object of the
// document file with every field, so that the document file written from
// the text is the one the text was made from, byte for byte.

// What the text's "format" member says.
inline constexpr std::string_view kJsonFormatName = "TesselMDI document";
inline constexpr int kJsonFormatVersion = 1;

// Throws CInterchangeError when the document cannot be saved at all (a tree
// too deep for its file).
std::string DocumentToJson(CFMDoc& doc);
// Replaces the document's contents with those of `text`. Text that is not
// JSON, or JSON that is not a consistent document, is refused with
// CInterchangeError (with the line and column where one place is at fault)
// and leaves nothing of itself: the document stays as it was when the text
// fails before its objects are complete, and is empty when the document's
// own checks refuse them.
void DocumentFromJson(std::string_view text, CFMDoc& doc);

// The file's errors name the file; those of its text do not (the caller
// says which file it read).
void ExportJson(CFMDoc& doc, const std::string& path, CInterchangeReport& report);
void ImportJson(const std::string& path, CFMDoc& doc, CInterchangeReport& report);
