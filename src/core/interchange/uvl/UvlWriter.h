#pragma once

#include <string>

#include "core/interchange/uvl/UvlAst.h"

// The text of a UVL file, in the language's layout: one tab per level, names
// quoted where they are not plain names or are words of the language,
// parentheses where the operators' grouping needs them. A constraint with
// a source text is written as that text.
std::string WriteUvl(const CUvlModel& model);

// One name as UVL writes it: plain, or in double quotes.
std::string UvlName(const std::string& name);
