/*
 * Tests the report window from the check that fills it to the places its lines lead to. Most cases
 * start the program, build a small model and run a check through the document, then take the
 * report from the newest window and work it by toolbar clicks, double-clicks or keys. The expected
 * texts fix the wording and the numbering of the lines, and one case holds a saved report against
 * the command line's golden file. Three cases need no program: they fill a bare view with Append
 * to test the block table, the search and the place of the find bar.
 */
#include "ui/constraints/ParserOutputView.h"

#include "ui/testing/UiTest.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/testing/CheckDocument.h"
#include "core/testing/ModelBuilder.h"
#include "ui/constraints/FMMainConstraintsView.h"
#include "ui/find/FindBar.h"
#include "ui/framework/ChildFrame.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/resources/Commands.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"

namespace {

// Clicks the report toolbar's button of the command, as the user does; false
// when the bar has none.
bool ClickToolButton(QToolBar& bar, int commandId)
{
    // The actions carry their command id as data, and widgetForAction() gives the button made for
    // one. True means that a button was found and clicked, not that the command did something.
    for (QAction* action : bar.actions())
        if (action->data().toInt() == commandId) {
            QTest::mouseClick(bar.widgetForAction(action), Qt::LeftButton);
            return true;
        }
    return false;
}

}  // namespace

// Q_OBJECT in a source file needs its moc output included, which the last line of the file does.
class ParserOutputViewTest : public QObject {
    Q_OBJECT

private slots:
    // Has to come before the first QSettings object, since setPath() does not change those that
    // exist. The folder is a member, so it lasts for all the tests and is removed after them.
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
        // The model tree's window plus one for each check, so index 1 is the first report and
        // index 2 the second.
        QCOMPARE(windows.size(), 3);
        auto* report = qobject_cast<CParserOutputView*>(static_cast<CChildFrame*>(windows[1])->GetViewWidget());
        QVERIFY(report != nullptr);
        QVERIFY(report->isReadOnly());
        // \"a &\" has three characters and the operand is missing after them, hence Char 4. The
        // empty last entry stands for the line feed at the very end of the text.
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
        // Both checks ran on the same rules, so the second report must repeat the first word for
        // word.
        QCOMPARE(static_cast<CParserOutputView*>(second)->toPlainText(), report->toPlainText());

        CIsInSpecializationAIItem* instance = AddInstance(doc, "Mine", root);
        doc.CheckInstance(instance->GetId());
        // The instance check opens a window as well, which is now the last in the list.
        auto* check = static_cast<CChildFrame*>(app.GetMainFrame().mdiArea()->subWindowList().back());
        const QString text = static_cast<CParserOutputView*>(check->GetViewWidget())->toPlainText();
        // Just the start and one later line are compared, which leaves the wording in between
        // free.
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
        const auto click = [bar](int id) { return ClickToolButton(*bar, id); };
        // Taken before the filter is switched on, to compare with the saved file and with the text
        // after switching back.
        const QString whole = report->toPlainText();

        QVERIFY(click(ID_REPORT_ERRORS_ONLY));
        QCOMPARE(report->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{"Checking constraint set 'Rules' for syntax errors:",
                              "Line 1: Error: Char 4: Awaiting identifier or '(' "}));

        QTemporaryDir folder;
        const QString saved = folder.filePath(QStringLiteral("report.txt"));
        // Answers in place of the file dialog: the chosen path when saving, nothing when opening.
        app.SetFileNameAsker([&saved](QWidget*, bool bSave, const QString&) { return bSave ? saved : QString(); });
        QVERIFY(click(ID_REPORT_SAVE));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The filter is still on, yet the file has all the lines, each ended by a line feed; the
        // text on screen has none after its last line, hence the one added here.
        QCOMPARE(QString::fromUtf8(file.readAll()), whole + QStringLiteral("\n"));

        const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
        // With an output file name ending in .pdf, QPrinter writes a PDF file and needs no real
        // printer.
        app.GetPrintSupport().GetPrinter().setOutputFileName(pdf);
        // Accepts the print dialog without showing it, so the test does not stop there.
        app.GetPrintSupport().SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
        QVERIFY(click(ID_REPORT_PRINT));
        QVERIFY(QFileInfo(pdf).size() > 0);

        // The button is a toggle: the second click brings all the lines back from the stored ones.
        QVERIFY(click(ID_REPORT_ERRORS_ONLY));
        QCOMPARE(report->toPlainText(), whole);
    }

    // Save Report writes the bytes that tessel-cli prints for the same check
    // (its golden file), whatever the window shows.
    void aSavedReportIsWhatTheCommandLinePrints()
    {
        QTemporaryDir folder;
        const QString document = folder.filePath(QStringLiteral("checks"));
        {
            // The inner block destroys the built document after the save, so what the program
            // checks comes from the file alone.
            CFMDoc built;
            BuildCheckDocument(built);
            QVERIFY(built.OnSaveDocument(document.toStdString()));
        }
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc* doc = app.OpenDocumentFile(document);
        QVERIFY(doc);
        doc->CheckInstance(2);  // Basic
        auto* frame = static_cast<CChildFrame*>(app.GetMainFrame().mdiArea()->subWindowList().back());
        QToolBar* bar = frame->findChild<QToolBar*>();
        QVERIFY(bar);
        // Switched on before the save, so that a save taken from the visible text would lack the
        // hidden lines and not match.
        QVERIFY(ClickToolButton(*bar, ID_REPORT_ERRORS_ONLY));

        const QString saved = folder.filePath(QStringLiteral("report.txt"));
        app.SetFileNameAsker([&saved](QWidget*, bool bSave, const QString&) { return bSave ? saved : QString(); });
        QVERIFY(ClickToolButton(*bar, ID_REPORT_SAVE));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // TESSEL_CLI_TESTDATA is a string literal from the build, joined with the file name at
        // compile time.
        QFile golden(QStringLiteral(TESSEL_CLI_TESTDATA "/check_basic.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        // Both files are opened without the Text flag, so the comparison covers the line endings
        // too.
        QCOMPARE(file.readAll(), golden.readAll());
    }

    // Each block of a line with line feeds of its own names that line, in the
    // whole report and in the errors alone.
    void blocksKnowTheirLines()
    {
        CParserOutputView report;
        // The heading is block 0, the two halves of the detail are blocks 1 and 2, and those of
        // the error are 3 and 4. Block 5 is past the end and has no line.
        report.Append(CReportLine{CReportLineKind::Heading, "Checking", {}, {}, -1});
        report.Append(CReportLine{CReportLineKind::Detail, "one\ntwo", "A.b", {}, -1});
        report.Append(CReportLine{CReportLineKind::Error, "bad\nworse", "A.c", {}, -1});
        QCOMPARE(report.LineOfBlock(0)->text, std::string("Checking"));
        QCOMPARE(report.LineOfBlock(2)->element, std::string("A.b"));
        QCOMPARE(report.LineOfBlock(4)->element, std::string("A.c"));
        QVERIFY(report.LineOfBlock(5) == nullptr);
        // The detail drops out, so the error moves up to blocks 1 and 2 and block 3 is past the
        // end.
        report.SetErrorsOnly(true);
        QCOMPARE(report.LineOfBlock(1)->element, std::string("A.c"));
        QCOMPARE(report.LineOfBlock(2)->element, std::string("A.c"));
        QVERIFY(report.LineOfBlock(3) == nullptr);
    }

    // A double-click on a line that names an element selects it in the
    // document's model tree, opening one when the document has none; one on
    // a rule's line puts the cursor on the rule in its set's editor.
    void doubleClickGoesWhereTheLineSays()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        auto* root = static_cast<CFMFeature*>(doc.GetConcepts().front());
        // Must has the cardinality 1 to 1 and the instance below does not count it, so the check
        // has a line about it.
        CFMFeature* must = AddFeature(doc, root, "Must", CFMCardinality(1, 1));
        CFMFeature* child = AddFeature(doc, AddFeature(doc, root, "Opt"), "Child");
        // The blank line puts the faulty rule at index 2, which is the block the cursor should
        // land on later.
        CConstraint* set = AddConstraintSet(doc, "Rules", root, "Must\n\nChild &");
        CIsInSpecializationAIItem* order = AddInstance(doc, "Order", root);
        order->SetCount(root, 1);
        // Child is counted but its parent Opt is not, which gives the check something to say about
        // Child.
        order->SetCount(child, 1);
        doc.CheckInstance(order->GetId());
        QMdiArea& area = *app.GetMainFrame().mdiArea();
        auto* report =
            qobject_cast<CParserOutputView*>(static_cast<CChildFrame*>(area.subWindowList().back())->GetViewWidget());
        QVERIFY(report);
        // Closes the model tree, so that the first double-click has to open a new one. The report
        // is then the only window.
        area.subWindowList().front()->close();
        QCOMPARE(area.subWindowList().size(), 1);

        // Finds the first block that begins with the given text and double-clicks it; false when
        // there is none, so a changed wording fails at the QVERIFY.
        auto doubleClick = [&](const QString& start) {
            for (QTextBlock block = report->document()->begin(); block.isValid(); block = block.next())
                if (block.text().startsWith(start)) {
                    // The cursor's rectangle is in the viewport's coordinates, which is where the
                    // click goes. Eight pixels to the right puts the point on the text and not on
                    // its very edge.
                    const QPoint at = report->cursorRect(QTextCursor(block)).center() + QPoint(8, 0);
                    QTest::mouseDClick(report->viewport(), Qt::LeftButton, {}, at);
                    return true;
                }
            return false;
        };
        // Looks at the active frame, so it also tests that the tree came to the front; null when
        // the view there is no tree.
        auto treeShows = [&]() -> CFMElement* {
            auto* tree = qobject_cast<CFMMainView*>(app.GetActiveFrame()->GetViewWidget());
            return tree ? tree->GetSelectedElement() : nullptr;
        };
        QVERIFY(doubleClick(QStringLiteral("Feature 'Root.Must'")));
        // The report and the newly opened tree.
        QCOMPARE(area.subWindowList().size(), 2);
        QCOMPARE(treeShows(), must);
        QVERIFY(doubleClick(QStringLiteral("Element 'Root.Opt.Child'")));
        // Still two: the second double-click uses the tree that is already open and just moves its
        // selection.
        QCOMPARE(area.subWindowList().size(), 2);
        QCOMPARE(treeShows(), child);

        QVERIFY(doubleClick(QStringLiteral("Line 2: Child &")));
        auto* editor = qobject_cast<CFMMainConstraintsView*>(app.GetActiveFrame()->GetViewWidget());
        QVERIFY(editor);
        QCOMPARE(editor->GetConstraintSet(), set);
        // Blocks of the editor count from 0 like the rules of the report, and the blank line takes
        // up block 1.
        QCOMPARE(editor->textCursor().blockNumber(), 2);
        // The set's editor is open now: it comes forward again.
        QVERIFY(doubleClick(QStringLiteral("Line 0: Must")));
        // Report, tree and editor: going to another rule of the set opens no second editor and
        // moves the cursor in the first.
        QCOMPARE(area.subWindowList().size(), 3);
        QCOMPARE(qobject_cast<CFMMainConstraintsView*>(app.GetActiveFrame()->GetViewWidget()), editor);
        QCOMPARE(editor->textCursor().blockNumber(), 0);
    }

    // Every kind of line goes where it names: an element (at its row, or a
    // mirrored one at its reference's), a rule, or nowhere.
    void eachKindOfLineGoesWhereItNames_data()
    {
        // The kind travels as an int and is cast back to the enum when the line is built.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("selected");  // the tree's selection, or "rule N"
        using K = CReportLineKind;
        // A rule of -1 marks a line that names no rule.
        QTest::newRow("error of a feature") << int(K::Error) << "Root.Engine" << -1 << "Engine";
        QTest::newRow("warning of a child") << int(K::Warning) << "Root.Engine.Diesel" << -1 << "Diesel";
        QTest::newRow("detail: a later-bound feature") << int(K::Detail) << "Root.Engine" << -1 << "Engine";
        QTest::newRow("a concept") << int(K::Error) << "Spare" << -1 << "Spare";
        // Wheel belongs to the concept Spare and appears under Root through a reference, so the
        // reference's row is selected, which also bears the name Spare.
        QTest::newRow("below a reference") << int(K::Error) << "Root.Spare.Wheel" << -1 << "Spare";
        QTest::newRow("a rule") << int(K::Rule) << "" << 1 << "rule 1";
        // Rule 0 is the first rule, so this row would fail if 0 were taken for \"no rule\".
        QTest::newRow("goes to false") << int(K::GoesToFalse) << "" << 0 << "rule 0";
        QTest::newRow("unevaluated") << int(K::Unevaluated) << "" << 1 << "rule 1";
        // The path is well formed, but the model has no such element, so the double-click should
        // change nothing.
        QTest::newRow("an element gone since") << int(K::Error) << "Root.Gone" << -1 << "";
        QTest::newRow("a heading") << int(K::Heading) << "" << -1 << "";
    }
    void eachKindOfLineGoesWhereItNames()
    {
        QFETCH(int, kind);
        QFETCH(QString, element);
        QFETCH(int, rule);
        QFETCH(QString, selected);
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        auto* root = static_cast<CFMFeature*>(doc.GetConcepts().front());
        AddFeature(doc, AddFeature(doc, root, "Engine"), "Diesel");
        CFMFeature* spare = AddConcept(doc, "Spare");
        AddFeature(doc, spare, "Wheel");
        // Makes Spare appear below Root, which gives the path Root.Spare.Wheel its meaning.
        AddReference(doc, root, spare);
        CConstraint* set = AddConstraintSet(doc, "Rules", root, "Engine\nDiesel");
        CFMDocUpdateContext built;
        // Announces the change of the tree to the open views, so that the model tree has rows for
        // the features just added.
        built.m_bTreeChanged = true;
        doc.UpdateAllViews(built);
        // Run for the window it opens: the report made this way is connected to the document,
        // which a bare view would not be.
        doc.CheckConstraintSetSyntax(set);
        QMdiArea& area = *app.GetMainFrame().mdiArea();
        auto* report =
            static_cast<CParserOutputView*>(static_cast<CChildFrame*>(area.subWindowList().back())->GetViewWidget());
        // Only a line with a rule names the set, since a rule number means nothing without it.
        report->Append(
            CReportLine{CReportLineKind(kind), "the line", element.toStdString(), rule < 0 ? "" : "Rules", rule});
        // The line just appended has no line feed of its own, so it is the last block.
        const QTextCursor line(report->document()->findBlockByNumber(report->document()->blockCount() - 1));
        // Noted after the report has opened, to show below that a line leading nowhere opens no
        // window.
        const int before = int(area.subWindowList().size());
        QTest::mouseDClick(report->viewport(), Qt::LeftButton, {}, report->cursorRect(line).center() + QPoint(8, 0));

        QWidget* shown = app.GetActiveFrame()->GetViewWidget();
        // Three outcomes: an editor with its cursor on the rule, the report still in front, or a
        // tree with the named element selected.
        if (selected.startsWith(QStringLiteral("rule"))) {
            auto* editor = qobject_cast<CFMMainConstraintsView*>(shown);
            QVERIFY(editor);
            QCOMPARE(QStringLiteral("rule %1").arg(editor->textCursor().blockNumber()), selected);
        } else if (selected.isEmpty()) {
            QCOMPARE(shown, report);
            QCOMPARE(int(area.subWindowList().size()), before);
        } else {
            auto* tree = qobject_cast<CFMMainView*>(shown);
            QVERIFY(tree);
            QCOMPARE(QString::fromStdString(tree->GetSelectedElement()->Name()), selected);
        }
    }

    // Ctrl+F opens the bar above the report; the matches are highlighted and
    // F3 and Shift+F3 go round them.
    void findInTheReport()
    {
        CParserOutputView report;
        for (const char* text : {"Line 0: a", "Line 0: OK", "Line 2: a &", "Line 2: Error"})
            report.Append(CReportLine{CReportLineKind::Rule, text, {}, {}, -1});
        report.show();
        report.activateWindow();
        // The shortcut needs the active window, and activation may take a while, so the test waits
        // for it.
        QVERIFY(QTest::qWaitForWindowActive(&report));
        QTest::keyClick(&report, Qt::Key_F, Qt::ControlModifier);
        CFindBar& bar = report.GetFindBar();
        QVERIFY(bar.isVisible());
        QTest::keyClicks(bar.TextEdit(), "line 2");
        QCOMPARE(report.extraSelections().size(), 2);
        // The matches are found while typing, and the first one is current without a press of F3.
        QCOMPARE(report.textCursor().blockNumber(), 2);
        QCOMPARE(bar.PositionText(), QStringLiteral("1 of 2"));
        // From block 2 to block 3, the last match; the next F3 wraps round to block 2, and
        // Shift+F3 from there wraps back to block 3.
        QTest::keyClick(bar.TextEdit(), Qt::Key_F3);
        QCOMPARE(report.textCursor().blockNumber(), 3);
        QTest::keyClick(bar.TextEdit(), Qt::Key_F3);
        QCOMPARE(report.textCursor().blockNumber(), 2);
        QTest::keyClick(bar.TextEdit(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(report.textCursor().blockNumber(), 3);
        QCOMPARE(bar.PositionText(), QStringLiteral("2 of 2"));
        QTest::keyClick(bar.TextEdit(), Qt::Key_Escape);
        QVERIFY(!bar.isVisible());
        // Closing the bar takes the highlighting away with it.
        QVERIFY(report.extraSelections().isEmpty());
    }

    // The bar lies beside the vertical scroll bar, not under it, so that the
    // count at its right end stays readable, whether the scroll bar is shown
    // or the report became short enough to need none.
    void theFindBarStaysClearOfTheScrollBar()
    {
        CParserOutputView report;
        // Two hundred lines and the error are far more than a window 300 pixels high can show, so
        // the vertical scroll bar must appear.
        for (int line = 0; line < 200; ++line)
            report.Append(CReportLine{CReportLineKind::Rule, "Line " + std::to_string(line) + ": OK", {}, {}, -1});
        report.Append(CReportLine{CReportLineKind::Error, "Line 200: Error", {}, {}, -1});
        report.resize(420, 300);
        report.show();
        report.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&report));
        QTest::keyClick(&report, Qt::Key_F, Qt::ControlModifier);
        CFindBar& bar = report.GetFindBar();
        QVERIFY(bar.isVisible());
        QTest::keyClicks(bar.TextEdit(), "line");
        // Puts bar, rows and scroll bar into the report's coordinates, as their positions have
        // different parents. The bar must start and end with the rows, and where a scroll bar is
        // visible must not overlap it.
        const auto clearOfTheScrollBar = [&] {
            const QWidget* scroll = report.verticalScrollBar();
            const QRect barRect(bar.mapTo(&report, QPoint(0, 0)), bar.size());
            const QRect rows(report.viewport()->mapTo(&report, QPoint(0, 0)), report.viewport()->size());
            return barRect.left() == rows.left() && barRect.width() == rows.width() &&
                   (!scroll->isVisible() ||
                    !barRect.intersects(QRect(scroll->mapTo(&report, QPoint(0, 0)), scroll->size())));
        };
        // Checked first, since without a visible scroll bar the next check would prove nothing
        // about overlapping.
        QVERIFY(report.verticalScrollBar()->isVisible());
        QVERIFY(clearOfTheScrollBar());

        // Leaves one line, so the scroll bar goes and the text widens while the report keeps its
        // size. The bar can follow only through the filter on the viewport's resize.
        report.SetErrorsOnly(true);
        // The scroll bar may disappear a little later than the call, so the test waits for it.
        QTRY_VERIFY(!report.verticalScrollBar()->isVisible());
        QVERIFY(clearOfTheScrollBar());
    }

private:
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(ParserOutputViewTest)

#include "ParserOutputView_test.moc"
