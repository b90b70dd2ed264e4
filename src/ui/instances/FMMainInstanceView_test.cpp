/*
 * Drives an instance window with simulated clicks and commands, then compares the counts in the
 * document, the marks the view reports and the rows the model shows. CarModel builds a small model
 * with one instance, ShownInstance opens a window on it, and CHintLog records the updates the
 * document sends out. Tests that click build the model first and the window after it, and check
 * that the window was exposed, since a click needs rows that are laid out. A count set straight on
 * its value is followed by UpdateAllViews where open windows must take it up.
 */
#include "ui/instances/FMMainInstanceView.h"

#include "ui/testing/TestModel.h"
#include "ui/testing/UiTest.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <vector>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValue.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/testing/ReferenceMirrors.h"
#include "ui/aiitems/AIItemValueEditor.h"
#include "ui/aiitems/AIItemValueEditorFactory.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/framework/ChildFrame.h"
#include "ui/instances/FMMainInstanceViewTreeCtrl.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"

namespace {

using Part = CFMMainInstanceViewTreeCtrl::ItemPart;

// Root{Engine{group{Turbo, Diesel}}, Radio, Wheel (R)}, and Engine holds a
// second Wheel (R); the concept Wheel has Rim.
struct CarModel : TestModel {
    // The concept Wheel gets its Rim before the two references to it are made, and the instance
    // comes last, when the whole tree stands.
    CarModel()
    {
        engine = AddFeature(root, "Engine");
        group = AddGroup(engine, CFMCardinality(1, 1));
        turbo = AddFeature(group, "Turbo");
        diesel = AddFeature(group, "Diesel");
        radio = AddFeature(root, "Radio");
        wheel = AddConcept("Wheel");
        AddFeature(wheel, "Rim");
        front = AddReference(root, wheel);
        spare = AddReference(engine, wheel);
        instance = AddInstance(doc, "Mine", root);
    }

    // Reads the value the element holds under the instance's id, so the element must have one. The
    // start value of -1 keeps a read that writes nothing from passing as a count of 0.
    int Count(CFMElement* e) const
    {
        int count = -1;
        e->FindValue(instance->GetId())->GetInt(count);
        return count;
    }
    // Gives the first child the reference has at the moment of the call, so the reference must
    // have one. The child can be another object after the reference is given a different concept;
    // call this again rather than keep the pointer across such a change.
    static CFMElement* RimOf(CFMElement* reference) { return reference->GetChildren().front(); }

    CFMFeature* engine;
    CFMGroup* group;
    CFMFeature* turbo;
    CFMFeature* diesel;
    CFMFeature* radio;
    CFMFeature* wheel;
    CFMFeatureReference* front;
    CFMFeatureReference* spare;
    CIsInSpecializationAIItem* instance;
};

// An instance window without a frame, filled as OpenInstance fills it.
struct ShownInstance {
    // The view joins the document and gets its initial update before SetInstance fills it. Rows
    // can be expanded only once they exist, and they must be expanded because Qt gives an empty
    // rectangle for a row below a collapsed parent, which Click could not aim at. The result of
    // the wait is kept in ready so that the test function itself can fail on it.
    ShownInstance(CFMDoc& doc, int32_t id)
    {
        doc.AddView(&view);
        view.resize(600, 400);
        view.OnInitialUpdate();
        view.SetInstance(id);
        view.show();
        view.GetTreeCtrl()->expandAll();
        ready = QTest::qWaitForWindowExposed(&view);
    }

    CFMMainInstanceViewTreeCtrl& Tree() const { return static_cast<CFMMainInstanceViewTreeCtrl&>(*view.GetTreeCtrl()); }
    CFMTreeModel& Model() const { return *view.GetTreeModel(); }

    // Searches depth first and returns the column 0 index of the first row that stands for the
    // element. For Turbo it goes down through Root, Engine and the group. An element without a row
    // gives an invalid index, which tests use to ask whether a row exists.
    QModelIndex Find(const CFMElement* e, const QModelIndex& parent = {}) const
    {
        for (int r = 0; r < Model().rowCount(parent); ++r) {
            const QModelIndex child = Model().index(r, 0, parent);
            if (Model().ElementAt(child) == e)
                return child;
            if (QModelIndex deeper = Find(e, child); deeper.isValid())
                return deeper;
        }
        return {};
    }

    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // tree widget. The row must exist, be expanded and lie within the window's 600 by 400 pixels.
    void Click(const CFMElement* e, Part part) const
    {
        const QRect rect = Tree().ItemPartRect(Find(e), part);
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Asks the view for the mark, while Shown reads the check state the model hands to the
    // delegate; a test that uses both proves that the two agree.
    bool Checked(const CFMElement* e) const { return view.IsChecked(Find(e)); }
    bool Shown(const CFMElement* e) const
    {
        return Find(e).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    }

    // Tests declare the model before the ShownInstance, so the view is destroyed before the
    // document it was added to.
    CFMMainInstanceView view;
    bool ready = false;
};

// A view without a window that keeps its own copy of each hint, in order of arrival. Tests add it
// after the setup, so that it sees only the step under test, and remove it from the document
// before it goes out of scope.
class CHintLog : public CView {
public:
    void OnUpdate(CView*, long, CObject* hint) override { hints.push_back(CFMDocUpdateContext::FromHint(hint)); }
    std::vector<CFMDocUpdateContext> hints;
};

}  // namespace

class FMMainInstanceViewTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test, so that settings go to the temporary directory where Qt lets the
    // native path be moved, and not among the user's own.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }

    // The concept alone, references opened up, and a column of counts.
    void showsTheConceptWithReferencesExpandedAndTheCounts()
    {
        CarModel m;
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        // The document also holds the concept Wheel, but the instance belongs to Root, so there is
        // a single top row.
        QCOMPARE(v.Model().rowCount(), 1);
        QCOMPARE(v.Model().ElementAt(v.Model().index(0, 0)), static_cast<CFMElement*>(m.root));
        QVERIFY(v.Find(CarModel::RimOf(m.front)).isValid());
        QVERIFY(v.Find(CarModel::RimOf(m.spare)).isValid());
        QCOMPARE(v.view.GetColumnCount(), 2);
        QCOMPARE(v.Model().ColumnTitle(1), QStringLiteral("Mine"));
        // No update is sent after SetInt: the cell must read the count when it is asked for its
        // data and may not keep an earlier text.
        m.turbo->FindValue(m.instance->GetId())->SetInt(3);
        QCOMPARE(v.Find(m.turbo).siblingAtColumn(1).data().toString(), QStringLiteral("3"));
        QVERIFY(v.Find(m.turbo).flags() & Qt::ItemIsUserCheckable);
    }

    void anIdWithoutAnInstanceLeavesTheWindowEmpty()
    {
        CarModel m;
        auto* plain = AddAIItem<CTextualAIItem>(m.doc);
        // Two ways to miss: the id of an item that is of another kind, and a number that is no
        // item's id. Both leave just the tree column.
        for (int32_t id : {plain->GetId(), 999}) {
            ShownInstance v(m.doc, id);
            QCOMPARE(v.Model().rowCount(), 0);
            QCOMPARE(v.view.GetColumnCount(), 1);
            QVERIFY(v.view.GetInstance() == nullptr);
        }
    }

    // C0 … C6 with two references each to the next expand to 248 proxies,
    // beyond a limit of 10: the references show no children, the window
    // says why once, and the document is as it was.
    void referencesBeyondTheLimitShowOneMessage()
    {
        TestModel m;
        const std::vector<CFMFeature*> concepts = BuildDoublingReferences(m.doc, 6);
        m.doc.SetProxyLimit(10);
        auto* instance = AddInstance(m.doc, "", concepts[0]);
        const std::vector<uint8_t> before = m.doc.SaveToBytes();

        CFMMainInstanceView view;
        QStringList shown;
        // Set before the view is filled, so that a message raised by the first filling is caught
        // too.
        view.SetMessageShower([&shown](QWidget*, const QString& text) { shown << text; });
        m.doc.AddView(&view);
        view.resize(600, 400);
        view.OnInitialUpdate();
        view.SetInstance(instance->GetId());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.GetTreeCtrl()->expandAll();
        // A second refresh meets the same limit again. The list below must still hold one message,
        // so the view may not repeat it at each update.
        CFMDocUpdateContext tree;
        tree.m_bTreeChanged = true;
        m.doc.UpdateAllViews(tree);

        QCOMPARE(shown, QStringList{QString::fromStdString(m.doc.GetMirrorLimitMessage())});
        const QModelIndex top = view.GetTreeModel()->index(0, 0);
        // The concept's two references keep their rows; it is only below them that nothing is
        // shown.
        QCOMPARE(view.GetTreeModel()->rowCount(top), 2);
        QCOMPARE(view.GetTreeModel()->rowCount(view.GetTreeModel()->index(0, 0, top)), 0);
        QVERIFY(m.doc.SaveToBytes() == before);
        m.doc.RemoveView(&view);
    }

    // Ticking includes the element and everything above it, and nothing else.
    void tickingDeepIncludesTheAncestors()
    {
        CarModel m;
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        // The log is attached and the modified flag cleared after the window has been filled, so
        // that what is found later comes from the click alone.
        CHintLog log;
        m.doc.AddView(&log);
        m.doc.SetModifiedFlag(false);

        v.Click(m.turbo, Part::CheckBox);
        // The path from Turbo up to Root, with the group on it: a group has a count and a box just
        // as a feature has.
        for (CFMElement* in : std::vector<CFMElement*>{m.turbo, m.group, m.engine, m.root}) {
            QCOMPARE(m.Count(in), 1);
            QVERIFY(v.Checked(in));
            QVERIFY(v.Shown(in));
        }
        // One element from each side of that path: the other group member, a sibling of Engine,
        // and references with the rows below them.
        for (CFMElement* out : std::vector<CFMElement*>{m.diesel, m.radio, m.front, CarModel::RimOf(m.spare)}) {
            QCOMPARE(m.Count(out), 0);
            QVERIFY(!v.Checked(out));
        }
        QVERIFY(m.doc.IsModified());
        // Four counts changed, yet the document sends a single update, and it speaks of values
        // only, so views have no cause to rebuild their rows.
        QCOMPARE(log.hints.size(), std::size_t(1));
        QVERIFY(log.hints.front().m_bValuesChanged);
        QVERIFY(!log.hints.front().m_bTreeChanged);
        m.doc.RemoveView(&log);
    }

    // Clearing excludes the whole subtree, proxies below references too, but
    // not the parent.
    void clearingExcludesTheSubtree()
    {
        CarModel m;
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        // The first click includes Turbo, the group, Engine and Root; the second adds the spare
        // Wheel and its Rim. The click on Engine then has five counts of 1 to clear, down both
        // branches.
        v.Click(m.turbo, Part::CheckBox);
        v.Click(CarModel::RimOf(m.spare), Part::CheckBox);
        QCOMPARE(m.Count(m.spare), 1);

        v.Click(m.engine, Part::CheckBox);
        for (CFMElement* out :
             std::vector<CFMElement*>{m.engine, m.group, m.turbo, m.spare, CarModel::RimOf(m.spare)}) {
            QCOMPARE(m.Count(out), 0);
            QVERIFY(!v.Checked(out));
        }
        QCOMPARE(m.Count(m.root), 1);
        QVERIFY(v.Checked(m.root));
    }

    // A click off the box changes nothing while box and count agree, as they
    // do after every refresh.
    void clicksOffTheBoxChangeNothing()
    {
        CarModel m;
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        v.Click(m.turbo, Part::CheckBox);
        CHintLog log;
        m.doc.AddView(&log);
        for (Part part : {Part::Label, Part::Icon}) {
            // Turbo is ticked and Diesel is not, so a click that wrongly set or cleared a box
            // would show on one of them. The selection still moves to the clicked row.
            for (CFMElement* e : std::vector<CFMElement*>{m.turbo, m.diesel}) {
                v.Click(e, part);
                QCOMPARE(v.view.GetSelectedElement(), e);
            }
        }
        QCOMPARE(m.Count(m.turbo), 1);
        QCOMPARE(m.Count(m.diesel), 0);
        QVERIFY(log.hints.empty());
        m.doc.RemoveView(&log);
    }

    void aCountOfTwoShowsTickedAndClearsToZero()
    {
        CarModel m;
        // Set before the window exists, so the mark has to come from the first filling. The click
        // then takes the count from 2 to 0, not to 1.
        m.radio->FindValue(m.instance->GetId())->SetInt(2);
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        QVERIFY(v.Checked(m.radio));
        v.Click(m.radio, Part::CheckBox);
        QCOMPARE(m.Count(m.radio), 0);
        QVERIFY(!v.Checked(m.radio));
    }

    // A count is typed into its cell as any value is; the box follows.
    void aCountTypedInTheCellTicksTheBox()
    {
        CarModel m;
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        // The second function stands in for the user: it types 2 into the dialog and accepts it.
        // The cast to a reference throws if the factory made another kind of editor, which ends
        // the test as a failure.
        v.view.SetCellEditor(&CAIItemValueEditorFactory::MakeEditor, [](CAIItemEditor& editor, const QRect&) {
            auto& dialog = dynamic_cast<CAIItemValueEditor&>(editor);
            dialog.findChild<QLineEdit*>(QStringLiteral("integerValue"))->setText(QStringLiteral("2"));
            dialog.accept();
        });
        const QModelIndex radio = v.Find(m.radio);
        v.Tree().selectionModel()->setCurrentIndex(radio,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The point lies in column 1, the column of counts, on the row just made current. EditCell
        // returns true when the edit went through.
        QVERIFY(v.view.EditCell(v.Tree().visualRect(radio.siblingAtColumn(1)).center()));
        QCOMPARE(m.Count(m.radio), 2);
        QVERIFY(v.Checked(m.radio));
    }

    // The reference's sheet gives it another concept: the rows of the old
    // concept's mirror go, the new one's come.
    void aReferenceGivenAnotherConceptShowsItsTree()
    {
        CarModel m;
        CFMFeature* seat = m.AddConcept("Seat");
        m.AddFeature(seat, "Belt");
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        v.view.SetMessageShower([](QWidget*, const QString&) {});
        // Takes the place of running the sheet for a user: it picks the row named Seat and
        // confirms. If no row had that name the reference would keep its concept, and the
        // comparison after OnProperties would fail.
        v.view.GetCommands().SetSheetRunner([](CDynamicPropertySheet& sheet) {
            sheet.show();
            auto* list = sheet.findChild<QTreeWidget*>(QStringLiteral("modelConcepts"));
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == QStringLiteral("Seat"))
                    list->setCurrentItem(list->topLevelItem(i));
            return sheet.Confirm();
        });
        v.Tree().selectionModel()->setCurrentIndex(v.Find(m.front),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        v.view.GetCommands().OnProperties();
        QCOMPARE(m.front->GetReferencedConcept(), static_cast<CFMElement*>(seat));
        // Rows that came with the new concept are not expanded yet. RimOf just takes the first
        // child, which is now Belt.
        v.Tree().expandAll();
        const QModelIndex reference = v.Find(m.front);
        QCOMPARE(v.Model().rowCount(reference), 1);
        QCOMPARE(v.Model().ElementAt(v.Model().index(0, 0, reference)), m.RimOf(m.front));
        QCOMPARE(m.RimOf(m.front)->Name(), std::string("Belt"));
    }

    // Each occurrence of the concept Wheel has counts of its own.
    void twoReferencesAreTickedIndependently()
    {
        CarModel m;
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        // Including the Rim below the front reference also includes that reference as its
        // ancestor. The spare reference, its Rim and the Rim of the concept Wheel itself keep
        // their counts of 0.
        v.Click(CarModel::RimOf(m.front), Part::CheckBox);
        QCOMPARE(m.Count(CarModel::RimOf(m.front)), 1);
        QCOMPARE(m.Count(m.front), 1);
        QCOMPARE(m.Count(CarModel::RimOf(m.spare)), 0);
        QCOMPARE(m.Count(m.spare), 0);
        QCOMPARE(m.Count(m.wheel->GetChildren().front()), 0);
        QVERIFY(!v.Checked(CarModel::RimOf(m.spare)));
    }

    // A click in one window resets the boxes of the other; an edit of the
    // counts elsewhere resets both.
    void twoViewsOfOneInstanceStayInStep()
    {
        CarModel m;
        ShownInstance a(m.doc, m.instance->GetId());
        ShownInstance b(m.doc, m.instance->GetId());
        QVERIFY(a.ready && b.ready);
        // The click in the first window must reach the second through the document. Clearing Root
        // in the second window then excludes the whole tree, so Diesel loses its mark in the
        // first.
        a.Click(m.diesel, Part::CheckBox);
        QVERIFY(b.Checked(m.diesel));
        QVERIFY(b.Checked(m.root));
        b.Click(m.root, Part::CheckBox);
        QVERIFY(!a.Checked(m.diesel));
        QVERIFY(!a.Checked(m.root));

        // SetInt tells no view; it is the update with m_bValuesChanged that makes both windows
        // take their marks from the counts again.
        m.radio->FindValue(m.instance->GetId())->SetInt(5);
        CFMDocUpdateContext values;
        values.m_bValuesChanged = true;
        m.doc.UpdateAllViews(values);
        QVERIFY(a.Checked(m.radio) && b.Checked(m.radio));
    }

    // New rows take their marks from the counts.
    void rowsOfNewElementsFollowTheirCounts()
    {
        CarModel m;
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        // The element is added behind the window's back; the update with m_bTreeChanged is what
        // brings its row. Its count must exist by then, as Count reads it without a fallback.
        CFMFeature* abs = m.AddFeature(m.root, "Abs");
        CFMDocUpdateContext tree;
        tree.m_bTreeChanged = true;
        m.doc.UpdateAllViews(tree);
        QVERIFY(v.Find(abs).isValid());
        QVERIFY(!v.Checked(abs));
        QCOMPARE(m.Count(abs), 0);
    }

    // The window has the model commands. A row below a reference mirrors an
    // element of the referenced concept and is made again at the next
    // listing: Delete and "Create/Open diagram" refuse it with a message and
    // change nothing. The reference's own row is this concept's element and
    // can be deleted.
    void mirroredRowsRefuseDeleteAndDiagram()
    {
        const struct {
            int command;
            int message;
        } cases[] = {{ID_MODEL_DELETE, kIdsDeleteMirror}, {ID_MODEL_DIAGRAM, kIdsDiagramOfMirror}};
        // Each command gets a fresh model and window, so what one of them does cannot hide or
        // cause a failure of the other.
        for (const auto& c : cases) {
            CarModel m;
            ShownInstance v(m.doc, m.instance->GetId());
            QVERIFY(v.ready);
            QStringList messages;
            v.view.SetMessageShower([&messages](QWidget*, const QString& text) { messages << text; });
            CFMElement* rim = CarModel::RimOf(m.front);
            m.doc.SetModifiedFlag(false);
            const std::size_t elements = m.doc.GetElements().size();
            const std::size_t diagrams = m.doc.GetDiagrams().size();
            v.Click(rim, Part::Label);
            QCOMPARE(v.view.GetSelectedElement(), rim);
            // The action stays enabled on a mirrored row; the refusal comes when it is triggered,
            // in the form of the message.
            QVERIFY(v.view.GetCommands().Action(c.command)->isEnabled());
            v.view.GetCommands().Action(c.command)->trigger();
            QCOMPARE(messages, QStringList{LoadString(c.message)});
            // Compares pointers: the mirror must be the very same object, not one made again with
            // the same name.
            QCOMPARE(CarModel::RimOf(m.front), rim);
            QVERIFY(v.Find(rim).isValid());
            QCOMPARE(m.doc.GetElements().size(), elements);
            QCOMPARE(m.doc.GetDiagrams().size(), diagrams);
            QVERIFY(!m.doc.IsModified());
        }

        // Root starts with three children, Engine, Radio and the front reference, and is left with
        // two. The spare reference below Engine must keep its mirrored Rim.
        CarModel m;
        ShownInstance v(m.doc, m.instance->GetId());
        QVERIFY(v.ready);
        const std::size_t children = m.root->GetChildren().size();
        v.Click(m.front, Part::Label);
        QCOMPARE(v.view.GetSelectedElement(), static_cast<CFMElement*>(m.front));
        v.view.GetCommands().Action(ID_MODEL_DELETE)->trigger();
        QCOMPARE(m.root->GetChildren().size(), children - 1);
        QVERIFY(v.Find(CarModel::RimOf(m.spare)).isValid());
    }

    // Through the document: each call opens a window; deleting the instance
    // closes them.
    void openInstanceOpensWindowsThatCloseWithTheInstance()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        auto* instance = AddInstance(doc, "Mine", doc.GetConcepts().front());
        doc.OpenInstance(instance->GetId());
        doc.OpenInstance(instance->GetId());
        QMdiArea* area = app.GetMainFrame().mdiArea();
        // InitInstance has opened one window for the document, and the two calls add one each,
        // even though they name the same instance. The loop below looks at the two added ones, in
        // places 1 and 2.
        QCOMPARE(area->subWindowList().size(), 3);
        for (int i : {1, 2}) {
            auto* view = qobject_cast<CFMMainInstanceView*>(
                static_cast<CChildFrame*>(area->subWindowList()[i])->GetViewWidget());
            QVERIFY(view != nullptr);
            QCOMPARE(view->GetInstance(), instance);
            QCOMPARE(view->GetTreeModel()->rowCount(), 1);
        }
        // The check waits because the windows may close only when the event loop runs again; the
        // document's first window has to stay.
        doc.RemoveAIItem(instance);
        QTRY_COMPARE(area->subWindowList().size(), 1);
    }

private:
    // Lives as long as the test object and removes its directory at the end, so it outlasts each
    // test's windows.
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(FMMainInstanceViewTest)

#include "FMMainInstanceView_test.moc"
