/*
 * Joins report lines into one UTF-8 text and saves the same bytes that ReportAsText returns.
 */
#include "core/constraints/ReportText.h"

#include "core/framework/FileIO.h"
#include "core/text/Windows1252.h"

std::string ReportAsText(const std::vector<CReportLine>& lines)
{
    std::string text;
    for (const CReportLine& line : lines) {
        text += Cp1252ToUtf8(line.text);
        // Added even after a text ending in a line feed, which leaves an empty line.
        text += '\n';
    }
    return text;
}

bool SaveReportText(const std::string& path, const std::vector<CReportLine>& lines, std::string& error)
{
    const std::string text = ReportAsText(lines);
    return WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}
