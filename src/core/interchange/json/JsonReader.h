#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reads JSON text token by token, for a reader that knows what it expects at
// each place: it asks for an object, a member, a number, and the reader
// either gives it or throws CInterchangeError with the line and column (from
// 1, columns in characters) of the token that is not what was asked for.
// Nothing is built that the caller does not take, so a reader that expects a
// number never follows a nested array down; containers may still be opened
// only kMaxNesting deep.
//
//   value  := object | array | string | number | "true" | "false" | "null"
//   object := "{" (string ":" value ("," string ":" value)*)? "}"
//   array  := "[" (value ("," value)*)? "]"
//
// with strings and numbers as RFC 8259 has them. Strings must be UTF-8.
class CJsonReader {
public:
    static constexpr std::size_t kMaxNesting = 64;

    explicit CJsonReader(std::string_view text);

    void BeginObject();
    // The next member's key, valid until the next string is read; false (and
    // the object closed) at its "}".
    bool NextMember(std::string_view& key);
    void BeginArray();
    // Whether another value follows; false (and the array closed) at its "]".
    bool NextItem();

    // Takes a "null" when one is next.
    bool TakeNull();
    bool IsStringNext();
    bool Boolean();
    // An integer within [minimum, maximum], written without fraction or
    // exponent.
    int64_t Integer(int64_t minimum, int64_t maximum);
    // The text of a number, as written.
    std::string_view NumberText();
    // A string's contents, in UTF-8 with the escapes resolved: a view into
    // the text, or (for a string with escapes) into the reader's buffer, valid
    // until the next string is read.
    std::string_view String();
    // Nothing but white space follows.
    void Finish();

    // Where the next token starts.
    std::size_t Offset();
    [[noreturn]] void Fail(const std::string& message);
    [[noreturn]] void FailAt(const std::string& message, std::size_t offset) const;

private:
    void SkipSpace()
    {
        // On locals: through the members the loop would reload them at each
        // character.
        const char* p = m_text.data() + m_pos;
        const char* const end = m_text.data() + m_text.size();
        while (p != end && IsSpace(*p))
            ++p;
        m_pos = std::size_t(p - m_text.data());
    }
    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
    char Peek()
    {
        SkipSpace();
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }
    void Expect(char c, const char* what);
    std::string Found();
    void Open();
    bool CloseOrComma(char close);
    void Literal(std::string_view word);
    uint32_t HexQuad();
    void AppendEscape(std::string& out);
    std::string_view Unescaped(std::size_t start, std::size_t end);

    std::string_view m_text;
    std::size_t m_pos = 0;
    // Per open container: whether its first entry is still to come.
    std::array<bool, kMaxNesting> m_atFirst{};
    std::size_t m_depth = 0;
    // The last string that held escapes, resolved.
    std::string m_unescaped;
};
