/*
 * Builds the dock pane around a tab widget with a single page and hands document hints straight on
 * to that page.
 */
#include "ui/navigator/NavigatorBar.h"

#include <QTabWidget>

#include "ui/navigator/NavigatorContensProppage.h"

CNavigatorBar::CNavigatorBar(QWidget* parent)
    : QDockWidget(tr("Navigator"), parent)
    , m_pSheet(new QTabWidget(this))
    , m_pPage(new CNavigatorContensProppage(m_pSheet))
{
    // Qt's saveState and restoreState recognise a dock by its object name.
    setObjectName(QStringLiteral("Navigator"));
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    m_pSheet->setDocumentMode(true);
    m_pSheet->addTab(m_pPage, CNavigatorContensProppage::Title());
    setWidget(m_pSheet);
}

void CNavigatorBar::OnDocumentUpdate(CFMDoc* doc, CView* sender, long hint, CObject* hintObject)
{
    m_pPage->OnDocumentUpdate(doc, sender, hint, hintObject);
}
