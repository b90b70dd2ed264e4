#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Fills a report text: %n stands for the n-th argument, %n!d! for the same
// argument written as a signed decimal (the caller passes numbers through
// FormatD). Everything else, line feeds included, is copied as it stands.
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> arguments);
