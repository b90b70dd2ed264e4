#pragma once

#include <QString>

#include <string>

#include "core/document/EditRules.h"

// What the model tree tells the user when the model's rules refuse an edit;
// `detail` is the concept a reference lacks, or what is wrong with the
// Clipboard's bytes. Empty for kNone.
QString EditRefusalText(CEditRefusal refusal, const std::string& detail = {});
