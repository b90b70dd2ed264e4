#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How much of a text from outside a message quotes: enough to recognise it.
inline constexpr std::size_t kMaxQuotedCharacters = 80;
// For a text that is quoted whole, such as a file's path.
inline constexpr std::size_t kWholeText = std::string_view::npos;

// Text from outside the program (a file's bytes, a file's name, what the user
// typed) in single quotes, fit for a one-line message on a terminal: control
// bytes (C0, DEL and C1) and bytes that are not UTF-8 are written as `\xHH`,
// so that they can neither move the cursor nor break the line. Beyond
// `maxCharacters` characters the text is cut off with "…".
std::string QuotedForMessage(std::string_view text, std::size_t maxCharacters = kMaxQuotedCharacters);
