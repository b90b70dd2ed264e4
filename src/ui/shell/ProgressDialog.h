#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>

#include <cstddef>
#include <functional>

#include "core/framework/Progress.h"

class QWidget;

// The progress of one long operation: a modal dialog that shows itself once
// the work has taken half a second, with what is being done, a bar and a
// Cancel button (or Escape). The work runs on the window thread; when it
// reports, the event loop runs (at most every few hundredths of a second),
// so that the windows repaint and Cancel is heard, while the dialog keeps
// every other window from taking input. The timers of everything but the
// dialog and the animations wait until the work ends (they fire then): one
// could start other work on the document halfway through this one's walk
// (as the analysis window's rerun does). Calls queued at once (a timer of
// 0 ms is one) are delivered.
class CProgressDialog : public QObject, public IProgress {
public:
    explicit CProgressDialog(QWidget* parent);
    ~CProgressDialog() override;

    void SetStep(const QString& text);
    void SetDone(std::size_t done, std::size_t total) override;
    bool Cancelled() override;

    // How long an operation runs before its dialog shows, and how often the
    // event loop runs while it goes on; tests make both 0.
    static void SetTimes(int showDelayMs, int eventsEveryMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MayRunTimerOf(const QObject* watched) const;

    QProgressDialog m_dialog;
    QElapsedTimer m_sinceEvents;
    std::size_t m_done = 0;
    std::size_t m_total = 0;
};

// Runs `work` under a progress dialog that shows `step`; false when the user
// stopped it (COperationCancelled), which leaves what the work touched as a
// failure would.
bool RunWithProgress(QWidget* parent, const QString& step, const std::function<void()>& work);
