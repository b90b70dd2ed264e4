/*
 * Passes reports from long loops to the progress object set for the current thread; without one,
 * the work runs on unreported and cannot be cancelled.
 */
#include "core/framework/Progress.h"

namespace {
thread_local IProgress* t_progress = nullptr;
}

CProgressScope::CProgressScope(IProgress& progress) : m_pOuter(t_progress)
{
    t_progress = &progress;
    progress_detail::t_countdown = kProgressInterval;
}

CProgressScope::~CProgressScope()
{
    t_progress = m_pOuter;
}

void progress_detail::Report(std::size_t done, std::size_t total)
{
    // Reset before any return or throw: left at 0, the next tick would wrap the unsigned counter
    // and reports would stop for billions of ticks.
    t_countdown = kProgressInterval;
    if (!t_progress)
        return;
    t_progress->SetDone(done, total);
    if (t_progress->Cancelled())
        throw COperationCancelled();
}

bool ProgressCancelled(std::size_t done, std::size_t total)
{
    if (!t_progress)
        return false;
    t_progress->SetDone(done, total);
    return t_progress->Cancelled();
}
