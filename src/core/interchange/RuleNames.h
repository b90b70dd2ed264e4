#pragma once

#include <string>
#include <string_view>

#include "core/model/UniqueNames.h"

// Another tool's name (UTF-8) as a name our rule language can write: the
// code page's letters and digits are kept, every run of anything else
// becomes one space, spaces at either end go, and a name with nothing left
// is "F".
std::string ToRuleName(std::string_view original);

// A text of another tool (UTF-8) in the model's code page; a character the
// code page cannot hold becomes "?", and `lossy` says so.
std::string ToModelText(std::string_view utf8, bool& lossy);
