/*
 * Takes the tokens that need checking character by character (numbers, literals, strings with
 * escapes) and words the errors; the calls made at every token are inline in the header. The
 * methods share one cursor, m_pos, which moves forward over m_text. Integer falls back to
 * CheckedInteger, and String hands over to Unescaped when a string's plain run stops at anything
 * but its closing quote. Failures end in FailAt, which throws, so code after a check can rely on
 * it.
 */
#include "core/interchange/json/JsonReader.h"

#include <charconv>

#include "core/framework/MessageQuoting.h"
#include "core/interchange/InterchangeError.h"

CJsonReader::CJsonReader(std::string_view text) : m_text(text) {}

void CJsonReader::FailAt(const std::string& message, std::size_t offset) const
{
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < offset && i < m_text.size(); ++i) {
        const auto c = static_cast<unsigned char>(m_text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            // UTF-8 continuation bytes (10xxxxxx) are passed over, so a character of several bytes
            // advances the column once.
            ++column;
        }
    }
    throw CInterchangeError(message, line, column);
}

void CJsonReader::Fail(const std::string& message)
{
    FailAt(message, Offset());
}

std::string CJsonReader::Found()
{
    // Peek gives '\0' both at the end and for a NUL character in the text; the position tells them
    // apart.
    if (Peek() == '\0' && m_pos == m_text.size())
        return "the end of the text";
    return QuotedForMessage(m_text.substr(m_pos, 1));
}

void CJsonReader::Literal(std::string_view word)
{
    // Near the end substr yields a shorter piece, so a cut-off word compares unequal. What follows
    // the word is not looked at: "truex" passes here and the x is left for the next token's check.
    if (m_text.substr(m_pos, word.size()) != word)
        Fail("expected " + std::string(word) + ", found " + Found());
    m_pos += word.size();
}

bool CJsonReader::Boolean()
{
    if (Peek() == 't') {
        Literal("true");
        return true;
    }
    if (Peek() == 'f') {
        Literal("false");
        return false;
    }
    Fail("expected true or false, found " + Found());
}

std::string_view CJsonReader::NumberText()
{
    const std::size_t start = Offset();
    auto digits = [this] {
        const std::size_t from = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            ++m_pos;
        return m_pos - from;
    };
    auto at = [this](char c) { return m_pos < m_text.size() && m_text[m_pos] == c; };
    if (at('-'))
        ++m_pos;
    const std::size_t intStart = m_pos;
    const std::size_t intDigits = digits();
    if (intDigits == 0)
        FailAt("expected a number, found " + QuotedForMessage(m_text.substr(start, 1)), start);
    // intStart lies after the sign, so "-01" is refused like "01", while "0" and "0.5" have one
    // integer digit and pass.
    if (intDigits > 1 && m_text[intStart] == '0')
        FailAt("a number that starts with 0 has no other digit before its '.'", start);
    if (at('.')) {
        ++m_pos;
        if (digits() == 0)
            FailAt("a number's '.' is not followed by a digit", m_pos);
    }
    if (at('e') || at('E')) {
        ++m_pos;
        if (at('+') || at('-'))
            ++m_pos;
        if (digits() == 0)
            FailAt("a number's exponent has no digit", m_pos);
    }
    return m_text.substr(start, m_pos - start);
}

// Every integer that is not plain digits within the range, and every one
// that is not a whole number or out of range (for the message).
int64_t CJsonReader::CheckedInteger(int64_t minimum, int64_t maximum)
{
    const std::size_t start = Offset();
    const std::string_view text = NumberText();
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at a '.' or an exponent, so "1.5" and "1e3" leave text over and are not
    // whole. Digits beyond int64_t set ec instead and get the range message.
    if (result.ptr != text.data() + text.size() && result.ec == std::errc())
        FailAt("expected a whole number, found " + QuotedForMessage(text), start);
    if (result.ec != std::errc() || value < minimum || value > maximum)
        FailAt(
            QuotedForMessage(text) + " is not between " + std::to_string(minimum) + " and " + std::to_string(maximum),
            start);
    return value;
}

uint32_t CJsonReader::HexQuad()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i, ++m_pos) {
        const char c = m_pos < m_text.size() ? m_text[m_pos] : '\0';
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            FailAt("'\\u' is not followed by four hexadecimal digits", m_pos);
        value = value * 16 + uint32_t(digit);
    }
    return value;
}

namespace {

// The caller must pass a code point up to 0x10FFFF that is no surrogate, as AppendEscape does.
// 0x20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

// At the character after a backslash.
void CJsonReader::AppendEscape(std::string& out)
{
    // The backslash, where errors about the escape as a whole are placed; HexQuad reports a bad
    // digit at the digit's own position.
    const std::size_t at = m_pos - 1;
    const char c = m_pos < m_text.size() ? m_text[m_pos] : '\0';
    ++m_pos;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        out += c;
        return;
    case 'b':
        out += '\b';
        return;
    case 'f':
        out += '\f';
        return;
    case 'n':
        out += '\n';
        return;
    case 'r':
        out += '\r';
        return;
    case 't':
        out += '\t';
        return;
    case 'u':
        break;
    default:
        FailAt("unknown escape in a string", at);
    }
    uint32_t code = HexQuad();
    if (code >= 0xDC00 && code <= 0xDFFF)
        FailAt("a low surrogate without a high one", at);
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (m_text.substr(m_pos, 2) != "\\u")
            FailAt("a high surrogate without a low one", at);
        m_pos += 2;
        const uint32_t low = HexQuad();
        if (low < 0xDC00 || low > 0xDFFF)
            FailAt("a high surrogate without a low one", at);
        // Each half carries ten bits of the value above 0x10000: D83D and DE00 give 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
}

// The rest of a string whose plain start runs from `start` to `end`.
std::string_view CJsonReader::Unescaped(std::size_t start, std::size_t end)
{
    // Overwrites the buffer, which ends the validity of a view returned earlier from here.
    m_unescaped.assign(m_text.substr(start, end - start));
    m_pos = end;
    for (;;) {
        // `start` is just past the opening quote, so the error points at that quote.
        if (m_pos == m_text.size())
            FailAt("a string that does not end", start - 1);
        const char c = m_text[m_pos];
        if (c == '"') {
            ++m_pos;
            return m_unescaped;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            FailAt("a control character in a string (write it as an escape)", m_pos);
        ++m_pos;
        // AppendEscape consumes an escaped quote, so the test for '"' above meets only the closing
        // one.
        if (c == '\\')
            AppendEscape(m_unescaped);
        else
            m_unescaped += c;
    }
}

void CJsonReader::ExpectFailed(const char* what)
{
    Fail(std::string("expected ") + what + ", found " + Found());
}

void CJsonReader::CloseFailed(char close)
{
    Fail(std::string("expected ',' or '") + close + "', found " + Found());
}

void CJsonReader::NestingFailed()
{
    Fail("nested more than " + std::to_string(kMaxNesting) + " deep");
}

void CJsonReader::Finish()
{
    if (Peek() != '\0' || m_pos != m_text.size())
        Fail("text after the end of the JSON value");
}
