#include "ui/constraints/ParserOutputView.h"

#include "ui/testing/UiTest.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "core/testing/ModelBuilder.h"
#include "ui/framework/ChildFrame.h"
#include "ui/resources/Commands.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"

class ParserOutputViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }

    // Each check opens a window of its own with the whole report, which the
    // user can read and copy but not change.
    void checksOpenReportWindowsThroughTheDocument()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        CFMElement* root = doc.GetConcepts().front();
        AddFeature(doc, root, "a");
        CConstraint* set = AddConstraintSet(doc, "Rules", static_cast<CFMFeature*>(root), "a\n\na &");

        doc.CheckConstraintSetSyntax(set);
        doc.CheckConstraintSetSyntax(set);
        const auto windows = app.GetMainFrame().mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 3);
        auto* report = qobject_cast<CParserOutputView*>(static_cast<CChildFrame*>(windows[1])->GetViewWidget());
        QVERIFY(report != nullptr);
        QVERIFY(report->isReadOnly());
        const QStringList expected{
            "Checking constraint set 'Rules' for syntax errors:",
            "Line 0: a",
            "Line 0: OK",
            "Line 2: a &",
            "Line 2: Error: Char 4: Awaiting identifier or '(' ",
            "Checking constraint set 'Rules' for syntax errors done.",
            "2 rules checked 1 errors.",
            "",
        };
        QCOMPARE(report->toPlainText().split(QLatin1Char('\n')), expected);
        auto* second = static_cast<CChildFrame*>(windows[2])->GetViewWidget();
        QCOMPARE(static_cast<CParserOutputView*>(second)->toPlainText(), report->toPlainText());

        CIsInSpecializationAIItem* instance = AddInstance(doc, "Mine", root);
        doc.CheckInstance(instance->GetId());
        auto* check = static_cast<CChildFrame*>(app.GetMainFrame().mdiArea()->subWindowList().back());
        const QString text = static_cast<CParserOutputView*>(check->GetViewWidget())->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Checking instance 'Mine'\nChecking instance against trivial")));
        QVERIFY(text.contains(QStringLiteral("Checking instance 'Mine' against 'Rules' done")));
    }

    // The report's toolbar, clicked as the user clicks it: the errors alone
    // under their headings and back, the whole report saved whatever is
    // shown, and the report printed as shown.
    void theToolbarFiltersSavesAndPrints()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        CFMElement* root = doc.GetConcepts().front();
        AddFeature(doc, root, "a");
        doc.CheckConstraintSetSyntax(AddConstraintSet(doc, "Rules", static_cast<CFMFeature*>(root), "a\na &"));
        auto* frame = static_cast<CChildFrame*>(app.GetMainFrame().mdiArea()->subWindowList().back());
        auto* report = static_cast<CParserOutputView*>(frame->GetViewWidget());
        QToolBar* bar = frame->findChild<QToolBar*>();
        QVERIFY(bar);
        const auto click = [bar](int id) {
            for (QAction* action : bar->actions())
                if (action->data().toInt() == id) {
                    QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
                    return true;
                }
            return false;
        };
        const QString whole = report->toPlainText();

        QVERIFY(click(ID_REPORT_ERRORS_ONLY));
        QCOMPARE(report->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{"Checking constraint set 'Rules' for syntax errors:",
                              "Line 1: Error: Char 4: Awaiting identifier or '(' "}));

        QTemporaryDir folder;
        const QString saved = folder.filePath(QStringLiteral("report.txt"));
        app.SetFileNameAsker([&saved](QWidget*, bool bSave, const QString&) { return bSave ? saved : QString(); });
        QVERIFY(click(ID_REPORT_SAVE));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), whole + QStringLiteral("\n"));

        const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
        app.GetPrintSupport().GetPrinter().setOutputFileName(pdf);
        app.GetPrintSupport().SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
        QVERIFY(click(ID_REPORT_PRINT));
        QVERIFY(QFileInfo(pdf).size() > 0);

        QVERIFY(click(ID_REPORT_ERRORS_ONLY));
        QCOMPARE(report->toPlainText(), whole);
    }

private:
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(ParserOutputViewTest)

#include "ParserOutputView_test.moc"
