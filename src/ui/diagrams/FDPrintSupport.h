#pragma once

#include <QFont>

#include <functional>
#include <memory>

class CFDDiagram;
class QDialog;
class QPaintDevice;
class QPrinter;
class QWidget;

// Printing diagrams: the program's one printer with its settings, the print
// setup, print and print preview dialogs, and the page, which is drawn by the
// same code as the screen. The diagram comes out at the size it has on the
// screen, whatever the printer's resolution, unless it is larger than the
// page, when it is shrunk to fit.
class CFDPrintSupport {
public:
    CFDPrintSupport();
    ~CFDPrintSupport();

    // Made at its first use: finding the printers can take a while.
    QPrinter& GetPrinter();

    // Runs a modal dialog and gives its result; QDialog::exec in production.
    using DialogRunner = std::function<int(QDialog& dialog)>;
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    void PrintSetup(QWidget* parent);
    // False when the user cancelled the print dialog.
    bool Print(CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi, QWidget* parent);
    // Runs the print dialog and, unless it is cancelled, `print` on the
    // printer it set up; a report window prints its text through it.
    bool PrintWith(const std::function<void(QPrinter&)>& print, QWidget* parent);
    void PrintPreview(CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi, QWidget* parent);

    // One page holding the diagram at its screen size, `fontDpi` pixels of
    // the diagram to an inch of the page, or smaller, so that all of it fits.
    static void DrawPage(QPaintDevice& page, CFDDiagram& diagram, const QFont& nameFont, qreal fontDpi);

private:
    std::unique_ptr<QPrinter> m_printer;
    DialogRunner m_runDialog;
};
