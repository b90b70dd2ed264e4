/*
 * Runs tasks one after another on an owned thread by queuing them to an object that lives there.
 * Encodings and jobs share that queue, and a job that arrives before there is a propagator is
 * dropped without being called.
 */
#include "ui/instances/DecisionWorker.h"

#include "core/analysis/DecisionPropagator.h"
#include "core/analysis/ModelEncoding.h"

CDecisionWorker::CDecisionWorker() : m_context(std::make_unique<QObject>())
{
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

CDecisionWorker::~CDecisionWorker()
{
    m_thread.quit();
    m_thread.wait();
}

void CDecisionWorker::RunOnThread(std::function<void()> task)
{
    ++m_waiting;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, task = std::move(task)] {
            // The count drops before the task starts, so during a job it covers only what is
            // queued behind it.
            --m_waiting;
            task();
        },
        Qt::QueuedConnection);
}

// The propagator goes before the encoding it reads; one that a later
// encoding overtook is never made.
void CDecisionWorker::SetEncoding(std::shared_ptr<const CModelEncoding> encoding)
{
    const unsigned number = ++m_lastEncoding;
    RunOnThread([this, number, encoding = std::move(encoding)] {
        if (number != m_lastEncoding.load())
            return;
        m_propagator.reset();
        m_encoding = encoding;
        m_propagator = std::make_unique<CDecisionPropagator>(*m_encoding);
    });
}

void CDecisionWorker::Post(Job job)
{
    RunOnThread([this, job = std::move(job)] {
        if (m_propagator)
            job(*m_propagator);
    });
}
