#include "shell/MainFrame.h"

#include <QMdiArea>
#include <QStatusBar>

namespace {

QString idleMessage()
{
    return CMainFrame::tr("Ready");
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("TesselMDI"));
    setCentralWidget(m_mdiArea);
    resize(1024, 720);

    // Status tips of menus and toolbars, and timed messages, replace the
    // status bar's message and clear it again when they are done; the idle
    // message is put back each time that happens.
    connect(statusBar(), &QStatusBar::messageChanged, this, &CMainFrame::restoreIdleMessage);
    statusBar()->showMessage(idleMessage());
}

void CMainFrame::restoreIdleMessage(const QString& message)
{
    if (message.isEmpty())
        statusBar()->showMessage(idleMessage());
}
