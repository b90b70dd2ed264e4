/*
 * Drives the find bar and the expand commands of a model tree as a user would, with keys and
 * clicks in a shown window, and checks the selected row's path, the bar's position text, and which
 * rows are hidden or open. The matching rules are tested apart from that, by handing queries
 * straight to the tree model. Each test builds its own small model, so none depends on what
 * another selected or expanded.
 */
#include "ui/modeltree/FMTreeFinder.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "core/testing/ModelBuilder.h"
#include "ui/find/FindBar.h"
#include "ui/instances/FMMainInstanceView.h"
#include "ui/resources/Commands.h"
#include "ui/testing/ModelTreeWindow.h"
#include "ui/testing/TestModel.h"
#include "ui/testing/UiTest.h"

namespace {

// Root{Engine{Diesel,Petrol},Body{[1..1]{Sedan,Wagon}},-> Spare}, Spare{Diesel}:
// a name twice in two concepts, a group and a reference.
struct FindModel : TestModel {
    // Siblings are shown sorted by text, so Root holds Body, Engine and Spare in that order,
    // whatever the order of the calls here. The two Diesel rows then stand at {0,1,0} and {1,0},
    // which makes the one under Engine the first match.
    FindModel()
    {
        engine = AddFeature(root, "Engine");
        diesel = AddFeature(engine, "Diesel");
        petrol = AddFeature(engine, "Petrol");
        body = AddFeature(root, "Body");
        CFMGroup* shape = AddGroup(body, CFMCardinality(1, 1));
        AddFeature(shape, "Sedan");
        wagon = AddFeature(shape, "Wagon");
        spare = AddConcept("Spare");
        spareDiesel = AddFeature(spare, "Diesel");
        // In the model window this row has nothing below it, so "diesel" is found twice and not
        // three times. The instance window opens it up.
        AddReference(root, spare);
    }
    CFMFeature* engine = nullptr;
    CFMFeature* diesel = nullptr;
    CFMFeature* petrol = nullptr;
    CFMFeature* body = nullptr;
    CFMFeature* wagon = nullptr;
    CFMFeature* spare = nullptr;
    CFMFeature* spareDiesel = nullptr;
};

// A row's names from the top, joined by dots.
QString PathOf(QModelIndex index)
{
    QStringList names;
    for (; index.isValid(); index = index.parent())
        names.prepend(index.data(CFMTreeModel::ItemTextRole).toString());
    return names.join(QLatin1Char('.'));
}

// Key presses and focus checks need an active window. A test has to verify `ready` before it sends
// keys, as activation can time out.
struct ActiveView : ShownView {
    explicit ActiveView(CFMDoc& doc) : ShownView(doc)
    {
        view.activateWindow();
        ready = ready && QTest::qWaitForWindowActive(&view);
    }
    CFindBar& Bar() const { return view.GetFinder().Bar(); }
    QString Selected() const { return PathOf(view.GetSelectedItem()); }
    // Replaces the text: without the clear, the keys would add to the query already there.
    void Type(const QString& text)
    {
        Bar().TextEdit()->clear();
        QTest::keyClicks(Bar().TextEdit(), text);
    }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot with the `_data` ending supplies the rows
// for the one it is named after.
class FMTreeFinderTest : public QObject {
    Q_OBJECT

private slots:
    void matchesByOptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeName");
        QTest::addColumn<bool>("dottedPath");
        QTest::addColumn<QStringList>("matches");
        // Expected lists are written in sorted order, because the test sorts what it found before
        // comparing.
        const QStringList diesels{"Root.Engine.Diesel", "Spare.Diesel"};
        QTest::newRow("part, any case") << "dIES" << false << false << diesels;
        QTest::newRow("whole name") << "diesel" << true << false << diesels;
        QTest::newRow("part is not the whole name") << "dies" << true << false << QStringList();
        // Without `dottedPath` only the row's own text is compared, and no single name here
        // contains "engine.d".
        QTest::newRow("a name does not hold its path") << "engine.d" << false << false << QStringList();
        QTest::newRow("part of the path") << "engine.d" << false << true << QStringList{"Root.Engine.Diesel"};
        // Here the whole path has to be equal, so the rows below Body, whose paths only begin with
        // "root.body", do not match.
        QTest::newRow("whole path") << "root.body" << true << true << QStringList{"Root.Body"};
        QTest::newRow("below a group") << "wag" << false << false << QStringList{"Root.Body.[1..1].Wagon"};
        // The path that is searched is Root.Body.Wagon, since a group passes on its parent's
        // prefix. The expected text still has [1..1] in it because PathOf joins every row's text.
        QTest::newRow("a path skips groups") << "body.wagon" << false << true << QStringList{"Root.Body.[1..1].Wagon"};
        // Spare's own Diesel is not among them: its name lacks the word, and paths are not read.
        QTest::newRow("a reference's row") << "spare" << false << false << QStringList{"Root.Spare", "Spare"};
        QTest::newRow("nothing") << "" << false << false << QStringList();
    }
    void matchesByOptions()
    {
        QFETCH(QString, text);
        QFETCH(bool, wholeName);
        QFETCH(bool, dottedPath);
        QFETCH(QStringList, matches);
        FindModel m;
        ShownView v(m.doc);
        CFindQuery query;
        query.text = text;
        query.wholeName = wholeName;
        query.dottedPath = dottedPath;
        QStringList found;
        // Asks the model directly, so neither the bar nor the selection plays a part.
        for (const QModelIndex& index : v.Model().MarkMatches(query))
            found << PathOf(index);
        found.sort();
        QCOMPARE(found, matches);
    }

    // Ctrl+F opens the bar; typing selects the first match below collapsed
    // rows; F3 and Shift+F3 go round; Escape closes the bar and unmarks.
    void typingAndStepping()
    {
        FindModel m;
        ActiveView v(m.doc);
        QVERIFY(v.ready);
        // With everything closed, the first match can only be seen if going to it opens its
        // ancestors.
        v.Tree().collapseAll();
        v.Tree().setFocus();
        QTest::keyClick(&v.Tree(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(v.Bar().isVisible());
        QVERIFY(v.Bar().TextEdit()->hasFocus());

        QTest::keyClicks(v.Bar().TextEdit(), "dies");
        QCOMPARE(v.Selected(), QStringLiteral("Root.Engine.Diesel"));
        QVERIFY(v.Tree().isExpanded(Find(v.Model(), m.engine)));
        // The finder counts positions from 0 and the bar shows them from 1.
        QCOMPARE(v.Bar().PositionText(), QStringLiteral("1 of 2"));
        QVERIFY(Find(v.Model(), m.diesel).data(Qt::BackgroundRole).isValid());

        QTest::keyClick(v.Bar().TextEdit(), Qt::Key_F3);
        QCOMPARE(v.Selected(), QStringLiteral("Spare.Diesel"));
        // From position 1 the next would be 2, which equals the match count, so it wraps to 0.
        QTest::keyClick(v.Bar().TextEdit(), Qt::Key_F3);
        QCOMPARE(v.Selected(), QStringLiteral("Root.Engine.Diesel"));
        // From position 0 the previous would be -1, which wraps to the last match.
        QTest::keyClick(v.Bar().TextEdit(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(v.Selected(), QStringLiteral("Spare.Diesel"));
        // From the tree too, and Enter in the bar.
        v.Tree().setFocus();
        QTest::keyClick(&v.Tree(), Qt::Key_F3);
        QCOMPARE(v.Selected(), QStringLiteral("Root.Engine.Diesel"));
        QTest::keyClick(v.Bar().TextEdit(), Qt::Key_Return);
        QCOMPARE(v.Selected(), QStringLiteral("Spare.Diesel"));

        // From a row the user chose, to the match after or before it.
        Select(v, m.wagon);
        // Wagon stands at {0,0,0,1}, before both matches, so the upper bound is 0.
        QTest::keyClick(&v.Tree(), Qt::Key_F3);
        QCOMPARE(v.Selected(), QStringLiteral("Root.Engine.Diesel"));
        Select(v, m.petrol);
        // Petrol, at {0,1,1}, lies between the two matches: the next is the second, and the
        // previous, below, is the first.
        QTest::keyClick(&v.Tree(), Qt::Key_F3);
        QCOMPARE(v.Selected(), QStringLiteral("Spare.Diesel"));
        Select(v, m.petrol);
        QTest::keyClick(&v.Tree(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(v.Selected(), QStringLiteral("Root.Engine.Diesel"));
        Select(v, m.wagon);
        // Nothing matches before Wagon, so going back wraps to the last match.
        QTest::keyClick(&v.Tree(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(v.Selected(), QStringLiteral("Spare.Diesel"));

        v.Type(QStringLiteral("nosuch"));
        QCOMPARE(v.Bar().PositionText(), QStringLiteral("No match"));

        // Marks have to be present again before Escape, or the check that closing removes them
        // would prove nothing.
        v.Type(QStringLiteral("dies"));
        QTest::keyClick(v.Bar().TextEdit(), Qt::Key_Escape);
        QVERIFY(!v.Bar().isVisible());
        QVERIFY(v.Tree().hasFocus());
        QVERIFY(!Find(v.Model(), m.diesel).data(Qt::BackgroundRole).isValid());
    }

    // The filter hides what holds no match and shows the ancestors of what
    // does; clearing it shows every row again.
    void filterShowsAncestors()
    {
        FindModel m;
        ActiveView v(m.doc);
        QVERIFY(v.ready);
        QTest::keyClick(&v.Tree(), Qt::Key_F, Qt::ControlModifier);
        QTest::mouseClick(v.Bar().FilterBox(), Qt::LeftButton, {}, v.Bar().FilterBox()->rect().center());
        // Shows that the click reached the box; the rest of the test rests on the filter being on.
        QVERIFY(v.Bar().FilterBox()->isChecked());
        QTest::keyClicks(v.Bar().TextEdit(), "wagon");

        // Tells whether the row itself was hidden. A row below a hidden one is not reported, so
        // the checks name the topmost row of each hidden branch.
        auto hidden = [&](const CFMElement* e) {
            const QModelIndex row = Find(v.Model(), e);
            return v.Tree().isRowHidden(row.row(), row.parent());
        };
        QVERIFY(!hidden(m.root));
        QVERIFY(!hidden(m.body));
        QVERIFY(!hidden(m.wagon));
        QVERIFY(hidden(m.engine));
        QVERIFY(hidden(m.spare));
        // Body was not selected by the user: it is open because the filter opens every ancestor of
        // a match.
        QVERIFY(v.Tree().isExpanded(Find(v.Model(), m.body)));

        // The query stays as it was; only the filter goes, and the rows it hid come back.
        QTest::mouseClick(v.Bar().FilterBox(), Qt::LeftButton, {}, v.Bar().FilterBox()->rect().center());
        QVERIFY(!hidden(m.engine));
        QVERIFY(!hidden(m.spare));
    }

    // A row added while the bar is open is matched too.
    void findsRowsAddedLater()
    {
        FindModel m;
        ActiveView v(m.doc);
        QVERIFY(v.ready);
        QTest::keyClick(&v.Tree(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(v.Bar().TextEdit(), "turbo");
        // The count is 0 at first, so the 1 at the end can only come from the added row.
        QCOMPARE(v.view.GetFinder().MatchCount(), 0);
        m.AddFeature(m.engine, "Turbo");
        CFMDocUpdateContext context;
        context.m_bTreeChanged = true;
        // The new feature has no row until the views are updated. The open bar's query is then run
        // again with no key pressed.
        m.doc.UpdateAllViews(nullptr, 0, &context);
        QCOMPARE(v.view.GetFinder().MatchCount(), 1);
    }

    // The instance window opens references up: the find bar goes into the
    // rows that mirror the referenced concept too.
    void instanceWindowFindsMirroredRows()
    {
        FindModel m;
        CIsInSpecializationAIItem* order = AddInstance(m.doc, "Order", m.root);
        CFMMainInstanceView view;
        m.doc.AddView(&view);
        view.resize(600, 400);
        view.OnInitialUpdate();
        view.SetInstance(order->GetId());
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.GetTreeCtrl()->setFocus();
        QTest::keyClick(view.GetTreeCtrl(), Qt::Key_F, Qt::ControlModifier);
        CFindBar& bar = view.GetFinder().Bar();
        QTest::keyClicks(bar.TextEdit(), "diesel");
        // One Diesel is under Engine, the other under the opened reference. The concept Spare has
        // no top row of its own in this window.
        QCOMPARE(view.GetFinder().MatchCount(), 2);
        QCOMPARE(PathOf(view.GetSelectedItem()), QStringLiteral("Root.Engine.Diesel"));
        QTest::keyClick(bar.TextEdit(), Qt::Key_F3);
        QCOMPARE(PathOf(view.GetSelectedItem()), QStringLiteral("Root.Spare.Diesel"));
        // The mirrored row stands for a proxy element, not for the feature in the Spare concept.
        QVERIFY(view.GetSelectedElement()->IsProxy());
        // The view is a local declared after the model, so it is destroyed first; the document has
        // to let go of it before that.
        m.doc.RemoveView(&view);
    }

    void expandAndCollapse()
    {
        FindModel m;
        ActiveView v(m.doc);
        QVERIFY(v.ready);
        // Finds a window command by the id kept in the action's data, or null when the window has
        // none.
        auto command = [&](int id) {
            for (QAction* action : v.view.actions())
                if (action->data().toInt() == id)
                    return action;
            return static_cast<QAction*>(nullptr);
        };
        QVERIFY(command(ID_VIEW_EXPAND_ALL));
        command(ID_VIEW_EXPAND_ALL)->trigger();
        const QModelIndex body = Find(v.Model(), m.body);
        // The group is Body's only child. Both indexes stay good through the test, because
        // expanding and collapsing leave the model's rows alone.
        const QModelIndex group = v.Model().index(0, 0, body);
        QVERIFY(v.Tree().isExpanded(group));
        command(ID_VIEW_COLLAPSE_ALL)->trigger();
        QVERIFY(!v.Tree().isExpanded(Find(v.Model(), m.root)));

        // Expand Subtree, from the popup of a right click on Body.
        Select(v, m.body);
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the tree widget.
        QTest::mouseClick(v.Tree().viewport(), Qt::RightButton, {}, v.Tree().visualRect(body).center());
        QCOMPARE(v.popups.size(), std::size_t(1));
        QVERIFY(v.view.GetCommands().PopupMenu()->actions().contains(v.view.GetFinder().ExpandSubtreeAction()));
        v.view.GetFinder().ExpandSubtreeAction()->trigger();
        QVERIFY(v.Tree().isExpanded(body));
        QVERIFY(v.Tree().isExpanded(group));
        // Engine is a sibling of Body, and so outside the subtree that was expanded.
        QVERIFY(!v.Tree().isExpanded(Find(v.Model(), m.engine)));
    }
};

TESSEL_UI_TEST(FMTreeFinderTest)

#include "FMTreeFinder_test.moc"
