#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class CFDDiagram;

// Writes a diagram as a PNG image, an SVG drawing or a PDF page, chosen by
// the file's suffix, at the size it is drawn on the screen with a margin
// around what it covers. The diagram is drawn by the same code as the screen,
// without the window's selection.
class CFDDiagramExport {
public:
    static constexpr int kMargin = 10;

    // The file dialog's filters, PNG first.
    static QString FileFilters();
    // False with a message in `error` when the file cannot be written or has
    // no suffix of the three.
    static bool Export(CFDDiagram& diagram, const QString& path, const QFont& nameFont, qreal fontDpi, QString& error);

    // Lays the diagram out and gives the size of the picture, margins included.
    static QSize LayOut(CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi);
};
