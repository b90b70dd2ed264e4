#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
    std::string_view text;  // in the text that was split
    int32_t min = 0;
    int32_t max = 0;
    std::size_t begin = 0;  // offsets in the text
    std::size_t end = 0;
    int line = 0;
    int column = 0;
};

// Splits a UVL file into tokens as the parser asks for them; throws
// CInterchangeError at the first character that starts none, and at a line
// whose indentation returns to a depth that no open block has. Indentation
// counts a space as one column and a tab up to the next multiple of 8.
class CUvlLexer {
public:
    explicit CUvlLexer(std::string_view text);

    // The token `ahead` places on; past the end, the end.
    const CUvlToken& Peek(std::size_t ahead = 0);
    CUvlToken Next();

private:
    void Step();
    void Finish();
    void StartLine();
    void SkipLineBreak();
    void SkipBlanksAndComments();
    void SkipBlockComment();
    bool Starts(std::string_view s) const { return m_text.substr(m_pos, s.size()) == s; }
    void ReadToken();
    std::size_t NameCharacterLength(std::size_t p) const;
    void Name();
    void Quoted(char quote, CUvlToken::Kind kind);
    void Number();
    bool Cardinality();
    bool Digits(std::size_t& p, int32_t& value) const;
    void Symbol();
    void Push(CUvlToken::Kind kind, std::size_t at, std::size_t end, std::string_view text = {});
    [[noreturn]] void Fail(const std::string& message, std::size_t at) const;

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_lineStart = 0;
    int m_line = 1;
    int m_depth = 0;
    bool m_atLineStart = true;
    bool m_lineHasTokens = false;
    bool m_finished = false;
    std::vector<int> m_indents;
    std::deque<CUvlToken> m_pending;
};
