#include "ui/diagrams/FDDiagramExport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <vector>

#include "core/diagrams/FDDiagram.h"
#include "ui/diagrams/FDPainterCanvas.h"

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CFDDiagramExport", text);
}

// The selection is the window's, not the picture's: while it lives, every
// element is drawn as unselected; afterwards the selection is as it was.
class CSelectionHidden {
public:
    explicit CSelectionHidden(const CFDDiagram& diagram)
    {
        for (CFDElement* e : diagram.GetElementList()) {
            if (e->IsSelected()) {
                m_selected.push_back(e);
                e->SetSelected(false);
            }
        }
    }
    ~CSelectionHidden()
    {
        for (CFDElement* e : m_selected)
            e->SetSelected(true);
    }
    CSelectionHidden(const CSelectionHidden&) = delete;
    CSelectionHidden& operator=(const CSelectionHidden&) = delete;

private:
    std::vector<CFDElement*> m_selected;
};

// Draws the diagram with its drawn area's top-left corner at the margin.
void DrawInto(QPaintDevice& device, CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi, qreal scale)
{
    const CSelectionHidden unselected(diagram);
    QPainter painter(&device);
    painter.scale(scale, scale);
    const FDRect bounds = diagram.GetDrawnBounds();
    painter.translate(CFDDiagramExport::kMargin - bounds.left, CFDDiagramExport::kMargin - bounds.top);
    CFDPainterCanvas canvas(painter, nameFont, fontDpi);
    diagram.Draw(canvas);
}

// Qt's image reader, ours included, refuses pictures above its allocation
// limit; a wide model's diagram can exceed it many times over, and drawing
// one would first take as much memory and seconds of the user's time.
bool IsTooLargeToReadBack(QSize size)
{
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit > 0 && qint64(size.width()) * size.height() * 4 > limit;
}

}  // namespace

QString CFDDiagramExport::FileFilters()
{
    return tr("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)");
}

// Two drawings: the first may place labels and values that were never placed
// (after loading, say), which the second then takes in.
QSize CFDDiagramExport::LayOut(CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi)
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    for (int pass = 0; pass < 2; ++pass) {
        QPainter painter(&scratch);
        CFDPainterCanvas canvas(painter, nameFont, fontDpi);
        diagram.Draw(canvas);
    }
    const FDRect bounds = diagram.GetDrawnBounds();
    return QSize(bounds.right - bounds.left + 2 * kMargin, bounds.bottom - bounds.top + 2 * kMargin);
}

bool CFDDiagramExport::Export(CFDDiagram& diagram, const QString& path, const QFont& nameFont, qreal fontDpi,
                              QString& error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") && suffix != QLatin1String("pdf")) {
        error = tr("Choose a file name ending in .png, .svg or .pdf.");
        return false;
    }
    const QSize size = LayOut(diagram, nameFont, fontDpi);
    if (suffix == QLatin1String("png") && IsTooLargeToReadBack(size)) {
        error = tr("The diagram is %1 x %2 pixels, too large for a PNG image that can be opened again. Export it "
                   "as SVG or PDF.")
                    .arg(size.width())
                    .arg(size.height());
        return false;
    }
    bool bWritten = false;
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        const int dotsPerMeter = int(std::lround(fontDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        DrawInto(image, diagram, nameFont, fontDpi, 1.0);
        bWritten = image.save(path, "PNG");
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(int(fontDpi));
        svg.setTitle(tr("Feature diagram"));
        DrawInto(svg, diagram, nameFont, fontDpi, 1.0);
        bWritten = QFileInfo(path).size() > 0;
    } else {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QSizeF(size) / fontDpi, QPageSize::Inch));
        pdf.setPageMargins(QMarginsF());
        pdf.setTitle(tr("Feature diagram"));
        DrawInto(pdf, diagram, nameFont, fontDpi, pdf.resolution() / fontDpi);
        bWritten = QFileInfo(path).size() > 0;
    }
    if (!bWritten)
        error = tr("The diagram could not be written to %1.").arg(path);
    return bWritten;
}
