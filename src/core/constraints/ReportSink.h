#pragma once

#include <string>

// Where check reports go, one line at a time: the report window appends each
// line with a line break, the command line writes it with a line feed. A line
// may hold line feeds of its own.
class CReportSink {
public:
    virtual ~CReportSink() = default;
    virtual void AppendLine(const std::string& text) = 0;
};
