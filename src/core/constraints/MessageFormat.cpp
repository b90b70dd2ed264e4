/*
 * Expands numbered placeholders in one pass from left to right. Argument text goes straight to the
 * output without being scanned again, so a '%1' inside a set name stays as written.
 */
#include "core/constraints/MessageFormat.h"

#include <vector>

std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> arguments)
{
    const std::vector<std::string_view> args(arguments);
    std::string out;
    out.reserve(format.size() + 32);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size() || format[i + 1] < '1' || format[i + 1] > '9') {
            out += format[i];
            continue;
        }
        std::size_t n = 0;
        while (i + 1 < format.size() && format[i + 1] >= '0' && format[i + 1] <= '9')
            n = n * 10 + std::size_t(format[++i] - '0');
        if (i + 1 < format.size() && format[i + 1] == '!') {
            const std::size_t close = format.find('!', i + 2);
            if (close != std::string_view::npos)
                i = close;
        }
        // A number beyond the arguments, such as %3 with two given, adds nothing to the text.
        if (n >= 1 && n <= args.size())
            out += args[n - 1];
    }
    return out;
}
