#pragma once

#include <string>

// Number texts of values and reports. They never depend on the process locale:
// a decimal comma must not appear in a value text or a report.

// As printf's "%g" in the C locale: six significant digits, no trailing zeros,
// exponent form for very large and very small magnitudes.
std::string FormatG(double value);

// As printf's "%d".
std::string FormatD(int value);
