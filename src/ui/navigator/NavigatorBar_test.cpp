/*
 * Checks the navigator pane from outside, against a running application: its place and visibility,
 * its top-level items as documents open, are saved and close, its column width, the moment it
 * hears hints and the commands that open windows. Each test makes its own CFMApp and calls
 * InitInstance, which leaves one document, Tessel1, open; the tree is then reached through main
 * frame, bar and page. The tests share only the settings folder set up in initTestCase.
 */
#include "ui/navigator/NavigatorBar.h"

#include "ui/testing/UiTest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/document/FMDocUpdateContext.h"
#include "core/framework/View.h"
#include "core/testing/ModelBuilder.h"
#include "ui/constraints/FMMainConstraintsView.h"
#include "ui/diagrams/FDMainView.h"
#include "ui/navigator/NavigatorContensProppage.h"
#include "ui/navigator/NavigatorTreeCtrl.h"
#include "ui/navigator/NavigatorTreeItem.h"
#include "ui/shell/FMApp.h"
#include "ui/shell/MainFrame.h"

namespace {

QStringList TopLevelTexts(const CNavigatorTreeCtrl& tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(0);
    return texts;
}

CNavigatorTreeCtrl& TreeOf(CFMApp& app)
{
    return *app.GetMainFrame().GetNavigatorBar()->GetPage()->GetTreeCtrl();
}

// Notes how many diagram items the navigator holds when the view hears a hint.
struct DiagramCountingView : CView {
    explicit DiagramCountingView(CNavigatorContensProppage& page) : page(page) {}
    void OnUpdate(CView*, long, CObject*) override
    {
        // Counting during the hint shows whether the page has already handled that same hint; a
        // count read afterwards could not tell the order.
        counts << page.FindFolder(static_cast<CFMDoc*>(GetDocument()), kImageDiagramsFolder)->childCount();
    }
    CNavigatorContensProppage& page;
    QList<int> counts;
};

}  // namespace

class NavigatorBarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // setPath affects only QSettings objects made after it, so this has to run before the
        // first CFMApp exists.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void thePaneStandsAtTheLeftAndTheViewMenuHidesAndShowsIt()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CNavigatorBar* bar = frame.GetNavigatorBar();
        QCOMPARE(bar->windowTitle(), QStringLiteral("Navigator"));
        QCOMPARE(frame.dockWidgetArea(bar), Qt::LeftDockWidgetArea);
        QCOMPARE(bar->GetSheet()->tabText(0), QStringLiteral("Contens"));
        QVERIFY(bar->isVisible());

        QMenu* view = nullptr;
        // The menu is found by its exact text, ampersand included, so a changed mnemonic fails the
        // check below.
        for (QAction* menu : frame.menuBar()->actions())
            if (menu->text() == QStringLiteral("&View"))
                view = menu->menu();
        QVERIFY(view);
        QVERIFY(view->actions().contains(bar->toggleViewAction()));
        bar->toggleViewAction()->trigger();
        QVERIFY(!bar->isVisible());
        bar->toggleViewAction()->trigger();
        QVERIFY(bar->isVisible());
    }

    void theTreeHoldsOneItemPerOpenDocumentUnderItsTitle()
    {
        QTemporaryDir folder;
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CNavigatorTreeCtrl& tree = TreeOf(app);
        QCOMPARE(TopLevelTexts(tree), QStringList{"Tessel1"});

        CFMDoc* second = app.OnFileNew();
        // A second window on an open document must not add an item: the tree lists documents, not
        // windows.
        app.OpenNewWindow(*app.GetActiveFrame());
        QCOMPARE(TopLevelTexts(tree), (QStringList{"Tessel1", "Tessel2"}));

        second->SetPathName(folder.filePath(QStringLiteral("cars")).toStdString());
        QVERIFY(app.SaveDocument(*second, false));
        QCOMPARE(TopLevelTexts(tree), (QStringList{"Tessel1", "cars"}));
        // Another file of the same name is another document with the same title.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("copy")));
        QVERIFY(QFile::copy(folder.filePath(QStringLiteral("cars")), folder.filePath(QStringLiteral("copy/cars"))));
        QVERIFY(app.OpenDocumentFile(folder.filePath(QStringLiteral("copy/cars"))));
        QCOMPARE(TopLevelTexts(tree), (QStringList{"Tessel1", "cars", "cars"}));

        QVERIFY(app.CloseDocument(*second));
        QCOMPARE(TopLevelTexts(tree), (QStringList{"Tessel1", "cars"}));
        // Item 1 is now the document opened from the copy, and it still has its four folders.
        QCOMPARE(tree.topLevelItem(1)->childCount(), 4);
    }

    // Short names have the pane's whole width; a long one scrolls rather
    // than being cut.
    void theTextColumnTakesThePanesWidth()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CNavigatorTreeCtrl& tree = TreeOf(app);
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // The width settles only as events are handled, so the check is retried until it holds or
        // times out.
        QTRY_COMPARE(tree.header()->sectionSize(0), tree.viewport()->width());
        const QString longName(120, QLatin1Char('x'));
        app.GetActiveDocument()->SetTitle(longName.toStdString());
        tree.topLevelItem(0)->setText(0, longName);
        // Strictly greater than the bare text, as the item's indentation takes room in the column
        // too.
        QTRY_VERIFY(tree.header()->sectionSize(0) > tree.fontMetrics().horizontalAdvance(longName));
        app.GetActiveDocument()->SetTitle("Tessel1");
        tree.topLevelItem(0)->setText(0, QStringLiteral("Tessel1"));
        // With the short name back, the column has to give up the long name's width and follow the
        // resized pane.
        app.GetMainFrame().resizeDocks({app.GetMainFrame().GetNavigatorBar()}, {400}, Qt::Horizontal);
        QTRY_COMPARE(tree.header()->sectionSize(0), tree.viewport()->width());
    }

    void theNavigatorHearsEveryHintBeforeTheViews()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        DiagramCountingView view(*app.GetMainFrame().GetNavigatorBar()->GetPage());
        doc.AddView(&view);
        CFDDiagram* diagram = doc.CreateDiagram(doc.GetConcepts().front());
        doc.DeleteDiagram(diagram);
        // The view lives on the stack, so it leaves the document before it is destroyed.
        doc.RemoveView(&view);
        // The document starts with one diagram, so creating makes two and deleting leaves one. Had
        // the view been told first, it would have counted the old states, 1 and then 2.
        QCOMPARE(view.counts, (QList<int>{2, 1}));
    }

    // Each open command opens its window through the application.
    void theCommandsOpenTheirWindowsThroughTheApplication()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        AddConstraintSet(doc, "Rules", nullptr);
        CFMDocUpdateContext added;
        added.m_bDiagramsChanged = true;
        // The hint is sent by hand after the set is added, so that the tree shows it before its
        // item is selected below.
        doc.UpdateAllViews(added);
        CNavigatorTreeCtrl& tree = TreeOf(app);
        QTreeWidgetItem* documentItem = tree.topLevelItem(0);

        // Child 2 of the document item holds the constraint sets and child 0 the diagrams; a
        // changed folder order breaks these lookups.
        tree.SetCurrentItem(documentItem->child(2)->child(0));
        tree.OnCheckConstraintsSyntax();
        QCOMPARE(app.GetMainFrame().mdiArea()->subWindowList().size(), 2);
        tree.OnOpenConstraints();
        // Starting from one window, each command adds another, even when it concerns the same set:
        // 2, 3, then 4.
        QCOMPARE(app.GetMainFrame().mdiArea()->subWindowList().size(), 3);
        QVERIFY(qobject_cast<CFMMainConstraintsView*>(app.GetActiveFrame()->GetViewWidget()));
        tree.SetCurrentItem(documentItem->child(0)->child(0));
        tree.OnOpenDiagram();
        QCOMPARE(app.GetMainFrame().mdiArea()->subWindowList().size(), 4);
        QVERIFY(qobject_cast<CFDMainView*>(app.GetActiveFrame()->GetViewWidget()));
    }

private:
    // A member, because QTemporaryDir deletes its folder when destroyed and the settings path must
    // outlast every test.
    QTemporaryDir m_settings;
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included below, after the
// definition.
TESSEL_UI_TEST(NavigatorBarTest)
#include "NavigatorBar_test.moc"
