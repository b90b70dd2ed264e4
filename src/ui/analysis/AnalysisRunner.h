#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

class CFMDoc;
class CModelEncoding;
class QThread;

using CModelEncodings = std::vector<std::unique_ptr<CModelEncoding>>;

// Runs analyses of every concept of a document on a thread of their own. The
// concepts are encoded here, on the thread that owns the document, and the
// worker reads only the encodings. An edit stops the run under way (its
// solvers end their search soon) and starts a new one a moment later, so
// typing starts one run, not one a key; a run that an edit overtook is
// thrown away. One worker at a time: a new run waits for the stopped one.
class CAnalysisRunner : public QObject {
    Q_OBJECT

public:
    // Hands `show` to the runner's thread, where it runs unless an edit
    // overtook the run that posted it.
    using Post = std::function<void(std::function<void()> show)>;
    // What a run does on the worker. It reads only the encodings and ends
    // soon, throwing CAnalysisStopped, once `stop` is requested.
    using Work = std::function<void(const CModelEncodings& encodings, std::stop_token stop)>;
    // A run that also shows what it found so far, through `post`.
    using StagedWork = std::function<void(const CModelEncodings& encodings, std::stop_token stop, const Post& post)>;

    CAnalysisRunner(CFMDoc& doc, Work work, QObject* parent = nullptr);
    CAnalysisRunner(CFMDoc& doc, StagedWork work, QObject* parent = nullptr);
    // Stops the run under way and waits for it: it reads what this holds.
    ~CAnalysisRunner() override;

    // Starts a run at once.
    void Run();
    // The document changed: the run under way stops, a new one starts soon.
    void RunLater();
    bool IsRunning() const { return m_worker != nullptr; }
    // The encodings of the run that Finished told of, until the next starts.
    const CModelEncodings& Encodings() const { return m_encodings; }
    // The document's structure version when they were made.
    uint64_t EncodedStructureVersion() const { return m_encodedVersion; }

signals:
    // A run ended with its results, and no edit came after it started.
    void Finished();

private:
    void Start();
    void Overtaken();
    void OnWorkerFinished();
    Post PostFor(uint64_t run);

    CFMDoc& m_doc;
    StagedWork m_work;
    QTimer m_rerun;
    QThread* m_worker = nullptr;
    std::stop_source m_stop;
    bool m_stale = false;
    bool m_startWhenDone = false;
    bool m_stopped = false;
    uint64_t m_run = 0;  // counts the runs started
    CModelEncodings m_encodings;
    uint64_t m_encodedVersion = 0;
};
