#pragma once

#include <QMainWindow>

#include <map>

class CFDMainView;
class CFMApp;
class CNavigatorBar;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QToolBar;

// The main window: document windows live in the MDI area in its middle, with
// the main toolbar above and the status bar below, which falls back to "Ready"
// whenever no other message is shown. The menu bar holds the menus for no
// document (128) while no document window is active, and the menus of a
// document window (129) while one is.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kRecentFiles = 4;

    explicit CMainFrame(CFMApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    CNavigatorBar* GetNavigatorBar() const { return m_pNavigator; }
    QAction* Action(int commandId) const;
    // 128 or 129: the menus on show.
    int CurrentMenuId() const { return m_currentMenu; }

    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    QStringList RecentFiles() const;

    // "<document title>[*] - TesselMDI" for the active window's document,
    // the program's name alone while no window is active.
    void UpdateCaption();
    // View > Analysis Marks, checked while the active document shows them.
    void UpdateAnalysisMarksAction();
    // Puts a window that is about to show at the first free place of the
    // cascade, at the cascade's size.
    void PlaceNewWindow(QMdiSubWindow& window);
    // Shows the window in its normal state if minimised, and activates it.
    void ActivateWindow(QMdiSubWindow& window);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window open as File Open opens them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The window's size, place and state (the navigator shown, docked where)
    // from the last run, kept in the settings.
    void RestoreLayout();
    void StoreLayout() const;
    QAction* MakeAction(int commandId);
    void CreateActions();
    void CreateDiagramActions();
    void CreateAnalysisMarksAction();
    CFDMainView* ActiveDiagramView() const;
    // Find and expanding are the windows' own commands (each window answers
    // their keys for itself); the menu's entries run the active window's.
    void CreateWindowCommandEntries();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateNavigator();
    void ShowMenus();
    void FillRecentFiles(QMenu* menu, QAction* end);
    void FillWindowList(QMenu* menu);
    void CascadeWindows();
    void ArrangeIcons();
    QRect CascadePlace(int slot) const;
    int CascadeStep() const;
    void CreateWindowKeys();
    // F6 and Shift+F6: from the navigator to the active window and back.
    void SwitchPane();
    void ShowAbout();
    void restoreIdleMessage(const QString& message);
    // The Edit commands act in the active window's text, if it shows one.
    QPlainTextEdit* ActiveTextView() const;
    // The active window's own command of that id (its Find, a model tree's Cut).
    QAction* ActiveWindowCommand(int id) const;
    QPlainTextEdit* ActiveTextUndo(bool bRedo) const;
    void CreateHistoryActions();
    void UpdateHistoryAction(int id, bool bTextEdit);
    void FollowTextView();
    void UpdateEditActions();

    CFMApp& m_app;
    QMdiArea* m_mdiArea;
    QToolBar* m_toolBar = nullptr;
    CNavigatorBar* m_pNavigator = nullptr;
    std::map<int, QAction*> m_actions;
    QList<QMenu*> m_noDocumentMenus;
    QList<QMenu*> m_documentMenus;
    int m_currentMenu = 0;
    QList<QMetaObject::Connection> m_textViewConnections;
};
