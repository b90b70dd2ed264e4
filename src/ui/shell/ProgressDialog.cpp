#include "ui/shell/ProgressDialog.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int kBarSteps = 1000;
int g_showDelayMs = 500;
// Often enough for the windows to follow, seldom enough to cost nothing.
int g_eventsEveryMs = 30;

}  // namespace

CProgressDialog::CProgressDialog(QWidget* parent) : m_dialog(parent)
{
    m_dialog.setWindowTitle(QStringLiteral("TesselMDI"));
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setMinimumDuration(g_showDelayMs);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setRange(0, 0);
    m_dialog.setValue(0);
    qApp->installEventFilter(this);
}

CProgressDialog::~CProgressDialog()
{
    qApp->removeEventFilter(this);
}

bool CProgressDialog::MayRunTimerOf(const QObject* watched) const
{
    if (watched->inherits("QUnifiedTimer") || watched->inherits("QAnimationTimer"))
        return true;
    for (const QObject* up = watched; up; up = up->parent())
        if (up == &m_dialog)
            return true;
    return false;
}

// A timer event left undelivered leaves its timer running, so it comes again.
bool CProgressDialog::eventFilter(QObject* watched, QEvent* event)
{
    return event->type() == QEvent::Timer && !MayRunTimerOf(watched);
}

void CProgressDialog::SetStep(const QString& text)
{
    m_dialog.setLabelText(text);
}

void CProgressDialog::SetDone(std::size_t done, std::size_t total)
{
    m_done = done;
    m_total = total;
}

bool CProgressDialog::Cancelled()
{
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= g_eventsEveryMs) {
        if (m_total == 0) {
            m_dialog.setRange(0, 0);
        } else {
            // Never the minimum, which the dialog takes for a new start.
            m_dialog.setRange(0, kBarSteps);
            m_dialog.setValue(int(double(std::min(m_done, m_total)) / double(m_total) * (kBarSteps - 1)) + 1);
        }
        QApplication::processEvents();
        m_sinceEvents.start();
    }
    return m_dialog.wasCanceled();
}

void CProgressDialog::SetTimes(int showDelayMs, int eventsEveryMs)
{
    g_showDelayMs = showDelayMs;
    g_eventsEveryMs = eventsEveryMs;
}

// The window that was active before the dialog showed is active again after
// it, as the user left it.
bool RunWithProgress(QWidget* parent, const QString& step, const std::function<void()>& work)
{
    const QPointer<QWidget> active = QApplication::activeWindow();
    bool bDone = true;
    {
        CProgressDialog progress(parent);
        progress.SetStep(step);
        const CProgressScope scope(progress);
        try {
            work();
        } catch (const COperationCancelled&) {
            bDone = false;
        }
    }
    if (active && QApplication::activeWindow() != active)
        active->activateWindow();
    return bDone;
}
