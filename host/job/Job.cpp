/*
 * Keeps a job's state, Idle then Running then Finished, only ever moving forward: start() leaves
 * Idle, and the first emitResult() enters Finished. run() is queued, and it checks both the state
 * and any kill asked for meanwhile before it calls doStart().
 */
#include "Job.h"

Job::Job(QObject* parent)
    : QObject(parent)
{
}

Job::~Job() = default;

void Job::start()
{
    if (m_state != State::Idle)
        return;
    m_state = State::Running;
    QMetaObject::invokeMethod(this, &Job::run, Qt::QueuedConnection);
}

void Job::run()
{
    if (m_state != State::Running)
        return;
    // A kill between start() and the queued run(), whose doKill() said it would end by itself,
    // ends the job here without doStart().
    if (m_killRequested) {
        setError(KilledError);
        emitResult();
        return;
    }
    doStart();
}

void Job::kill()
{
    if (m_state == State::Finished || m_killRequested)
        return;
    m_killRequested = true;
    if (m_state == State::Idle) {
        // What it took hold of before it started (a file opened) is let go of.
        doKill();
        setError(KilledError);
        emitResult();
        return;
    }
    if (doKill() && m_state == State::Running) {
        setError(KilledError);
        emitResult();
    }
}

void Job::setProcessedAmount(qint64 processed)
{
    m_processed = processed;
    emit progress(m_processed, m_total);
}

void Job::emitResult()
{
    if (m_state == State::Finished)
        return;
    m_state = State::Finished;
    emit result(this);
}
