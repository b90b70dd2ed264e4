/*
 * Drives the navigator tree with mouse events and triggered popup actions, then compares what was
 * recorded with what was expected. The fixture puts a small document into a shown page and
 * replaces the modal popup and property sheet with recorders, so a command returns at once and
 * leaves a name behind. Calls that open or check something are read from the recording host;
 * deletions, imports and edits are read from the document itself. Tests that need a document build
 * their own fixture, so no selection, call or modified flag carries over. The last test puts the
 * modal functions back and closes them from timers, which must be set before the blocking call.
 */
#include "ui/navigator/NavigatorTreeCtrl.h"

#include "ui/testing/PaintCounter.h"
#include "ui/testing/UiTest.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/aiitems/AIItemValue.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/resources/Commands.h"
#include "ui/testing/NavigatorTestFixture.h"

using navtest::Document;
using navtest::ItemAt;
using navtest::RecordingHost;

namespace {

// Keeps the menu's order, so comparing the list checks the order of the commands as well as their
// texts.
QStringList ActionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

// A page on one document with a concept "Car" that has an instance and a
// constraint set, shown so that clicks land on items.
struct Fixture {
    // `host` takes the page and `d` takes the host, so this relies on the members being declared
    // in that order.
    Fixture() : host(page), d(host, "Tessel1")
    {
        // The concept comes first, as the instance and the constraint set are created on it.
        car = d.InsertConcept("Car");
        sedan = d.CreateInstance(car, "Sedan");
        rules = d.CreateConstraintSet(car, "Rules");
        // Records the menu's object name and returns, so a simulated press does not block in a
        // menu loop.
        tree().SetPopupShower([this](QMenu& menu, const QPoint&) { popups << menu.objectName(); });
        tree().SetSheetRunner([this](CDynamicPropertySheet& sheet) {
            sheets << QStringLiteral("%1 (%2 pages)").arg(sheet.windowTitle()).arg(sheet.PageCount());
            // Stands for the user's answer: false, the default, is a cancelled sheet and true a
            // confirmed one.
            return bConfirmSheets;
        });
        page.resize(300, 500);
        page.show();
        // Comes after the objects are made, so their items exist; an item below a collapsed parent
        // has no rectangle to click on.
        tree().expandAll();
    }

    CNavigatorTreeCtrl& tree() { return *page.GetTreeCtrl(); }
    QTreeWidgetItem* Item(const QStringList& path) { return ItemAt(tree(), path); }
    // 24 pixels from the item's left edge is past the 16-pixel icon and on the label, inside the
    // area that HitsItem accepts.
    QPoint OnText(QTreeWidgetItem* item) { return tree().visualItemRect(item).topLeft() + QPoint(24, 4); }
    // Five pixels above the lower edge of the viewport. The page must stay tall enough that the
    // expanded rows end above this point.
    QPoint BelowItems() { return QPoint(5, tree().viewport()->height() - 5); }

    // A press without a release is enough, because the popup opens on the press.
    void RightClick(const QPoint& pos) { QTest::mousePress(tree().viewport(), Qt::RightButton, {}, pos); }
    void RightClick(QTreeWidgetItem* item) { RightClick(OnText(item)); }

    // Sets the command's target directly and triggers the action that carries the id, so no click
    // or selection is needed. A null item clears the target.
    void Run(QTreeWidgetItem* item, int commandId)
    {
        tree().SetCurrentItem(item);
        for (QMenu* menu : tree().findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (action->data().toInt() == commandId)
                    return action->trigger();
        // QFAIL returns from Run alone; the calling test is marked as failed but goes on.
        QFAIL("no popup holds the command");
    }

    // The order matters: page, host and document are built in this sequence and destroyed in
    // reverse, so the document goes while host and page still exist.
    CNavigatorContensProppage page;
    RecordingHost host;
    Document d;
    CFMFeature* car = nullptr;
    CIsInSpecializationAIItem* sedan = nullptr;
    CConstraint* rules = nullptr;
    QStringList popups;
    QStringList sheets;
    bool bConfirmSheets = false;
};

}  // namespace

class NavigatorTreeCtrlTest : public QObject {
    Q_OBJECT

private slots:
    void thePopupsHoldTheirCommandsInOrder()
    {
        // A bare tree will do, since its constructor makes the popups before any document is
        // there.
        CNavigatorTreeCtrl tree;
        QCOMPARE(ActionTexts(*tree.GetPopupMenu(CNavigatorTreeCtrl::kDiagramPopup)),
                 (QStringList{"Open diagram", "Delete Diagram"}));
        QCOMPARE(ActionTexts(*tree.GetPopupMenu(CNavigatorTreeCtrl::kInstancePopup)),
                 (QStringList{"Open instance", "Delete instance", "Instance Properties", "Check instance",
                              "Import Configuration...", "Export Configuration..."}));
        QCOMPARE(ActionTexts(*tree.GetPopupMenu(CNavigatorTreeCtrl::kConstraintsPopup)),
                 (QStringList{"Open constraints", "Delete constraints", "Constraint properties", "Check syntax"}));
    }

    // An empty popup name means that no popup may show. Instances and constraint sets come twice,
    // under the document and under their concept, because both places must lead to the same menu.
    void aRightClickShowsThePopupOfTheItemsKind_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("popup");
        QTest::newRow("diagram") << QStringList{"Tessel1", "Diagrams", "Diagram for Root"} << "NavigatorDiagrams";
        QTest::newRow("instance of the document")
            << QStringList{"Tessel1", "Instances", "Sedan"} << "NavigatorInstance";
        QTest::newRow("instance of a concept")
            << QStringList{"Tessel1", "Concepts", "Car", "Instances", "Sedan"} << "NavigatorInstance";
        QTest::newRow("set of the document")
            << QStringList{"Tessel1", "Constraints", "Rules"} << "NavigatorConstraints";
        QTest::newRow("set of a concept")
            << QStringList{"Tessel1", "Concepts", "Car", "Constraints", "Rules"} << "NavigatorConstraints";
        // The document has no parent item, and the folders and the concept below have parents that
        // name no popup kind.
        QTest::newRow("document") << QStringList{"Tessel1"} << "";
        QTest::newRow("folder") << QStringList{"Tessel1", "Diagrams"} << "";
        QTest::newRow("concept folder") << QStringList{"Tessel1", "Concepts", "Car", "Instances"} << "";
        QTest::newRow("concept") << QStringList{"Tessel1", "Concepts", "Car"} << "";
    }

    void aRightClickShowsThePopupOfTheItemsKind()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, popup);
        Fixture f;
        QTreeWidgetItem* item = f.Item(path);
        // A path that leads nowhere gives null, which must stop the test before the click asks for
        // the item's rectangle.
        QVERIFY(item);
        f.RightClick(item);
        // Holds for the rows without a popup too: the press selects the item and makes it the
        // target before the kind is looked at.
        QCOMPARE(f.tree().GetSelectedItem(), item);
        QCOMPARE(f.tree().GetCurrentItem(), item);
        QCOMPARE(f.popups, popup.isEmpty() ? QStringList() : QStringList{popup});
    }

    // A click that misses every item works on the selected one.
    void aRightClickOnEmptySpaceWorksOnTheSelectedItem()
    {
        Fixture f;
        // Nothing is selected in a new fixture, so a press on empty space has no item to work on.
        f.RightClick(f.BelowItems());
        QVERIFY(f.popups.isEmpty());

        QTreeWidgetItem* set = f.Item({"Tessel1", "Concepts", "Car", "Constraints", "Rules"});
        // Selects without making the item the command target; the press that follows has to do
        // that, as the check of GetCurrentItem shows.
        set->setSelected(true);
        f.RightClick(f.BelowItems());
        QCOMPARE(f.popups, QStringList{"NavigatorConstraints"});
        QCOMPARE(f.tree().GetCurrentItem(), set);

        // Right of a label is no hit either.
        QTreeWidgetItem* folder = f.Item({"Tessel1", "Diagrams"});
        // The point lies on the folder's row but right of its label. The row is found and then
        // refused, so the set stays selected and its popup shows a second time, which makes two
        // entries.
        f.RightClick(QPoint(f.tree().viewport()->width() - 5, f.tree().visualItemRect(folder).center().y()));
        QCOMPARE(f.tree().GetSelectedItem(), set);
        QCOMPARE(f.popups.size(), 2);
    }

    // The `call` column is the text the host records; instances are opened and checked by id,
    // hence "OpenInstance 1" and not a name. An empty text means that no call may arrive.
    void eachCommandCallsItsOperation_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("call");
        const QStringList diagram{"Tessel1", "Diagrams", "Diagram for Root"};
        const QStringList instance{"Tessel1", "Concepts", "Car", "Instances", "Sedan"};
        const QStringList set{"Tessel1", "Constraints", "Rules"};
        // The ids are cast because the streamed type must match the int column.
        QTest::newRow("open diagram") << diagram << int(ID_NAVIGATOR_OPEN_DIAGRAM) << "OpenDiagram Root";
        QTest::newRow("open instance") << instance << int(ID_NAVIGATOR_OPEN_INSTANCE) << "OpenInstance 1";
        QTest::newRow("check instance") << instance << int(ID_NAVIGATOR_CHECK_INSTANCE) << "CheckInstance 1";
        QTest::newRow("open constraints") << set << int(ID_NAVIGATOR_OPEN_CONSTRAINTS) << "OpenConstraintSet Rules";
        QTest::newRow("check syntax") << set << int(ID_NAVIGATOR_CHECK_CONSTRAINTS_SYNTAX)
                                      << "CheckConstraintSetSyntax Rules";
        // A folder carries no object, so the handler ends before it reaches the document.
        QTest::newRow("on a folder") << QStringList{"Tessel1", "Diagrams"} << int(ID_NAVIGATOR_OPEN_DIAGRAM) << "";
    }

    void eachCommandCallsItsOperation()
    {
        QFETCH(QStringList, path);
        QFETCH(int, command);
        QFETCH(QString, call);
        Fixture f;
        f.Run(f.Item(path), command);
        QCOMPARE(f.host.calls, call.isEmpty() ? QStringList() : QStringList{call});
    }

    // The instance's popup reads a FeatureIDE configuration into its counts
    // and writes them out; what it cannot take it says in a message.
    void configurationsComeInAndGoOutThroughTheInstancesPopup()
    {
        // The files written here are removed with this object at the end of the test.
        QTemporaryDir folder;
        Fixture f;
        CFMFeature* engine = f.d.AddFeature(f.car, "Engine");
        // This is the tree item; the instance object itself is `f.sedan`, which `count` reads.
        QTreeWidgetItem* sedan = f.Item({"Tessel1", "Concepts", "Car", "Instances", "Sedan"});
        QStringList asked;
        QString answer;
        // `answer` is captured by reference, so assigning to it below chooses what the next file
        // dialog returns; an empty one is a cancel.
        f.tree().SetFileNameAsker([&](QWidget*, bool bSave, const QString& filter) {
            asked << QStringLiteral("%1 %2").arg(bSave ? "save" : "open", filter);
            return answer;
        });
        QStringList messages;
        f.tree().SetMessageShower([&](QWidget*, const QString& text) { messages << text; });
        // Uses qFatal because QVERIFY returns without a value, which a lambda that returns a path
        // cannot do.
        auto write = [&](const char* name, const QByteArray& text) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                qFatal("cannot write %s", name);
            return file.fileName();
        };
        auto count = [&](CFMElement* element) {
            // -9 stands for "no value found", so it cannot pass for the 0 or 1 the checks expect.
            int n = -9;
            if (CAIItemValue* value = f.sedan->FindValueOf(element))
                value->GetInt(n);
            return n;
        };

        // Three cases in one file: Car is selected and should count 1, Engine is unselected and
        // should count 0, and Roof is unknown to the concept and should give a warning without
        // stopping the import.
        answer = write("in.xml",
                       "<configuration>\n<feature manual=\"selected\" name=\"Car\"/>\n"
                       "<feature manual=\"unselected\" name=\"Engine\"/>\n"
                       "<feature manual=\"selected\" name=\"Roof\"/>\n</configuration>\n");
        // Cleared so that the later IsModified check can be due to the import alone.
        f.d.doc.SetModifiedFlag(false);
        f.RightClick(sedan);
        QCOMPARE(f.popups, QStringList{"NavigatorInstance"});
        f.Run(sedan, ID_NAVIGATOR_IMPORT_CONFIGURATION);
        QCOMPARE(count(f.car), 1);
        QCOMPARE(count(engine), 0);
        QVERIFY(f.d.doc.IsModified());
        QCOMPARE(messages, QStringList{"1 of the file's features are not in the concept: 'Roof'"});

        // The export writes the counts just imported, so Car and Engine must come back with the
        // same marks.
        answer = folder.filePath(QStringLiteral("out.xml"));
        f.Run(sedan, ID_NAVIGATOR_EXPORT_CONFIGURATION);
        QFile out(answer);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray written = out.readAll();
        QVERIFY(written.contains("manual=\"selected\" name=\"Car\""));
        QVERIFY(written.contains("manual=\"unselected\" name=\"Engine\""));

        messages.clear();
        // Both elements stay open. The second line, `<feature name="Car">`, has 20 characters, so
        // the error is reported at 2:21, right behind it.
        answer = write("broken.xml", "<configuration>\n<feature name=\"Car\">\n");
        f.Run(sedan, ID_NAVIGATOR_IMPORT_CONFIGURATION);
        QCOMPARE(messages, QStringList{QStringLiteral("cannot read '%1': 2:21: Start-end tags mismatch").arg(answer)});
        QCOMPARE(count(engine), 0);

        // An empty answer is a cancelled dialog: it is asked for, yet reads nothing and says
        // nothing.
        answer.clear();
        f.Run(sedan, ID_NAVIGATOR_IMPORT_CONFIGURATION);
        const QString filter = QStringLiteral("FeatureIDE configuration (*.xml);;All files (*)");
        // Four questions in order: the import, the export, the broken file and the cancelled
        // import. The one message left is that of the broken file, as the list was cleared before
        // it.
        QCOMPARE(asked, (QStringList{"open " + filter, "save " + filter, "open " + filter, "open " + filter}));
        QCOMPARE(messages.size(), 1);
    }

    void theDeleteCommandsTakeTheObjectAndItsItemsAway()
    {
        Fixture f;
        // Deleted through the concept's branch, yet the item in the document's own folder must go
        // too, since both stand for one object.
        f.Run(f.Item({"Tessel1", "Concepts", "Car", "Instances", "Sedan"}), ID_NAVIGATOR_DELETE_INSTANCE);
        QVERIFY(f.d.doc.GetAIItems().empty());
        QVERIFY(!f.Item({"Tessel1", "Instances", "Sedan"}));
        QVERIFY(!f.Item({"Tessel1", "Concepts", "Car", "Instances", "Sedan"}));

        f.Run(f.Item({"Tessel1", "Constraints", "Rules"}), ID_NAVIGATOR_DELETE_CONSTRAINTS);
        QVERIFY(f.d.doc.GetConstraintSets().empty());
        QVERIFY(!f.Item({"Tessel1", "Constraints", "Rules"}));
        QVERIFY(!f.Item({"Tessel1", "Concepts", "Car", "Constraints", "Rules"}));

        // The last deletion leaves the current item on the removed diagram, which the check below
        // builds on.
        f.Run(f.Item({"Tessel1", "Diagrams", "Diagram for Root"}), ID_NAVIGATOR_DELETE_DIAGRAM);
        QVERIFY(f.d.doc.GetDiagrams().empty());
        QCOMPARE(f.Item({"Tessel1", "Diagrams"})->childCount(), 0);

        // The current item went with its object: the command finds nothing.
        QVERIFY(!f.tree().GetCurrentItem());
        // Called directly rather than through a menu: with its index invalid, the handler must
        // return before it uses the deleted diagram.
        f.tree().OnOpenDiagram();
        QVERIFY(f.host.calls.isEmpty());
    }

    void thePropertiesCommandsRunTheirSheets()
    {
        Fixture f;
        // The fixture's own inserts must not count as changes here; the sheets are cancelled, so
        // the flag has to stay false.
        f.d.doc.SetModifiedFlag(false);
        f.Run(f.Item({"Tessel1", "Instances", "Sedan"}), ID_NAVIGATOR_INSTANCE_PROPERTIES);
        f.Run(f.Item({"Tessel1", "Concepts", "Car", "Constraints", "Rules"}), ID_NAVIGATOR_CONSTRAINT_PROPERTIES);
        QCOMPARE(f.sheets.size(), 2);
        // The number of pages is left open for the instance, while the constraint set's sheet must
        // have exactly one.
        QVERIFY(f.sheets[0].startsWith(QStringLiteral("Instance AI Item properties (")));
        QCOMPARE(f.sheets[1], QStringLiteral("Constraint set properties (1 pages)"));
        QVERIFY(!f.d.doc.IsModified());
    }

    // A confirmed sheet may have renamed its object: the document must be
    // saved again, and the tree shows the new name at once.
    void confirmedPropertiesMarkTheDocumentModifiedAndRepaint()
    {
        const std::pair<QStringList, int> cases[] = {
            {{"Tessel1", "Instances", "Sedan"}, ID_NAVIGATOR_INSTANCE_PROPERTIES},
            {{"Tessel1", "Constraints", "Rules"}, ID_NAVIGATOR_CONSTRAINT_PROPERTIES},
        };
        for (const auto& [path, command] : cases) {
            // A new fixture for each case, so the sheet count is 1 and the flag starts clear both
            // times.
            Fixture f;
            // A window that is not yet exposed gets no paint events, so the count below would stay
            // at 0.
            QVERIFY(QTest::qWaitForWindowExposed(&f.page));
            f.d.doc.SetModifiedFlag(false);
            f.bConfirmSheets = true;
            QTreeWidgetItem* item = f.Item(path);
            // Lets paints still pending from the setup run before counting starts; otherwise they
            // could pass for the repaint under test.
            QApplication::processEvents();
            PaintCounter paints(*f.tree().viewport());
            f.Run(item, command);
            QCOMPARE(f.sheets.size(), 1);
            QVERIFY(f.d.doc.IsModified());
            // update() merely schedules a repaint, so events must be processed before the count
            // can rise.
            QApplication::processEvents();
            QVERIFY2(paints.count > 0, qPrintable(path.back()));
        }
    }

    void aDoubleClickOpensTheItemAsItsFolderSays()
    {
        Fixture f;
        auto doubleClick = [&f](QTreeWidgetItem* item) {
            // The single click selects the item first, as OnDoubleClick works on the selection and
            // not on the mouse position.
            QTest::mouseClick(f.tree().viewport(), Qt::LeftButton, {}, f.OnText(item));
            QTest::mouseDClick(f.tree().viewport(), Qt::LeftButton, {}, f.OnText(item));
        };
        doubleClick(f.Item({"Tessel1", "Concepts", "Car", "Constraints", "Rules"}));
        doubleClick(f.Item({"Tessel1", "Instances", "Sedan"}));
        doubleClick(f.Item({"Tessel1", "Diagrams", "Diagram for Root"}));
        QCOMPARE(f.host.calls, (QStringList{"OpenConstraintSet Rules", "OpenInstance 1", "OpenDiagram Root"}));

        QTreeWidgetItem* folder = f.Item({"Tessel1", "Concepts"});
        doubleClick(folder);
        // The fixture expanded the folder, so the tree's own double-click handling collapses it,
        // while the calls stay at the three made above.
        QVERIFY(!folder->isExpanded());
        QCOMPARE(f.host.calls.size(), 3);
    }

    // The production popup and sheet are modal: they are closed from a timer.
    void theRealPopupAndSheetRunModally()
    {
        Fixture f;
        // Puts back the blocking functions that the fixture replaced with recorders.
        f.tree().SetPopupShower([](QMenu& menu, const QPoint& pos) { menu.exec(pos); });
        f.tree().SetSheetRunner(&ExecPropertySheet);
        // Set before the right click, which blocks in the menu's loop; the timer fires inside that
        // loop.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // Queued before the action is triggered, because the trigger does not return until
            // this timer has rejected the sheet.
            QTimer::singleShot(0, [] {
                auto* sheet = qobject_cast<CDynamicPropertySheet*>(QApplication::activeModalWidget());
                QVERIFY(sheet);
                QCOMPARE(sheet->windowTitle(), QStringLiteral("Constraint set properties"));
                sheet->reject();
            });
            // Entry 2 is "Constraint properties", the third command of the constraint popup, so
            // this opens the sheet the inner timer expects.
            menu->actions().at(2)->trigger();
            menu->close();
        });
        f.RightClick(f.Item({"Tessel1", "Constraints", "Rules"}));
        // Getting here shows that both loops have ended; the cancelled sheet has left the set in
        // the document.
        QCOMPARE(f.d.doc.GetConstraintSets().size(), std::size_t(1));

        // The instance's sheet runs modally too.
        QTimer::singleShot(0, [] {
            auto* sheet = qobject_cast<CDynamicPropertySheet*>(QApplication::activeModalWidget());
            QVERIFY(sheet);
            QCOMPARE(sheet->windowTitle(), QStringLiteral("Instance AI Item properties"));
            sheet->reject();
        });
        // Blocks in the sheet until the timer above rejects it.
        f.Run(f.Item({"Tessel1", "Instances", "Sedan"}), ID_NAVIGATOR_INSTANCE_PROPERTIES);
    }
};

// The test class has Q_OBJECT in a .cpp file, so its moc file is included below, after the class
// is defined.
TESSEL_UI_TEST(NavigatorTreeCtrlTest)
#include "NavigatorTreeCtrl_test.moc"
