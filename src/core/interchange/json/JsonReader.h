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
    // Each whole number of an array, within [minimum, maximum], handed to
    // `take`; a null in the array is refused with `nullMessage`.
    template <class Take>
    void IntegerArray(int64_t minimum, int64_t maximum, const char* nullMessage, Take&& take);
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
        if (m_text[m_pos] == ' ' && m_pos + 1 < m_text.size() && !IsSpace(m_text[m_pos + 1])) {
            ++m_pos;
            return;
        }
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
                const uint64_t notSpace = Load<uint64_t>(p) ^ 0x2020202020202020u;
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
        // By words, the last one overlapping the one before.
        if (n >= 8) {
            for (std::size_t i = 0; i + 8 < n; i += 8)
                if (Load<uint64_t>(a + i) != Load<uint64_t>(b + i))
                    return false;
            return Load<uint64_t>(a + n - 8) == Load<uint64_t>(b + n - 8);
        }
        if (n >= 4)
            return Load<uint32_t>(a) == Load<uint32_t>(b) && Load<uint32_t>(a + n - 4) == Load<uint32_t>(b + n - 4);
        for (; n; --n)
            if (*a++ != *b++)
                return false;
        return true;
    }
    template <class Word>
    static Word Load(const char* p)
    {
        Word word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    // How many of the eight characters in `word` (the first in its lowest
    // byte) are decimal digits before the first that is not, and their value.
    static std::size_t DigitRun(uint64_t word, uint64_t& value);
    // By table, as the loops over the text test every character: white
    // space, and what ends a string's plain run (a quote, a backslash or a
    // control character; tab, line feed and carriage return are both).
    // And what may follow the digits of a whole number in a number that is
    // not one (a fraction or an exponent).
    enum : uint8_t { kSpace = 1, kStringEnd = 2, kFractionOrExponent = 4 };
    static constexpr std::array<uint8_t, 256> kCharacterKinds = [] {
        std::array<uint8_t, 256> kinds{};
        for (int c = 0; c < 0x20; ++c)
            kinds[std::size_t(c)] = kStringEnd;
        for (const char c : {' ', '\n', '\t', '\r'})
            kinds[std::size_t(c)] |= kSpace;
        kinds[std::size_t('"')] = kStringEnd;
        kinds[std::size_t('\\')] = kStringEnd;
        for (const char c : {'.', 'e', 'E'})
            kinds[std::size_t(c)] = kFractionOrExponent;
        return kinds;
    }();
    static bool IsSpace(char c) { return kCharacterKinds[static_cast<unsigned char>(c)] & kSpace; }
    static bool EndsPlainString(char c) { return kCharacterKinds[static_cast<unsigned char>(c)] & kStringEnd; }
    static bool StartsFractionOrExponent(char c)
    {
        return kCharacterKinds[static_cast<unsigned char>(c)] & kFractionOrExponent;
    }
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

inline std::size_t CJsonReader::DigitRun(uint64_t word, uint64_t& value)
{
    // A byte is a digit when its high half is 3 and stays 3 with 6 added; a
    // carry out of a byte that is no digit reaches only the bytes after it.
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u;
    const uint64_t notDigit = ((word & kHigh) | (((word + 0x0606060606060606u) & kHigh) >> 4)) ^ 0x3333333333333333u;
    const std::size_t run = notDigit ? std::size_t(std::countr_zero(notDigit)) / 8 : 8;
    if (run == 0)
        return 0;
    // The run's digits moved to the top bytes, below them zeros, then
    // combined in pairs, fours and eights.
    uint64_t digits = (word - 0x3030303030303030u) << (8 * (8 - run));
    digits = digits * 10 + (digits >> 8);
    digits = (((digits & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
              (((digits >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
             32;
    value = uint32_t(digits);
    return run;
}

inline int64_t CJsonReader::Integer(int64_t minimum, int64_t maximum)
{
    // Up to seven plain digits, as the writer makes them, are read here at
    // once where the text has room for eight; the checked reading takes the
    // rest and words the errors.
    SkipSpace();
    const char* p = m_text.data() + m_pos;
    const char* const last = m_text.data() + m_text.size();
    if (last - p >= 9) {
        const bool negative = *p == '-';
        p += negative;
        uint64_t magnitude = 0;
        const std::size_t run = DigitRun(Load<uint64_t>(p), magnitude);
        // The character after a run shorter than eight is no digit.
        if (run != 0 && run < 8 && (run == 1 || *p != '0') && !StartsFractionOrExponent(p[run])) {
            const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
            if (value >= minimum && value <= maximum) {
                m_pos = std::size_t(p + run - m_text.data());
                return value;
            }
        }
    }
    return CheckedInteger(minimum, maximum);
}

template <class Take>
void CJsonReader::IntegerArray(int64_t minimum, int64_t maximum, const char* nullMessage, Take&& take)
{
    BeginArray();
    while (NextItem()) {
        // NextItem has looked at the item's first character.
        if (m_pos < m_text.size() && m_text[m_pos] == 'n') {
            const std::size_t at = m_pos;
            Literal("null");
            FailAt(nullMessage, at);
        }
        take(Integer(minimum, maximum));
    }
}
