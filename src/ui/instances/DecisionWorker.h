#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class CDecisionPropagator;
class CModelEncoding;

// The decision propagator of one instance window on a thread of its own: a
// concept's first steps take a while on large models (the solver is loaded
// and the model's own backbone found), and no step may hold up the window.
// The thread reads only the encoding it was handed, never the document;
// jobs run in the order they were posted.
class CDecisionWorker {
public:
    CDecisionWorker();
    // Waits for the job that runs; the later ones are dropped.
    ~CDecisionWorker();
    CDecisionWorker(const CDecisionWorker&) = delete;
    CDecisionWorker& operator=(const CDecisionWorker&) = delete;

    using Job = std::function<void(CDecisionPropagator& propagator)>;
    // The jobs posted after this run on a propagator of this encoding.
    void SetEncoding(std::shared_ptr<const CModelEncoding> encoding);
    void Post(Job job);
    // Whether a job waits behind the one that runs: a long one gives way.
    bool IsJobWaiting() const { return m_waiting.load() > 0; }

private:
    void RunOnThread(std::function<void()> task);

    QThread m_thread;
    std::unique_ptr<QObject> m_context;  // lives on m_thread
    std::atomic<int> m_waiting{0};
    std::atomic<unsigned> m_lastEncoding{0};
    // Touched on m_thread only.
    std::shared_ptr<const CModelEncoding> m_encoding;
    std::unique_ptr<CDecisionPropagator> m_propagator;
};
