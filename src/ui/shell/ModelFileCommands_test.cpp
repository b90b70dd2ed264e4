// File > Open on files of the other formats, and File > Export Model.

#include "ui/shell/FMApp.h"

#include "ui/testing/UiTest.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/interchange/json/DocumentJson.h"
#include "core/testing/EveryKindDocument.h"
#include "core/testing/ModelBuilder.h"
#include "ui/navigator/NavigatorBar.h"
#include "ui/navigator/NavigatorContensProppage.h"
#include "ui/shell/MainFrame.h"
#include "ui/testing/MainFrameDriving.h"

namespace {

// A file that cannot be opened, or that takes fewer bytes than given, ends the whole run through
// qFatal, so no test goes on with its input missing.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened reads as empty: the comparison with the expected bytes then fails
// and the run goes on.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Each test starts an application of its own, answers the file dialogs through an asker, and works
// the main window by its shortcut or its menu as a user would.
class ModelFileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // A JSON file opens by its content, whatever its name, as a new document
    // named after it that belongs to no file: Save asks where to put it.
    void openReadsAJsonFileAsANewUntitledDocument()
    {
        QTemporaryDir folder;
        CFMDoc source;
        BuildEveryKindDocument(source);
        const QString path = folder.filePath(QStringLiteral("cars.txt"));
        WriteFile(path, QByteArray::fromStdString(DocumentToJson(source)));

        CFMApp app;
        // The start leaves one document open, so the file opened below makes the second.
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        // Qt gives a shortcut to the active window only, so the key presses need the main window
        // active first.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // bSave tells a save from an open: this asker names the file for Open and gives no name to
        // Save.
        app.SetFileNameAsker([path](QWidget*, bool bSave, const QString&) { return bSave ? QString() : path; });
        QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(app.GetDocuments().size(), std::size_t(2));
        CFMDoc& opened = *app.GetActiveDocument();
        // (The model tree's window names the groups it shows: the objects
        // are compared, not the bytes.)
        QCOMPARE(opened.GetElements().size(), source.GetElements().size());
        QCOMPARE(opened.GetAIItems().size(), source.GetAIItems().size());
        QCOMPARE(opened.GetConstraintSets().size(), source.GetConstraintSets().size());
        QCOMPARE(opened.GetDiagrams().size(), source.GetDiagrams().size());
        QCOMPARE(QString::fromStdString(opened.GetTitle()), QStringLiteral("cars"));
        QVERIFY(opened.GetPathName().empty());
        QVERIFY(frame.GetNavigatorBar()->GetPage()->FindDocumentItem(&opened));

        QStringList asked;
        app.SetFileNameAsker([&asked](QWidget*, bool bSave, const QString& suggested) {
            // bSave is written as a number, so a save that suggests the title gives "1 cars"; an
            // open would begin with 0. A single entry in the list also shows that Save asked just
            // once.
            asked << QStringLiteral("%1 %2").arg(bSave).arg(suggested);
            return QString();
        });
        QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked, QStringList{"1 cars"});
    }

    void aBrokenJsonFileSaysWhereAndOpensNothing()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("broken.json"));
        // Only the version is refused. The 7 stands on the third line after two spaces, the nine
        // characters of the quoted key, a colon and a space, so at column 14: hence 3:14 in the
        // message.
        WriteFile(path, "{\n  \"format\": \"TesselMDI document\",\n  \"version\": 7\n}\n");
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        app.SetFileNameAsker([path](QWidget*, bool, const QString&) { return path; });
        // The watch has to be in place before the key press, since the box comes up in answer to
        // it.
        MessageBoxWatch boxes(QMessageBox::Ok);
        QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.texts.front(),
                 QStringLiteral("cannot read '%1': 3:14: version 1 is the only one this program reads").arg(path));
        // Just the document and the window from the start are there.
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    }

    // Export Model writes the format of the extension and leaves the
    // document with its file and title; a name of no such format is refused.
    void exportModelWritesTheFormatOfTheExtension()
    {
        QTemporaryDir folder;
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CFMDoc& doc = *app.GetActiveDocument();
        // The asker below captures this by reference, so a new value redirects the next export
        // without a new asker.
        QString answer = folder.filePath(QStringLiteral("out.json"));
        QStringList filters;
        app.SetExportNameAsker([&](QWidget*, const QString& suggested, const QString& offered) {
            filters << suggested + " " + offered;
            return answer;
        });
        QVERIFY(ClickMenuEntry(frame, "&File", "Export &Model..."));
        QTRY_VERIFY(QFileInfo::exists(answer));
        QCOMPARE(ReadFile(answer), QByteArray::fromStdString(DocumentToJson(doc)));
        QCOMPARE(filters, QStringList{"Tessel1 JSON form of the document (*.json);;UVL model (*.uvl);;FeatureIDE XML "
                                      "model (*.xml);;DIMACS CNF of the model (*.dimacs);;All files (*)"});
        QVERIFY(doc.GetPathName().empty());
        QCOMPARE(QString::fromStdString(doc.GetTitle()), QStringLiteral("Tessel1"));

        // UVL has no place for the new document's diagram: it is written,
        // and the user is told what it leaves out.
        answer = folder.filePath(QStringLiteral("out.uvl"));
        {
            // The block ends this watch before the next one starts, so each counts only the boxes
            // of its own export.
            MessageBoxWatch left(QMessageBox::Ok);
            QVERIFY(ClickMenuEntry(frame, "&File", "Export &Model..."));
            QTRY_COMPARE(left.texts.size(), 1);
            QVERIFY(left.texts.front().startsWith(QStringLiteral("out.uvl was written; it leaves out:")));
        }
        QVERIFY(ReadFile(answer).startsWith("features\n"));

        answer = folder.filePath(QStringLiteral("out.tsl"));
        MessageBoxWatch boxes(QMessageBox::Ok);
        QVERIFY(ClickMenuEntry(frame, "&File", "Export &Model..."));
        QTRY_COMPARE(boxes.texts.size(), 1);
        // The message quotes the file name without its folder.
        QCOMPARE(
            boxes.texts.front(),
            QStringLiteral(
                "Export Model writes files ending in .json, .uvl, .xml or .dimacs; out.tsl ends in none of them."));
        // The refusal comes before any file is created.
        QVERIFY(!QFileInfo::exists(answer));
    }

    // A remark per rule left out: the box lists the first ten and keeps the
    // whole list under its details, so it never grows past the screen.
    void manyRemarksGoUnderTheDetails()
    {
        QTemporaryDir folder;
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        QStringList rules;
        // The document has no features of these names, so each of the 25 rules earns a remark of
        // its own.
        for (int i = 0; i < 25; ++i)
            rules << QStringLiteral("Missing%1").arg(i);
        auto* root = static_cast<CFMFeature*>(doc.GetConcepts().front());
        AddConstraintSet(doc, "Rules", root, rules.join('\n').toStdString());
        const QString answer = folder.filePath(QStringLiteral("out.uvl"));
        app.SetExportNameAsker([&](QWidget*, const QString&, const QString&) { return answer; });
        QString text;
        QString details;
        // A modal box runs its own event loop and can hold up the menu click until it is closed.
        // The timer still fires in that loop and answers the box; a tick that finds no message box
        // does nothing.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Both texts are read before the click, after which the box may be gone.
                text = box->text();
                details = box->detailedText();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answerer.start(10);
        QVERIFY(ClickMenuEntry(app.GetMainFrame(), "&File", "Export &Model..."));
        QTRY_VERIFY(!text.isEmpty());
        const QStringList lines = text.split('\n');
        // A heading, ten remarks and the closing line: 1 + 10 + 1.
        QCOMPARE(lines.size(), 12);
        QVERIFY(lines[1].startsWith(QStringLiteral("line 1 of 'Rules'")));
        // Every rule and the diagram the file has no place for.
        const QStringList all = details.split('\n');
        QCOMPARE(all.size(), 26);
        QCOMPARE(lines.mid(1, 10), all.mid(0, 10));
        // 26 remarks less the ten listed leave 16.
        QCOMPARE(lines.last(), QStringLiteral("and 16 more (Show Details...)"));
        // The last rule lies beyond the ten in the box, so this remark can come only from the full
        // list.
        QVERIFY(details.contains(QStringLiteral("'Missing24'")));
    }
};

TESSEL_UI_TEST(ModelFileCommandsTest)

#include "ModelFileCommands_test.moc"
