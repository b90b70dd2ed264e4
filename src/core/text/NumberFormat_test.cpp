/*
 * Checks the number texts against fixed expectations and against printf, then repeats a few under
 * a C locale and under a C++ global locale that use a decimal comma. Both settings hold for the
 * whole process, so a test that changes one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>

#include "core/text/NumberFormat.h"

namespace {

struct GCase {
    double value;
    const char* text;
};

// Several rows sit where the general format changes form. At six digits 999999.5 rounds up to
// 1000000, whose exponent 6 reaches the precision, so it is written 1e+06, while 123456 stays
// plain. 0.0001 has exponent -4, the smallest written plainly; 0.00001 has -5.
const GCase kGCases[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {0.5, "0.5"},
    {2.0, "2"},
    {-2.5, "-2.5"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3.0, "0.333333"},
    {123456.0, "123456"},
    {123456.7, "123457"},
    {999999.5, "1e+06"},
    {1234567.0, "1.23457e+06"},
    {1.5e6, "1.5e+06"},
    {1e15, "1e+15"},
    {1e100, "1e+100"},
    {0.0001, "0.0001"},
    {0.00001, "1e-05"},
    {1.0e-7, "1e-07"},
    {-1.25e-300, "-1.25e-300"},
    {std::numeric_limits<double>::infinity(), "inf"},
    {-std::numeric_limits<double>::infinity(), "-inf"},
};

// Follows the C locale in force, so it agrees with FormatG only while the decimal sign is a point.
std::string PrintfG(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// A C++ locale with a decimal comma and digit grouping, which needs nothing installed.
class CommaPunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character of value 3 asks for groups of three digits: a stream would write 1234567 as
    // 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Switches the process to a locale with a decimal comma for the test's scope,
// if the machine has one.
class CommaLocale {
public:
    CommaLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
            // setlocale gives null for a locale that is not installed and then changes nothing;
            // the decimal sign is tested as well, because only a comma makes the test meaningful.
            if (std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',') {
                m_active = true;
                return;
            }
        }
        // A name may have been accepted without bringing a comma, so the C locale is set again
        // before giving up.
        std::setlocale(LC_ALL, "C");
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return m_active; }

private:
    bool m_active = false;
};

}  // namespace

TEST(NumberFormat, FormatGWritesAsPrintfInTheCLocale)
{
    for (const GCase& c : kGCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatG(c.value), c.text);
        EXPECT_EQ(FormatG(c.value), PrintfG(c.value));
    }
    EXPECT_EQ(FormatG(std::nan("")), "nan");
}

TEST(NumberFormat, FormatDWritesSignedDecimals)
{
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-1, "-1"},
        {std::numeric_limits<int>::max(), "2147483647"},
        {std::numeric_limits<int>::min(), "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatD(c.value), c.text);
}

TEST(NumberFormat, IgnoresALocaleWithADecimalComma)
{
    CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    ASSERT_EQ(PrintfG(0.5), "0,5");  // the locale is really in force
    EXPECT_EQ(FormatG(0.5), "0.5");
    EXPECT_EQ(FormatG(1.5e6), "1.5e+06");
    EXPECT_EQ(FormatG(-1234.5), "-1234.5");
    EXPECT_EQ(FormatD(1234567), "1234567");
}

TEST(NumberFormat, IgnoresTheGlobalCppLocale)
{
    // The locale takes ownership of the facet, so the bare new needs no delete.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // The texts are made under the comma locale but compared after the old one is back, so that
    // the test framework's own output is not formatted with it.
    const std::string half = FormatG(0.5);
    const std::string large = FormatG(123456.0);
    const std::string count = FormatD(1234567);
    std::locale::global(previous);
    EXPECT_EQ(half, "0.5");
    EXPECT_EQ(large, "123456");
    EXPECT_EQ(count, "1234567");
}
