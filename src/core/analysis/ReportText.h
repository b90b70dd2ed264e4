#pragma once

#include <string>
#include <vector>

#include "core/analysis/ConceptReport.h"

// The report of one concept as lines of text (in the document's code page),
// the same in the report window and on the command line: each finding with
// its cause, one fact a line, then an empty line.
std::vector<std::string> ReportLines(const CConceptReport& report);
// The first lines alone, up to the false-optional features, while the rules
// and the causes are still sought.
std::vector<std::string> FeatureReportLines(const CConceptReport& report);
