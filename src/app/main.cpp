#include "ui/shell/FMApp.h"

#include <QApplication>
#include <QIcon>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: tessel [FILE]...\n"
    "       tessel --help | --version\n"
    "\n"
    "Starts TesselMDI, the desktop program for cardinality-based feature models,\n"
    "on a new document, or opens each FILE in a window of its own.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

// --help and --version answer before Qt starts, so they work without a
// display, as on a server or in a package's build.
bool AnswersOnTheCommandLine(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tessel (TesselMDI) %s\n", TESSEL_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (AnswersOnTheCommandLine(argc, argv))
        return 0;

    QApplication app(argc, argv);
    // QApplication has set the C library's locale from the environment; the
    // core formats numbers through the C library, which must never write a
    // decimal comma into a document or a diagram.
    std::setlocale(LC_NUMERIC, "C");

    // QSettings keeps its file under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("TesselMDI"));
    // The desktop file's name, so that the desktop finds the program's entry
    // and icon for its windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tesselmdi.TesselMDI"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.tesselmdi.TesselMDI.svg")));

    // A file that cannot be opened at start-up has shown its error: the
    // program ends with a failure status.
    CFMApp tessel;
    if (!tessel.InitInstance(QCoreApplication::arguments().mid(1)))
        return 1;
    return app.exec();
}
