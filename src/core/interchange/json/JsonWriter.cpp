/*
 * Builds JSON text by appending to m_out, with separators and indentation decided in one place.
 * Keys and values first pass through BeforeValue, which looks at the innermost entry of m_levels
 * to choose a comma, a line break or a space. Key sets m_afterKey so that the value after it stays
 * on the key's line. The caller must pair each Begin with its End, write a key before each value
 * in an object, and call Finish last, since it moves the text out.
 */
#include "core/interchange/json/JsonWriter.h"

#include <charconv>

namespace {

// Plain ASCII without quotes, backslashes or controls: written as it is.
bool IsPlainKey(std::string_view key)
{
    for (const char c : key)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    return true;
}

}  // namespace

void CJsonWriter::NewLine()
{
    m_out += '\n';
    // Indents by the containers open now. The End methods pop their level first, which lines the
    // closing bracket up with the line that opened it.
    m_out.append(2 * m_levels.size(), ' ');
}

void CJsonWriter::BeforeValue()
{
    // Key has already written the comma and line break for this member, so its value needs
    // neither.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty())
        return;
    Level& level = m_levels.back();
    if (level.bHasValue)
        m_out += ',';
    // Taken before the flag is set, as the space in a one-line object goes only between members:
    // {"a": 1, "b": 2}.
    const bool bFirst = !level.bHasValue;
    level.bHasValue = true;
    if (!level.bOneLine)
        NewLine();
    else if (!bFirst)
        m_out += ' ';
}

void CJsonWriter::BeginObject(bool bOneLine)
{
    BeforeValue();
    m_out += '{';
    m_levels.push_back(Level{false, bOneLine});
}

void CJsonWriter::EndObject()
{
    const Level level = m_levels.back();
    m_levels.pop_back();
    // An object without members closes at once, as {}.
    if (level.bHasValue && !level.bOneLine)
        NewLine();
    m_out += '}';
}

void CJsonWriter::BeginArray()
{
    BeforeValue();
    m_out += '[';
    m_levels.push_back(Level{false, false});
}

void CJsonWriter::EndArray()
{
    const Level level = m_levels.back();
    m_levels.pop_back();
    if (level.bHasValue)
        NewLine();
    m_out += ']';
}

void CJsonWriter::Key(std::string_view key)
{
    BeforeValue();
    if (IsPlainKey(key)) {
        m_out += '"';
        m_out += key;
        m_out += "\": ";
    } else {
        AppendQuoted(key);
        m_out += ": ";
    }
    // Set after BeforeValue, which would otherwise clear it and leave the value to be separated
    // from its own key.
    m_afterKey = true;
}

void CJsonWriter::Integer(int64_t value)
{
    BeforeValue();
    // The longest int64_t takes 20 characters with its sign, so the conversion always fits.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
}

void CJsonWriter::Number(double value)
{
    BeforeValue();
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
}

void CJsonWriter::Boolean(bool value)
{
    BeforeValue();
    m_out += value ? "true" : "false";
}

void CJsonWriter::Null()
{
    BeforeValue();
    m_out += "null";
}

void CJsonWriter::String(std::string_view utf8)
{
    BeforeValue();
    AppendQuoted(utf8);
}

void CJsonWriter::AppendQuoted(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    m_out += '"';
    std::size_t plain = 0;
    while (plain < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[plain]);
        if (byte == '"' || byte == '\\' || byte < 0x20 || byte == 0x7F)
            break;
        ++plain;
    }
    // The stretch before the first character to escape is copied in one piece; for most plain
    // strings that is all of it.
    m_out.append(utf8.substr(0, plain));
    for (const char c : utf8.substr(plain)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                m_out += "\\u00";
                m_out += kHex[byte >> 4];
                m_out += kHex[byte & 15];
            } else {
                m_out += c;
            }
        }
    }
    m_out += '"';
}

void CJsonWriter::IntegerList(const std::vector<int64_t>& values)
{
    BeforeValue();
    m_out += '[';
    char buffer[24];
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_out += ", ";
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i]);
        m_out.append(buffer, result.ptr);
    }
    m_out += ']';
}

std::string CJsonWriter::Finish()
{
    m_out += '\n';
    return std::move(m_out);
}
