/*
 * Formats numbers with std::to_chars, which ignores the locale and writes no terminating null, so
 * each string is built from two pointers.
 */
#include "core/text/NumberFormat.h"

#include <charconv>

std::string FormatG(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return {buffer, result.ptr};
}

std::string FormatD(int value)
{
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, result.ptr};
}
