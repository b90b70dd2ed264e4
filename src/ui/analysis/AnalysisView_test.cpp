/*
 * Drives the analysis window through a whole application: each test builds a small model, starts
 * an analysis by menu command or AnalyzeModel, and waits for the view's signals. What was found is
 * then read from the widgets, by row font, tooltip and report text, as a user would see it. Edits
 * go through the document, so the view has to notice them by itself. The later tests also overtake
 * and close runs that are still going.
 */
#include "ui/analysis/AnalysisView.h"

#include "ui/testing/UiTest.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "core/testing/ModelBuilder.h"
#include "core/testing/PigeonholeModel.h"
#include "ui/framework/ChildFrame.h"
#include "ui/resources/Commands.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"
#include "ui/testing/WholeText.h"

class AnalysisViewTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, since the path applies only to settings objects created after
    // it; the tests then keep their settings in the temporary folder.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }

    // Model > Analyze opens a window whose tree marks what the analyses
    // found, with the causes as tooltips, above the report; after an edit of
    // the rules the marks follow.
    void marksFindingsAndFollowsEdits()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        auto* root = static_cast<CFMFeature*>(doc.GetConcepts().front());
        // Exactly one Engine under the root makes it core without any rule.
        AddFeature(doc, root, "Engine", CFMCardinality(1, 1));
        AddFeature(doc, AddFeature(doc, root, "Radio"), "Speaker");
        AddFeature(doc, root, "Legacy");
        CConstraint* set = AddConstraintSet(doc, "Rules", root, "!Legacy\nRadio > Speaker");

        app.GetMainFrame().Action(ID_MODEL_ANALYZE)->trigger();
        auto* frame = static_cast<CChildFrame*>(app.GetMainFrame().mdiArea()->activeSubWindow());
        auto* view = qobject_cast<CAnalysisView*>(frame->GetViewWidget());
        QVERIFY(view != nullptr);
        // Made after the run has started: the test counts on the findings being delivered only
        // while wait turns the event loop.
        QSignalSpy shown(view, &CAnalysisView::FindingsShown);
        QVERIFY(shown.wait(10000));
        QVERIFY(Row(view, "Legacy")->font(0).strikeOut());
        QVERIFY(Row(view, "Legacy")->toolTip(0).contains(QStringLiteral("Line 0 of 'Rules': !Legacy")));
        QVERIFY(Row(view, "Engine")->font(0).bold());
        QVERIFY(Row(view, "Speaker")->font(0).italic());
        // Radio is the counterexample: no rule forces it in or out, so it must stay unmarked.
        QVERIFY(!Row(view, "Radio")->font(0).bold() && !Row(view, "Radio")->font(0).strikeOut());
        QVERIFY(view->GetReport()->toPlainText().contains(QStringLiteral("Dead features: 1\n  Root.Legacy\n")));

        // Replaces both lines. Legacy turns from dead to core, and without the second rule Speaker
        // is truly optional again.
        doc.SetConstraintText(*set, "Legacy", nullptr);
        QVERIFY(shown.wait(10000));
        QVERIFY(!Row(view, "Legacy")->font(0).strikeOut());
        QVERIFY(Row(view, "Legacy")->font(0).bold());
        QVERIFY(!Row(view, "Speaker")->font(0).italic());
    }

    // The features' findings show before the causes and the rules are
    // sought, under a line that says so; the line goes once all is shown.
    // The legend is whole at the window's first size.
    void showsFeaturesBeforeTheRest()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        auto* root = static_cast<CFMFeature*>(doc.GetConcepts().front());
        AddFeature(doc, root, "Engine", CFMCardinality(1, 1));
        AddFeature(doc, root, "Legacy");
        AddConstraintSet(doc, "Rules", root, "!Legacy\nLegacy > Engine");

        app.GetMainFrame().Action(ID_MODEL_ANALYZE)->trigger();
        auto* frame = static_cast<CChildFrame*>(app.GetMainFrame().mdiArea()->activeSubWindow());
        auto* view = qobject_cast<CAnalysisView*>(frame->GetViewWidget());
        QVERIFY(view != nullptr);
        // The event loop has not turned since the command, so the first message must still stand.
        QCOMPARE(view->GetProgress()->text(), QStringLiteral("Analysing\u2026"));
        QVERIFY(!view->GetProgress()->isHidden());
        QString progress;
        QString report;
        bool legacyStruck = false;
        // The final findings overwrite the same widgets, so the early state is copied inside the
        // slot and checked after the wait.
        connect(view, &CAnalysisView::EarlyFindingsShown, this, [&] {
            // A hidden line is recorded as empty, so that its text alone cannot pass the
            // comparison below.
            progress = view->GetProgress()->isHidden() ? QString() : view->GetProgress()->text();
            report = view->GetReport()->toPlainText();
            legacyStruck = Row(view, "Legacy")->font(0).strikeOut();
        });
        QSignalSpy shown(view, &CAnalysisView::FindingsShown);
        QVERIFY(shown.wait(10000));
        QCOMPARE(progress, QStringLiteral("Looking for redundant rules and causes\u2026"));
        QVERIFY(legacyStruck);
        QVERIFY(report.contains(QStringLiteral("Dead features: 1\n  Root.Legacy")));
        // The early report must leave the rules out altogether, not report them as none or as not
        // sought.
        QVERIFY(!report.contains(QStringLiteral("Redundant rules")) && !report.contains(QStringLiteral("not sought")));
        QVERIFY(view->GetProgress()->isHidden());
        QVERIFY(view->GetReport()->toPlainText().contains(
            QStringLiteral("Redundant rules: 1\n  Line 1 of 'Rules': Legacy > Engine")));
        QTRY_VERIFY(ShowsWholeText(*view->GetLegend()));
    }

    // Edits while a run is under way start one more run, whose findings
    // alone are shown; closing the window waits for the run.
    void throwsAwayRunsThatEditsOvertook()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        auto* root = static_cast<CFMFeature*>(doc.GetConcepts().front());
        CFMFeature* a = AddFeature(doc, root, "A");
        CConstraint* set = AddConstraintSet(doc, "Rules", root, "!A");
        app.AnalyzeModel(doc);
        auto* frame = static_cast<CChildFrame*>(app.GetMainFrame().mdiArea()->activeSubWindow());
        auto* view = static_cast<CAnalysisView*>(frame->GetViewWidget());
        QSignalSpy shown(view, &CAnalysisView::FindingsShown);
        // Edits at once, with the first run barely begun. That run would show A as dead and the
        // next shows it as core, so one signal and a bold row prove that only the second was
        // shown.
        doc.SetConstraintText(*set, "A", nullptr);
        QVERIFY(shown.wait(10000));
        QCOMPARE(shown.size(), 1);
        QVERIFY(Row(view, "A")->font(0).bold());
        doc.DeleteElement(a, false);
        // Closes straight after starting, with no wait between, so that the closing meets a run
        // that is still under way.
        app.AnalyzeModel(doc);
        frame->close();
    }

    // A run that cannot end by itself stops when an edit overtakes it (the
    // run after the edit is shown) and when its window closes.
    void stopsRunUnderWayOnEditAndOnClose()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        AddPigeonholeConcept(doc, 12);
        app.AnalyzeModel(doc);
        auto* frame = static_cast<CChildFrame*>(app.GetMainFrame().mdiArea()->activeSubWindow());
        auto* view = static_cast<CAnalysisView*>(frame->GetViewWidget());
        QSignalSpy shown(view, &CAnalysisView::FindingsShown);
        // Gives the worker time to get deep into the search, so that the edit interrupts the
        // search itself and not just its start.
        QTest::qWait(100);
        QVERIFY(view->IsRunning());
        CConstraint* pigeons = doc.GetConstraintSets().front();
        // A copy, as the set's text is about to be replaced and is put back later.
        const std::string hard = pigeons->GetText();
        // A single required feature is settled quickly, so findings can arrive only if the hard
        // run was really given up.
        doc.SetConstraintText(*pigeons, "P0H0", nullptr);
        QVERIFY(shown.wait(10000));
        QVERIFY(Row(view, "P0H0")->font(0).bold());

        doc.SetConstraintText(*pigeons, hard, nullptr);
        // Retried because an edit starts its run a moment later, not at once.
        QTRY_VERIFY(view->IsRunning());
        QTest::qWait(100);
        QVERIFY(view->IsRunning());
        // Turns null when the view is deleted, which shows that closing got past the endless run.
        const QPointer<CAnalysisView> closing(view);
        frame->close();
        QTRY_VERIFY(closing.isNull());
        // Still the one signal from the easy rule: the run stopped by closing showed nothing.
        QCOMPARE(shown.size(), 1);
    }

private:
    // Searches all levels and takes the first match, so a name looked up here should occur once in
    // the test's model. Gives null if no row has it.
    static QTreeWidgetItem* Row(CAnalysisView* view, const char* name)
    {
        const auto rows = view->GetTree()->findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive);
        return rows.isEmpty() ? nullptr : rows.front();
    }

    // Lives as long as the test object, so the folder outlasts every test and is removed
    // afterwards.
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(AnalysisViewTest)

#include "AnalysisView_test.moc"
