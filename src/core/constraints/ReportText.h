#pragma once

#include <string>
#include <vector>

#include "core/constraints/ReportSink.h"

// A report as a text file holds it as tessel-cli prints it: each line in
// UTF-8 followed by a line feed.
std::string ReportAsText(const std::vector<CReportLine>& lines);

// Saves the report at `path` as the document is saved: the old file stays
// until the new one is whole, and only a regular file is replaced. False with
// `error` saying why.
bool SaveReportText(const std::string& path, const std::vector<CReportLine>& lines, std::string& error);
