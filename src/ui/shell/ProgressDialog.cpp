#include "ui/shell/ProgressDialog.h"

#include <QCoreApplication>

namespace {

constexpr int kBarSteps = 1000;
// Often enough for the windows to follow, seldom enough to cost nothing.
constexpr qint64 kEventsEveryMs = 30;

int g_showDelayMs = 500;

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
}

void CProgressDialog::SetStep(const std::string& text)
{
    SetStepText(QString::fromStdString(text));
}

void CProgressDialog::SetStepText(const QString& text)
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
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventsEveryMs) {
        if (m_total == 0) {
            m_dialog.setRange(0, 0);
        } else {
            m_dialog.setRange(0, kBarSteps);
            m_dialog.setValue(int(double(std::min(m_done, m_total)) / double(m_total) * (kBarSteps - 1)) + 1);
        }
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
    return m_dialog.wasCanceled();
}

void CProgressDialog::SetShowDelay(int milliseconds)
{
    g_showDelayMs = milliseconds;
}

bool RunWithProgress(QWidget* parent, const QString& step, const std::function<void()>& work)
{
    CProgressDialog progress(parent);
    progress.SetStepText(step);
    const CProgressScope scope(progress);
    try {
        work();
    } catch (const COperationCancelled&) {
        return false;
    }
    return true;
}
