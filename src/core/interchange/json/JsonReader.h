#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // The same in steps, for a reader that knows which key most likely comes
    // next: whether a member follows (false, and the object closed, at its
    // "}"); then TakeKey(expected), which takes the key and its ':' when the
    // key is `expected` written without escapes; else Key(), which reads
    // whatever key there is.
    bool MoreMembers();
    bool TakeKey(std::string_view expected);
    std::string_view Key();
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
    // Takes the string `expected` when it is next, written without escapes.
    bool TakeString(std::string_view expected);
    // Whether `view` (from String) lies in the text itself, which outlives
    // the reader.
    bool IsInText(std::string_view view) const
    {
        return view.data() >= m_text.data() && view.data() <= m_text.data() + m_text.size();
    }
    // Nothing but white space follows.
    void Finish();

    // Where the next token starts.
    std::size_t Offset();
    [[noreturn]] void Fail(const std::string& message);
    [[noreturn]] void FailAt(const std::string& message, std::size_t offset) const;

private:
    int64_t CheckedInteger(int64_t minimum, int64_t maximum);
    [[noreturn]] void ExpectFailed(const char* what);
    [[noreturn]] void CloseFailed(char close);
    [[noreturn]] void NestingFailed();
    void SkipSpace()
    {
        // Most tokens follow the last one at once or after one space.
        if (m_pos == m_text.size() || !IsSpace(m_text[m_pos]))
            return;
        SkipSpaceRun();
    }
    void SkipSpaceRun()
    {
        // On locals: through the members the loop would reload them at each
        // character. A line's indentation is taken eight spaces at a time.
        const char* p = m_text.data() + m_pos;
        const char* const end = m_text.data() + m_text.size();
        for (;;) {
            if (end - p >= 8) {
                uint64_t word;
                std::memcpy(&word, p, sizeof word);
                const uint64_t notSpace = word ^ 0x2020202020202020u;
                if (notSpace == 0) {
                    p += 8;
                    continue;
                }
                p += std::countr_zero(notSpace) / 8;
            }
            if (p == end || !IsSpace(*p))
                break;
            ++p;
        }
        m_pos = std::size_t(p - m_text.data());
    }
    // Whether the `n` bytes at `a` and `b` are equal; compiled in place
    // rather than a call, for the short keys and class names.
    static bool SameBytes(const char* a, const char* b, std::size_t n)
    {
        for (; n >= 8; n -= 8, a += 8, b += 8) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y)
                return false;
        }
        for (; n; --n)
            if (*a++ != *b++)
                return false;
        return true;
    }
    // By table, as the loops over the text test every character: white
    // space, and what ends a string's plain run (a quote, a backslash or a
    // control character; tab, line feed and carriage return are both).
    enum : uint8_t { kSpace = 1, kStringEnd = 2 };
    static constexpr std::array<uint8_t, 256> kCharacterKinds = [] {
        std::array<uint8_t, 256> kinds{};
        for (int c = 0; c < 0x20; ++c)
            kinds[std::size_t(c)] = kStringEnd;
        for (const char c : {' ', '\n', '\t', '\r'})
            kinds[std::size_t(c)] |= kSpace;
        kinds[std::size_t('"')] = kStringEnd;
        kinds[std::size_t('\\')] = kStringEnd;
        return kinds;
    }();
    static bool IsSpace(char c) { return kCharacterKinds[static_cast<unsigned char>(c)] & kSpace; }
    static bool EndsPlainString(char c) { return kCharacterKinds[static_cast<unsigned char>(c)] & kStringEnd; }
    char Peek()
    {
        SkipSpace();
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }
    void Expect(char c, const char* what)
    {
        if (Peek() != c)
            ExpectFailed(what);
        ++m_pos;
    }
    std::string Found();
    void Open()
    {
        if (m_depth == kMaxNesting)
            NestingFailed();
        m_atFirst[m_depth++] = true;
    }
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

// The calls a reader makes at every token are defined here, so that they
// are compiled into the reader's loops.

inline std::size_t CJsonReader::Offset()
{
    SkipSpace();
    return m_pos;
}

// After an entry: a comma, or the container's end.
inline bool CJsonReader::CloseOrComma(char close)
{
    const char c = Peek();
    bool& atFirst = m_atFirst[m_depth - 1];
    if (atFirst) {
        atFirst = false;
        if (c != close)
            return true;
    } else if (c == ',') {
        ++m_pos;
        return true;
    } else if (c != close) {
        CloseFailed(close);
    }
    ++m_pos;
    --m_depth;
    return false;
}

inline void CJsonReader::BeginObject()
{
    Expect('{', "an object");
    Open();
}

inline bool CJsonReader::MoreMembers()
{
    return CloseOrComma('}');
}

inline std::string_view CJsonReader::Key()
{
    if (!IsStringNext())
        ExpectFailed("a member's name");
    const std::string_view key = String();
    Expect(':', "':'");
    return key;
}

inline bool CJsonReader::NextMember(std::string_view& key)
{
    if (!MoreMembers())
        return false;
    key = Key();
    return true;
}

inline bool CJsonReader::TakeString(std::string_view expected)
{
    SkipSpace();
    const std::size_t end = m_pos + expected.size() + 2;
    if (end > m_text.size() || m_text[m_pos] != '"' || m_text[end - 1] != '"' ||
        !SameBytes(m_text.data() + m_pos + 1, expected.data(), expected.size()))
        return false;
    m_pos = end;
    return true;
}

inline bool CJsonReader::TakeKey(std::string_view expected)
{
    if (!TakeString(expected))
        return false;
    // As the writer puts it: a colon and a space.
    if (m_text.size() - m_pos >= 2 && m_text[m_pos] == ':' && m_text[m_pos + 1] == ' ') {
        m_pos += 2;
        return true;
    }
    Expect(':', "':'");
    return true;
}

inline void CJsonReader::BeginArray()
{
    Expect('[', "an array");
    Open();
}

inline bool CJsonReader::NextItem()
{
    return CloseOrComma(']');
}

inline bool CJsonReader::TakeNull()
{
    if (Peek() != 'n')
        return false;
    Literal("null");
    return true;
}

inline bool CJsonReader::IsStringNext()
{
    return Peek() == '"';
}

inline std::string_view CJsonReader::String()
{
    Expect('"', "a string");
    const std::size_t start = m_pos;
    // Most strings hold no escape: taken as they stand in the text.
    const char* p = m_text.data() + start;
    const char* const last = m_text.data() + m_text.size();
    while (p != last && !EndsPlainString(*p))
        ++p;
    const std::size_t end = std::size_t(p - m_text.data());
    if (p != last && *p == '"') {
        m_pos = end + 1;
        return m_text.substr(start, end - start);
    }
    return Unescaped(start, end);
}

inline int64_t CJsonReader::Integer(int64_t minimum, int64_t maximum)
{
    // Plain digits, as the writer makes them, are read here; the checked
    // reading takes the rest and words the errors.
    SkipSpace();
    const char* p = m_text.data() + m_pos;
    const char* const last = m_text.data() + m_text.size();
    const bool negative = p != last && *p == '-';
    p += negative;
    const char* const digits = p;
    // At most 18 digits, which cannot overflow.
    const char* const stop = last - p > 18 ? p + 18 : last;
    uint64_t magnitude = 0;
    for (unsigned digit; p != stop && (digit = static_cast<unsigned char>(*p - '0')) < 10; ++p)
        magnitude = magnitude * 10 + digit;
    const bool plain =
        p != digits && (p - digits == 1 || *digits != '0') &&
        (p == last || (*p != '.' && *p != 'e' && *p != 'E' && static_cast<unsigned char>(*p - '0') >= 10));
    const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    if (!plain || value < minimum || value > maximum)
        return CheckedInteger(minimum, maximum);
    m_pos = std::size_t(p - m_text.data());
    return value;
}
