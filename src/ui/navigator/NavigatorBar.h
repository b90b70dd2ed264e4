#pragma once

#include <QDockWidget>

class CFMDoc;
class CNavigatorContensProppage;
class CObject;
class CView;
class QTabWidget;

// The "Navigator" pane at the edge of the main window: a tab container with
// the one page "Contens", which fills the pane at whatever size the user
// gives it. It can be closed and brought back from the View menu.
class CNavigatorBar : public QDockWidget {
    Q_OBJECT

public:
    explicit CNavigatorBar(QWidget* parent = nullptr);

    CNavigatorContensProppage* GetPage() const { return m_pPage; }
    QTabWidget* GetSheet() const { return m_pSheet; }

    // Every hint of every document reaches the page here, before the views.
    void OnDocumentUpdate(CFMDoc* doc, CView* sender, long hint, CObject* hintObject);

private:
    QTabWidget* m_pSheet;
    CNavigatorContensProppage* m_pPage;
};
