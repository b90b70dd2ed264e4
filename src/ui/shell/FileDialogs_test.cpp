// The file dialogs of documents, reports and exports: the formats of each,
// and the folder they start in, kept from one run to the next.

#include "ui/shell/FileDialogFilters.h"

#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/interchange/ModelFormats.h"
#include "core/testing/ModelBuilder.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"
#include "ui/testing/MainFrameDriving.h"

namespace {

// Notes what the program's own file dialog offers when it shows, and
// closes it.
struct FileDialogWatch {
    // A modal dialog runs its own event loop, so a timer started beforehand still fires while the
    // dialog is open. Each tick looks for an active modal file dialog, reads it and then rejects
    // it, which lets the code that opened it go on.
    FileDialogWatch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                filters = dialog->nameFilters();
                folder = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        timer.start(10);
    }
    QTimer timer;
    QStringList filters;
    QString folder;
};

}  // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The settings go to a temporary folder, so a folder remembered by an earlier run of the
        // tests cannot decide the result. This has to come before any CFMApp is made, as QSettings
        // applies a new path only to objects created after it.
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void eachListOffersItsFormatsAndAllFiles_data()
    {
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QString>("expected");
        // The expected lists are written out, not built from the table, so a format added, renamed
        // or moved there shows up here.
        QTest::newRow("open") << OpenFilters()
                              << "TesselMDI document (*);;JSON form of the document (*.json);;UVL model (*.uvl);;"
                                 "FeatureIDE XML model (*.xml);;All files (*)";
        QTest::newRow("save") << DocumentSaveFilters() << "TesselMDI document (*);;All files (*)";
        // The document file is missing here because it has no extension, and DIMACS is missing
        // from the open list because it has no import.
        QTest::newRow("export") << ExportFilters()
                                << "JSON form of the document (*.json);;UVL model (*.uvl);;FeatureIDE XML model "
                                   "(*.xml);;DIMACS CNF of the model (*.dimacs);;All files (*)";
        QTest::newRow("report") << ReportFilters() << "Text files (*.txt);;All files (*)";
    }

    void eachListOffersItsFormatsAndAllFiles()
    {
        QFETCH(QString, filters);
        QFETCH(QString, expected);
        QCOMPARE(filters, expected);
    }

    // Export Model writes the format the extension says: a name typed
    // without one takes the chosen filter's, even with dots in it.
    void anExportNameTakesTheChosenFiltersExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/m/cars"
                               << "UVL model (*.uvl)"
                               << "/m/cars.uvl";
        // The ending ".3" is no known extension, so ".xml" is added after it and nothing is cut
        // off.
        QTest::newRow("dots") << "/m/linux-2.6.33.3"
                              << "FeatureIDE XML model (*.xml)"
                              << "/m/linux-2.6.33.3.xml";
        QTest::newRow("own extension") << "/m/cars.json"
                                       << "UVL model (*.uvl)"
                                       << "/m/cars.json";
        QTest::newRow("capitals") << "/m/CARS.UVL"
                                  << "UVL model (*.uvl)"
                                  << "/m/CARS.UVL";
        // "All files (*)" does not end in "(*.uvl)" or the like, so no extension is found to add.
        QTest::newRow("all files") << "/m/cars"
                                   << "All files (*)"
                                   << "/m/cars";
    }

    void anExportNameTakesTheChosenFiltersExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(WithExportExtension(typed, filter), expected);
    }

    // The folder of a file opened in one run is where the next run's
    // dialogs start, each with its own formats.
    void theDialogsStartInTheFolderLastUsed()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cars.uvl"));
        {
            // A small model written as UVL gives the first run a real file to open.
            CFMDoc source;
            AddConcept(source, "Car");
            CInterchangeReport report;
            FindModelFormat("uvl")->exportTo(source, path.toStdString(), report);
            // The first run ends with this block: its CFMApp is destroyed before the second is
            // made, so the folder can reach the second only through what was stored.
            CFMApp app;
            QVERIFY(app.InitInstance({}));
            CMainFrame& frame = app.GetMainFrame();
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            // The kind of dialog arrives here as a bool: kOpenFileDialog is 0 and so false, which
            // gives the path. The saving kinds are true and get an empty name, which cancels.
            app.SetFileNameAsker([&](QWidget*, bool bSave, const QString&) { return bSave ? QString() : path; });
            QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
            // The new document from start-up and the opened file make two.
            QCOMPARE(app.GetDocuments().size(), std::size_t(2));
        }
        // No name asker is set in this run, so the real dialogs show and can be watched.
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        const struct {
            const char* entry;
            QString filters;
        } dialogs[] = {
            {"&Open...", OpenFilters()},
            {"Save &As...", DocumentSaveFilters()},
            {"Export &Model...", ExportFilters()},
        };
        for (const auto& dialog : dialogs) {
            // A fresh watch for each dialog starts with an empty folder, so a filled one proves
            // that this dialog was seen. It must exist before the click, which may not return
            // until the dialog is closed.
            const FileDialogWatch watch;
            QVERIFY(ClickMenuEntry(frame, "&File", dialog.entry));
            QTRY_VERIFY(!watch.folder.isEmpty());
            QCOMPARE(watch.folder, folder.path());
            // The dialog returns its filters as a list, so they are joined with ";;" again to
            // compare with the string they were made from.
            QCOMPARE(watch.filters.join(QStringLiteral(";;")), dialog.filters);
        }
        // The dialogs were all rejected, so only the document from start-up is open.
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));
    }

private:
    // Held by the test object, as QTemporaryDir deletes its folder when destroyed and both runs
    // must find the same settings.
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(FileDialogsTest)

#include "FileDialogs_test.moc"
