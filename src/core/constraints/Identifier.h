#pragma once

#include <string_view>

// The one rule for identifiers of the rule language and for feature names: not
// empty, first and last character a letter or digit, and nothing but letters,
// digits and spaces between.
bool IsValidIdentifier(std::string_view text);

// Letters and digits of the code page, as the rule lexer reads them.
bool IsIdentifierCharacter(char c);
