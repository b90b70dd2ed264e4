// Long file work under its progress dialog: the dialog shows, and Cancel (a
// click, or Escape) stops the work with everything as it was.

#include "ui/shell/ProgressDialog.h"

#include "ui/testing/UiTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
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
// (Other timers wait while the work goes on: the click comes as an event
// queued for the dialog.)
class ProgressStopper : public QObject {
public:
    explicit ProgressStopper(bool bEscape) : m_bEscape(bEscape) { qApp->installEventFilter(this); }
    QString step;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QProgressDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !step.isEmpty())
            return false;
        step = dialog->labelText();
        QMetaObject::invokeMethod(
            dialog,
            [dialog, bEscape = m_bEscape] {
                if (bEscape)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool m_bEscape;
};

// Whether a progress dialog has shown, and gone again.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    bool Shown() const { return m_bShown; }
    bool Over() const { return m_bShown && (!m_dialog || !m_dialog->isVisible()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* dialog = qobject_cast<QProgressDialog*>(watched); dialog && event->type() == QEvent::Show) {
            m_bShown = true;
            m_dialog = dialog;
        }
        return false;
    }

private:
    bool m_bShown = false;
    QPointer<QProgressDialog> m_dialog;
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
        ProgressStopper stopper(bEscape);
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
        ProgressStopper stopper(false);
        app.CheckConstraintSetSyntax(doc, set);
        QCOMPARE(stopper.step, QStringLiteral("Checking the syntax"));
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
    }

    // A timer due while the work runs fires once it has ended, so nothing
    // else works on the document halfway through.
    void timersWaitUntilTheWorkEnds()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cars"));
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CFMDoc& doc = *app.GetActiveDocument();
        AddManyFeatures(doc, doc.GetConcepts().front());
        app.SetFileNameAsker([&](QWidget*, bool bSave, const QString&) { return bSave ? path : QString(); });
        const ProgressWatch watch;
        bool bFired = false;
        bool bFiredAfterTheDialog = false;
        // (A timer of 0 ms is no timer but a call queued at once.)
        QTimer::singleShot(1, [&] {
            bFired = true;
            bFiredAfterTheDialog = watch.Over();
        });
        QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(watch.Shown());
        QVERIFY(!doc.IsModified());
        QTRY_VERIFY(bFired);
        QVERIFY(bFiredAfterTheDialog);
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
        ProgressStopper stopper(false);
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
