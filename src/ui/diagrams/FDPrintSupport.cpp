/*
 * Runs the page setup, print and preview dialogs on one shared printer, so settings accepted in
 * one are there for the next. Printing and preview both end in DrawPage, which scales the diagram
 * to the page and draws it through a canvas made for that page.
 */
#include "ui/diagrams/FDPrintSupport.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

#include "core/diagrams/FDDiagram.h"
#include "ui/diagrams/FDPainterCanvas.h"

CFDPrintSupport::CFDPrintSupport() : m_runDialog([](QDialog& dialog) { return dialog.exec(); }) {}

CFDPrintSupport::~CFDPrintSupport() = default;

QPrinter& CFDPrintSupport::GetPrinter()
{
    // Made on first use and then kept, since it holds the settings.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CFDPrintSupport::PrintSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&GetPrinter(), parent);
    m_runDialog(dialog);
}

bool CFDPrintSupport::Print(CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi, QWidget* parent)
{
    return PrintWith([&](QPrinter& printer) { DrawPage(printer, diagram, nameFont, fontDpi); }, parent);
}

bool CFDPrintSupport::PrintWith(const std::function<void(QPrinter&)>& print, QWidget* parent)
{
    QPrintDialog dialog(&GetPrinter(), parent);
    if (m_runDialog(dialog) != QDialog::Accepted)
        return false;
    print(GetPrinter());
    return true;
}

void CFDPrintSupport::PrintPreview(CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi, QWidget* parent)
{
    QPrintPreviewDialog dialog(&GetPrinter(), parent);
    // The captured references need only last until m_runDialog returns; the dialog may ask for
    // pages repeatedly before that.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* printer) { DrawPage(*printer, diagram, nameFont, fontDpi); });
    m_runDialog(dialog);
}

// The diagram keeps its origin at the page's top-left corner, as on the
// screen; the extent of its last drawing (made with the same fonts) decides
// whether it must shrink.
void CFDPrintSupport::DrawPage(QPaintDevice& page, CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi)
{
    QPainter painter;
    if (!painter.begin(&page))
        return;
    const qreal sx = page.logicalDpiX() / fontDpi;
    const qreal sy = page.logicalDpiY() / fontDpi;
    const FDRect drawn = diagram.GetDrawnBounds();
    // Starting at 1 means a small diagram is never enlarged. At 600 dpi and fontDpi 96, sx is
    // 6.25; a right edge at 1000 needs 6250 dots, so a 4800-dot page gives 0.768.
    qreal fit = 1;
    if (drawn.right > 0)
        fit = std::min(fit, page.width() / (drawn.right * sx));
    if (drawn.bottom > 0)
        fit = std::min(fit, page.height() / (drawn.bottom * sy));
    painter.scale(sx * fit, sy * fit);
    // Must follow the scaling, because the constructor reads the painter's transform for its
    // visible area and pen.
    CFDPainterCanvas canvas(painter, nameFont, fontDpi);
    diagram.Draw(canvas);
}
