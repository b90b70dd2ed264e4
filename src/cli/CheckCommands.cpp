// tessel-cli check and syntax: the report window's checks on the command line.
// Reports go to standard output a line at a time, in UTF-8, each line ended by
// a line feed; nothing else goes there. With --json each report line is one
// JSON object on a line of its own, with what the line is and what it names,
// so that a script need not parse the texts. The exit status says whether a
// report counted an error or a rule that goes to false (1) or not (0).

#include "Command.h"

#include <charconv>
#include <memory>
#include <optional>
#include <vector>

#include "core/constraints/Constraint.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ReportSink.h"
#include "core/document/FMDoc.h"
#include "core/framework/MessageQuoting.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/interchange/ModelFormats.h"
#include "core/interchange/json/JsonWriter.h"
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

// {"kind": .., "text": .., "element": .., "set": .., "line": N}; what a line
// does not name is null, so that every object has the same keys.
class JsonLineSink : public CReportSink {
public:
    explicit JsonLineSink(std::ostream& out) : m_out(out) {}
    void AppendLine(const std::string& text) override
    {
        Append(CReportLine{CReportLineKind::Detail, text, {}, {}, -1});
    }
    void Append(const CReportLine& line) override
    {
        CJsonWriter json;
        json.BeginObject(true);
        json.Key("kind");
        json.String(ReportLineKindName(line.kind));
        json.Key("text");
        json.String(Cp1252ToUtf8(line.text));
        json.Key("element");
        StringOrNull(json, line.element);
        json.Key("set");
        StringOrNull(json, line.constraintSet);
        json.Key("line");
        if (line.rule < 0)
            json.Null();
        else
            json.Integer(line.rule);
        json.EndObject();
        m_out << json.Finish();
    }

private:
    static void StringOrNull(CJsonWriter& json, const std::string& cp1252)
    {
        if (cp1252.empty())
            json.Null();
        else
            json.String(Cp1252ToUtf8(cp1252));
    }

    std::ostream& m_out;
};

// FILE followed by OPTION VALUE pairs and --json once, in any order; the
// values are what the user typed, and the same turned into the document's
// code page (none when the code page cannot hold it, so that it names nothing
// in the document).
struct Request {
    std::string file;
    std::vector<std::optional<std::string>> names;
    std::vector<std::string> typed;
    bool json = false;
};

std::optional<Request> ReadRequest(cli::Args args, std::string_view command, std::string_view option, std::ostream& err)
{
    if (args.empty()) {
        cli::UsageError(err, std::string(command) + " needs a document FILE");
        return std::nullopt;
    }
    Request request{std::string(args[0]), {}, {}, false};
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json" && !request.json) {
            request.json = true;
        } else if (args[i] == option && i + 1 < args.size()) {
            request.typed.emplace_back(args[++i]);
            request.names.push_back(Utf8ToCp1252(request.typed.back()));
        } else {
            cli::UsageError(err, std::string(command) + " takes FILE, " + std::string(option) +
                                     " VALUE and --json, not " + QuotedForMessage(args[i]));
            return std::nullopt;
        }
    }
    return request;
}

std::unique_ptr<CReportSink> MakeSink(const Request& request, std::ostream& out)
{
    if (request.json)
        return std::make_unique<JsonLineSink>(out);
    return std::make_unique<StreamSink>(out);
}

// Any format convert reads, told by its content, as analyze reads it: the
// rules of a UVL or FeatureIDE model can be checked without converting it.
bool Load(CFMDoc& doc, const std::string& file, std::ostream& err)
{
    CInterchangeReport imported;
    try {
        ImportModel(file, doc, imported);
    } catch (const CInterchangeError& e) {
        cli::Failure(err, e.what());
        return false;
    }
    return true;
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

    const std::unique_ptr<CReportSink> sink = MakeSink(*request, out);
    CConstraintChecker checker(*sink);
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

    const std::unique_ptr<CReportSink> sink = MakeSink(*request, out);
    CConstraintChecker checker(*sink);
    checker.SetDocument(&doc);
    for (CConstraint* set : chosen) {
        checker.SetConstraintSet(set);
        checker.RunSyntaxCheck();
    }
    return Outcome(checker);
}
