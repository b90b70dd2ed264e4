#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A token of UVL. Line breaks and indentation are tokens of their own, as
// the language's grammar has them: a line break ends a logical line (none
// inside parentheses, brackets or braces), and a line indented deeper than
// the one before opens a block that the first line back at an outer depth
// closes. Blank lines and lines of comments alone are skipped.
struct CUvlToken {
    enum Kind {
        kName,        // a plain name (keywords too); text: as written
        kQuotedName,  // "...": text without the quotes
        kString,      // '...': text without the quotes
        kInteger,
        kFloat,
        kCardinality,  // [n] [n..m] [n..*]: min, max (-1 for *)
        kSymbol,       // text: the operator or bracket
        kNewline,
        kIndent,
        kDedent,
        kEnd,
    };
    Kind kind = kEnd;
    std::string text;
    int32_t min = 0;
    int32_t max = 0;
    std::size_t begin = 0;  // offsets in the text
    std::size_t end = 0;
    int line = 0;
    int column = 0;
};

// Splits a UVL file into tokens; throws CInterchangeError at the first
// character that starts none, and at a line whose indentation returns to a
// depth that no open block has. Indentation counts a space as one column
// and a tab up to the next multiple of 8.
std::vector<CUvlToken> TokenizeUvl(std::string_view text);
