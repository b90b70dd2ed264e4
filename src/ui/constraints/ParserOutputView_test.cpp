#include "ui/constraints/ParserOutputView.h"

#include "ui/testing/UiTest.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "core/testing/ModelBuilder.h"
#include "ui/framework/ChildFrame.h"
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

private:
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(ParserOutputViewTest)

#include "ParserOutputView_test.moc"
