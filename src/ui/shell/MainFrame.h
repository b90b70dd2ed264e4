#pragma once

#include <QMainWindow>

class QMdiArea;

// The main window: document windows live in the MDI area in its middle, and
// the status bar falls back to "Ready" whenever no other message is shown.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdiArea; }

private:
    void restoreIdleMessage(const QString& message);

    QMdiArea* m_mdiArea;
};
