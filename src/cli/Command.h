#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace cli {

// Exit statuses of tessel-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;

using Args = std::span<const std::string_view>;

// One entry of the command table in main.cpp. A command gets the arguments
// that follow its name and writes only to the two streams it is given, so
// each one lives in a file of its own and can be run from a test.
struct Command {
    std::string_view name;     // what the user types, e.g. "--version"
    std::string_view synopsis; // arguments after the name, for the usage text
    std::string_view summary;  // one line for the usage text
    int (*run)(Args args, std::ostream& out, std::ostream& err);
};

} // namespace cli
