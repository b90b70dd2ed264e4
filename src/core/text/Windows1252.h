#pragma once

#include <optional>
#include <string>
#include <string_view>

// The model keeps its texts as bytes in the Windows-1252 code page, the form the
// document file stores. These are the only conversions to and from Unicode.

// Letters are the ASCII letters and the code page's other letters (accented
// Latin letters, ß, ƒ, ª, º, µ); digits are the ASCII digits.
bool IsCp1252Letter(unsigned char c);
bool IsCp1252Digit(unsigned char c);

std::string Cp1252ToUtf8(std::string_view text);

// Converts UTF-8 to the code page. Fails for malformed UTF-8 and for a character
// the code page cannot hold; the first such character is reported through
// `unmappable` (U+FFFD for malformed input) so the message can name it.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8, char32_t* unmappable = nullptr);
