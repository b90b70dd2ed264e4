/*
 * Maps a report line kind to a fixed lower-case word that can stand for it in text.
 */
#include "core/constraints/ReportSink.h"

const char* ReportLineKindName(CReportLineKind kind)
{
    switch (kind) {
    case CReportLineKind::Heading:
        return "heading";
    case CReportLineKind::Detail:
        return "detail";
    case CReportLineKind::Rule:
        return "rule";
    case CReportLineKind::Passed:
        return "passed";
    case CReportLineKind::Error:
        return "error";
    case CReportLineKind::Warning:
        return "warning";
    case CReportLineKind::Unevaluated:
        return "unevaluated";
    case CReportLineKind::GoesToFalse:
        return "goes_to_false";
    case CReportLineKind::Summary:
        return "summary";
    }
    // Reached only by a value that is none of the enumerators, which then reads as a detail line.
    return "detail";
}
