#pragma once

#include <string>
#include <string_view>

#include "core/interchange/InterchangeError.h"

class CFMDoc;
class CFMElement;

// UVL, the Universal Variability Language, read into and written from a
// document. The mapping is in docs/interchange.md.

// The flag attribute by which the export marks a group member that is
// always there (cardinality [1..m] and above), which UVL cannot say: a member
// of a UVL group is chosen or not, and its cardinality counts it once chosen.
// The import gives a member with the flag its UVL cardinality as it stands.
inline constexpr const char* kMandatoryMemberAttribute = "tessel:mandatory";

// Reads the file and the files it imports (beside it) into `doc`, which holds
// no concept yet; throws CInterchangeError, and leaves `doc` as it was, when
// a file is not UVL as the language defines it.
void ImportUvl(const std::string& path, CFMDoc& doc, CInterchangeReport& report);

// Writes the first concept that no other concept refers to (else the first
// concept) to `path`, and each concept it refers to as a file of its own
// beside it; throws CInterchangeError when a file cannot be written.
void ExportUvl(CFMDoc& doc, const std::string& path, CInterchangeReport& report);

// The text of the file of one concept; the concepts it refers to are
// imported from files named as ExportUvl names them.
std::string ExportUvlText(CFMDoc& doc, CFMElement* pConcept, CInterchangeReport& report);

// Whether a file that begins with `head` is UVL, for choosing a reader by
// content: its first word (after comments) opens a section of the language.
bool LooksLikeUvl(std::string_view head);
