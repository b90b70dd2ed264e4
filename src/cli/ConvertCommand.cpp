// tessel-cli convert IN OUT [--from FORMAT] [--to FORMAT]: reads a model in
// one format and writes it in another (or the same: that is also how our
// readers and writers are checked against each other). IN's format is told
// by its content, OUT's by its extension; "-" as OUT is standard output.

#include "Command.h"

#include <optional>

#include "core/document/FMDoc.h"
#include "core/framework/MessageQuoting.h"
#include "core/interchange/ModelFormats.h"

namespace {

struct Request {
    std::string in;
    std::string out;
    const CModelFormat* from = nullptr;
    const CModelFormat* to = nullptr;
};

constexpr std::string_view kUsage = "convert takes IN OUT [--from FORMAT] [--to FORMAT]";

std::optional<Request> ReadRequest(cli::Args args, std::ostream& err)
{
    Request request;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool from = args[i] == "--from";
        if (!from && args[i] != "--to") {
            files.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) {
            cli::UsageError(err, std::string(kUsage) + ", not " + QuotedForMessage(args[i]));
            return std::nullopt;
        }
        const CModelFormat* format = FindModelFormat(args[++i]);
        if (!format) {
            cli::UsageError(err, "unknown format " + QuotedForMessage(args[i]) + ", not one of " + ModelFormatNames());
            return std::nullopt;
        }
        (from ? request.from : request.to) = format;
    }
    if (files.size() != 2) {
        cli::UsageError(err, std::string(kUsage));
        return std::nullopt;
    }
    request.in = files[0];
    request.out = files[1];
    return request;
}

void WriteWarnings(const CInterchangeReport& report, std::ostream& err)
{
    for (const std::string& warning : report.warnings)
        err << cli::kProgram << ": warning: " << warning << '\n';
}

}  // namespace

int cli::RunConvert(Args args, std::ostream& out, std::ostream& err)
{
    const std::optional<Request> request = ReadRequest(args, err);
    if (!request)
        return kExitUsage;
    CFMDoc doc;
    CInterchangeReport report;
    try {
        ImportModel(request->in, doc, report, request->from);
        const bool toOutput = request->out == "-";
        const CModelFormat& to = request->to ? *request->to
                                 : toOutput  ? DocumentFileFormat()
                                             : FormatForPath(request->out);
        if (toOutput && !to.exportText)
            return UsageError(err, "the " + std::string(to.name) + " format cannot go to standard output");
        if (toOutput)
            out << to.exportText(doc, report);
        else
            to.exportTo(doc, request->out, report);
    } catch (const CInterchangeError& e) {
        WriteWarnings(report, err);
        return Failure(err, e.what());
    }
    WriteWarnings(report, err);
    return kExitOk;
}
