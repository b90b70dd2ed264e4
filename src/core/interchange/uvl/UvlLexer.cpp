/*
 * Splits UVL text into tokens on demand: ReadAhead runs Step until the queue m_pending holds
 * enough, and Next hands tokens out from its front. A Step ends the text, measures a line's
 * indentation or reads one token, and may queue none, one or several. The stack m_indents holds
 * the widths of the open blocks and yields the Indent and Dedent tokens, while m_depth counts open
 * brackets, inside which line structure is ignored. Token texts are views, so the text must
 * outlive them.
 */
#include "core/interchange/uvl/UvlLexer.h"

#include <array>
#include <cstring>

#include "core/framework/Progress.h"
#include "core/interchange/InterchangeError.h"

namespace {

constexpr bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

CUvlLexer::CUvlLexer(std::string_view text) : m_text(text)
{
    // The bottom entry stands for no indentation. No width is below 0, so it is never popped while
    // lines are read and back() has a value.
    m_indents.push_back(0);
    m_pending.reserve(16);
}

// The reference is good until the queue changes; Next may clear the queue, so callers copy a token
// they need for longer.
const CUvlToken& CUvlLexer::ReadAhead(std::size_t ahead)
{
    // One Step may queue nothing, as for a blank line, hence a loop and not a single call.
    while (m_pending.size() - m_next <= ahead && !m_finished)
        Step();
    return m_pending[std::min(m_next + ahead, m_pending.size() - 1)];
}

CUvlToken CUvlLexer::Next()
{
    CUvlToken token = Peek();
    // The end token is not taken out, so further calls return it again and ReadAhead has a last
    // token to fall back on. The queue is cleared once it is read through, which also resets
    // m_next.
    if (token.kind != CUvlToken::kEnd && ++m_next == m_pending.size()) {
        m_pending.clear();
        m_next = 0;
    }
    return token;
}

void CUvlLexer::Step()
{
    ProgressTick(m_pos, m_text.size());
    if (m_pos >= m_text.size()) {
        Finish();
    } else if (m_atLineStart && m_depth == 0) {
        StartLine();
    } else {
        ReadToken();
    }
}

void CUvlLexer::Finish()
{
    // A last line without a line break still gets its Newline, so the parser need not treat it
    // apart.
    if (m_lineHasTokens)
        Push(CUvlToken::kNewline, m_pos, m_pos);
    m_lineHasTokens = false;
    // One Dedent for each block still open: widths 0, 8, 16 give two.
    for (std::size_t i = 1; i < m_indents.size(); ++i)
        Push(CUvlToken::kDedent, m_pos, m_pos);
    m_indents.resize(1);
    Push(CUvlToken::kEnd, m_pos, m_pos);
    m_finished = true;
}

// Measures the indentation of a line; a line of blanks and comments alone
// takes no part.
void CUvlLexer::StartLine()
{
    int width = 0;
    std::size_t p = m_pos;
    // A tab moves to the next multiple of 8: from width 3 to 8, from 8 to 16.
    for (; p < m_text.size() && (m_text[p] == ' ' || m_text[p] == '\t'); ++p)
        width = m_text[p] == '\t' ? (width / 8 + 1) * 8 : width + 1;
    // The width is settled before comments are skipped, so a block comment in front of the first
    // token does not make the line deeper.
    m_pos = p;
    SkipBlanksAndComments();
    if (m_pos >= m_text.size())
        return;
    if (m_text[m_pos] == '\n' || m_text[m_pos] == '\r') {
        SkipLineBreak();
        return;
    }
    // Cleared so that the next Step reads the token; otherwise the line would be measured again
    // from here, with width 0.
    m_atLineStart = false;
    if (width > m_indents.back()) {
        m_indents.push_back(width);
        Push(CUvlToken::kIndent, m_pos, m_pos);
        return;
    }
    while (width < m_indents.back()) {
        m_indents.pop_back();
        Push(CUvlToken::kDedent, m_pos, m_pos);
    }
    // With open widths 0 and 8, a line of width 4 closes the 8 and then matches nothing.
    if (width != m_indents.back())
        Fail("this line is indented to a depth that no line above it has", m_pos);
}

void CUvlLexer::SkipLineBreak()
{
    if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
        ++m_pos;
    ++m_pos;
    ++m_line;
    m_lineStart = m_pos;
    // Inside brackets the next line is a continuation, so its indentation is not measured.
    m_atLineStart = m_depth == 0;
}

void CUvlLexer::SkipBlanksAndComments()
{
    for (;;) {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
        if (Starts("//")) {
            while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
                ++m_pos;
        } else if (Starts("/*")) {
            SkipBlockComment();
        } else {
            return;
        }
    }
}

void CUvlLexer::SkipBlockComment()
{
    const std::size_t start = m_pos;
    m_pos += 2;
    while (!Starts("*/")) {
        if (m_pos >= m_text.size())
            Fail("the comment is not closed", start);
        // A line break in here moves the position but gives no Newline token: the logical line
        // goes on after the comment.
        if (m_text[m_pos] == '\n') {
            ++m_line;
            m_lineStart = m_pos + 1;
        }
        ++m_pos;
    }
    m_pos += 2;
}

void CUvlLexer::ReadToken()
{
    SkipBlanksAndComments();
    if (m_pos >= m_text.size())
        return;
    const char c = m_text[m_pos];
    if (c == '\n' || c == '\r') {
        if (m_depth == 0 && m_lineHasTokens) {
            Push(CUvlToken::kNewline, m_pos, m_pos);
            m_lineHasTokens = false;
        }
        SkipLineBreak();
        return;
    }
    m_lineHasTokens = true;
    if (IsAsciiLetter(c))
        return Name();
    if (c == '"')
        return Quoted('"', CUvlToken::kQuotedName);
    if (c == '\'')
        return Quoted('\'', CUvlToken::kString);
    // A minus directly before a digit belongs to the number: "-1" is one token, "- 1" two.
    if (IsDigit(c) || ((c == '-' || c == '.') && m_pos + 1 < m_text.size() && IsDigit(m_text[m_pos + 1])))
        return Number();
    // Cardinality leaves m_pos alone when it returns false, so Symbol can still take the bracket.
    if (c == '[' && Cardinality())
        return;
    Symbol();
}

namespace {

// The ASCII characters a name holds after its first letter.
constexpr std::array<bool, 128> kNameCharacters = [] {
    std::array<bool, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[std::size_t(c)] = IsAsciiLetter(char(c)) || IsDigit(char(c));
    for (const char c : std::string_view("_#%?\\';"))
        table[std::size_t(c)] = true;
    return table;
}();

}  // namespace

// A name's characters after its first letter, UTF-8 sequences included.
std::size_t CUvlLexer::NameCharacterLength(std::size_t p) const
{
    const auto c = static_cast<unsigned char>(m_text[p]);
    // The table has 128 entries, so bytes from 0x80 up must not index it.
    if (c < 0x80)
        return kNameCharacters[c];
    if (c < 0xC2)
        return 0;
    // Each entry is two bytes long; the comparison and the returned length both rely on that.
    static const char* const kLetters[] = {"\xC2\xA7", "\xC3\xA4", "\xC3\xBC", "\xC3\xB6", "\xC3\x9F"};
    for (const char* letter : kLetters)
        if (m_text.substr(p, 2) == letter)
            return 2;
    return 0;
}

void CUvlLexer::Name()
{
    const std::size_t start = m_pos;
    ++m_pos;
    while (m_pos < m_text.size()) {
        // Plain ASCII here, the rest through the full test.
        const auto c = static_cast<unsigned char>(m_text[m_pos]);
        const std::size_t n = c < 0x80 ? kNameCharacters[c] : NameCharacterLength(m_pos);
        if (n == 0)
            break;
        m_pos += n;
    }
    Push(CUvlToken::kName, start, m_pos);
}

void CUvlLexer::Quoted(char quote, CUvlToken::Kind kind)
{
    const std::size_t start = m_pos;
    ++m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] != quote) {
        const char c = m_text[m_pos];
        if (c == '\n' || c == '\r')
            break;
        // References join their parts with dots, so a name holding one could not be told from a
        // path.
        if (c == '.' && quote == '"')
            Fail("a quoted name may not hold a dot", m_pos);
        ++m_pos;
    }
    if (m_pos >= m_text.size() || m_text[m_pos] != quote)
        Fail(quote == '"' ? "the quoted name is not closed on its line" : "the string is not closed on its line",
             start);
    if (m_pos == start + 1 && quote == '"')
        Fail("a quoted name may not be empty", start);
    ++m_pos;
    Push(kind, start, m_pos, m_text.substr(start + 1, m_pos - start - 2));
}

void CUvlLexer::Number()
{
    const std::size_t start = m_pos;
    if (m_text[m_pos] == '-')
        ++m_pos;
    while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
        ++m_pos;
    bool isFloat = false;
    // A dot counts only with a digit behind it: ".5" is a float, while "1..3" stops after the 1.
    if (m_pos + 1 < m_text.size() && m_text[m_pos] == '.' && IsDigit(m_text[m_pos + 1])) {
        isFloat = true;
        ++m_pos;
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
            ++m_pos;
    }
    Push(isFloat ? CUvlToken::kFloat : CUvlToken::kInteger, start, m_pos);
}

// [n], [n..m] or [n..*], written without blanks; anything else is a bracket.
bool CUvlLexer::Cardinality()
{
    std::size_t p = m_pos + 1;
    int32_t min = 0;
    if (!Digits(p, min))
        return false;
    int32_t max = min;
    if (m_text.substr(p, 2) == "..") {
        p += 2;
        if (p < m_text.size() && m_text[p] == '*') {
            max = -1;
            ++p;
        } else if (!Digits(p, max)) {
            return false;
        }
    }
    if (p >= m_text.size() || m_text[p] != ']')
        return false;
    const std::size_t start = m_pos;
    m_pos = p + 1;
    // Push has no parameters for the bounds, so they are set on the token it has just queued.
    Push(CUvlToken::kCardinality, start, m_pos);
    m_pending.back().min = min;
    m_pending.back().max = max;
    return true;
}

bool CUvlLexer::Digits(std::size_t& p, int32_t& value) const
{
    const std::size_t start = p;
    int64_t v = 0;
    for (; p < m_text.size() && IsDigit(m_text[p]); ++p) {
        v = v * 10 + (m_text[p] - '0');
        // Tested after each digit, which keeps v far within 64 bits however long the number is:
        // 2147483647 passes, 2147483648 does not.
        if (v > INT32_MAX)
            Fail("the bound is too large", start);
    }
    value = static_cast<int32_t>(v);
    return p > start;
}

void CUvlLexer::Symbol()
{
    const char c = m_text[m_pos];
    const char next = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : '\0';
    std::size_t length = 1;
    switch (c) {
    case '<':
        // The longest operator is tried first, or "<=>" would be split into "<=" and ">".
        length = Starts("<=>") ? 3 : next == '=' ? 2 : 1;
        break;
    case '=':
        if (next != '=' && next != '>')
            Fail("this character has no meaning here", m_pos);
        length = 2;
        break;
    case '!':
    case '>':
        length = next == '=' ? 2 : 1;
        break;
    case '(':
    case '[':
    case '{':
        // The three kinds of bracket share one count; whether they pair up is left to the parser.
        ++m_depth;
        break;
    case ')':
    case ']':
    case '}':
        // A surplus closing bracket must not take the count below 0, where line starts would no
        // longer be recognised.
        if (m_depth > 0)
            --m_depth;
        break;
    case '&':
    case '|':
    case '+':
    case '-':
    case '*':
    case '/':
    case ',':
    case '.':
        break;
    default:
        Fail("this character has no meaning here", m_pos);
    }
    Push(CUvlToken::kSymbol, m_pos, m_pos + length);
    m_pos += length;
}

// The token's text is what it spans, unless `text` says otherwise.
void CUvlLexer::Push(CUvlToken::Kind kind, std::size_t at, std::size_t end, std::string_view text)
{
    CUvlToken& token = m_pending.emplace_back();
    token.kind = kind;
    // Tests data() and not empty(): the text of '' is empty but has an address, and must not be
    // replaced by the span with its quotes.
    token.text = text.data() ? text : m_text.substr(at, end - at);
    token.begin = at;
    token.end = end;
    token.line = m_line;
    token.column = static_cast<int>(at - m_lineStart) + 1;
}

void CUvlLexer::Fail(const std::string& message, std::size_t at) const
{
    throw CInterchangeError(message, m_line, static_cast<int>(at - m_lineStart) + 1);
}
