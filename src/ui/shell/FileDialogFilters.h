#pragma once

#include <QString>

// The filters of the file dialogs, made from the table of formats
// (core/interchange/ModelFormats), each list ending in "All files (*)"; the
// document file has no extension, so its filter shows every file.

// What File > Open reads.
QString OpenFilters();
// The document file, for Save As.
QString DocumentSaveFilters();
// What Export Model writes, told by the extension.
QString ExportFilters();
// ".uvl, .xml or .json": the extensions Export Model knows.
QString ExportExtensions();
// The name chosen in the export dialog, with the extension of the filter
// chosen there added when it ends in none that Export Model knows: the user
// picked "UVL model (*.uvl)" and typed "linux-2.6.33.3". Unchanged under
// "All files".
QString WithExportExtension(const QString& path, const QString& chosenFilter);
// A saved report: plain text.
QString ReportFilters();
