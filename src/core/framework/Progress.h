#pragma once

#include <cstddef>
#include <stdexcept>

// How long work tells the user how far it is, and learns that the user has
// stopped it; what the work is, the program that started it says. The
// program gives one for an operation (`CProgressScope`); the
// long loops of the core call `ProgressTick` once per object, and only every
// `kProgressInterval`-th call reaches the progress, so the loops stay as fast
// as without it.
class IProgress {
public:
    virtual ~IProgress() = default;
    // `done` of `total`, in whatever the loop counts; a total of 0 is not known.
    virtual void SetDone(std::size_t done, std::size_t total) = 0;
    virtual bool Cancelled() = 0;
};

// The user stopped the work. It leaves every function the way a failure
// does, so that whatever the work had built is thrown away, but it is no
// failure: nothing about it is worth a message.
class COperationCancelled : public std::runtime_error {
public:
    COperationCancelled() : std::runtime_error("cancelled") {}
};

// Makes `progress` the one this thread's long loops report to while the
// scope lasts; scopes nest.
class CProgressScope {
public:
    explicit CProgressScope(IProgress& progress);
    ~CProgressScope();
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;

private:
    IProgress* m_pOuter;
};

inline constexpr unsigned kProgressInterval = 4096;

namespace progress_detail {
inline thread_local constinit unsigned t_countdown = kProgressInterval;
void Report(std::size_t done, std::size_t total);
}  // namespace progress_detail

// One object of a long loop done, `done` of `total` (0 when not known).
// Throws COperationCancelled when the user has stopped the work.
inline void ProgressTick(std::size_t done = 0, std::size_t total = 0)
{
    if (--progress_detail::t_countdown == 0) [[unlikely]]
        progress_detail::Report(done, total);
}

// Reports `done` of `total` and says whether the user has stopped the work,
// asked now; for code that must clean up before COperationCancelled leaves it.
bool ProgressCancelled(std::size_t done, std::size_t total);
