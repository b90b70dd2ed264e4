// tessel-cli check and syntax: the report window's checks on the command line.
// Reports go to standard output a line at a time, in UTF-8, each line ended by
// a line feed; nothing else goes there. The exit status says whether a report
// counted an error or a rule that goes to false (1) or not (0).

#include "Command.h"

#include <charconv>
#include <optional>
#include <vector>

#include "core/constraints/Constraint.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ReportSink.h"
#include "core/document/FMDoc.h"
#include "core/framework/MessageQuoting.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/text/Windows1252.h"

namespace {

constexpr int kExitFindings = 1;

class StreamSink : public CReportSink {
public:
    explicit StreamSink(std::ostream& out) : m_out(out) {}
    void AppendLine(const std::string& text) override { m_out << Cp1252ToUtf8(text) << '\n'; }

private:
    std::ostream& m_out;
};

// FILE followed by OPTION VALUE pairs; the values are what the user typed,
// and the same turned into the document's code page (none when the code page
// cannot hold it, so that it names nothing in the document).
struct Request {
    std::string file;
    std::vector<std::optional<std::string>> names;
    std::vector<std::string> typed;
};

std::optional<Request> ReadRequest(cli::Args args, std::string_view command, std::string_view option, std::ostream& err)
{
    if (args.empty()) {
        cli::UsageError(err, std::string(command) + " needs a document FILE");
        return std::nullopt;
    }
    Request request{std::string(args[0]), {}, {}};
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (args[i] != option || i + 1 == args.size()) {
            cli::UsageError(err, std::string(command) + " takes FILE and " + std::string(option) + " VALUE, not " +
                                     QuotedForMessage(args[i]));
            return std::nullopt;
        }
        request.typed.emplace_back(args[i + 1]);
        request.names.push_back(Utf8ToCp1252(args[i + 1]));
    }
    return request;
}

bool Load(CFMDoc& doc, const std::string& file, std::ostream& err)
{
    if (doc.OnOpenDocument(file))
        return true;
    cli::Failure(err, doc.GetFileError());
    return false;
}

std::vector<CIsInSpecializationAIItem*> Instances(CFMDoc& doc)
{
    std::vector<CIsInSpecializationAIItem*> instances;
    for (CAIItem* item : doc.GetAIItems())
        if (item->IsInstanceItem())
            instances.push_back(static_cast<CIsInSpecializationAIItem*>(item));
    return instances;
}

// By name first; a number that names no instance is taken as an id.
CIsInSpecializationAIItem* FindInstance(CFMDoc& doc, const std::string& nameOrId)
{
    const auto instances = Instances(doc);
    for (CIsInSpecializationAIItem* instance : instances)
        if (instance->Name() == nameOrId)
            return instance;
    int32_t id = 0;
    auto [end, error] = std::from_chars(nameOrId.data(), nameOrId.data() + nameOrId.size(), id);
    if (error != std::errc() || end != nameOrId.data() + nameOrId.size())
        return nullptr;
    for (CIsInSpecializationAIItem* instance : instances)
        if (instance->GetId() == id)
            return instance;
    return nullptr;
}

CConstraint* FindSet(CFMDoc& doc, const std::string& name)
{
    for (CConstraint* set : doc.GetConstraintSets())
        if (set->GetName() == name)
            return set;
    return nullptr;
}

int Outcome(const CConstraintChecker& checker)
{
    return checker.GetErrorCount() > 0 || checker.GetGoesToFalseCount() > 0 ? kExitFindings : cli::kExitOk;
}

}  // namespace

int cli::RunCheck(Args args, std::ostream& out, std::ostream& err)
{
    const auto request = ReadRequest(args, "check", "--instance", err);
    if (!request)
        return kExitUsage;
    CFMDoc doc;
    if (!Load(doc, request->file, err))
        return kExitUsage;
    std::vector<CIsInSpecializationAIItem*> chosen;
    for (std::size_t i = 0; i < request->names.size(); ++i) {
        const auto& name = request->names[i];
        CIsInSpecializationAIItem* instance = name ? FindInstance(doc, *name) : nullptr;
        if (!instance)
            return Failure(err, "no instance " + QuotedForMessage(request->typed[i]) + " in " +
                                    QuotedForMessage(request->file, kWholeText));
        chosen.push_back(instance);
    }
    if (request->names.empty())
        chosen = Instances(doc);

    StreamSink sink(out);
    CConstraintChecker checker(sink);
    checker.SetDocument(&doc);
    for (CIsInSpecializationAIItem* instance : chosen) {
        checker.SetInstanceId(instance->GetId());
        checker.RunInstanceCheck();
    }
    return Outcome(checker);
}

int cli::RunSyntax(Args args, std::ostream& out, std::ostream& err)
{
    const auto request = ReadRequest(args, "syntax", "--set", err);
    if (!request)
        return kExitUsage;
    CFMDoc doc;
    if (!Load(doc, request->file, err))
        return kExitUsage;
    std::vector<CConstraint*> chosen;
    for (std::size_t i = 0; i < request->names.size(); ++i) {
        const auto& name = request->names[i];
        CConstraint* set = name ? FindSet(doc, *name) : nullptr;
        if (!set)
            return Failure(err, "no constraint set " + QuotedForMessage(request->typed[i]) + " in " +
                                    QuotedForMessage(request->file, kWholeText));
        chosen.push_back(set);
    }
    if (request->names.empty())
        chosen = doc.GetConstraintSets().Snapshot();

    StreamSink sink(out);
    CConstraintChecker checker(sink);
    checker.SetDocument(&doc);
    for (CConstraint* set : chosen) {
        checker.SetConstraintSet(set);
        checker.RunSyntaxCheck();
    }
    return Outcome(checker);
}
