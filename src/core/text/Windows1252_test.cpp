/*
 * Checks the code page conversions in both directions and the letter and digit classes. Chosen
 * bytes are compared with UTF-8 written out by hand, and a round trip over all 256 bytes covers
 * the rest. Input that is malformed or does not fit the code page must give no text and report the
 * first offending character. The tables are walked in loops whose trace names the failing row.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/Windows1252.h"

namespace {

using namespace std::string_view_literals;

// A view keeps its length, which the row for byte 0x00 needs: its text is a single null character,
// and a plain C string would end before it.
struct ByteCase {
    unsigned char byte;
    std::string_view utf8;
};

// Bytes whose code point differs from the byte value, the two ends of the
// Latin-1 half, and the undefined bytes, which pass as C1 controls.
const ByteCase kByteCases[] = {
    {'A', "A"},
    {0x00, "\0"sv},
    {0x7F, "\x7F"},
    {0x80, "\xE2\x82\xAC"},  // €
    {0x81, "\xC2\x81"},      // undefined
    {0x83, "\xC6\x92"},      // ƒ
    {0x8A, "\xC5\xA0"},      // Š
    {0x8D, "\xC2\x8D"},      // undefined
    {0x99, "\xE2\x84\xA2"},  // ™
    {0x9F, "\xC5\xB8"},      // Ÿ
    {0xA0, "\xC2\xA0"},
    {0xE9, "\xC3\xA9"},  // é
    {0xFF, "\xC3\xBF"},  // ÿ
};

}  // namespace

TEST(Windows1252, ConvertsSingleBytesToUtf8)
{
    for (const ByteCase& c : kByteCases) {
        // Traced as an int so that a failure shows a number instead of a character that may not
        // print.
        SCOPED_TRACE(int(c.byte));
        const std::string utf8(c.utf8);
        EXPECT_EQ(Cp1252ToUtf8(std::string(1, char(c.byte))), utf8);
        // An empty optional is unequal to every string, so a refused conversion fails here too.
        EXPECT_EQ(Utf8ToCp1252(utf8), std::string(1, char(c.byte)));
    }
}

TEST(Windows1252, EveryByteSurvivesARoundTrip)
{
    // Starts with a null character, so this also shows that both conversions go by length and do
    // not stop at a null.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // Equality also proves that no two bytes share a UTF-8 form.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    // Empty input is a success with an empty text, not a failure.
    EXPECT_EQ(Utf8ToCp1252(""), std::string());
}

TEST(Windows1252, RefusesWhatTheCodePageCannotHoldAndNamesTheFirstCharacter)
{
    // The malformed rows fail at different steps of the decoder. C0 80 is refused at its lead byte
    // and a lone C3 by the length test, while E0 80 80 decodes to 0, below the three-byte minimum
    // of 0x800. ED A0 80 decodes to U+D800 and F4 90 80 80 to U+110000, so only the final range
    // test stops them. C4 80 is well formed but gives U+0100, one past the last Latin-1 character.
    const struct {
        const char* name;
        const char* utf8;
        char32_t reported;
    } cases[] = {
        {"Latin Extended-A", "ab\xC4\x80", 0x0100},        {"first of two", "\xE6\x97\xA5\xC4\x80", 0x65E5},
        {"outside the BMP", "x\xF0\x9F\x98\x80", 0x1F600}, {"lone continuation byte", "a\x80", 0xFFFD},
        {"truncated sequence", "a\xC3", 0xFFFD},           {"overlong two bytes", "\xC0\x80", 0xFFFD},
        {"overlong three bytes", "\xE0\x80\x80", 0xFFFD},  {"surrogate", "\xED\xA0\x80", 0xFFFD},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD},   {"bad continuation", "\xC3\x28", 0xFFFD},
        {"invalid lead F5", "\xF5\x80\x80\x80", 0xFFFD},   {"invalid lead F8", "\xF8\x80\x80", 0xFFFD},
        {"invalid lead FF", "\xFF\x80\x80", 0xFFFD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects 0, so a conversion that fails without reporting a character is caught
        // below.
        char32_t reported = 0;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &reported), std::nullopt);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), std::nullopt);  // no report asked for
    }
}

TEST(Windows1252, ClassifiesLettersAndDigits)
{
    // The ASCII ranges are probed at both ends and just outside: '/' and ':' enclose the digits,
    // '@' and '[' the capitals, '`' and '{' the small letters. In the upper half 0xD6 and 0xD8
    // stand on either side of the multiplication sign 0xD7, so a range that swallowed the sign or
    // lost a neighbour would show. Superscript digits such as 0xB2 count as neither letter nor
    // digit.
    const struct {
        unsigned char byte;
        bool letter;
        bool digit;
    } cases[] = {
        {'A', true, false},   {'Z', true, false},  {'a', true, false},   {'z', true, false},
        {'0', false, true},   {'9', false, true},  {'/', false, false},  {':', false, false},
        {'@', false, false},  {'[', false, false}, {'`', false, false},  {'{', false, false},
        {'_', false, false},  {' ', false, false}, {0x00, false, false}, {0x83, true, false},  // ƒ
        {0x8A, true, false},                                                                   // Š
        {0x8C, true, false},                                                                   // Œ
        {0x8E, true, false},                                                                   // Ž
        {0x9A, true, false},                                                                   // š
        {0x9C, true, false},                                                                   // œ
        {0x9E, true, false},                                                                   // ž
        {0x9F, true, false},                                                                   // Ÿ
        {0xAA, true, false},                                                                   // ª
        {0xB5, true, false},                                                                   // µ
        {0xBA, true, false},                                                                   // º
        {0xC0, true, false},                                                                   // À
        {0xD6, true, false},                                                                   // Ö
        {0xD8, true, false},                                                                   // Ø
        {0xDF, true, false},                                                                   // ß
        {0xF8, true, false},                                                                   // ø
        {0xFF, true, false},                                                                   // ÿ
        {0xD7, false, false},                                                                  // ×
        {0xF7, false, false},                                                                  // ÷
        {0x80, false, false},                                                                  // €
        {0x81, false, false},                                                                  // undefined
        {0x8B, false, false},                                                                  // ‹
        {0x99, false, false},                                                                  // ™
        {0xA0, false, false},                                                                  // no-break space
        {0xA9, false, false},                                                                  // ©
        {0xB2, false, false},                                                                  // ²
        {0xB9, false, false},                                                                  // ¹
        {0xBC, false, false},                                                                  // ¼
        {0xBF, false, false},                                                                  // ¿
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte));
        // Both classes are checked for every row, so a byte that wrongly enters the other class is
        // noticed too.
        EXPECT_EQ(IsCp1252Letter(c.byte), c.letter);
        EXPECT_EQ(IsCp1252Digit(c.byte), c.digit);
    }
}
