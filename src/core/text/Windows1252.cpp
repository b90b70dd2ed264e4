/*
 * Converts text between Windows-1252 bytes and UTF-8, and classifies the code page's letters and
 * digits. Both directions pass through a code point: a byte is looked up and then encoded, while
 * UTF-8 is decoded, checked and mapped back to a byte. One table serves both directions, which
 * keeps them inverse to each other.
 */
#include "core/text/Windows1252.h"

#include <array>

namespace {

// Code points of bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined map to the C1 controls of the same value, as Windows maps them, so
// that every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CodePointOf(unsigned char c)
{
    return c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : char32_t(c);
}

std::optional<unsigned char> ByteOf(char32_t cp)
{
    // Here byte and code point are equal. A code point from 0x80 to 0x9F has to be found in the
    // table instead: U+0081 gives byte 0x81, but U+0080 gives none, since byte 0x80 is the euro
    // sign.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are the longest form needed, as no byte of the code page maps above U+FFFF.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Reads one code point at `pos`, advancing it; nullopt for malformed input.
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80)
        return lead;
    // Bytes 0xF5 to 0xFF never begin a sequence.
    int extra = lead >= 0xF0 && lead < 0xF5   ? 3
                : lead >= 0xE0 && lead < 0xF0 ? 2
                : lead >= 0xC2 && lead < 0xE0 ? 1
                                              : -1;
    // The sign is tested first, because -1 would wrap around in the unsigned sum. The length test
    // keeps the loop below inside the text.
    if (extra < 0 || pos + extra > s.size())
        return std::nullopt;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(s[pos++]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by the number of further bytes; a value below its minimum is an overlong form, which
    // would give one character several encodings.
    const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return std::nullopt;
    return cp;
}

}  // namespace

bool IsCp1252Letter(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        // The two exceptions are the multiplication and division signs, which stand among the
        // accented letters.
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

bool IsCp1252Digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8, char32_t* unmappable)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto cp = NextCodePoint(utf8, pos);
        const auto byte = cp ? ByteOf(*cp) : std::nullopt;
        if (!byte) {
            if (unmappable)
                *unmappable = cp ? *cp : char32_t(0xFFFD);
            return std::nullopt;
        }
        out += char(*byte);
    }
    return out;
}
