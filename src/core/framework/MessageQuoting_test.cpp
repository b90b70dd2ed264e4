/*
 * Checks the quoting by exact output: a table of short inputs for escaping, then texts around the
 * 80-character limit for cutting.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/framework/MessageQuoting.h"

namespace {

TEST(QuotedForMessage, EscapesWhatATerminalWouldObeyAndKeepsText)
{
    // The fields are std::string so that an embedded NUL survives, given an explicit length.
    // Literals are split before "31m" because a hex escape would swallow the digits 3 and 1.
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"CFMFeature", "'CFMFeature'"},
        {"", "''"},
        {"\x1b[2J\x1b[H", "'\\x1b[2J\\x1b[H'"},
        {"ok\rtessel-cli: fine", "'ok\\x0dtessel-cli: fine'"},
        {"bell\a", "'bell\\x07'"},
        {"two\nlines\t", "'two\\x0alines\\x09'"},
        {std::string("nul\0", 4), "'nul\\x00'"},
        {"del\x7f", "'del\\x7f'"},
        // C1 controls: the 8-bit CSI alone is no UTF-8, and encoded it is a control.
        {"\x9b"
         "31m",
         "'\\x9b31m'"},
        {"\xc2\x9b"
         "31m",
         "'\\xc2\\x9b31m'"},
        {"M\xc3\xbcller \xe2\x80\xa6 \xf0\x9f\x99\x82", "'M\xc3\xbcller \xe2\x80\xa6 \xf0\x9f\x99\x82'"},
        // Overlong, a surrogate, a cut sequence, a stray continuation byte.
        {"\xc0\x80", "'\\xc0\\x80'"},
        {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
        {"\xe2\x80", "'\\xe2\\x80'"},
        {"\x80x", "'\\x80x'"},
    };
    for (const auto& c : cases) {
        // The trace shows the expected form, which is printable, rather than the raw input with
        // its control bytes.
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(QuotedForMessage(c.text), c.quoted);
    }
}

TEST(QuotedForMessage, CutsAfterEightyCharactersUnlessTheWholeTextIsAskedFor)
{
    const std::string eighty(kMaxQuotedCharacters, 'a');
    EXPECT_EQ(QuotedForMessage(eighty), "'" + eighty + "'");
    EXPECT_EQ(QuotedForMessage(eighty + "b"), "'" + eighty + "\xe2\x80\xa6'");
    EXPECT_EQ(QuotedForMessage(std::string(60000, 'a')), "'" + eighty + "\xe2\x80\xa6'");

    // A character is cut whole, and an escaped byte counts as one.
    std::string umlauts;
    // 80 characters but 160 bytes, so a limit that counted bytes would cut this text at half its
    // length.
    for (std::size_t i = 0; i < kMaxQuotedCharacters; ++i)
        umlauts += "\xc3\xbc";
    EXPECT_EQ(QuotedForMessage(umlauts + "\xc3\xbc"), "'" + umlauts + "\xe2\x80\xa6'");
    // The first ESC is character 80 and is still written, as four output characters; the second is
    // number 81 and becomes the ellipsis.
    EXPECT_EQ(QuotedForMessage(std::string(79, 'a') + "\x1b\x1b"), "'" + std::string(79, 'a') + "\\x1b\xe2\x80\xa6'");

    // 255 characters, far beyond the default limit, come back uncut because the count cannot reach
    // npos.
    const std::string path = "/tmp/" + std::string(250, 'n');
    EXPECT_EQ(QuotedForMessage(path, kWholeText), "'" + path + "'");
}

}  // namespace
