#include "core/interchange/RuleNames.h"

#include "core/text/Windows1252.h"

namespace {

// The length of the UTF-8 sequence that starts with `lead`; 1 for a byte
// that starts none, so that malformed text still moves on.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Calls `each` with every character's code-page byte, or nullopt for one
// the code page cannot hold.
template <class Each>
void ForEachCharacter(std::string_view utf8, Each each)
{
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {  // ASCII is the same in the code page
            each(std::optional<char>(utf8[i++]));
            continue;
        }
        const std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::optional<std::string> byte = Utf8ToCp1252(utf8.substr(i, n));
        each(byte && byte->size() == 1 ? std::optional<char>((*byte)[0]) : std::nullopt);
        i += n;
    }
}

}  // namespace

std::string ToRuleName(std::string_view original)
{
    std::string name;
    bool pendingSpace = false;
    ForEachCharacter(original, [&](std::optional<char> c) {
        const bool keep =
            c && (IsCp1252Letter(static_cast<unsigned char>(*c)) || IsCp1252Digit(static_cast<unsigned char>(*c)));
        if (!keep) {
            pendingSpace = !name.empty();
            return;
        }
        if (pendingSpace)
            name += ' ';
        pendingSpace = false;
        name += *c;
    });
    return name.empty() ? std::string("F") : name;
}

std::string ToModelText(std::string_view utf8, bool& lossy)
{
    if (std::optional<std::string> text = Utf8ToCp1252(utf8))
        return *text;
    std::string text;
    ForEachCharacter(utf8, [&](std::optional<char> c) {
        if (!c)
            lossy = true;
        text += c ? *c : '?';
    });
    return text;
}
