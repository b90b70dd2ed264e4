#pragma once

#include <string>
#include <string_view>

#include "core/interchange/InterchangeError.h"

class CFMDoc;

// FeatureIDE's XML model files (<featureModel> and <extendedFeatureModel>),
// read into and written from a document. The mapping is in
// docs/interchange.md.

// Reads the file into `doc`, which holds no concept yet; throws
// CInterchangeError, and leaves `doc` as it was, when the file is not such a
// model.
void ImportFeatureIdeModel(const std::string& path, CFMDoc& doc, CInterchangeReport& report);

// Writes the first concept that no other concept refers to (else the first
// concept), with the concepts it refers to written out in its tree, as
// FeatureIDE has no composition; throws CInterchangeError when the file
// cannot be written.
void ExportFeatureIdeModel(CFMDoc& doc, const std::string& path, CInterchangeReport& report);

// Whether a file that begins with `head` is a FeatureIDE model, for
// choosing a reader by content.
bool LooksLikeFeatureIdeModel(std::string_view head);

// The description FeatureIDE keeps on a helper feature that stands for a
// group of ours it cannot write, with the group's cardinality after it.
inline constexpr const char* kGroupHelperMark = "tessel:group ";
