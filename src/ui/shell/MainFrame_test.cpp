/*
 * Drives the whole application the way a user would (start-up, menus, keys, drops, message boxes)
 * and checks the documents and MDI windows that result. Nearly every test builds its own CFMApp,
 * starts it with InitInstance, and then acts through the main frame's actions or through the app
 * and document calls behind them. Modal boxes block the code that raises them, so an answer has to
 * be arranged before the step that brings one up. Effects that arrive through the event loop are
 * awaited with the QTRY macros, while immediate ones are compared directly. The tests share one
 * temporary settings folder, so what one of them stores there can be seen by the next.
 */
#include "ui/shell/MainFrame.h"

#include "ui/testing/UiTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/diagrams/FDDiagram.h"
#include "core/testing/ModelBuilder.h"
#include "ui/constraints/FMMainConstraintsView.h"
#include "ui/diagrams/FDMainView.h"
#include "ui/framework/ChildFrame.h"
#include "ui/instances/FMMainInstanceView.h"
#include "ui/navigator/NavigatorBar.h"
#include "ui/navigator/NavigatorContensProppage.h"
#include "ui/navigator/NavigatorTreeCtrl.h"
#include "ui/resources/Commands.h"
#include "ui/shell/FMApp.h"
#include "ui/testing/MainFrameDriving.h"

namespace {

// Answers the next modal message box with `button` once it shows.
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    // A modal box runs its own event loop inside the call that raised it, so a timer set
    // beforehand still fires while that call is blocked. `text`, if given, must outlive the box,
    // since it is written only when the answer is made.
    QTimer::singleShot(0, [button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box is up yet: try again on the next pass of the event loop. Each try is a fresh
        // timer, so the calls don't nest.
        if (!box)
            return AnswerNextMessageBox(button, text);
        // The text is taken before the click, because the click ends the box.
        if (text)
            *text = box->text();
        // QMessageBox::button() gives null for a button the box doesn't have, so the caller must
        // name one that the expected box offers.
        box->button(button)->click();
    });
}

// The window list at the end of the Window menu, as it shows when opened;
// the active entry is marked with "*".
QStringList WindowList(QMenu* menu)
{
    QStringList entries;
    const QList<QAction*> actions = menu->actions();
    // The + 2 skips Arrange Icons itself and the one entry after it. With Arrange Icons at index
    // 3, for example, the list is read from index 5 to the end of the menu.
    for (qsizetype i = actions.indexOf(EntryOf(menu, "&Arrange Icons")) + 2; i < actions.size(); ++i)
        entries << actions[i]->text() + (actions[i]->isChecked() ? QStringLiteral("*") : QString());
    return entries;
}

// A main window with `count` documents, shown and active.
struct ShownApp {
    // Starting up without paths already makes the first document, so the loop adds only count - 1
    // more: ShownApp(3) calls OnFileNew twice. The last one made has the active window.
    explicit ShownApp(int count = 1)
    {
        // A QVERIFY here would return from the constructor alone and let the test run on, so the
        // outcome is kept in `ready`, which each test checks first.
        ready = app.InitInstance({});
        for (int i = 1; i < count; ++i)
            app.OnFileNew();
        // The wait is skipped when start-up failed. Key presses and menu clicks sent later need
        // the window to be active.
        ready = ready && QTest::qWaitForWindowActive(&frame);
    }
    // Closing a modified document asks whether to save it. Clearing the flags lets a test end with
    // changes in its documents and leave no such question open.
    ~ShownApp()
    {
        for (const auto& doc : app.GetDocuments())
            doc->SetModifiedFlag(false);
    }
    // The order of the members matters: `frame` is bound to a window that belongs to `app`, so
    // `app` has to be built first and destroyed last.
    CFMApp app;
    CMainFrame& frame = app.GetMainFrame();
    bool ready = false;
};

// Gives the titles in bar order with their "&" mnemonics kept, so the expected lists must spell
// them out too.
QStringList MenuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* menu : bar->actions())
        titles << menu->text();
    return titles;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before the
// rest. A slot whose name ends in _data fills the table for the test of the same name, which then
// runs once per row.
class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    // Must run before the first CFMApp is made, so that the user settings are looked up in the
    // temporary folder from the start.
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // A default-constructed QSettings finds its store through these two names. The layout test
        // relies on that when it removes its group through a plain QSettings().
        QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
        QCoreApplication::setApplicationName(QStringLiteral("TesselMDI"));
    }

    // A run without paths gives one unsaved document with one window. The document starts with the
    // concept Root, which doesn't count as a change.
    void startsWithANewDocumentInOneWindow()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));
        CFMDoc* doc = app.GetDocuments().front().get();
        QCOMPARE(QString::fromStdString(doc->GetTitle()), QStringLiteral("Tessel1"));
        QCOMPARE(doc->GetConcepts().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(doc->GetConcepts().front()->Name()), QStringLiteral("Root"));
        QCOMPARE(frame.mdiArea()->subWindowList().front()->windowTitle(), QStringLiteral("Tessel1"));
        QVERIFY(!doc->IsModified());
    }

    // The tip events are sent by hand, in the form Qt sends them when the pointer enters and
    // leaves a menu entry. An empty tip means that the pointer has left, and must bring back Ready
    // instead of a blank bar.
    void statusBarSaysReadyWhenIdle()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        QVERIFY(QTest::qWaitForWindowExposed(&app.GetMainFrame()));
        QStatusBar* bar = app.GetMainFrame().statusBar();
        QCOMPARE(bar->currentMessage(), QStringLiteral("Ready"));

        // A menu entry's status tip replaces it while the pointer is on it.
        QStatusTipEvent enter(QStringLiteral("Opens a document"));
        QCoreApplication::sendEvent(&app.GetMainFrame(), &enter);
        QCOMPARE(bar->currentMessage(), QStringLiteral("Opens a document"));
        QStatusTipEvent leave{QString()};
        QCoreApplication::sendEvent(&app.GetMainFrame(), &leave);
        QCOMPARE(bar->currentMessage(), QStringLiteral("Ready"));

        // The message expires after 20 milliseconds, and only while events are processed, hence
        // the retrying compare. Ready has to return here without any tip event.
        bar->showMessage(QStringLiteral("Saved"), 20);
        QTRY_COMPARE(bar->currentMessage(), QStringLiteral("Ready"));
    }

    // Checks both directions: the full menu bar with a document window, the short one after the
    // last window closes, and the full one again after File New.
    void menusFollowWhetherADocumentWindowIsActive()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QCOMPARE(frame.CurrentMenuId(), 129);
        QCOMPARE(MenuTitles(frame.menuBar()),
                 (QStringList{"&File", "&Edit", "&View", "Model", "&Diagram", "&Window", "&Help"}));
        QVERIFY(frame.Action(ID_FILE_SAVE)->isEnabled());

        frame.Action(ID_FILE_CLOSE)->trigger();
        QVERIFY(app.GetDocuments().empty());
        // The document is gone as soon as the action returns, but the change of menu is allowed to
        // follow through the event loop.
        QTRY_COMPARE(frame.CurrentMenuId(), 128);
        QCOMPARE(MenuTitles(frame.menuBar()), (QStringList{"&File", "&View", "&Help"}));
        QVERIFY(!frame.Action(ID_FILE_SAVE)->isEnabled());

        frame.Action(ID_FILE_NEW)->trigger();
        // The number in a new title isn't reused: Tessel1 has been closed, yet the next document
        // is Tessel2.
        QCOMPARE(QString::fromStdString(app.GetActiveDocument()->GetTitle()), QStringLiteral("Tessel2"));
        QTRY_COMPARE(frame.CurrentMenuId(), 129);
    }

    // The inner block ends the first application before the second one starts, so the second can
    // learn about the document only from the file.
    void savingAndReopeningGivesTheSameDocument()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cars"));
        {
            CFMApp app;
            QVERIFY(app.InitInstance({}));
            CFMDoc& doc = *app.GetActiveDocument();
            doc.AddConcept(std::make_unique<CFMFeature>("Car"));
            // The path is set first so that SaveDocument has a file to write to. The title then
            // follows the file name, from Tessel1 to cars.
            doc.SetPathName(path.toStdString());
            QVERIFY(app.SaveDocument(doc, false));
            QVERIFY(!doc.IsModified());
            QCOMPARE(QString::fromStdString(doc.GetTitle()), QStringLiteral("cars"));
            QCOMPARE(app.GetMainFrame().RecentFiles().front(), QFileInfo(path).absoluteFilePath());
        }
        CFMApp app;
        QVERIFY(app.InitInstance({path}));
        CFMDoc& doc = *app.GetActiveDocument();
        // Two concepts: Root, which every new document here starts with, and the added Car.
        QCOMPARE(doc.GetConcepts().size(), std::size_t(2));
        QCOMPARE(app.GetMainFrame().mdiArea()->subWindowList().front()->windowTitle(), QStringLiteral("cars"));
    }

    // Every file named at start-up opens; one that cannot be opened is
    // reported and leaves the others open.
    void everyFileOfTheCommandLineOpens()
    {
        QTemporaryDir folder;
        const QStringList paths{folder.filePath(QStringLiteral("cars")), folder.filePath(QStringLiteral("missing")),
                                folder.filePath(QStringLiteral("bikes"))};
        // The files are written by bare documents, with no application running. The middle path is
        // left out, so it names a file that doesn't exist.
        for (const QString& path : {paths[0], paths[2]}) {
            CFMDoc doc;
            QVERIFY(doc.OnNewDocument());
            QVERIFY(doc.OnSaveDocument(path.toStdString()));
        }
        CFMApp app;
        QString message;
        // Set up before InitInstance, because the box about the missing file blocks inside that
        // call.
        AnswerNextMessageBox(QMessageBox::Ok, &message);
        QVERIFY(app.InitInstance(paths));
        QVERIFY(message.contains(QStringLiteral("missing")));
        QStringList titles;
        for (const auto& doc : app.GetDocuments())
            titles << QString::fromStdString(doc->GetTitle());
        // The documents keep the order of the command line, and no blank Tessel1 is added beside
        // them.
        QCOMPARE(titles, (QStringList{"cars", "bikes"}));
    }

    // The counterpart of the test before: there two other files opened and InitInstance succeeded,
    // here the only path fails, so it returns false and leaves no document behind.
    void aFileThatCannotBeOpenedEndsTheStartUp()
    {
        QTemporaryDir folder;
        CFMApp app;
        QString message;
        AnswerNextMessageBox(QMessageBox::Ok, &message);
        QVERIFY(!app.InitInstance({folder.filePath(QStringLiteral("missing"))}));
        QVERIFY(message.contains(QStringLiteral("No such file or directory")));
        QVERIFY(app.GetDocuments().empty());
    }

    // Closing a modified document's last window asks; Cancel keeps it open.
    void closingAModifiedDocumentAsksToSaveIt()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        doc.AddConcept(std::make_unique<CFMFeature>("Car"));
        // Kept because it is used in two steps: its close is refused first, and goes through once
        // the document has a second window.
        QMdiSubWindow* window = app.GetMainFrame().mdiArea()->subWindowList().front();

        QString question;
        AnswerNextMessageBox(QMessageBox::Cancel, &question);
        // QWidget::close() returns false when the window refuses to close, which is how Cancel
        // shows up here.
        QVERIFY(!window->close());
        QCOMPARE(question, QStringLiteral("Save changes to Tessel1?"));
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));

        // A second window closes without a question; the last one asks.
        app.OpenNewWindow(*app.GetActiveFrame());
        QCOMPARE(app.GetMainFrame().mdiArea()->subWindowList().size(), 2);
        // With two windows on one document, the first is renamed from Tessel1 to Tessel1:1. When
        // only one is left, the number goes away again.
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessel1:1"));
        QVERIFY(window->close());
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));
        // close() has already returned true, but the window may leave the area's list only once
        // events have been processed.
        QTRY_COMPARE(app.GetMainFrame().mdiArea()->subWindowList().size(), 1);
        QCOMPARE(app.GetMainFrame().mdiArea()->subWindowList().front()->windowTitle(), QStringLiteral("Tessel1"));

        // No throws the change away: the window closes, and its document goes with it.
        AnswerNextMessageBox(QMessageBox::No);
        QVERIFY(app.GetMainFrame().mdiArea()->subWindowList().front()->close());
        QVERIFY(app.GetDocuments().empty());
    }

    // Window > New Window on a window of one object shows that object again.
    void newWindowShowsTheSameObject()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        CFMElement* root = doc.GetConcepts().front();
        CIsInSpecializationAIItem* instance = AddInstance(doc, "", root);
        CConstraint* set = doc.AddConstraintSet(std::make_unique<CConstraint>());

        // Gives the address of what a window shows, whatever kind of view it holds, or null for a
        // view of another kind. Addresses are enough, since the test asks for the very same object
        // and not for an equal one.
        const auto shown = [](CChildFrame* frame) -> const void* {
            QWidget* view = frame->GetViewWidget();
            if (auto* diagram = qobject_cast<CFDMainView*>(view))
                return diagram->GetDiagram();
            if (auto* instanceView = qobject_cast<CFMMainInstanceView*>(view))
                return instanceView->GetInstance();
            if (auto* editor = qobject_cast<CFMMainConstraintsView*>(view))
                return editor->GetConstraintSet();
            return nullptr;
        };
        // Held as functions so that each window is opened only when its turn comes in the loop,
        // right before it is checked. By then it is the active window, which is the one New Window
        // copies.
        const std::function<void()> opens[] = {
            [&] { doc.OpenDiagram(doc.FindDiagram(root, nullptr)); },
            [&] { doc.OpenInstance(instance->GetId()); },
            [&] { doc.OpenConstraintSet(set); },
        };
        for (const auto& open : opens) {
            open();
            CChildFrame* first = app.GetActiveFrame();
            // Without this check, two windows of an unknown kind would both give null and pass as
            // showing the same object.
            QVERIFY(shown(first));
            app.GetMainFrame().Action(ID_WINDOW_NEW)->trigger();
            CChildFrame* second = app.GetActiveFrame();
            QVERIFY(second != first);
            // The new window must also be of the same kind, so the templates are compared by
            // address.
            QCOMPARE(&second->GetTemplate(), &first->GetTemplate());
            QCOMPARE(shown(second), shown(first));
        }
        doc.SetModifiedFlag(false);
    }

    void exitAsksForEveryModifiedDocumentAndCancelKeepsAll()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        app.GetActiveDocument()->AddConcept(std::make_unique<CFMFeature>("Car"));
        app.OnFileNew();
        app.GetActiveDocument()->AddConcept(std::make_unique<CFMFeature>("Bike"));

        // Cancel at the first question ends the whole exit, so the second document is never asked
        // about and both stay open.
        AnswerNextMessageBox(QMessageBox::Cancel);
        QVERIFY(!app.GetMainFrame().close());
        QCOMPARE(app.GetDocuments().size(), std::size_t(2));

        // Two modified documents mean two questions, one after the other. The second answer is set
        // up 50 milliseconds later so that the first box has time to close. Set up together, both
        // answers could find the same box.
        AnswerNextMessageBox(QMessageBox::No);
        QTimer::singleShot(50, [] { AnswerNextMessageBox(QMessageBox::No); });
        QVERIFY(app.GetMainFrame().close());
        QVERIFY(app.GetDocuments().empty());
    }

    // However the file is named (absolute, relative, through a link) and
    // whichever way it is opened, an open file's document comes forward.
    void openingAnOpenFileBringsItsWindowForward_data()
    {
        // Three routes times three namings give nine rows, with names such as "File Open,
        // relative".
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("naming");
        for (const char* route : {"File Open", "recent file", "start-up path"})
            for (const char* naming : {"absolute", "relative", "link"})
                QTest::addRow("%s, %s", route, naming) << QString::fromLatin1(route) << QString::fromLatin1(naming);
    }

    void openingAnOpenFileBringsItsWindowForward()
    {
        QFETCH(QString, route);
        QFETCH(QString, naming);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cars"));
        // The link is made before the file exists and leads nowhere until the save below creates
        // its target.
        QVERIFY(QFile::link(path, folder.filePath(QStringLiteral("link"))));
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        CFMDoc& cars = *app.GetActiveDocument();
        cars.SetPathName(path.toStdString());
        QVERIFY(app.SaveDocument(cars, false));
        // Puts a second document in front, so that cars has to be brought forward to become the
        // active one again.
        app.OnFileNew();
        QVERIFY(QTest::qWaitForWindowActive(&frame));

        // "cars" and "link" are bare names that resolve against the current directory, so that has
        // to be the test's folder while the file is opened. The old directory is put back
        // afterwards for the tests that follow.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        const QString named = naming == "absolute"   ? path
                              : naming == "relative" ? QStringLiteral("cars")
                                                     : QStringLiteral("link");
        if (route == "File Open") {
            // Stands in for the file dialog, so that Ctrl+O gets its name without one being shown.
            app.SetFileNameAsker([named](QWidget*, bool, const QString&) { return named; });
            QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
        } else if (route == "recent file") {
            frame.AddRecentFile(named);
            // The file added last comes first in the list, so its entry is "&1" and the file name,
            // for example "&1 link".
            QVERIFY(ClickMenuEntry(frame, "&File", QStringLiteral("&1 %1").arg(QFileInfo(named).fileName())));
        } else {
            QCOMPARE(app.OpenDocumentFile(named), &cars);
        }
        QDir::setCurrent(previous);
        // Two documents, cars and the new one. A third would mean that the same file had been
        // loaded twice under another name.
        QCOMPARE(app.GetDocuments().size(), std::size_t(2));
        QTRY_COMPARE(app.GetActiveDocument(), &cars);
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
    }

    // Saving under the file of another open document would leave two
    // documents on one file: it is refused, and both stay as they were.
    void saveAsOntoAnotherOpenDocumentsFileIsRefused()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cars"));
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        CFMDoc& cars = *app.GetActiveDocument();
        cars.SetPathName(path.toStdString());
        QVERIFY(app.SaveDocument(cars, false));
        CFMDoc& bikes = *app.OnFileNew();
        bikes.AddConcept(std::make_unique<CFMFeature>("Bike"));
        QVERIFY(QTest::qWaitForWindowActive(&frame));

        // The asker returns the path only when asked for a name to save under; any other request
        // gets an empty name.
        app.SetFileNameAsker([path](QWidget*, bool bSave, const QString&) { return bSave ? path : QString(); });
        // Unlike AnswerNextMessageBox, this gathers the texts, so the test can tell that exactly
        // one message came up.
        MessageBoxWatch boxes(QMessageBox::Ok);
        QVERIFY(ClickMenuEntry(frame, "&File", "Save &As..."));
        QTRY_COMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.texts.front(), QStringLiteral("%1 is open in another window. Close it first, or save under "
                                                     "another name.")
                                          .arg(QFileInfo(path).absoluteFilePath()));
        // The refusal has to come before anything is changed: bikes is still modified and has
        // neither a path nor a new title.
        QVERIFY(bikes.IsModified());
        QVERIFY(bikes.GetPathName().empty());
        QCOMPARE(QString::fromStdString(bikes.GetTitle()), QStringLiteral("Tessel2"));
        // A second application reads the file back from disk. One concept, Root, shows that it is
        // still the saved cars; bikes would have brought two, Root and Bike.
        CFMApp reader;
        QVERIFY(reader.InitInstance({path}));
        QCOMPARE(reader.GetActiveDocument()->GetConcepts().size(), std::size_t(1));
        bikes.SetModifiedFlag(false);
    }

    // The reason a save failed quotes the path as the system spells it,
    // letters beyond ASCII included.
    void aFailedSaveNamesItsPathInItsOwnLetters()
    {
        QTemporaryDir folder;
        // The folder Größe is never created, so the save has to fail. Its name has two letters
        // beyond ASCII, which would come out garbled if the path were converted with the wrong
        // encoding.
        const QString path = folder.filePath(QStringLiteral("Größe/cars"));
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QVERIFY(QTest::qWaitForWindowActive(&frame));

        app.SetFileNameAsker([path](QWidget*, bool bSave, const QString&) { return bSave ? path : QString(); });
        MessageBoxWatch boxes(QMessageBox::Ok);
        QVERIFY(ClickMenuEntry(frame, "&File", "Save &As..."));
        QTRY_COMPARE(boxes.texts.size(), 1);
        // On failure the message itself is printed, so a misspelt path can be seen in the test
        // output.
        QVERIFY2(boxes.texts.front().contains(path), qPrintable(boxes.texts.front()));
    }

    // A window that closes because its object was deleted neither asks to
    // save nor closes the document; the last one leaves the model tree.
    void deletingTheObjectOfTheOnlyWindowKeepsTheDocument_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("diagram") << "diagram";
        QTest::newRow("instance") << "instance";
        QTest::newRow("constraint set") << "constraint set";
    }

    void deletingTheObjectOfTheOnlyWindowKeepsTheDocument()
    {
        QFETCH(QString, object);
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        CFMDoc& doc = *app.GetActiveDocument();
        // The window that start-up opened. It is closed below so that the window of the object is
        // the only one left.
        CChildFrame* modelTree = app.GetActiveFrame();
        CFMElement* root = doc.GetConcepts().front();
        // Filled in by the branch that runs and called much later, so it captures the object
        // pointer by value.
        std::function<void()> remove;
        if (object == "diagram") {
            CFDDiagram* diagram = doc.CreateDiagram(root);
            doc.OpenDiagram(diagram);
            remove = [&doc, diagram] { doc.DeleteDiagram(diagram); };
        } else if (object == "instance") {
            CIsInSpecializationAIItem* instance = AddInstance(doc, "", root);
            doc.OpenInstance(instance->GetId());
            remove = [&doc, instance] { doc.RemoveAIItem(instance); };
        } else {
            CConstraint* set = doc.AddConstraintSet(std::make_unique<CConstraint>());
            doc.OpenConstraintSet(set);
            remove = [&doc, set] { doc.DeleteConstraintSet(set); };
        }
        // Closes without a question, because the document still has the window opened above.
        QVERIFY(modelTree->close());
        QTRY_COMPARE(frame.mdiArea()->subWindowList().size(), 1);
        // A precondition for the rest: with an unmodified document no question could come up, and
        // finding no box would prove nothing.
        QVERIFY(doc.IsModified());

        // Any question that did come up would be recorded in `texts`, which has to be empty at the
        // end.
        MessageBoxWatch boxes(QMessageBox::Cancel);
        remove();
        // There may be no active window for a moment between the old one closing and the model
        // tree opening, hence the null check before the template is compared.
        QTRY_VERIFY(app.GetActiveFrame() && &app.GetActiveFrame()->GetTemplate() == &app.GetModelTemplate());
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(app.GetDocuments().size(), std::size_t(1));
        QCOMPARE(app.GetActiveDocument(), &doc);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(app.GetActiveFrame()->windowTitle(), QStringLiteral("Tessel1"));
        doc.SetModifiedFlag(false);
    }

    // The caption follows the active window and marks unsaved changes.
    void captionNamesTheActiveDocumentAndMarksItsChanges()
    {
        ShownApp shown;
        QVERIFY(shown.ready);
        CMainFrame& frame = shown.frame;
        // "[*]" is Qt's placeholder for the mark of unsaved changes. windowTitle() returns it as
        // written, and whether the mark shows depends on isWindowModified(), so the two are
        // checked separately.
        QCOMPARE(frame.windowTitle(), QStringLiteral("Tessel1[*] - TesselMDI"));
        QVERIFY(!frame.isWindowModified());
        shown.app.GetActiveDocument()->AddConcept(std::make_unique<CFMFeature>("Car"));
        QVERIFY(frame.isWindowModified());

        // The new document is unmodified, so the mark must go even though Tessel1 still has its
        // change. Going back to Tessel1 must bring it back.
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(frame.windowTitle(), QStringLiteral("Tessel2[*] - TesselMDI"));
        QVERIFY(!frame.isWindowModified());
        QVERIFY(ClickMenuEntry(frame, "&Window", "&1 Tessel1"));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Tessel1[*] - TesselMDI"));
        QVERIFY(frame.isWindowModified());

        // Clearing the flag must update the caption at once. It also lets CloseAllDocuments below
        // finish without a question.
        shown.app.GetActiveDocument()->SetModifiedFlag(false);
        QVERIFY(!frame.isWindowModified());
        QVERIFY(shown.app.CloseAllDocuments());
        QCOMPARE(frame.windowTitle(), QStringLiteral("TesselMDI"));
    }

    // The Window menu numbers the first nine windows and checks the active one.
    void windowMenuListsTheOpenWindows()
    {
        ShownApp shown(2);
        QVERIFY(shown.ready);
        CMainFrame& frame = shown.frame;
        // The second window on Tessel2 makes three windows in all. Both windows of that document
        // are numbered, while Tessel1, with a single window, isn't.
        shown.app.OpenNewWindow(*shown.app.GetActiveFrame());
        QMenu* menu = OpenMenu(frame, "&Window");
        QVERIFY(menu);
        QCOMPARE(WindowList(menu), (QStringList{"&1 Tessel1", "&2 Tessel2:1", "&3 Tessel2:2*"}));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(EntryOf(menu, "&1 Tessel1")).center());
        QCOMPARE(shown.app.GetActiveFrame(), frame.mdiArea()->subWindowList().front());

        // Three windows and eight more make eleven, so two must be missing from the list. The new
        // documents are Tessel3 to Tessel10 in windows 4 to 11, which puts Tessel8 in the ninth.
        for (int i = 0; i < 8; ++i)
            shown.app.OnFileNew();
        menu = OpenMenu(frame, "&Window");
        QVERIFY(menu);
        const QStringList entries = WindowList(menu);
        // Closed before the checks, since a failing check returns at once and would leave the menu
        // open.
        menu->close();
        QCOMPARE(entries.size(), 9);
        QCOMPARE(entries.back(), QStringLiteral("&9 Tessel8"));
    }

    // New windows and Cascade put every window inside the area, each one
    // title bar below and right of the one before, at two thirds of the area.
    void windowsCascadeInsideTheAreaAtAUsefulSize()
    {
        ShownApp shown(4);
        QVERIFY(shown.ready);
        CMainFrame& frame = shown.frame;
        // Run twice, once for the places that new windows get and once for the result of the
        // Cascade command, so both have to follow the same rules.
        const auto checkCascade = [&frame] {
            // Subwindow positions are relative to the viewport, so its rectangle is the area they
            // have to fit in.
            const QRect area = frame.mdiArea()->viewport()->rect();
            // Starts left of and above the origin so that the first window, at (0, 0), passes the
            // strict comparison too.
            QPoint previous(-1, -1);
            for (QMdiSubWindow* window : frame.mdiArea()->subWindowList()) {
                const QRect place = window->geometry();
                QVERIFY2(area.contains(place), qPrintable(window->windowTitle()));
                QVERIFY(place.x() > previous.x() && place.y() > previous.y());
                // Whole-number division rounds down: an area 800 wide gives 1600 / 3 = 533. The
                // expected value has to multiply first, as here, to agree to the pixel.
                QCOMPARE(place.width(), area.width() * 2 / 3);
                QCOMPARE(place.height(), area.height() * 2 / 3);
                previous = place.topLeft();
            }
            QCOMPARE(frame.mdiArea()->subWindowList().front()->pos(), QPoint(0, 0));
        };
        checkCascade();

        // Spoils the cascade in two ways, with one window too small and one maximised, so the
        // command has to restore both size and state.
        frame.mdiArea()->subWindowList().front()->resize(100, 60);
        frame.mdiArea()->subWindowList().back()->showMaximized();
        QVERIFY(ClickMenuEntry(frame, "&Window", "&Cascade"));
        checkCascade();
    }

    // Arrange Icons lines the minimised windows up at the bottom and leaves
    // the others where they are.
    void arrangeIconsLinesUpTheMinimisedWindows()
    {
        ShownApp shown(3);
        QVERIFY(shown.ready);
        CMainFrame& frame = shown.frame;
        const QList<QMdiSubWindow*> windows = frame.mdiArea()->subWindowList();
        windows[0]->showMinimized();
        windows[1]->showMinimized();
        // Puts the minimised windows out of line, with the second one left of the first. The
        // result must follow the order of the windows and not these positions.
        windows[0]->move(200, 100);
        windows[1]->move(40, 50);
        const QRect open = windows[2]->geometry();
        QVERIFY(ClickMenuEntry(frame, "&Window", "&Arrange Icons"));
        const int bottom = frame.mdiArea()->viewport()->height();
        // QRect::bottom() is the last row inside the rectangle, y + height - 1. A window at y 370
        // that is 30 high has bottom 399, and the + 1 gives the height of an area of 400.
        QCOMPARE(windows[0]->geometry().bottom() + 1, bottom);
        QCOMPARE(windows[0]->x(), 0);
        QCOMPARE(windows[1]->geometry().bottom() + 1, bottom);
        // The second icon starts where the first one ends, without a gap.
        QCOMPARE(windows[1]->x(), windows[0]->width());
        QCOMPARE(windows[2]->geometry(), open);
    }

    // The platform's standard keys work beside the accelerators of the menu
    // texts.
    void standardKeysRunTheirCommands_data()
    {
        // Both enumerations travel through the table as plain int; the standard key is cast back
        // before its bindings are looked up.
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("standard");
        QTest::newRow("New") << int(ID_FILE_NEW) << int(QKeySequence::New);
        QTest::newRow("Open") << int(ID_FILE_OPEN) << int(QKeySequence::Open);
        QTest::newRow("Save") << int(ID_FILE_SAVE) << int(QKeySequence::Save);
        QTest::newRow("SaveAs") << int(ID_FILE_SAVE_AS) << int(QKeySequence::SaveAs);
        QTest::newRow("Quit") << int(ID_APP_EXIT) << int(QKeySequence::Quit);
        QTest::newRow("Print") << int(ID_FILE_PRINT) << int(QKeySequence::Print);
        QTest::newRow("Undo") << int(ID_EDIT_UNDO) << int(QKeySequence::Undo);
        QTest::newRow("Cut") << int(ID_EDIT_CUT) << int(QKeySequence::Cut);
        QTest::newRow("Copy") << int(ID_EDIT_COPY) << int(QKeySequence::Copy);
        QTest::newRow("Paste") << int(ID_EDIT_PASTE) << int(QKeySequence::Paste);
    }

    void standardKeysRunTheirCommands()
    {
        QFETCH(int, command);
        QFETCH(int, standard);
        ShownApp shown;
        QVERIFY(shown.ready);
        QAction* action = shown.frame.Action(command);
        // The bindings depend on the platform: there may be several for one command, or none, in
        // which case the row is skipped.
        const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::StandardKey(standard));
        if (keys.isEmpty())
            QSKIP("The platform has no standard key for this command.");
        const CCommandInfo* info = FindCommand(command);
        QVERIFY(info);
        // The accelerator is the part of the menu text after the tab: "Save\tCtrl+S" gives
        // "Ctrl+S". If the action shows a text other than the command's own, the accelerator stays
        // empty and the check below is left out.
        const QString accelerator =
            CommandText(*info) == action->text() ? QString::fromLatin1(info->menuText).section('\t', 1) : QString();
        // The first shortcut of an action is its primary one, so the key written in the menu text
        // must stay ahead of the platform's extra keys.
        if (!accelerator.isEmpty())
            QCOMPARE(action->shortcuts().front(), QKeySequence(accelerator));
        // The Edit commands act in a text window; the others work in the model tree.
        action->setEnabled(true);
        for (const QKeySequence& key : keys) {
            QVERIFY2(action->shortcuts().contains(key), qPrintable(key.toString()));
            // A new spy for each key, so the count of one below belongs to that key alone.
            QSignalSpy triggered(action, &QAction::triggered);
            // Enabled again in each round, because a disabled action ignores its shortcuts and its
            // state may have been updated since the last key.
            action->setEnabled(true);
            // An empty file name and, below, a rejected dialog stand for the user cancelling, so
            // Open, Save and Print end without a dialog that waits for input.
            shown.app.SetFileNameAsker([](QWidget*, bool, const QString&) { return QString(); });
            shown.app.GetPrintSupport().SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
            // Cuts the action off from the frame so that the Quit key doesn't close the window in
            // the middle of the test. The spy has its own connection and still sees the trigger.
            if (command == ID_APP_EXIT)
                QObject::disconnect(action, nullptr, &shown.frame, nullptr);
            QTest::keySequence(&shown.frame, key);
            QCOMPARE(triggered.size(), 1);
        }
    }

    // Ctrl+Tab and its kin go to the next window; F6 and Shift+F6 go from the
    // navigator to the active window and back.
    void keysMoveBetweenWindowsAndPanes()
    {
        ShownApp shown(3);
        QVERIFY(shown.ready);
        CMainFrame& frame = shown.frame;
        const QList<QMdiSubWindow*> windows = frame.mdiArea()->subWindowList();
        QCOMPARE(frame.mdiArea()->activeSubWindow(), windows[2]);
        // The last of the three windows is active, so going to the next one wraps round to the
        // first, and going back wraps to the last.
        QTest::keySequence(&frame, QKeySequence::keyBindings(QKeySequence::NextChild).front());
        QCOMPARE(frame.mdiArea()->activeSubWindow(), windows[0]);
        QTest::keySequence(&frame, QKeySequence::keyBindings(QKeySequence::PreviousChild).front());
        QCOMPARE(frame.mdiArea()->activeSubWindow(), windows[2]);

        QWidget* tree = frame.GetNavigatorBar()->GetPage()->GetTreeCtrl();
        // The test moves between two panes, so F6 and Shift+F6 lead to the same places and both
        // rounds expect the same path.
        for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
            QTest::keyClick(&frame, Qt::Key_F6, modifiers);
            QTRY_VERIFY(tree->hasFocus());
            // Sent to the widget that has the focus, as a real key press would be; by now that is
            // the tree.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, modifiers);
            // The focus may be on any widget inside the window, so the check is that the window
            // contains it.
            QTRY_VERIFY(windows[2]->isAncestorOf(QApplication::focusWidget()));
            QCOMPARE(frame.mdiArea()->activeSubWindow(), windows[2]);
        }

        // The platform's Close key closes the active window.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::keyBindings(QKeySequence::Close).front());
        // The document had only this window and no changes, so it closes along with it: two
        // windows and two documents are left.
        QTRY_COMPARE(frame.mdiArea()->subWindowList().size(), 2);
        QCOMPARE(shown.app.GetDocuments().size(), std::size_t(2));
    }

    // A window's title names its document and what it shows, and follows a
    // rename; two windows that show the same are numbered.
    void windowTitlesSayWhatTheyShow()
    {
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CFMDoc& doc = *app.GetActiveDocument();
        CFMFeature* root = static_cast<CFMFeature*>(doc.GetConcepts().front());
        CIsInSpecializationAIItem* basic = AddInstance(doc, "Basic", root);
        CConstraint* safety = AddConstraintSet(doc, "Safety", root, "");
        doc.OpenInstance(basic->GetId());
        doc.OpenConstraintSet(safety);
        doc.CheckInstance(basic->GetId());
        doc.CheckConstraintSetSyntax(safety);
        // Asking for the same instance again opens another window on it, which is what makes the
        // two numbered titles below.
        doc.OpenInstance(basic->GetId());
        const auto titles = [&app] {
            QStringList list;
            for (QMdiSubWindow* window : app.GetMainFrame().mdiArea()->subWindowList())
                list << window->windowTitle();
            return list;
        };
        // The titles come in the order the windows were opened. The number follows the document
        // name and counts only windows that show the same thing, so the rules and the two reports
        // have none.
        QCOMPARE(titles(), (QStringList{"Tessel1", "Tessel1:1: Instance 'Basic'", "Tessel1: Rules 'Safety'",
                                        "Tessel1: Check of 'Basic'", "Tessel1: Syntax of 'Safety'",
                                        "Tessel1:2: Instance 'Basic'"}));

        // SetName changes only the item; AIItemEdited then tells the document, and the titles
        // follow through the event loop.
        basic->SetName("Luxury");
        doc.AIItemEdited();
        QTRY_COMPARE(titles().at(1), QStringLiteral("Tessel1:1: Instance 'Luxury'"));
        QCOMPARE(titles().at(3), QStringLiteral("Tessel1: Check of 'Basic'"));  // a report keeps what it was of
        doc.SetModifiedFlag(false);
    }

    // The main window comes back where, as large and as arranged as it was
    // when the last run ended.
    void theWindowsLayoutIsKeptBetweenRuns()
    {
        const QRect placed(120, 90, 800, 560);
        {
            CFMApp app;
            QVERIFY(app.InitInstance({}));
            CMainFrame& frame = app.GetMainFrame();
            frame.setGeometry(placed);
            frame.GetNavigatorBar()->hide();
            // Closing the frame ends the first run, and the layout has to be stored by then. The
            // new application below starts with nothing but the settings to go by.
            QVERIFY(frame.close());
        }
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        QCOMPARE(frame.geometry().size(), placed.size());
        QVERIFY(!frame.GetNavigatorBar()->isVisible());
        QSettings().remove(QStringLiteral("Main Window"));  // the later tests start as a first run
    }

    // Files dropped on the main window open, each in its own window; what is
    // not a local file is refused at the door.
    void droppedFilesOpen()
    {
        QTemporaryDir folder;
        const QString cars = folder.filePath(QStringLiteral("cars"));
        // Writes the file without an application, so that the one started below doesn't know it
        // yet.
        CFMDoc saved;
        QVERIFY(saved.OnNewDocument());
        QVERIFY(saved.OnSaveDocument(cars.toStdString()));
        CFMApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame& frame = app.GetMainFrame();
        const QPoint middle = frame.rect().center();

        // The events hold only a pointer to their mime data, so both sets are locals that outlive
        // the events using them.
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.org/cars"))});
        QDragEnterEvent refused(middle, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(cars)});
        // The same event with a local file is accepted, so the refusal above was due to the
        // address and not to the position or the action.
        QDragEnterEvent enter(middle, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(middle), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &drop);
        QVERIFY(drop.isAccepted());
        // The document from start-up stays open beside the dropped one, which becomes the active
        // document.
        QCOMPARE(app.GetDocuments().size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(app.GetActiveDocument()->GetTitle()), QStringLiteral("cars"));
    }

    // A recent file shows its whole path when pointed at; one that cannot be
    // opened leaves the list after its message.
    void recentFilesShowTheirPathAndGoWhenMissing()
    {
        QTemporaryDir folder;
        const QString missing = folder.filePath(QStringLiteral("gone"));
        ShownApp shown;
        QVERIFY(shown.ready);
        CMainFrame& frame = shown.frame;
        // The file was never created. Adding it to the list doesn't check for that; only opening
        // it does.
        frame.AddRecentFile(missing);
        QMenu* menu = OpenMenu(frame, "&File");
        QVERIFY(menu);
        QAction* entry = EntryOf(menu, "&1 gone");
        QVERIFY(entry);
        // Pointing at the entry sends its status tip to the frame, so the status bar shows the
        // full path where the menu shows only the name.
        QTest::mouseMove(menu, menu->actionGeometry(entry).center());
        QTRY_COMPARE(frame.statusBar()->currentMessage(), missing);

        MessageBoxWatch boxes(QMessageBox::Ok);
        // Set up after the watch above, because this click tries to open the file and brings up
        // the message.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.front().contains(missing));
        QVERIFY(!frame.RecentFiles().contains(missing));
    }

private:
    // Lives as long as the test object, so the settings folder is there for every test and is
    // removed at the end.
    QTemporaryDir m_settings;
};

TESSEL_UI_TEST(MainFrameTest)

#include "MainFrame_test.moc"
