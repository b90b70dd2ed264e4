/*
 * Encodes the document's concepts, hands them to one worker thread and tells when it ends.
 * Starting while a worker exists just asks it to stop and sets m_startWhenDone; OnWorkerFinished
 * then starts the next run, so m_encodings is not cleared under a worker that reads it. Finished
 * is emitted for a run neither overtaken nor stopped.
 */
#include "ui/analysis/AnalysisRunner.h"

#include <QThread>

#include "core/analysis/ModelEncoding.h"
#include "core/analysis/SatSolver.h"
#include "core/document/FMDoc.h"

namespace {

// A run waits this long after an edit, so that typing starts one run, not
// one a key.
constexpr int kRerunDelayMs = 300;

}  // namespace

CAnalysisRunner::CAnalysisRunner(CFMDoc& doc, Work work, QObject* parent)
    : CAnalysisRunner(
          doc,
          [work = std::move(work)](const CModelEncodings& encodings, std::stop_token stop, const Post&) {
              work(encodings, std::move(stop));
          },
          parent)
{
}

CAnalysisRunner::CAnalysisRunner(CFMDoc& doc, StagedWork work, QObject* parent)
    : QObject(parent)
    , m_doc(doc)
    , m_work(std::move(work))
{
    m_rerun.setSingleShot(true);
    m_rerun.setInterval(kRerunDelayMs);
    connect(&m_rerun, &QTimer::timeout, this, &CAnalysisRunner::Start);
}

CAnalysisRunner::~CAnalysisRunner()
{
    if (!m_worker)
        return;
    // The wait lasts until the work returns, so work that ignores its stop token would block here.
    m_stop.request_stop();
    m_worker->wait();
    delete m_worker;
}

void CAnalysisRunner::Run()
{
    m_rerun.stop();
    Start();
}

void CAnalysisRunner::RunLater()
{
    Overtaken();
    // Starting a running timer begins its interval anew: edits at 0, 200 and 400 ms give one run,
    // at 700 ms.
    m_rerun.start();
}

void CAnalysisRunner::Overtaken()
{
    if (!m_worker)
        return;
    m_stale = true;
    m_stop.request_stop();
}

void CAnalysisRunner::Start()
{
    if (m_worker) {
        Overtaken();
        m_startWhenDone = true;
        return;
    }
    m_stale = false;
    m_stopped = false;
    m_encodings.clear();
    for (CFMElement* pConcept : m_doc.GetConcepts().Snapshot())
        m_encodings.push_back(std::make_unique<CModelEncoding>(m_doc, pConcept));
    m_encodedVersion = m_doc.GetStructureVersion();
    m_stop = std::stop_source();
    m_worker = QThread::create([this, stop = m_stop.get_token(), post = PostFor(++m_run)] {
        try {
            m_work(m_encodings, stop, post);
        } catch (const CAnalysisStopped&) {
            m_stopped = true;
        }
    });
    m_worker->setParent(this);  // a finished one goes with the runner at the latest
    connect(m_worker, &QThread::finished, this, &CAnalysisRunner::OnWorkerFinished);
    m_worker->start();
}

CAnalysisRunner::Post CAnalysisRunner::PostFor(uint64_t run)
{
    return [this, run](std::function<void()> show) {
        QMetaObject::invokeMethod(
            this,
            [this, run, show = std::move(show)] {
                // Tested on delivery, not on posting, so an edit or a newer run in between still
                // drops the call.
                if (run == m_run && !m_stale)
                    show();
            },
            Qt::QueuedConnection);
    };
}

void CAnalysisRunner::OnWorkerFinished()
{
    m_worker->deleteLater();
    m_worker = nullptr;
    if (m_startWhenDone) {
        m_startWhenDone = false;
        Start();
    } else if (!m_stale && !m_stopped) {
        emit Finished();
    }
}
