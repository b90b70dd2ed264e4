#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace cli {

// Exit statuses of tessel-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;

using Args = std::span<const std::string_view>;

inline constexpr std::string_view kProgram = "tessel-cli";

// Writes "tessel-cli: WHAT (try --help)" and gives the usage status.
inline int UsageError(std::ostream& err, std::string_view what)
{
    err << kProgram << ": " << what << " (try --help)\n";
    return kExitUsage;
}

// Writes "tessel-cli: WHAT" for a failure that is not the user's typing and
// gives the same status, 2.
inline int Failure(std::ostream& err, std::string_view what)
{
    err << kProgram << ": " << what << "\n";
    return kExitUsage;
}

int RunConvert(Args args, std::ostream& out, std::ostream& err);
int RunCheck(Args args, std::ostream& out, std::ostream& err);
int RunSyntax(Args args, std::ostream& out, std::ostream& err);
int RunAnalyze(Args args, std::ostream& out, std::ostream& err);

// One entry of the command table in main.cpp. A command gets the arguments
// that follow its name and writes only to the two streams it is given, so
// each one lives in a file of its own and can be run from a test.
struct Command {
    std::string_view name;      // what the user types, e.g. "--version"
    std::string_view synopsis;  // arguments after the name, for the usage text
    std::string_view summary;   // one line for the usage text
    int (*run)(Args args, std::ostream& out, std::ostream& err);
};

}  // namespace cli
