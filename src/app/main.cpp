#include "ui/shell/FMApp.h"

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

    // A file that cannot be opened at start-up has shown its error: the
    // program ends with a failure status.
    CFMApp tessel;
    if (!tessel.InitInstance(QCoreApplication::arguments().mid(1)))
        return 1;
    return app.exec();
}
