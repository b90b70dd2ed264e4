/*
 * Decides which text may serve as an identifier, by the letters and digits of Windows code page
 * 1252.
 */
#include "core/constraints/Identifier.h"

#include "core/text/Windows1252.h"

bool IsIdentifierCharacter(char c)
{
    // Bytes from 128 up would be negative where char is signed.
    const auto byte = static_cast<unsigned char>(c);
    return IsCp1252Letter(byte) || IsCp1252Digit(byte);
}

bool IsValidIdentifier(std::string_view text)
{
    if (text.empty() || !IsIdentifierCharacter(text.front()) || !IsIdentifierCharacter(text.back()))
        return false;
    for (char c : text)
        if (!IsIdentifierCharacter(c) && c != ' ')
            return false;
    return true;
}
