/*
 * Changes documents through the model's own calls and checks what the navigator's tree shows
 * afterwards. A RecordingHost ties the documents to the page, so the tests don't call its private
 * sync methods but let changes arrive as hints. They read the tree as an outline of image numbers
 * and texts, or reach an item by a path of texts and count its children to show that nothing extra
 * came or went. The page is declared before the host and the host before the document, so they are
 * destroyed in the reverse order.
 */
#include "ui/navigator/NavigatorContensProppage.h"

#include "ui/testing/UiTest.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QLineEdit>

#include "core/aiitems/AIItemKinds.h"
#include "ui/find/FindBar.h"
#include "ui/navigator/NavigatorFinder.h"
#include "ui/testing/NavigatorTestFixture.h"
#include "ui/testing/PaintCounter.h"

using navtest::Document;
using navtest::ItemAt;
using navtest::Outline;
using navtest::RecordingHost;

namespace {

// The outline of a document with just its root concept and one diagram. A line is made of two
// blanks for each level below the top, the item's image number and its text: "    13 Root" is an
// item with image 13 two levels below the document.
const QStringList kNewDocument = {
    "1 Tessel1",    "  2 Diagrams", "    10 Diagram for Root", "  3 Instances",     "  4 Constraints",
    "  5 Concepts", "    13 Root",  "      4 Constraints",     "      3 Instances",
};

// The -1 tells a path that leads nowhere from an empty folder, so a test that expects 0 fails when
// the folder itself is missing.
int ChildCount(const CNavigatorTreeCtrl& tree, const QStringList& path)
{
    QTreeWidgetItem* item = ItemAt(tree, path);
    return item ? item->childCount() : -1;
}

}  // namespace

class NavigatorContensProppageTest : public QObject {
    Q_OBJECT

private slots:
    // Ctrl+F in the navigator opens its bar; the items that hold the text
    // are highlighted, and F3 goes round them, opening their folders.
    void findGoesThroughTheItems()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document d(host, "Tessel1");
        d.CreateConstraintSet(d.root, "Safety rules");
        d.CreateInstance(d.root, "Basic");
        const CNavigatorTreeCtrl& tree = *page.GetTreeCtrl();
        // With the folders closed beforehand, an expanded parent later on shows that the finder
        // opened it.
        page.GetTreeCtrl()->collapseAll();
        page.show();
        page.activateWindow();
        // Key presses reach the shortcuts only while the window is active and the focus is inside
        // it, so the test waits before it types.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.GetTreeCtrl()->setFocus();
        QTest::keyClick(page.GetTreeCtrl(), Qt::Key_F, Qt::ControlModifier);
        CFindBar& bar = page.GetFinder().Bar();
        QVERIFY(bar.isVisible());
        // Typed in capitals although the set is called "Safety rules", so that the search is shown
        // to ignore case.
        QTest::keyClicks(bar.TextEdit(), "RULES");
        // The set stands in the document's folder and in its concept's.
        QCOMPARE(page.GetFinder().MatchCount(), 2);
        QTreeWidgetItem* first = tree.currentItem();
        QCOMPARE(first->text(0), QStringLiteral("Safety rules"));
        QVERIFY(first->parent()->isExpanded());
        // The finder keeps its highlight in the item's background role; a valid value there means
        // the item is marked.
        QVERIFY(first->data(0, Qt::BackgroundRole).isValid());
        QTest::keyClick(bar.TextEdit(), Qt::Key_F3);
        QVERIFY(tree.currentItem() != first);
        QCOMPARE(tree.currentItem()->text(0), QStringLiteral("Safety rules"));
        // From the second of two matches the step wraps round: (1 + 1 + 2) % 2 is 0, the first
        // item again.
        QTest::keyClick(bar.TextEdit(), Qt::Key_F3);
        QCOMPARE(tree.currentItem(), first);
        // Escape closes the bar, and the finder then clears the background it had set.
        QTest::keyClick(bar.TextEdit(), Qt::Key_Escape);
        QVERIFY(!first->data(0, Qt::BackgroundRole).isValid());
    }

    void aNewDocumentShowsItsFoldersItsDiagramAndItsConcept()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document one(host, "Tessel1");
        QCOMPARE(Outline(*page.GetTreeCtrl()), kNewDocument);
        // The item's data is the document's own address, which is what FindDocumentItem compares.
        QCOMPARE(CNavigatorTreeCtrl::AsItem(page.FindDocumentItem(&one.doc))->GetData(), &one.doc);
        QCOMPARE(page.FindFolder(&one.doc, kImageConceptsFolder)->text(0), QStringLiteral("Concepts"));
    }

    void aSecondDocumentComesAfterTheFirstAndLeavesWithItsContents()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document one(host, "Tessel1");
        Document two(host, "Tessel2");
        // The extra concept gives the second document a subtree that differs from a new one's.
        two.InsertConcept("Car");
        const CNavigatorTreeCtrl& tree = *page.GetTreeCtrl();
        QCOMPARE(tree.topLevelItemCount(), 2);
        QCOMPARE(tree.topLevelItem(1)->text(0), QStringLiteral("Tessel2"));

        // Emptying the document has to reach the page as a cleared context, the one branch of
        // OnDocumentUpdate that removes a document's item. An outline equal to the first
        // document's alone also shows that the neighbour was left untouched.
        two.doc.DeleteContents();
        QCOMPARE(Outline(tree), kNewDocument);
        QVERIFY(!page.FindDocumentItem(&two.doc));
    }

    // Each creation adds exactly its item at the end of its folder; each
    // deletion takes exactly that item away.
    void creatingAndDeletingAnObjectAddsAndRemovesExactlyItsItem()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document d(host, "Tessel1");
        const CNavigatorTreeCtrl& tree = *page.GetTreeCtrl();
        CFMFeature* engine = d.AddFeature(d.root, "Engine");
        // This set and the instance below stay for the whole test, so a deletion that emptied a
        // folder or took the wrong item would be noticed.
        CConstraint* rules = d.CreateConstraintSet(d.root, "Rules");
        CIsInSpecializationAIItem* basic = d.CreateInstance(d.root, "Basic");

        // A diagram of a feature below the root takes the full name, "Root.Engine", into its
        // title, so it can be told from the first diagram.
        CFDDiagram* diagram = d.doc.CreateDiagram(engine);
        QCOMPARE(ChildCount(tree, {"Tessel1", "Diagrams"}), 2);
        QCOMPARE(ItemAt(tree, {"Tessel1", "Diagrams"})->child(1)->text(0), QStringLiteral("Diagram for Root.Engine"));
        d.doc.DeleteDiagram(diagram);
        QCOMPARE(ChildCount(tree, {"Tessel1", "Diagrams"}), 1);
        // The count would also be right if the wrong diagram had gone, so the remaining one is
        // looked up by its text.
        QVERIFY(ItemAt(tree, {"Tessel1", "Diagrams", "Diagram for Root"}));

        // A set that belongs to a concept has two items, one in the document's folder and one in
        // the concept's. Both have to appear, and both have to go when the set is deleted.
        CConstraint* more = d.CreateConstraintSet(d.root, "More");
        QCOMPARE(ItemAt(tree, {"Tessel1", "Constraints"})->child(1)->text(0), QStringLiteral("More"));
        QCOMPARE(ItemAt(tree, {"Tessel1", "Concepts", "Root", "Constraints"})->child(1)->text(0),
                 QStringLiteral("More"));
        d.doc.DeleteConstraintSet(more);
        QCOMPARE(ChildCount(tree, {"Tessel1", "Constraints"}), 1);
        QCOMPARE(ChildCount(tree, {"Tessel1", "Concepts", "Root", "Constraints"}), 1);
        QVERIFY(ItemAt(tree, {"Tessel1", "Constraints", "Rules"}));
        QCOMPARE(d.doc.GetConstraintSets().front(), rules);

        CIsInSpecializationAIItem* full = d.CreateInstance(d.root, "Full");
        QCOMPARE(ChildCount(tree, {"Tessel1", "Instances"}), 2);
        d.doc.RemoveAIItem(full);
        QCOMPARE(ChildCount(tree, {"Tessel1", "Instances"}), 1);
        QCOMPARE(ChildCount(tree, {"Tessel1", "Concepts", "Root", "Instances"}), 1);
        // The pointer is converted to CAIItem first because the item stores the address as that
        // type; the address of the derived object need not be the same.
        QCOMPARE(CNavigatorTreeCtrl::AsItem(ItemAt(tree, {"Tessel1", "Instances", "Basic"}))->GetData(),
                 static_cast<CAIItem*>(basic));
    }

    void anInstanceIsListedUnderBothInstancesFoldersAndAnOrdinaryItemNowhere()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document d(host, "Tessel1");
        CFMFeature* car = d.InsertConcept("Car");
        // This item is in the same document list as the instances, but it fails IsInstanceItem and
        // so gets no line in the outline.
        AddAIItem<CTextualAIItem>(d.doc);
        d.CreateInstance(car, "Sedan");
        // Sedan stands in the document's folder and in Car's; Root's own Instances folder stays
        // empty because the filter compares concepts.
        QCOMPARE(Outline(*page.GetTreeCtrl()), (QStringList{
                                                   "1 Tessel1",
                                                   "  2 Diagrams",
                                                   "    10 Diagram for Root",
                                                   "  3 Instances",
                                                   "    11 Sedan",
                                                   "  4 Constraints",
                                                   "  5 Concepts",
                                                   "    13 Root",
                                                   "      4 Constraints",
                                                   "      3 Instances",
                                                   "    13 Car",
                                                   "      4 Constraints",
                                                   "      3 Instances",
                                                   "        11 Sedan",
                                               }));
    }

    void aSetWithoutAConceptIsListedOnlyUnderTheDocumentsFolder()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document d(host, "Tessel1");
        // The document's folder applies no concept filter, while a null concept never equals the
        // address of a concept item.
        d.CreateConstraintSet(nullptr, "Loose");
        const CNavigatorTreeCtrl& tree = *page.GetTreeCtrl();
        QVERIFY(ItemAt(tree, {"Tessel1", "Constraints", "Loose"}));
        // The expected 0 means that Root's folder exists and is empty.
        QCOMPARE(ChildCount(tree, {"Tessel1", "Concepts", "Root", "Constraints"}), 0);
    }

    // A deleted concept takes its folders along; its instances and sets stay
    // with the document.
    void deletingAConceptRemovesItsItemWithItsFolders()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document d(host, "Tessel1");
        CFMFeature* car = d.InsertConcept("Car");
        d.CreateInstance(car, "Sedan");
        d.CreateConstraintSet(car, "Rules");
        d.doc.DeleteElement(car, false);
        // The concepts flag makes the page compare the concepts again; Car's item is then deleted
        // together with the two folders below it.
        d.Send([](CFMDocUpdateContext& h) { h.m_bConceptsChanged = true; });
        const CNavigatorTreeCtrl& tree = *page.GetTreeCtrl();
        // The one concept left is Root.
        QCOMPARE(ChildCount(tree, {"Tessel1", "Concepts"}), 1);
        // The instance and the set are still in the document's lists, and the document's own
        // folders do not ask for a concept.
        QVERIFY(ItemAt(tree, {"Tessel1", "Instances", "Sedan"}));
        QVERIFY(ItemAt(tree, {"Tessel1", "Constraints", "Rules"}));
    }

    void renamesShowWithoutASynchronisation()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document d(host, "Tessel1");
        CIsInSpecializationAIItem* instance = d.CreateInstance(d.root, "Basic");
        CConstraint* set = d.CreateConstraintSet(d.root, "Rules");
        // The names are set on the objects and the test sends no hint. The lookups below go by
        // text, so an item that still gave its old name would not be found.
        d.root->SetName("Vehicle");
        instance->SetName("Full");
        set->SetName("Laws");
        const CNavigatorTreeCtrl& tree = *page.GetTreeCtrl();
        QVERIFY(ItemAt(tree, {"Tessel1", "Concepts", "Vehicle", "Instances", "Full"}));
        QVERIFY(ItemAt(tree, {"Tessel1", "Concepts", "Vehicle", "Constraints", "Laws"}));
        // The diagram's title is put together from the name of its root's model element, so it
        // follows the rename of the concept.
        QVERIFY(ItemAt(tree, {"Tessel1", "Diagrams", "Diagram for Vehicle"}));
    }

    // The texts are read as the items are drawn, so a rename made elsewhere
    // (a sheet of the model tree, an undo) must repaint the shown items.
    void aRenameReportedByTheDocumentRepaintsTheItems()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document d(host, "Tessel1");
        CIsInSpecializationAIItem* instance = d.CreateInstance(d.root, "Basic");
        page.show();
        // Only a window that is exposed gets paint events, so counting makes no sense before that.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Each entry changes a name and then reports the edit through the document; the text in
        // front names the case when the check fails.
        const std::pair<const char*, std::function<void()>> renames[] = {
            {"concept",
             [&] {
                 d.root->SetName("Vehicle");
                 d.doc.ElementEdited(*d.root);
             }},
            {"instance",
             [&] {
                 instance->SetName("Full");
                 d.doc.AIItemEdited();
             }},
        };
        for (const auto& [what, rename] : renames) {
            // Paints still pending from the setup or the previous rename are worked off before the
            // counter starts, or they would be counted as the result of this one.
            QApplication::processEvents();
            PaintCounter paints(*page.GetTreeCtrl()->viewport());
            rename();
            // A call of update() only schedules the paint, so the events have to run before the
            // count is read.
            QApplication::processEvents();
            QVERIFY2(paints.count > 0, what);
        }
        d.doc.SetModifiedFlag(false);
    }

    // A hint without the list flags only brings the title up to date; a hint
    // that is no update context changes nothing at all.
    void otherHintsLeaveTheListsAlone()
    {
        CNavigatorContensProppage page;
        RecordingHost host(page);
        Document d(host, "Tessel1");
        d.AddConcept("Car");
        d.doc.SetTitle("cars");
        // The null hint object is no update context, so OnDocumentUpdate returns before it reads
        // anything: neither Car nor the new title may show yet.
        d.doc.UpdateAllViews(nullptr, 0, nullptr);
        QCOMPARE(Outline(*page.GetTreeCtrl()), kNewDocument);

        CFMDocUpdateContext nothing;
        // This flag asks for a repaint and compares no list. The title is refreshed for any
        // context that does not clear the document, so just the first line changes and Car stays
        // out.
        nothing.m_bTreeChanged = true;
        d.doc.UpdateAllViews(nothing);
        QStringList renamed = kNewDocument;
        renamed[0] = "1 cars";
        QCOMPARE(Outline(*page.GetTreeCtrl()), renamed);
    }

    // An opened document has no title yet when its first hint arrives; the
    // items of its lists come in their saved order.
    void anOpenedDocumentListsItsObjectsInTheDocumentsOrder()
    {
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("cars")).toStdString();
        {
            TestModel model;
            // The sets are made without a concept, so they are listed in the document's folder
            // alone.
            for (const char* name : {"A", "B", "C"}) {
                AddConstraintSet(model.doc, name, nullptr);
                model.AddConcept(name);
            }
            QVERIFY(model.doc.OnSaveDocument(path));
        }
        CNavigatorContensProppage page;
        RecordingHost host(page);
        CFMDoc doc;
        // The host is attached before the file is opened, so that a hint sent during opening can
        // reach the page.
        doc.SetHost(&host);
        QVERIFY(doc.OnOpenDocument(path));
        const CNavigatorTreeCtrl& tree = *page.GetTreeCtrl();
        QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("Opened document"));
        // The pattern keeps the lines with four blanks and image 12 or 13, which are the
        // document's sets and its concepts, without folders or deeper items. The concepts come as
        // C, B, A, Root, so the tree follows the document's list and sorts nothing by name.
        QCOMPARE(Outline(*page.GetTreeCtrl()).filter(QRegularExpression("^ {4}1[23] ")),
                 (QStringList{"    12 A", "    12 B", "    12 C", "    13 C", "    13 B", "    13 A", "    13 Root"}));
        doc.SetTitle("cars");
        // This call replaces the general text on the document's item with the title and leaves the
        // lists alone.
        page.UpdateDocumentTitle(doc);
        QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("cars"));
    }
};

TESSEL_UI_TEST(NavigatorContensProppageTest)
#include "NavigatorContensProppage_test.moc"
