// tessel-cli: works on TesselMDI documents without the Qt program.

#include "Command.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/MessageQuoting.h"

namespace {

// Declared ahead of the table, which holds their addresses, while runHelp in turn reads the table.
int runHelp(cli::Args args, std::ostream& out, std::ostream& err);
int runVersion(cli::Args args, std::ostream& out, std::ostream& err);

// Every command the tool knows. The usage text is made from this table, so a
// new command is one more line here and a file with its run function.
constexpr std::array kCommands{
    cli::Command{"--help", "", "show this help and exit", runHelp},
    cli::Command{"--version", "", "show the version and exit", runVersion},
    cli::Command{"convert", "IN OUT [--from FORMAT] [--to FORMAT]",
                 "read IN, write it as OUT (formats: by content, by extension)", cli::RunConvert},
    cli::Command{"check", "FILE [--instance NAME_OR_ID]... [--json]",
                 "check every instance, or those named, against its concept's rules", cli::RunCheck},
    cli::Command{"syntax", "FILE [--set NAME]... [--json]",
                 "check every constraint set, or those named, for syntax errors", cli::RunSyntax},
    cli::Command{"analyze", "FILE [--concept NAME] [--json]",
                 "find void concepts, dead, core and false-optional features and redundant rules", cli::RunAnalyze},
};

// Needs at least one argument, as front() of an empty span is undefined; both callers test for
// that first.
int rejectArguments(std::string_view command, cli::Args args, std::ostream& err)
{
    return cli::UsageError(err, std::string(command) + " takes no argument, got " + QuotedForMessage(args.front()));
}

// Works in two passes: the first builds the left column and finds its widest entry, the second
// pads each entry to that width so that the summaries line up.
int runHelp(cli::Args args, std::ostream& out, std::ostream& err)
{
    if (!args.empty())
        return rejectArguments("--help", args, err);

    std::vector<std::string> heads;
    std::size_t width = 0;
    for (const cli::Command& command : kCommands) {
        std::string head = std::string(cli::kProgram) + " " + std::string(command.name);
        if (!command.synopsis.empty())
            head += " " + std::string(command.synopsis);
        width = std::max(width, head.size());
        heads.push_back(std::move(head));
    }

    out << cli::kProgram << ": command-line tool for TesselMDI documents\n\nUsage:\n";
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        // The widest head, that of check, has 57 characters; "tessel-cli --help" has 17 and so
        // gets 57 - 17 + 2 = 42 spaces. The width is the maximum, so the unsigned subtraction
        // cannot wrap.
        out << "  " << heads[i] << std::string(width - heads[i].size() + 2, ' ') << kCommands[i].summary << '\n';
    }
    return cli::kExitOk;
}

int runVersion(cli::Args args, std::ostream& out, std::ostream& err)
{
    // An extra argument is refused with status 2 rather than ignored.
    if (!args.empty())
        return rejectArguments("--version", args, err);
    out << cli::kProgram << ' ' << TESSEL_VERSION << '\n';
    return cli::kExitOk;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The views point into argv, which lasts as long as the program, so nothing is copied.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty())
        return cli::UsageError(std::cerr, "missing command");

    const std::string_view name = args.front();
    const auto command =
        std::find_if(kCommands.begin(), kCommands.end(), [name](const cli::Command& c) { return c.name == name; });
    if (command == kCommands.end()) {
        // Options and commands are looked up in the same table; the leading dash only chooses the
        // word for the message.
        const char* kind = name.starts_with('-') ? "option" : "command";
        return cli::UsageError(std::cerr, std::string("unknown ") + kind + " " + QuotedForMessage(name));
    }
    // The command's own name is dropped, so its args may be empty. What it returns becomes the
    // exit status.
    return command->run(cli::Args(args).subspan(1), std::cout, std::cerr);
}
