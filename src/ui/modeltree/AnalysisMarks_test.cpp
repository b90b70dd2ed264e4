#include "ui/modeltree/AnalysisMarks.h"

#include "ui/testing/UiTest.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <string>

#include "core/document/FMDocUpdateContext.h"
#include "core/testing/ModelBuilder.h"
#include "core/testing/PigeonholeModel.h"
#include "ui/constraints/FMMainConstraintsView.h"
#include "ui/framework/ChildFrame.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/resources/Commands.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"
#include "ui/testing/MainFrameDriving.h"
#include "ui/testing/WholeText.h"

namespace {

// Long enough for a run on a small model, with room for a slow machine.
constexpr int kRunTimeoutMs = 10000;

// The application with one document: its concept with Engine [1..1], Radio and
// Legacy, whose rule rules Legacy out.
struct CarApp {
    CarApp()
    {
        ready = app.InitInstance({});
        doc = app.GetActiveDocument();
        root = static_cast<CFMFeature*>(doc->GetConcepts().front());
        named = {{"Root", root},
                 {"Engine", AddFeature(*doc, root, "Engine", CFMCardinality(1, 1))},
                 {"Radio", AddFeature(*doc, root, "Radio")},
                 {"Legacy", AddFeature(*doc, root, "Legacy")}};
        rules = AddConstraintSet(*doc, "Rules", root, "!Legacy");
        TreeChanged();
    }

    // What the editing commands tell the windows after an edit of the tree.
    void TreeChanged() const
    {
        CFMDocUpdateContext context;
        context.m_bTreeChanged = true;
        doc->UpdateAllViews(context);
    }

    CMainFrame& Frame() const { return app.GetMainFrame(); }
    QMdiArea& Area() const { return *Frame().mdiArea(); }
    CChildFrame* TreeFrame() const
    {
        for (QMdiSubWindow* window : Area().subWindowList())
            if (auto* frame = static_cast<CChildFrame*>(window); &frame->GetTemplate() == &app.GetModelTemplate())
                return frame;
        return nullptr;
    }
    CFMMainView* Tree() const { return static_cast<CFMMainView*>(TreeFrame()->GetViewWidget()); }
    QFont FontOf(const char* name) const
    {
        const QModelIndex row = Tree()->GetTreeModel()->RowOfElement(Element(name));
        return row.data(Qt::FontRole).value<QFont>();
    }
    CFMElement* Element(const std::string& name) const { return named.at(name); }
    bool Marked(const char* name) const
    {
        return Tree()->GetTreeModel()->RowOfElement(Element(name)).data(Qt::FontRole).isValid();
    }

    CFMApp app;
    bool ready = false;
    CFMDoc* doc = nullptr;
    CFMFeature* root = nullptr;
    std::map<std::string, CFMElement*> named;
    CConstraint* rules = nullptr;
};

}  // namespace

class AnalysisMarksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }

    // After Model > Analyze the model tree strikes the dead feature through
    // and sets the core one in bold, under a legend; a rule typed into the
    // set's editor makes Radio dead, and the mark follows once the editor is
    // left.
    void markAfterAnalyzeAndFollowTypedRules()
    {
        CarApp a;
        QVERIFY(a.ready);
        QVERIFY(!a.Tree()->GetAnalysisLegend() || a.Tree()->GetAnalysisLegend()->isHidden());
        QVERIFY(!a.Marked("Legacy"));

        QVERIFY(ClickMenuEntry(a.Frame(), "Model", "Analyze"));
        QTRY_VERIFY_WITH_TIMEOUT(a.Marked("Legacy"), kRunTimeoutMs);
        QVERIFY(a.FontOf("Legacy").strikeOut() && !a.FontOf("Legacy").bold());
        QVERIFY(a.FontOf("Engine").bold() && !a.FontOf("Engine").strikeOut());
        QVERIFY(!a.Marked("Root"));  // the concept is never core
        QVERIFY(!a.Marked("Radio"));
        QLabel* legend = a.Tree()->GetAnalysisLegend();
        QVERIFY(legend && legend->isVisible());
        a.TreeFrame()->resize(260, a.TreeFrame()->height());  // as narrow as a new window
        QTRY_VERIFY(ShowsWholeText(*legend));
        QVERIFY(legend->text().contains(QStringLiteral("Bold: core")));
        QVERIFY(legend->text().contains(QStringLiteral("Struck through: dead")));

        a.doc->OpenConstraintSet(a.rules);
        auto* editor = qobject_cast<CFMMainConstraintsView*>(
            static_cast<CChildFrame*>(a.Area().activeSubWindow())->GetViewWidget());
        QVERIFY(editor != nullptr);
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("!Radio"));
        QVERIFY(!a.Marked("Radio"));  // not yet in the set
        a.Area().setActiveSubWindow(a.TreeFrame());
        QTRY_VERIFY_WITH_TIMEOUT(a.Marked("Radio"), kRunTimeoutMs);
        QVERIFY(a.FontOf("Radio").strikeOut());
        QVERIFY(a.FontOf("Legacy").strikeOut());
    }

    // Marks name elements by their address: while elements have come or
    // gone they are held back, and the run after the edit marks the new tree.
    void holdMarksBackWhileTheTreeChanged()
    {
        CarApp a;
        QVERIFY(a.ready);
        a.app.SetAnalysisMarksShown(*a.doc, true);
        QTRY_VERIFY_WITH_TIMEOUT(a.Marked("Engine"), kRunTimeoutMs);
        CFMFeature* wheel = AddFeature(*a.doc, a.root, "Wheel", CFMCardinality(1, 1));
        a.named["Wheel"] = wheel;
        a.TreeChanged();
        QVERIFY(!a.Marked("Engine"));
        QTRY_VERIFY_WITH_TIMEOUT(a.Marked("Wheel") && a.Marked("Engine"), kRunTimeoutMs);
        QVERIFY(a.FontOf("Wheel").bold());
        a.doc->DeleteElement(wheel, false);
        a.TreeChanged();
        QVERIFY(!a.Marked("Engine"));
        QTRY_VERIFY_WITH_TIMEOUT(a.Marked("Engine"), kRunTimeoutMs);
    }

    // View > Analysis Marks turns them off and on; every model-tree window
    // of the document shows them, a new one too, and the instance window
    // none.
    void toggleFromTheViewMenuInEveryTreeWindow()
    {
        CarApp a;
        QVERIFY(a.ready);
        QAction* toggle = a.Frame().Action(ID_VIEW_ANALYSIS_MARKS);
        QVERIFY(!toggle->isChecked());
        QVERIFY(ClickMenuEntry(a.Frame(), "&View", "Analysis &Marks"));
        QVERIFY(toggle->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(a.Marked("Legacy"), kRunTimeoutMs);

        a.app.OpenNewWindow(*a.TreeFrame());
        auto* second =
            static_cast<CFMMainView*>(static_cast<CChildFrame*>(a.Area().activeSubWindow())->GetViewWidget());
        QVERIFY(second != a.Tree());
        QVERIFY(second->ShowsAnalysisMarks() && second->GetAnalysisLegend()->isVisible());
        a.app.OpenInstance(*a.doc, AddInstance(*a.doc, "Base", a.root)->GetId());
        auto* instance =
            static_cast<CFMMainView*>(static_cast<CChildFrame*>(a.Area().activeSubWindow())->GetViewWidget());
        QVERIFY(instance != second && !instance->ShowsAnalysisMarks());

        QVERIFY(ClickMenuEntry(a.Frame(), "&View", "Analysis &Marks"));
        QVERIFY(!toggle->isChecked());
        QVERIFY(!a.Marked("Legacy"));
        QVERIFY(!second->ShowsAnalysisMarks() && second->GetAnalysisLegend()->isHidden());
        QVERIFY(a.app.GetAnalysisMarks(*a.doc) == nullptr);
    }

    // A run that cannot end by itself stops when the document closes; the
    // program neither hangs nor leaks.
    void stopRunUnderWayWhenTheDocumentCloses()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        AddPigeonholeConcept(doc, 12);
        app.SetAnalysisMarksShown(doc, true);
        const CAnalysisMarks* marks = app.GetAnalysisMarks(doc);
        QTest::qWait(100);
        QVERIFY(marks->IsRunning());
        doc.SetModifiedFlag(false);
        QVERIFY(app.CloseDocument(doc));
    }

private:
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(AnalysisMarksTest)

#include "AnalysisMarks_test.moc"
