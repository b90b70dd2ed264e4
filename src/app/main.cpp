#include "shell/MainFrame.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // QApplication has set the C library's locale from the environment; the
    // core formats numbers through the C library, which must never write a
    // decimal comma into a document or a diagram.
    std::setlocale(LC_NUMERIC, "C");

    // QSettings keeps its file under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("TesselMDI"));

    // An optional document file may follow on the command line; it is not
    // opened yet.
    CMainFrame frame;
    frame.show();
    return app.exec();
}
