#pragma once

#include <string>

// What a report line is, so that a window can show the errors alone and a
// script can read the report without parsing its texts.
enum class CReportLineKind {
    Heading,      // "Checking instance 'Basic'", "Checking instance against trivial constraints"
    Detail,       // what the heading's check is of: binding times, the referenced concept, later-bound features
    Rule,         // a rule's own text
    Passed,       // "Line 3: OK"
    Error,        // counted as an error: a cardinality broken, a syntax error, references beyond the limit
    Warning,      // written, but counted neither as an error nor as unevaluated: an element without its parent
    Unevaluated,  // left open by later-bound features
    GoesToFalse,  // a rule that is false for the instance
    Summary,      // the counts at the end of a check
};

const char* ReportLineKindName(CReportLineKind kind);

// One line of a check report with what it is about: the dotted path of the
// element it names, and for the lines of a rule the set's name and the rule's
// line number (-1 when the line is of no rule).
struct CReportLine {
    CReportLineKind kind = CReportLineKind::Detail;
    std::string text;
    std::string element;
    std::string constraintSet;
    int rule = -1;
};

// Where check reports go, one line at a time: the report window appends each
// line with a line break, the command line writes it with a line feed. A line
// may hold line feeds of its own.
class CReportSink {
public:
    virtual ~CReportSink() = default;
    virtual void AppendLine(const std::string& text) = 0;
    // A sink that keeps what a line is about overrides this one.
    virtual void Append(const CReportLine& line) { AppendLine(line.text); }
};
