// tessel-cli analyze FILE [--concept NAME] [--json]: the analyses of every
// concept, or of the one named, in document order. FILE is a model in any
// format that tessel-cli convert reads, told by its content. As text, each finding
// with its cause; with --json, one JSON object a line per concept, for
// scripts. The exit status is 1 when a concept is void or has dead
// features.

#include "Command.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "core/analysis/ConceptReport.h"
#include "core/analysis/ReportText.h"
#include "core/document/FMDoc.h"
#include "core/framework/MessageQuoting.h"
#include "core/interchange/ModelFormats.h"
#include "core/model/FMElement.h"
#include "core/text/NumberFormat.h"
#include "core/text/Windows1252.h"

namespace {

// Differs from kExitUsage, 2, which also covers a file that cannot be imported, so a script can
// tell a model with findings from a run that failed.
constexpr int kExitFindings = 1;

struct Request {
    std::string file;
    std::optional<std::string> typedConcept;
    bool json = false;
};

// FILE must come first; the options follow in either order, each at most once, since a repeated
// one falls through to the error branch. An empty result means the error has already been written
// to err.
std::optional<Request> ReadRequest(cli::Args args, std::ostream& err)
{
    if (args.empty()) {
        cli::UsageError(err, "analyze needs a document FILE");
        return std::nullopt;
    }
    Request request{std::string(args[0]), std::nullopt, false};
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json" && !request.json) {
            // The next argument is taken as the name whatever it looks like, so "--concept --json"
            // asks for a concept called "--json". A trailing --concept has no value and is refused
            // below.
            request.json = true;
        } else if (args[i] == "--concept" && !request.typedConcept && i + 1 < args.size()) {
            request.typedConcept = std::string(args[++i]);
        } else {
            cli::UsageError(err, "analyze takes FILE, --concept NAME and --json, not " + QuotedForMessage(args[i]));
            return std::nullopt;
        }
    }
    return request;
}

// Converts to UTF-8 first and then escapes byte by byte. This cannot split a character, because
// every byte of a multi-byte sequence is 0x80 or above and passes through unchanged. The cast to
// unsigned char keeps those bytes from counting as negative, and so as control characters, where
// char is signed.
std::string JsonString(const std::string& cp1252)
{
    std::string out = "\"";
    for (char c : Cp1252ToUtf8(cp1252)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonPaths(const std::vector<CConceptReport::Finding>& findings)
{
    std::string out = "[";
    // The size exceeds 1 once something follows the opening bracket, so the first entry gets no
    // comma and an empty list gives "[]".
    for (const CConceptReport::Finding& f : findings)
        out += (out.size() > 1 ? ", " : "") + JsonString(f.path);
    return out + "]";
}

std::string JsonRules(const std::vector<CConceptReport::RuleLine>& rules)
{
    std::string out = "[";
    for (const CConceptReport::RuleLine& r : rules)
        out += (out.size() > 1 ? ", " : "") + std::string("{\"set\": ") + JsonString(r.set) +
               ", \"line\": " + FormatD(r.line) + "}";
    return out + "]";
}

// Both configuration counts are written as strings, so a reader that holds JSON numbers as doubles
// does not round a long one. The second is null when the report has none.
void WriteJson(const CConceptReport& r, std::ostream& out)
{
    out << "{\"concept\": " << JsonString(r.name) << ", \"void\": " << (r.isVoid ? "true" : "false")
        << ", \"dead\": " << JsonPaths(r.dead) << ", \"core\": " << JsonPaths(r.core)
        << ", \"false_optional\": " << JsonPaths(r.falseOptional)
        << ", \"redundant_rules\": " << JsonRules(r.redundantRules)
        << ", \"unused_rules\": " << JsonRules(r.unusedRules) << ", \"configurations_of_tree\": \""
        << r.configurationsOfTree
        << "\", \"configurations\": " << (r.configurations ? "\"" + *r.configurations + "\"" : std::string("null"))
        << "}\n";
}

void WriteText(const CConceptReport& r, std::ostream& out)
{
    for (const std::string& line : ReportLines(r))
        out << Cp1252ToUtf8(line) << '\n';
}

}  // namespace

int cli::RunAnalyze(Args args, std::ostream& out, std::ostream& err)
{
    const auto request = ReadRequest(args, err);
    if (!request)
        return kExitUsage;
    CFMDoc doc;
    CInterchangeReport imported;
    try {
        ImportModel(request->file, doc, imported);
    } catch (const CInterchangeError& e) {
        return Failure(err, e.what());
    }
    std::vector<CFMElement*> concepts = doc.GetConcepts().Snapshot();
    if (request->typedConcept) {
        // A name that the code page cannot hold converts to nothing; the predicate then erases
        // every concept, and the run ends in the same "no concept" message as an unknown name.
        const std::optional<std::string> name = Utf8ToCp1252(*request->typedConcept);
        std::erase_if(concepts, [&](CFMElement* c) { return !name || c->Name() != *name; });
        if (concepts.empty())
            return Failure(err, "no concept " + QuotedForMessage(*request->typedConcept) + " in " +
                                    QuotedForMessage(request->file, kWholeText));
        // Concepts may share a name; only the first in document order is analyzed.
        concepts.resize(1);
    }
    // Compared again after each analysis: if the count has moved, the run fails before that report
    // is written. Reports of earlier concepts are already out by then.
    const uint64_t refused = doc.GetRefusedListings();
    int status = kExitOk;
    for (CFMElement* pConcept : concepts) {
        const CConceptReport report = AnalyzeConcept(doc, pConcept, !request->json);
        if (doc.GetRefusedListings() != refused)
            return Failure(err, doc.GetMirrorLimitMessage());
        // Once set, the status stays for the rest of the loop. Redundant rules or false-optional
        // features alone leave it at 0.
        if (report.isVoid || !report.dead.empty())
            status = kExitFindings;
        if (request->json)
            WriteJson(report, out);
        else
            WriteText(report, out);
    }
    return status;
}
