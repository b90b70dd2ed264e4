#include "core/model/Cardinality.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "core/text/NumberFormat.h"

namespace {

// A bound as a "%d" scan reads it: leading white space, an optional sign, then
// digits; anything after the digits is ignored. A number that does not fit in
// 32 bits is refused rather than wrapped.
std::optional<int32_t> ReadBound(std::string_view text)
{
    if (text == "*")
        return CFMCardinality::kStar;
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos < text.size() && text[pos] == '+') {
        ++pos;
        // One sign only: from_chars would still take a '-' here.
        if (pos < text.size() && text[pos] == '-')
            return std::nullopt;
    }
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

std::string BoundText(int32_t bound)
{
    return bound == CFMCardinality::kStar ? "*" : FormatD(bound);
}

}  // namespace

bool CFMCardinality::ParseCardinality(std::string_view minText, std::string_view maxText)
{
    const auto minimum = ReadBound(minText);
    const auto maximum = ReadBound(maxText);
    if (!minimum || !maximum)
        return false;
    Set(*minimum, *maximum);
    return true;
}

bool CFMCardinality::IsValid() const
{
    if (m_max == kStar)
        return true;
    return m_min != kStar && m_min <= m_max;
}

bool CFMCardinality::Contains(int32_t n) const
{
    if (m_min == kStar)
        return n == kStar;
    if (m_max == kStar)
        return true;
    return m_min <= n && n <= m_max;
}

std::string CFMCardinality::ToString() const
{
    return "[" + BoundText(m_min) + ".." + BoundText(m_max) + "]";
}
