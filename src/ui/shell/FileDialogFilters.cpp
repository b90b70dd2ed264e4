/*
 * Builds the filter strings of the open, save, export and report dialogs, and completes the name
 * typed for an export. The format lists keep the order of ModelFormats() and take a format by
 * whether its import or its exportTo is set. WithExportExtension finds the chosen format again by
 * the "(*.uvl)" ending that FilterOf writes, so the two must change together.
 */
#include "ui/shell/FileDialogFilters.h"

#include <QCoreApplication>
#include <QStringList>

#include <string_view>

#include "core/interchange/ModelFormats.h"

namespace {

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("FileDialogFilters", text);
}

// "UVL model (*.uvl)"; "TesselMDI document (*)" for the document file.
QString FilterOf(const CModelFormat& format)
{
    const QString pattern =
        format.extension.empty() ? QStringLiteral("*") : QLatin1Char('*') + FromView(format.extension);
    return QStringLiteral("%1 (%2)").arg(FromView(format.description), pattern);
}

QString WithAllFiles(QStringList filters)
{
    filters << Tr("All files (*)");
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

QString OpenFilters()
{
    QStringList filters;
    for (const CModelFormat& format : ModelFormats())
        if (format.import)
            filters << FilterOf(format);
    return WithAllFiles(filters);
}

QString DocumentSaveFilters()
{
    return WithAllFiles({FilterOf(DocumentFileFormat())});
}

QString ExportFilters()
{
    QStringList filters;
    // A format without an extension is left out: its pattern would be a bare "*", which names no
    // format to write.
    for (const CModelFormat& format : ModelFormats())
        if (format.exportTo && !format.extension.empty())
            filters << FilterOf(format);
    return WithAllFiles(filters);
}

static QStringList ExportExtensionList()
{
    QStringList extensions;
    for (const CModelFormat& format : ModelFormats())
        if (format.exportTo && !format.extension.empty())
            extensions << FromView(format.extension);
    return extensions;
}

QString ExportExtensions()
{
    // takeLast needs a non-empty list, so the table must hold an exportable format with an
    // extension. Given .json, .uvl and .xml, the result is ".json, .uvl or .xml".
    QStringList extensions = ExportExtensionList();
    const QString last = extensions.takeLast();
    return extensions.isEmpty() ? last : extensions.join(QStringLiteral(", ")) + Tr(" or ") + last;
}

QString WithExportExtension(const QString& path, const QString& chosenFilter)
{
    const QStringList extensions = ExportExtensionList();
    // A known ending wins over the chosen filter, in capitals too.
    for (const QString& extension : extensions)
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return path;
    for (const QString& extension : extensions)
        if (chosenFilter.endsWith(QStringLiteral("(*%1)").arg(extension)))
            return path + extension;
    return path;
}

QString ReportFilters()
{
    return WithAllFiles({Tr("Text files (*.txt)")});
}
