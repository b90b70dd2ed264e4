#include "diagrams/FDPrintSupport.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "diagrams/FDDiagram.h"
#include "diagrams/FDPainterCanvas.h"

CFDPrintSupport::CFDPrintSupport()
    : m_runDialog([](QDialog& dialog) { return dialog.exec(); })
{
}

CFDPrintSupport::~CFDPrintSupport() = default;

QPrinter& CFDPrintSupport::GetPrinter()
{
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
    QPrintDialog dialog(&GetPrinter(), parent);
    if (m_runDialog(dialog) != QDialog::Accepted)
        return false;
    DrawPage(GetPrinter(), diagram, nameFont, fontDpi);
    return true;
}

void CFDPrintSupport::PrintPreview(CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi, QWidget* parent)
{
    QPrintPreviewDialog dialog(&GetPrinter(), parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* printer) {
        DrawPage(*printer, diagram, nameFont, fontDpi);
    });
    m_runDialog(dialog);
}

void CFDPrintSupport::DrawPage(QPagedPaintDevice& page, CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi)
{
    QPainter painter;
    if (!painter.begin(&page))
        return;
    painter.scale(page.logicalDpiX() / fontDpi, page.logicalDpiY() / fontDpi);
    CFDPainterCanvas canvas(painter, nameFont, fontDpi);
    diagram.Draw(canvas);
}
