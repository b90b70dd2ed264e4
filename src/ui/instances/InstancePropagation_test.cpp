/*
 * Runs the whole program with an instance window and checks how the user's ticks spread to other
 * elements. PropagatingWindow builds the model in the program's document, opens the instance and
 * offers readers for boxes, tooltips, conflicts and counts. A tick changes the counts at once, but
 * what follows from it arrives later, so the tests call Settled before they read the status text
 * or the forced boxes. Keys drive undo, Complete and Clear, which needs the main window active and
 * the tree focused.
 */
#include "ui/instances/FMMainInstanceView.h"

#include "ui/testing/ModelTreeWindow.h"
#include "ui/testing/UiTest.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "core/aiitems/AIItemValue.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/testing/ModelBuilder.h"
#include "ui/framework/ChildFrame.h"
#include "ui/instances/FMMainInstanceViewTreeCtrl.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"

namespace {

using Part = CFMMainInstanceViewTreeCtrl::ItemPart;

// Root{Engine [1..1]{group [1..1]{Turbo, Diesel}}, Radio} with "Radio >
// Diesel", in the program's own document, with an instance window open on
// a new instance (every count 0).
struct PropagatingWindow {
    // The model is filled directly, so a full update tells the windows already open about it
    // before the instance window is added. The window just opened is the active one, which is how
    // it is found. Focus goes to the tree and the wait is for an active window, not merely an
    // exposed one, because key shortcuts depend on both.
    PropagatingWindow()
    {
        app.InitInstance({});
        doc = app.GetActiveDocument();
        root = static_cast<CFMFeature*>(doc->GetConcepts().front());
        engine = AddFeature(*doc, root, "Engine", CFMCardinality(1, 1));
        CFMGroup* kind = AddGroup(*doc, engine, CFMCardinality(1, 1));
        turbo = AddFeature(*doc, kind, "Turbo");
        diesel = AddFeature(*doc, kind, "Diesel");
        radio = AddFeature(*doc, root, "Radio");
        AddConstraintSet(*doc, "Rules", root, "Radio > Diesel");
        instance = AddInstance(*doc, "Mine", root);
        CFMDocUpdateContext everything(true);
        doc->UpdateAllViews(everything);
        doc->OpenInstance(instance->GetId());
        QMdiSubWindow* frame = app.GetMainFrame().mdiArea()->activeSubWindow();
        frame->resize(500, 400);
        view = qobject_cast<CFMMainInstanceView*>(static_cast<CChildFrame*>(frame)->GetViewWidget());
        view->GetTreeCtrl()->expandAll();
        view->GetTreeCtrl()->setFocus();
        ready = QTest::qWaitForWindowActive(&app.GetMainFrame());
    }

    CFMMainInstanceViewTreeCtrl& Tree() const
    {
        return static_cast<CFMMainInstanceViewTreeCtrl&>(*view->GetTreeCtrl());
    }
    QModelIndex Row(const CFMElement* e) const { return Find(*view->GetTreeModel(), e); }
    Qt::CheckState Box(const CFMElement* e) const { return Row(e).data(Qt::CheckStateRole).value<Qt::CheckState>(); }
    QString Tip(const CFMElement* e) const { return Row(e).data(Qt::ToolTipRole).toString(); }
    // Any background set on the row counts as a conflict, whatever its colour.
    bool Conflicting(const CFMElement* e) const { return Row(e).data(Qt::BackgroundRole).isValid(); }
    // -1 for an element without a count of its own.
    int Count(CFMElement* e) const
    {
        int count = -1;
        if (CAIItemValue* value = instance->FindValueOf(e))
            value->GetInt(count);
        return count;
    }

    void TickBox(const CFMElement* e) const
    {
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().ItemPartRect(Row(e), Part::CheckBox).center());
    }
    void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers) const { QTest::keyClick(&Tree(), key, modifiers); }
    // Runs the event loop until the view says its results are up to date, for at most ten seconds,
    // and returns false if they are not by then.
    bool Settled() const
    {
        return QTest::qWaitFor([this] { return view->IsPropagated(); }, 10'000);
    }

    CFMApp app;
    CFMDoc* doc = nullptr;
    CFMFeature* root = nullptr;
    CFMFeature* engine = nullptr;
    CFMFeature* turbo = nullptr;
    CFMFeature* diesel = nullptr;
    CFMFeature* radio = nullptr;
    CIsInSpecializationAIItem* instance = nullptr;
    CFMMainInstanceView* view = nullptr;
    bool ready = false;
};

const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

class InstancePropagationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }

    // A new instance's counts of 0 are open, not decided out: no conflict,
    // what the model forces shows at once, and the counts stay 0.
    void aNewInstanceIsOpenWithWhatTheModelForces()
    {
        PropagatingWindow w;
        QVERIFY(w.view && w.ready);
        QVERIFY(w.Settled());
        // Root and Engine are forced in; Turbo, Diesel and Radio are open. The status counts these
        // five features and leaves out the group.
        QVERIFY2(w.view->GetStatusText().startsWith("Incomplete (2 forced in, 3 open)"),
                 qPrintable(w.view->GetStatusText()));
        for (CFMElement* e : std::initializer_list<CFMElement*>{w.root, w.engine, w.turbo, w.diesel, w.radio})
            QVERIFY2(!w.Conflicting(e), qPrintable(QString::fromStdString(e->Name())));
        // A half-ticked box means forced in without a count of its own; an open element such as
        // Radio shows an empty box.
        for (CFMElement* forcedIn : std::initializer_list<CFMElement*>{w.root, w.engine})
            QCOMPARE(w.Box(forcedIn), Qt::PartiallyChecked);
        QCOMPARE(w.Box(w.radio), Qt::Unchecked);
        QVERIFY(w.Tip(w.engine).contains("Forced in"));
        // The tooltip says at once that Engine is forced in, but the cause is added later, so this
        // check is repeated until it appears.
        QTRY_VERIFY(w.Tip(w.engine).contains("Engine [1..1] below Root"));
        QCOMPARE(w.Count(w.radio), 0);
        QCOMPARE(w.Count(w.root), 0);
        w.doc->SetModifiedFlag(false);
    }

    // Each tick shows what it forces; a conflicting tick is shown with its
    // cause; Complete makes the instance valid and Clear sets every count
    // back to 0, each one step of its own, like the ticks.
    void ticksForceCompleteAndClearAsStepsOfTheirOwn()
    {
        PropagatingWindow w;
        QVERIFY(w.view && w.ready);
        QVERIFY(w.Settled());

        // Including Radio includes Root as well. Engine is then forced by its [1..1] and Diesel by
        // the rule, which makes two; the group takes exactly one member, so Turbo is forced out
        // and nothing is left open.
        w.TickBox(w.radio);
        QCOMPARE(w.Count(w.radio), 1);
        QCOMPARE(w.Count(w.root), 1);
        QVERIFY(w.Settled());
        QVERIFY2(w.view->GetStatusText().startsWith("Incomplete (2 forced in, 0 open)"),
                 qPrintable(w.view->GetStatusText()));
        QCOMPARE(w.Box(w.diesel), Qt::PartiallyChecked);
        QCOMPARE(w.Box(w.turbo), Qt::Unchecked);
        QVERIFY(w.Tip(w.turbo).contains("Forced out"));
        QTRY_VERIFY(w.Tip(w.diesel).contains("your decision: 'Root.Radio' in"));
        QVERIFY(w.Tip(w.diesel).contains("Radio > Diesel"));

        // Radio needs Diesel, but the group has room for one member and Turbo now fills it. The
        // two ticks that clash are marked; Diesel, which the user never decided, is not.
        w.TickBox(w.turbo);
        QCOMPARE(w.Count(w.turbo), 1);
        QVERIFY(w.Settled());
        QVERIFY2(w.view->GetStatusText().startsWith("Invalid"), qPrintable(w.view->GetStatusText()));
        QVERIFY(w.Conflicting(w.turbo));
        QVERIFY(w.Conflicting(w.radio));
        QVERIFY(!w.Conflicting(w.diesel));

        // Undo takes back the whole tick, so Diesel is forced in again as it was before.
        w.Keys(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Count(w.turbo), 0);
        QVERIFY(w.Settled());
        QCOMPARE(w.Box(w.diesel), Qt::PartiallyChecked);

        // Complete writes its counts some time after the key, hence the wait for Diesel. The
        // others are compared without a wait, as they come in the same step.
        w.Keys(Qt::Key_M, kCtrlShift);
        QTRY_COMPARE(w.Count(w.diesel), 1);
        for (CFMElement* in : std::initializer_list<CFMElement*>{w.root, w.engine, w.radio})
            QCOMPARE(w.Count(in), 1);
        QCOMPARE(w.Count(w.turbo), 0);
        QVERIFY(w.Settled());
        QVERIFY2(w.view->GetStatusText().startsWith("Valid"), qPrintable(w.view->GetStatusText()));
        // Diesel has a count of 1 now, so its box goes from half-ticked to fully ticked.
        QCOMPARE(w.Box(w.diesel), Qt::Checked);

        // Clear acts at once, so the counts are compared without waiting; only the status text
        // needs Settled.
        w.Keys(Qt::Key_L, kCtrlShift);
        for (CFMElement* e : std::initializer_list<CFMElement*>{w.root, w.engine, w.turbo, w.diesel, w.radio})
            QCOMPARE(w.Count(e), 0);
        QVERIFY(w.Settled());
        QVERIFY2(w.view->GetStatusText().startsWith("Incomplete"), qPrintable(w.view->GetStatusText()));
        QVERIFY(!w.Conflicting(w.root));

        // Three undos walk back through Clear, Complete and the tick on Radio. The first brings
        // back the completed counts, the second leaves Radio and Root at 1, and the third ends at
        // 0 everywhere. The tick on Turbo was already undone and does not return.
        w.Keys(Qt::Key_Z, Qt::ControlModifier);
        for (CFMElement* in : std::initializer_list<CFMElement*>{w.root, w.engine, w.diesel, w.radio})
            QCOMPARE(w.Count(in), 1);
        w.Keys(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Count(w.diesel), 0);
        QCOMPARE(w.Count(w.engine), 0);
        QCOMPARE(w.Count(w.radio), 1);
        w.Keys(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Count(w.radio), 0);
        QCOMPARE(w.Count(w.root), 0);
        // Leaves the document unmodified for when the program's windows are torn down.
        w.doc->SetModifiedFlag(false);
    }

private:
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(InstancePropagationTest)

#include "InstancePropagation_test.moc"
