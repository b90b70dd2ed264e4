/*
 * Turns arbitrary bytes into a quoted, printable text. QuotedForMessage walks the input one
 * character at a time: Utf8Length measures the next sequence, IsControl judges a valid one, and
 * AppendEscaped writes out whatever may not pass as it is.
 */
#include "core/framework/MessageQuoting.h"

namespace {

// The length of the UTF-8 sequence at the start of `text`, 0 when it is not
// one (a stray continuation byte, an overlong or cut sequence, a surrogate).
std::size_t Utf8Length(std::string_view text)
{
    // Past the end this gives 0, which is no continuation byte, so a cut sequence fails the range
    // checks below without a separate length test.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte has a narrower range: after E0 it starts at A0 (U+0800), as less
        // would be overlong, and after ED it ends at 9F (U+D7FF), just before the surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 90 starts at U+10000, and F4 8F ends at U+10FFFF, the last code point.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// C0 controls, DEL, and the C1 controls U+0080 to U+009F.
bool IsControl(std::string_view character)
{
    // Needs a whole sequence that Utf8Length accepted, so byte 1 exists whenever the size is not
    // 1.
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    return lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

void AppendEscaped(std::string& out, std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        // Where char is signed, 0x9B would be negative and index outside kHex; unsigned it gives
        // '9' and 'b'.
        const auto b = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
}

}  // namespace

std::string QuotedForMessage(std::string_view text, std::size_t maxCharacters)
{
    std::string out = "'";
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        // Tested only while text remains, so exactly maxCharacters characters get no ellipsis.
        if (characters == maxCharacters) {
            out += "\xE2\x80\xA6";
            break;
        }
        const std::size_t length = Utf8Length(text.substr(at));
        // An invalid byte is taken alone, so the loop moves on and tries again at the very next
        // byte.
        const std::string_view character = text.substr(at, length == 0 ? 1 : length);
        if (length == 0 || IsControl(character))
            AppendEscaped(out, character);
        else
            out += character;
        at += character.size();
    }
    return out + "'";
}
