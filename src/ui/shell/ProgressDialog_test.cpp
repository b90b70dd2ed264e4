// Long file work under its progress dialog: the dialog shows, and Cancel (a
// click, or Escape) stops the work with everything as it was.

#include "ui/shell/ProgressDialog.h"

#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/interchange/ModelFormats.h"
#include "core/testing/ModelBuilder.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"
#include "ui/testing/MainFrameDriving.h"

namespace {

// Long enough that the work reports several times.
void AddManyFeatures(CFMDoc& doc, CFMElement* parent)
{
    for (int i = 0; i < 20000; ++i)
        AddFeature(doc, parent, "F" + std::to_string(i));
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stops the work as the user does once its progress dialog shows, with a
// click on Cancel or with Escape, and keeps what the dialog said it did.
struct ProgressStopper {
    explicit ProgressStopper(bool bEscape)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, bEscape] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !step.isEmpty())
                return;
            step = dialog->labelText();
            if (bEscape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        });
        timer.start(0);
    }
    QTimer timer;
    QString step;
};

}  // namespace

class ProgressDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CProgressDialog::SetTimes(0, 0); }

    void aStoppedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("bEscape");
        QTest::newRow("Cancel clicked") << false;
        QTest::newRow("Escape") << true;
    }

    // The document stays modified, on its file, and no new file is left.
    void aStoppedSaveKeepsTheOldFile()
    {
        QFETCH(bool, bEscape);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cars"));
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CFMDoc& doc = *app.GetActiveDocument();
        AddManyFeatures(doc, doc.GetConcepts().front());
        app.SetFileNameAsker([&](QWidget*, bool bSave, const QString&) { return bSave ? path : QString(); });
        QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!doc.IsModified());
        const QByteArray old = ReadFile(path);
        QVERIFY(!old.isEmpty());

        AddFeature(doc, doc.GetConcepts().front(), "Extra");
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        const ProgressStopper stopper(bEscape);
        QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(stopper.step, QStringLiteral("Saving cars"));
        QCOMPARE(ReadFile(path), old);
        QVERIFY(doc.IsModified());
        QCOMPARE(QString::fromStdString(doc.GetPathName()), path);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("cars")});
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(frame.mdiArea()->subWindowList().front()->updatesEnabled());
    }

    // A check runs to its report when nothing stops it; stopped, it takes
    // its report window with it.
    void aStoppedCheckLeavesNoReport()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CFMDoc& doc = *app.GetActiveDocument();
        std::string rules;
        for (int i = 0; i < 10000; ++i)
            rules += "F" + std::to_string(i) + " & F" + std::to_string(i + 1) + "\n";
        CConstraint* set = AddConstraintSet(doc, "Rules", static_cast<CFMFeature*>(doc.GetConcepts().front()), rules);
        app.CheckConstraintSetSyntax(doc, set);
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);

        QVERIFY(QTest::qWaitForWindowActive(&frame));
        const ProgressStopper stopper(false);
        app.CheckConstraintSetSyntax(doc, set);
        QCOMPARE(stopper.step, QStringLiteral("Checking the syntax"));
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
    }

    void aStoppedOpenOpensNothing_data()
    {
        QTest::addColumn<QString>("format");
        for (const CModelFormat& format : ModelFormats())
            if (format.import)
                QTest::newRow(format.name.data())
                    << QString::fromUtf8(format.name.data(), qsizetype(format.name.size()));
    }

    // Every readable format; the open document stays as it was and nothing
    // is reported.
    void aStoppedOpenOpensNothing()
    {
        QFETCH(QString, format);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("large"));
        CFMDoc source;
        AddManyFeatures(source, AddConcept(source, "Large"));
        CInterchangeReport written;
        FindModelFormat(format.toStdString())->exportTo(source, path.toStdString(), written);

        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CFMDoc& open = *app.GetActiveDocument();
        const std::vector<uint8_t> before = open.SaveToBytes();
        app.SetFileNameAsker([&](QWidget*, bool bSave, const QString&) { return bSave ? QString() : path; });
        const MessageBoxWatch boxes(QMessageBox::Ok);
        const ProgressStopper stopper(false);
        QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!stopper.step.isEmpty());
        QVERIFY(stopper.step.endsWith(QStringLiteral(" large")));
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(open.SaveToBytes(), before);
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(!frame.RecentFiles().contains(path));
    }
};

TESSEL_UI_TEST(ProgressDialogTest)

#include "ProgressDialog_test.moc"
