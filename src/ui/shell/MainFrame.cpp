/*
 * Runs the main window's commands, menus, toolbar, status bar and MDI area. Each command id has
 * one QAction in a shared map, which the menus and the toolbar reuse, so enabling or checking it
 * once shows everywhere. Most handlers look up the active document, diagram or text when
 * triggered, not when connected. Each change of the active window swaps the menu set if needed,
 * refreshes the enabled states and the caption, and reconnects the frame to the new window's text
 * and commands. The recent files and the window layout are kept in QSettings between runs.
 */
#include "ui/shell/MainFrame.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <array>

#include "core/document/FMDoc.h"
#include "ui/diagrams/FDMainView.h"
#include "ui/framework/ChildFrame.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/navigator/NavigatorBar.h"
#include "ui/navigator/NavigatorContensProppage.h"
#include "ui/navigator/NavigatorTreeCtrl.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"
#include "ui/shell/AboutDialog.h"
#include "ui/shell/FMApp.h"

namespace {

QString idleMessage()
{
    return CMainFrame::tr("Ready");
}

const char* const kRecentGroup = "Recent File List";
// These dynamic properties mark menu entries that are built on opening, so that the next opening
// can find and delete just those and leave the fixed commands alone.
const char* const kRecentProperty = "tesselRecentFile";
const char* const kWindowListProperty = "tesselWindowListEntry";
// The Window menu numbers this many windows, as MDI programs do.
constexpr int kListedWindows = 9;

void StoreRecentFiles(const QStringList& files)
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kRecentGroup));
    // The whole group is cleared first: a list that has become shorter would otherwise leave its
    // old last FileN key behind, and RecentFiles would read it again.
    settings.remove(QString());
    for (int i = 0; i < files.size(); ++i)
        settings.setValue(QStringLiteral("File%1").arg(i + 1), files[i]);
}

// Used both to fill the Diagram menu and to enable its commands in ShowMenus, so an id added here
// gets both.
constexpr std::array kDiagramCommands = {ID_DIAGRAM_ADD_CHILDREN, ID_DIAGRAM_ADD_DESCENDANTS, ID_DIAGRAM_ARRANGE,
                                         ID_DIAGRAM_ARRANGE_LEFT_TO_RIGHT, ID_DIAGRAM_COLLAPSE};
constexpr std::array kZoomCommands = {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_FIT_TO_WINDOW, ID_VIEW_ACTUAL_SIZE};

// A title as a menu entry's text: an "&" in it is no mnemonic.
QString MenuEntryText(int number, QString title)
{
    // The number goes in first and the title last, so a "%1" inside a title stays as it is. Window
    // 2 titled "R&D" becomes "&2 R&&D", which shows as "2 R&D" with 2 as the mnemonic.
    return QStringLiteral("&%1 %2").arg(number).arg(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

}  // namespace

// The order of the steps matters. The menus and bars take their actions from the map that
// CreateActions fills, the View menu needs the navigator's toggle action, and RestoreLayout can
// only place toolbars and docks that already exist.
CMainFrame::CMainFrame(CFMApp& app, QWidget* parent) : QMainWindow(parent), m_app(app), m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
    setAcceptDrops(true);
    resize(1024, 720);
    CreateActions();
    CreateNavigator();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    RestoreLayout();
    // Qt calls these slots in the order they are connected, so on each activation the menus come
    // first and the analysis marks last.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::ShowMenus);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { m_app.FollowActiveDocument(); });
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::FollowTextView);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::UpdateCaption);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::UpdateAnalysisMarksAction);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateEditActions);
    // No activation has been signalled yet, so the starting state is set by hand. The analysis
    // marks need no call here, as their action is created disabled.
    ShowMenus();
    FollowTextView();
    UpdateCaption();
}

// The document windows go with the MDI area after this frame's own parts:
// their activation must not reach it any more.
CMainFrame::~CMainFrame()
{
    // Null for signal and method matches every connection from the area to this frame, including
    // the lambda that has the frame as its context.
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

// Gives null for an id that MakeAction has not been called for. Most callers here use the result
// unchecked, so an action has to be made before any code that asks for it.
QAction* CMainFrame::Action(int commandId) const
{
    auto it = m_actions.find(commandId);
    return it == m_actions.end() ? nullptr : it->second;
}

// Call this once per id: a second call would replace the map entry, and the first action, with its
// connections, could no longer be reached through Action.
QAction* CMainFrame::MakeAction(int commandId)
{
    QAction* action = MakeCommandAction(commandId, this);
    m_actions[commandId] = action;
    return action;
}

void CMainFrame::CreateActions()
{
    auto on = [this](int id, auto slot) { connect(MakeAction(id), &QAction::triggered, this, slot); };
    // The document is looked up at each trigger, so the command acts on whichever one is active
    // then and does nothing when there is none.
    auto onDocument = [this](int id, auto apply) {
        connect(MakeAction(id), &QAction::triggered, this, [this, apply] {
            if (CFMDoc* doc = m_app.GetActiveDocument())
                apply(*doc);
        });
    };
    on(ID_FILE_NEW, [this] { m_app.OnFileNew(); });
    on(ID_FILE_OPEN, [this] { m_app.OnFileOpen(); });
    onDocument(ID_FILE_CLOSE, [this](CFMDoc& doc) { m_app.CloseDocument(doc); });
    onDocument(ID_FILE_SAVE, [this](CFMDoc& doc) { m_app.SaveDocument(doc, false); });
    onDocument(ID_FILE_SAVE_AS, [this](CFMDoc& doc) { m_app.SaveDocument(doc, true); });
    onDocument(ID_FILE_EXPORT_MODEL, [this](CFMDoc& doc) { m_app.ExportModel(doc); });
    // Exit goes through close(), and so through closeEvent, which makes it ask the same questions
    // as closing the window by its frame.
    on(ID_APP_EXIT, [this] { close(); });
    on(ID_APP_ABOUT, [this] { ShowAbout(); });
    on(ID_WINDOW_NEW, [this] {
        if (CChildFrame* frame = m_app.GetActiveFrame())
            m_app.OpenNewWindow(*frame);
    });
    on(ID_WINDOW_CASCADE, [this] { CascadeWindows(); });
    on(ID_WINDOW_TILE, [this] { m_mdiArea->tileSubWindows(); });
    on(ID_WINDOW_ARRANGE, [this] { ArrangeIcons(); });
    CreateWindowKeys();
    // Only made here. CreateToolBar and CreateStatusBar check them and connect them to the bars
    // once those exist.
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
        MakeAction(id)->setCheckable(true);
    // Made without a handler, because the code below and CreateHistoryActions fetch them with
    // Action and connect them there.
    for (int id :
         {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_MODEL_AI_ITEMS, ID_MODEL_ANALYZE})
        MakeAction(id);
    CreateHistoryActions();
    // A text window cuts its text; a window with commands of its own (a
    // model tree) runs its own.
    auto onText = [this](int id, void (QPlainTextEdit::*apply)()) {
        // A text view takes precedence, and the window's own command is tried only when there is
        // none. UpdateEditActions uses the same order to enable the entries, so the two must
        // change together.
        connect(Action(id), &QAction::triggered, this, [this, id, apply] {
            if (QPlainTextEdit* text = ActiveTextView())
                (text->*apply)();
            else if (QAction* own = ActiveWindowCommand(id); own && own->isEnabled())
                own->trigger();
        });
    };
    onText(ID_EDIT_CUT, &QPlainTextEdit::cut);
    onText(ID_EDIT_COPY, &QPlainTextEdit::copy);
    onText(ID_EDIT_PASTE, &QPlainTextEdit::paste);
    connect(Action(ID_MODEL_AI_ITEMS), &QAction::triggered, this, [this] {
        if (CFMDoc* doc = m_app.GetActiveDocument())
            doc->OnAIItems();
    });
    connect(Action(ID_MODEL_ANALYZE), &QAction::triggered, this, [this] {
        if (CFMDoc* doc = m_app.GetActiveDocument())
            m_app.AnalyzeModel(*doc);
    });
    CreateAnalysisMarksAction();
    CreateDiagramActions();
    CreateWindowCommandEntries();
}

// Off until a window is active.
void CMainFrame::CreateAnalysisMarksAction()
{
    QAction* marks = MakeAction(ID_VIEW_ANALYSIS_MARKS);
    marks->setCheckable(true);
    // This listens to triggered, not toggled: the setChecked call in UpdateAnalysisMarksAction
    // emits only toggled, so refreshing the mark never runs this handler again.
    connect(marks, &QAction::triggered, this, [this](bool bShown) {
        if (CFMDoc* doc = m_app.GetActiveDocument())
            m_app.SetAnalysisMarksShown(*doc, bShown);
        // The click has already flipped the check mark. Reading the state back makes the mark
        // agree with what the application holds, also when there was no document to change.
        UpdateAnalysisMarksAction();
    });
    marks->setEnabled(false);
}

void CMainFrame::UpdateAnalysisMarksAction()
{
    CFMDoc* doc = m_app.GetActiveDocument();
    QAction* marks = Action(ID_VIEW_ANALYSIS_MARKS);
    marks->setEnabled(doc != nullptr);
    marks->setChecked(doc && m_app.GetAnalysisMarks(*doc));
}

void CMainFrame::CreateWindowCommandEntries()
{
    for (int id : {ID_EDIT_FIND, ID_EDIT_FIND_NEXT, ID_EDIT_FIND_PREVIOUS, ID_VIEW_EXPAND_ALL, ID_VIEW_COLLAPSE_ALL,
                   ID_INSTANCE_COMPLETE, ID_INSTANCE_CLEAR_DECISIONS}) {
        QAction* entry = MakeAction(id);
        // The menu shows the keys; the window's own command answers them.
        entry->setShortcutContext(Qt::WidgetShortcut);
        connect(entry, &QAction::triggered, this, [this, id] {
            if (QAction* own = ActiveWindowCommand(id))
                own->trigger();
        });
    }
}

// A view publishes its commands as its widget actions, with the command id in their data. The
// first match wins; null means no active window, no view or no such command. Data that is not a
// number reads as 0 and so matches no other id.
QAction* CMainFrame::ActiveWindowCommand(int id) const
{
    auto* frame = qobject_cast<CChildFrame*>(m_mdiArea->activeSubWindow());
    QWidget* view = frame ? frame->GetViewWidget() : nullptr;
    for (QAction* own : view ? view->actions() : QList<QAction*>())
        if (own->data().toInt() == id)
            return own;
    return nullptr;
}

// Undo and Redo take back the typing in a constraint editor while it has
// some, and the document's steps otherwise.
void CMainFrame::CreateHistoryActions()
{
    QAction* redo = Action(ID_EDIT_REDO);
    const QKeySequence shiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    // setShortcuts replaces the whole list, so the keys already there are passed along with the
    // new one. The test avoids listing Ctrl+Shift+Z twice where Redo already has it.
    if (!redo->shortcuts().contains(shiftZ))
        redo->setShortcuts(redo->shortcuts() << shiftZ);
    connect(Action(ID_EDIT_UNDO), &QAction::triggered, this, [this] {
        if (QPlainTextEdit* text = ActiveTextUndo(false))
            text->undo();
        else
            m_app.UndoActive();
    });
    connect(redo, &QAction::triggered, this, [this] {
        if (QPlainTextEdit* text = ActiveTextUndo(true))
            text->redo();
        else
            m_app.RedoActive();
    });
    QUndoGroup& group = m_app.GetUndoGroup();
    // Two loops are needed because the can-signals carry a bool and the text signals a string, so
    // their pointers have different types and cannot share one list.
    for (auto signal : {&QUndoGroup::canUndoChanged, &QUndoGroup::canRedoChanged})
        connect(&group, signal, this, &CMainFrame::UpdateEditActions);
    for (auto signal : {&QUndoGroup::undoTextChanged, &QUndoGroup::redoTextChanged})
        connect(&group, signal, this, &CMainFrame::UpdateEditActions);
    // Switching to another document's stack changes what can be undone, even though no step was
    // made or taken back.
    connect(&group, &QUndoGroup::activeStackChanged, this, &CMainFrame::UpdateEditActions);
}

// The active constraint editor, when it has typing to take back (or to make
// again).
QPlainTextEdit* CMainFrame::ActiveTextUndo(bool bRedo) const
{
    QPlainTextEdit* text = ActiveTextView();
    // A read-only text never claims Undo or Redo, so in such a window they go to the document's
    // steps.
    if (!text || text->isReadOnly())
        return nullptr;
    const bool bAvailable = bRedo ? text->document()->isRedoAvailable() : text->document()->isUndoAvailable();
    return bAvailable ? text : nullptr;
}

// Keys without a menu entry: the platform's next and previous window, and F6
// and Shift+F6 between the navigator and the active window.
void CMainFrame::CreateWindowKeys()
{
    // These actions are in no menu, so they are added to the frame itself: a QAction's shortcut
    // works only while the action belongs to some widget.
    auto add = [this](const QList<QKeySequence>& keys, auto slot) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    add(QKeySequence::keyBindings(QKeySequence::NextChild), [this] { m_mdiArea->activateNextSubWindow(); });
    add(QKeySequence::keyBindings(QKeySequence::PreviousChild), [this] { m_mdiArea->activatePreviousSubWindow(); });
    add({QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)}, [this] { SwitchPane(); });
}

// With two panes, the next and the previous are the same: the other one.
void CMainFrame::SwitchPane()
{
    QWidget* tree = m_pNavigator->GetPage()->GetTreeCtrl();
    QMdiSubWindow* window = m_mdiArea->activeSubWindow();
    // Focus in the tree moves to the active window. From anywhere else, or with no window to go
    // to, it moves to the tree, provided the navigator is showing.
    if (window && tree->hasFocus()) {
        // The window's last focused child gets the focus back, so the user returns to the same
        // spot. A window that never had one gives it to its main widget.
        QWidget* last = window->focusWidget();
        (last ? last : window->widget())->setFocus(Qt::ShortcutFocusReason);
    } else if (m_pNavigator->isVisible()) {
        tree->setFocus(Qt::ShortcutFocusReason);
    }
}

// Printing, export, the Diagram menu and the zoom act on the active diagram
// window.
void CMainFrame::CreateDiagramActions()
{
    // Takes a member function of the view and calls it on the diagram that is active at the
    // trigger; with another kind of window in front, nothing happens.
    auto onDiagram = [this](int id, void (CFDMainView::*command)()) {
        connect(MakeAction(id), &QAction::triggered, this, [this, command] {
            if (CFDMainView* view = ActiveDiagramView())
                (view->*command)();
        });
    };
    onDiagram(ID_FILE_PRINT, &CFDMainView::OnFilePrint);
    onDiagram(ID_FILE_PRINT_PREVIEW, &CFDMainView::OnFilePrintPreview);
    onDiagram(ID_FILE_EXPORT_DIAGRAM, &CFDMainView::OnExportDiagram);
    onDiagram(ID_DIAGRAM_ADD_CHILDREN, &CFDMainView::OnAddChildren);
    onDiagram(ID_DIAGRAM_ADD_DESCENDANTS, &CFDMainView::OnAddDescendants);
    onDiagram(ID_DIAGRAM_ARRANGE, &CFDMainView::OnArrange);
    onDiagram(ID_DIAGRAM_ARRANGE_LEFT_TO_RIGHT, &CFDMainView::OnArrangeLeftToRight);
    onDiagram(ID_DIAGRAM_COLLAPSE, &CFDMainView::OnCollapse);
    onDiagram(ID_VIEW_ZOOM_IN, &CFDMainView::OnZoomIn);
    onDiagram(ID_VIEW_ZOOM_OUT, &CFDMainView::OnZoomOut);
    onDiagram(ID_VIEW_FIT_TO_WINDOW, &CFDMainView::OnFitToWindow);
    onDiagram(ID_VIEW_ACTUAL_SIZE, &CFDMainView::OnActualSize);
    // Printer setup belongs to the application, not to a diagram, so it is connected directly and
    // stays out of the enabling in ShowMenus.
    connect(MakeAction(ID_FILE_PRINT_SETUP), &QAction::triggered, this,
            [this] { m_app.GetPrintSupport().PrintSetup(this); });
}

CFDMainView* CMainFrame::ActiveDiagramView() const
{
    // Null both when no window is active and when the active one shows something other than a
    // diagram. ShowMenus relies on this to turn the diagram commands off.
    auto* frame = qobject_cast<CChildFrame*>(m_mdiArea->activeSubWindow());
    return frame ? qobject_cast<CFDMainView*>(frame->GetViewWidget()) : nullptr;
}

// Builds both menu sets once, and ShowMenus then only swaps them on the menu bar. File, View and
// Help are built separately for each set, but their entries are the same shared actions.
void CMainFrame::CreateMenus()
{
    auto fileMenu = [this](bool bDocument) {
        auto* menu = new QMenu(tr("&File"), this);
        menu->addAction(Action(ID_FILE_NEW));
        menu->addAction(Action(ID_FILE_OPEN));
        if (bDocument) {
            menu->addAction(Action(ID_FILE_CLOSE));
            menu->addAction(Action(ID_FILE_SAVE));
            menu->addAction(Action(ID_FILE_SAVE_AS));
            menu->addAction(Action(ID_FILE_EXPORT_MODEL));
        }
        menu->addSeparator();
        if (bDocument) {
            menu->addAction(Action(ID_FILE_PRINT));
            menu->addAction(Action(ID_FILE_PRINT_PREVIEW));
        }
        menu->addAction(Action(ID_FILE_PRINT_SETUP));
        if (bDocument)
            menu->addAction(Action(ID_FILE_EXPORT_DIAGRAM));
        menu->addSeparator();
        // A second separator right after the first: the recent files are inserted between the two.
        // The pointer is passed on as the insertion point, so it has to live as long as the menu.
        QAction* recentEnd = menu->addSeparator();
        connect(menu, &QMenu::aboutToShow, this, [this, menu, recentEnd] { FillRecentFiles(menu, recentEnd); });
        menu->addAction(Action(ID_APP_EXIT));
        return menu;
    };
    auto viewMenu = [this] {
        auto* menu = new QMenu(tr("&View"), this);
        for (int id : kZoomCommands)
            menu->addAction(Action(id));
        menu->addSeparator();
        menu->addAction(Action(ID_VIEW_TOOLBAR));
        menu->addAction(Action(ID_VIEW_STATUS_BAR));
        menu->addAction(m_pNavigator->toggleViewAction());
        menu->addSeparator();
        menu->addAction(Action(ID_VIEW_ANALYSIS_MARKS));
        menu->addSeparator();
        menu->addAction(Action(ID_VIEW_EXPAND_ALL));
        menu->addAction(Action(ID_VIEW_COLLAPSE_ALL));
        return menu;
    };
    auto helpMenu = [this] {
        auto* menu = new QMenu(tr("&Help"), this);
        menu->addAction(Action(ID_APP_ABOUT));
        return menu;
    };

    // The order in these lists is the order on the menu bar.
    m_noDocumentMenus = {fileMenu(false), viewMenu(), helpMenu()};

    auto* edit = new QMenu(tr("&Edit"), this);
    edit->addAction(Action(ID_EDIT_UNDO));
    edit->addAction(Action(ID_EDIT_REDO));
    edit->addSeparator();
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        edit->addAction(Action(id));
    edit->addSeparator();
    for (int id : {ID_EDIT_FIND, ID_EDIT_FIND_NEXT, ID_EDIT_FIND_PREVIOUS})
        edit->addAction(Action(id));
    auto* model = new QMenu(tr("Model"), this);
    model->addAction(Action(ID_MODEL_AI_ITEMS));
    model->addAction(Action(ID_MODEL_ANALYZE));
    model->addSeparator();
    model->addAction(Action(ID_INSTANCE_COMPLETE));
    model->addAction(Action(ID_INSTANCE_CLEAR_DECISIONS));
    auto* diagram = new QMenu(tr("&Diagram"), this);
    for (int id : kDiagramCommands)
        diagram->addAction(Action(id));
    auto* window = new QMenu(tr("&Window"), this);
    for (int id : {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE, ID_WINDOW_ARRANGE})
        window->addAction(Action(id));
    connect(window, &QMenu::aboutToShow, this, [this, window] { FillWindowList(window); });
    m_documentMenus = {fileMenu(true), edit, viewMenu(), model, diagram, window, helpMenu()};
}

// The recent files stand before `end`, the separator above Exit; they are
// made anew each time the menu opens.
void CMainFrame::FillRecentFiles(QMenu* menu, QAction* end)
{
    // actions() returns a copy of the list, so deleting an action, which also takes it out of the
    // menu, does not disturb the loop.
    for (QAction* action : menu->actions())
        if (action->property(kRecentProperty).toBool())
            delete action;
    auto add = [&](QAction* action) {
        action->setProperty(kRecentProperty, true);
        menu->insertAction(end, action);
    };
    const QStringList files = RecentFiles();
    // With nothing stored, a disabled placeholder keeps the section from being empty. It is marked
    // like the others and so goes at the next opening.
    if (files.isEmpty()) {
        auto* none = new QAction(tr("Recent File"), menu);
        none->setEnabled(false);
        add(none);
    }
    for (int i = 0; i < files.size(); ++i) {
        // Only the file name is shown, numbered from 1, so a second file "/models/engine.fm" reads
        // "2 engine.fm". The full path appears in the status bar.
        auto* open = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()), menu);
        open->setStatusTip(files[i]);
        const QString path = files[i];
        // The path is captured by value, since the list is gone by the time the entry is clicked.
        // A file that cannot be opened is dropped from the stored list and is missing when the
        // menu next opens.
        connect(open, &QAction::triggered, this, [this, path] {
            if (!m_app.OpenDocumentFile(path))
                RemoveRecentFile(path);
        });
        add(open);
    }
}

// The open windows follow the commands, numbered in the order they opened,
// the active one checked; the list is made anew each time the menu opens.
void CMainFrame::FillWindowList(QMenu* menu)
{
    for (QAction* action : menu->actions())
        if (action->property(kWindowListProperty).toBool())
            delete action;
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    auto add = [menu](QAction* action) {
        action->setProperty(kWindowListProperty, true);
        menu->addAction(action);
    };
    // Leaves before the separator is made, so the menu does not end in a bare line.
    if (windows.isEmpty())
        return;
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    add(separator);
    // With 12 windows open, the first 9 are listed, which keeps each number a single digit and
    // usable as a mnemonic.
    for (int i = 0; i < std::min(int(windows.size()), kListedWindows); ++i) {
        // Entries stay in the menu until its next opening, and a window may be destroyed before
        // that. The QPointer then turns null and the handler does nothing.
        QPointer<QMdiSubWindow> window = windows[i];
        auto* entry = new QAction(MenuEntryText(i + 1, window->windowTitle()), menu);
        entry->setCheckable(true);
        entry->setChecked(window == m_mdiArea->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, window] {
            if (window)
                ActivateWindow(*window);
        });
        add(entry);
    }
}

void CMainFrame::ActivateWindow(QMdiSubWindow& window)
{
    if (window.isMinimized())
        window.showNormal();
    m_mdiArea->setActiveSubWindow(&window);
}

// Windows open at the useful size of two thirds of the area (but not below
// 480 by 320 where there is room), each one title bar further down and to
// the right than the one before, starting again at the top left where the
// next would leave the area.
QRect CMainFrame::CascadePlace(int slot) const
{
    const QSize area = m_mdiArea->viewport()->size();
    // An area of 900 by 600 gives 600 by 400. One of 400 by 300 would give 480 by 320 by the
    // minimum, and boundedTo cuts that back to 400 by 300.
    const QSize size = QSize(std::max(area.width() * 2 / 3, 480), std::max(area.height() * 2 / 3, 320)).boundedTo(area);
    const int step = CascadeStep();
    // Counts the steps that fit both ways, plus the place at the corner. With 900 by 600, windows
    // of 600 by 400 and a step of 30, that is 1 + min(10, 6) = 7 places: slot 6 lies at 180 and
    // slot 7 is back at 0. As the size never exceeds the area, there is at least one place and the
    // modulo never divides by zero.
    const int places = 1 + std::min((area.width() - size.width()) / step, (area.height() - size.height()) / step);
    const int at = step * (slot % places);
    return {QPoint(at, at), size};
}

// One title bar plus the frame's width, so each window leaves the title of the one behind it
// visible. Both metrics come from the current style, so the step is not a constant.
int CMainFrame::CascadeStep() const
{
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_mdiArea) +
           style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_mdiArea);
}

// The first place of the cascade that no shown window takes.
void CMainFrame::PlaceNewWindow(QMdiSubWindow& window)
{
    QList<QPoint> taken;
    // Hidden, minimised and maximised windows do not block a place, because they do not stand at a
    // cascade position of their own.
    for (QMdiSubWindow* other : m_mdiArea->subWindowList())
        if (other != &window && other->isVisible() && !other->isMinimized() && !other->isMaximized())
            taken << other->pos();
    int slot = 0;
    // With places 0 and 2 taken, this stops at slot 1. The number of taken positions bounds the
    // search: if all 7 of 7 places are in use it ends at slot 7, which CascadePlace wraps to the
    // top left. Only an exact match counts, so a window moved by one pixel frees its place.
    while (slot < int(taken.size()) && taken.contains(CascadePlace(slot).topLeft()))
        ++slot;
    window.setGeometry(CascadePlace(slot));
}

// Every window that is not minimised comes back to its normal state at the
// cascade's size, in its stacking order, so that the top one stays on top.
void CMainFrame::CascadeWindows()
{
    int slot = 0;
    // Stacking order runs from the bottom window to the top one. Raising each in turn therefore
    // ends with the former top window in front, at the last slot used.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isHidden() || window->isMinimized())
            continue;
        // Done before setGeometry, so that the size set next applies to the normal state.
        if (window->isMaximized())
            window->showNormal();
        window->setGeometry(CascadePlace(slot++));
        window->raise();
    }
}

// The minimised windows line up from the bottom left, row above row; the
// others stay where they are.
void CMainFrame::ArrangeIcons()
{
    const int width = m_mdiArea->viewport()->width();
    // Holds the bottom left corner of the next window to place, which is why the height is
    // subtracted when moving it.
    QPoint rowStart(0, m_mdiArea->viewport()->height());
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        if (window->isHidden() || !window->isMinimized())
            continue;
        const QSize size = window->size();
        // In an area 500 wide, windows of 160 stand at 0, 160 and 320; the fourth would end at 640
        // and starts a new row above. The test for x above 0 lets a window wider than the area
        // stay at the start of its row instead of moving up once more.
        if (rowStart.x() > 0 && rowStart.x() + size.width() > width)
            rowStart = QPoint(0, rowStart.y() - size.height());
        window->move(rowStart.x(), rowStart.y() - size.height());
        rowStart.rx() += size.width();
    }
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar(tr("Toolbar"));
    // saveState and restoreState recognise a toolbar by its object name, so changing it would lose
    // the stored state.
    m_toolBar->setObjectName(QStringLiteral("Toolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    // Marks a gap in the list below, so no command in the list may have the id 0. The casts give
    // all the entries the one type that the list needs.
    constexpr int kSeparator = 0;
    for (int id : {int(ID_FILE_NEW), int(ID_FILE_OPEN), int(ID_FILE_SAVE), kSeparator, int(ID_EDIT_UNDO),
                   int(ID_EDIT_REDO), kSeparator, int(ID_EDIT_CUT), int(ID_EDIT_COPY), int(ID_EDIT_PASTE), kSeparator,
                   int(ID_FILE_PRINT), kSeparator, int(ID_APP_ABOUT)}) {
        // Reuses the menu's action where there is one, so both share their state, and makes an
        // action only for an id without one.
        if (id == kSeparator)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(Action(id) ? Action(id) : MakeAction(id));
    }
    QAction* toggle = Action(ID_VIEW_TOOLBAR);
    // Checked before connecting, so this first change does not reach the toolbar.
    toggle->setChecked(true);
    connect(toggle, &QAction::toggled, m_toolBar, &QToolBar::setVisible);
}

void CMainFrame::CreateStatusBar()
{
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(indicator));
        pane->setEnabled(false);
        statusBar()->addPermanentWidget(pane);
    }
    connect(statusBar(), &QStatusBar::messageChanged, this, &CMainFrame::restoreIdleMessage);
    statusBar()->showMessage(idleMessage());
    QAction* toggle = Action(ID_VIEW_STATUS_BAR);
    toggle->setChecked(true);
    connect(toggle, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
}

void CMainFrame::CreateNavigator()
{
    m_pNavigator = new CNavigatorBar(this);
    addDockWidget(Qt::LeftDockWidgetArea, m_pNavigator);
    // 240 is only the starting width: RestoreLayout runs later and replaces it when a state has
    // been stored.
    resizeDocks({m_pNavigator}, {240}, Qt::Horizontal);
}

void CMainFrame::ShowMenus()
{
    const bool bDocument = m_mdiArea->activeSubWindow() != nullptr;
    const int wanted = bDocument ? 129 : 128;
    // The states are set before the early return below, because going from a diagram to a text
    // window keeps menu set 129 but changes which commands apply.
    for (int id : {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_EXPORT_MODEL, ID_MODEL_AI_ITEMS,
                   ID_MODEL_ANALYZE, ID_WINDOW_NEW})
        Action(id)->setEnabled(bDocument);
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_EXPORT_DIAGRAM})
        Action(id)->setEnabled(ActiveDiagramView() != nullptr);
    for (int id : kDiagramCommands)
        Action(id)->setEnabled(ActiveDiagramView() != nullptr);
    for (int id : kZoomCommands)
        Action(id)->setEnabled(ActiveDiagramView() != nullptr);
    // m_currentMenu starts at 0, so the first call always fills the bar. Later calls rebuild it
    // only when the first window becomes active or the last one goes.
    if (wanted == m_currentMenu)
        return;
    m_currentMenu = wanted;
    // Clearing only takes the menus off the bar. They are children of the frame, so they survive
    // and can be added again.
    menuBar()->clear();
    for (QMenu* menu : bDocument ? m_documentMenus : m_noDocumentMenus)
        menuBar()->addMenu(menu);
}

// Puts the file at the front, without duplicates and with at most kRecentFiles entries. From A, B,
// C, D, adding C gives C, A, B, D, and adding E gives E, A, B, C. The path is made absolute first,
// so a file named relatively and in full counts once.
void CMainFrame::AddRecentFile(const QString& path)
{
    QStringList files = RecentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kRecentFiles)
        files.removeLast();
    StoreRecentFiles(files);
}

// Compares the text exactly, so the path has to be given in its stored, absolute form, as the menu
// entries do.
void CMainFrame::RemoveRecentFile(const QString& path)
{
    QStringList files = RecentFiles();
    files.removeAll(path);
    StoreRecentFiles(files);
}

QStringList CMainFrame::RecentFiles() const
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kRecentGroup));
    QStringList files;
    // Reads File1 to File4 and skips missing or empty ones, so a gap in the settings closes up and
    // no empty entry reaches the menu.
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString file = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty())
            files << file;
    }
    return files;
}

void CMainFrame::UpdateCaption()
{
    const auto* frame = qobject_cast<CChildFrame*>(m_mdiArea->activeSubWindow());
    const CFMDoc* doc = frame ? &frame->GetDocument() : nullptr;
    // Qt shows the "[*]" as an asterisk while the window is marked modified and hides it
    // otherwise. The title is set first, so the placeholder is there when the next line sets the
    // mark.
    setWindowTitle(doc ? tr("%1[*] - TesselMDI").arg(FromModelText(doc->GetTitle())) : QStringLiteral("TesselMDI"));
    setWindowModified(doc && doc->IsModified());
}

void CMainFrame::ShowAbout()
{
    CAboutDialog about(this);
    about.exec();
}

// Exit asks for every modified document; Cancel keeps everything open.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_app.CloseAllDocuments()) {
        event->ignore();
        return;
    }
    // Stored only after every document has agreed to close, so a cancelled exit writes nothing.
    StoreLayout();
    QMainWindow::closeEvent(event);
}

namespace {

const char* const kLayoutGroup = "Main Window";

// Keeps only local files; a web address dragged in is left out. Both drag handlers use this list,
// so they agree on what can be dropped, and missing data gives an empty list.
QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

}  // namespace

void CMainFrame::RestoreLayout()
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kLayoutGroup));
    // On a first run there are no stored values, and the restore calls leave the default size and
    // docking as they are.
    restoreGeometry(settings.value(QStringLiteral("Geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("State")).toByteArray());
}

void CMainFrame::StoreLayout() const
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kLayoutGroup));
    settings.setValue(QStringLiteral("Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("State"), saveState());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only if the drag was accepted on entering, so a drag without local files
    // is refused from the start.
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // A file that fails to open does not stop the ones after it.
    for (const QString& path : files)
        m_app.OpenDocumentFile(path);
}

QPlainTextEdit* CMainFrame::ActiveTextView() const
{
    auto* frame = qobject_cast<CChildFrame*>(m_mdiArea->activeSubWindow());
    return frame ? qobject_cast<QPlainTextEdit*>(frame->GetViewWidget()) : nullptr;
}

// Moves the frame's connections to the newly active window. The old ones are dropped by their
// stored handles; otherwise windows in the background would go on causing updates, and returning
// to a window would connect it twice.
void CMainFrame::FollowTextView()
{
    for (const QMetaObject::Connection& connection : m_textViewConnections)
        disconnect(connection);
    m_textViewConnections.clear();
    if (QPlainTextEdit* text = ActiveTextView()) {
        m_textViewConnections = {
            connect(text, &QPlainTextEdit::undoAvailable, this, &CMainFrame::UpdateEditActions),
            connect(text, &QPlainTextEdit::redoAvailable, this, &CMainFrame::UpdateEditActions),
            connect(text, &QPlainTextEdit::selectionChanged, this, &CMainFrame::UpdateEditActions),
        };
    }
    // A window with its own Cut, Copy or Paste reports a change through the action's changed
    // signal, which lets the menu entry follow its enabled state.
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        if (QAction* own = ActiveWindowCommand(id))
            m_textViewConnections.push_back(connect(own, &QAction::changed, this, &CMainFrame::UpdateEditActions));
    // The new window may differ from the last one in everything, and none of the signals above has
    // fired for it yet.
    UpdateEditActions();
}

// A read-only text (a report) can only be copied from.
void CMainFrame::UpdateEditActions()
{
    QPlainTextEdit* text = ActiveTextView();
    const bool bWritable = text && !text->isReadOnly();
    const bool bSelection = text && text->textCursor().hasSelection();
    // Undo and Redo are set before the early return below, because document steps can be taken
    // back whether or not a text is showing.
    UpdateHistoryAction(ID_EDIT_UNDO, ActiveTextUndo(false) != nullptr);
    UpdateHistoryAction(ID_EDIT_REDO, ActiveTextUndo(true) != nullptr);
    if (!text) {
        // Without a text, each entry copies the enabled state of the window's own command and is
        // off where the window has none.
        for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
            Action(id)->setEnabled(ActiveWindowCommand(id) && ActiveWindowCommand(id)->isEnabled());
        return;
    }
    Action(ID_EDIT_CUT)->setEnabled(bWritable && bSelection);
    Action(ID_EDIT_COPY)->setEnabled(bSelection);
    Action(ID_EDIT_PASTE)->setEnabled(bWritable && text->canPaste());
}

// The text names the step: "Undo Delete 'Engine'".
void CMainFrame::UpdateHistoryAction(int id, bool bTextEdit)
{
    const bool bUndo = id == ID_EDIT_UNDO;
    QUndoGroup& group = m_app.GetUndoGroup();
    // Typing in the text goes first, so the document's step counts only when there is none. This
    // matches the order in the Undo and Redo handlers.
    const bool bStep = !bTextEdit && (bUndo ? group.canUndo() : group.canRedo());
    const QString step = bUndo ? group.undoText() : group.redoText();
    QAction* action = Action(id);
    action->setEnabled(bTextEdit || bStep);
    // While typing is to be taken back, or when the step has no name, the plain command text is
    // used. The id must be one that FindCommand knows, as its result is dereferenced.
    action->setText(bStep && !step.isEmpty() ? (bUndo ? tr("Undo %1") : tr("Redo %1")).arg(step)
                                             : CommandText(*FindCommand(id)));
}

// Called at each change of the status message. An empty one means that the last message was
// cleared or timed out, and "Ready" is put back. That emits the signal again, but with text, so it
// ends there.
void CMainFrame::restoreIdleMessage(const QString& message)
{
    if (message.isEmpty())
        statusBar()->showMessage(idleMessage());
}
