/*
 * Runs its jobs in order, each started from the previous one's result handler. m_next is the index
 * of the next job to start, and m_running is the job under way. Progress counts the jobs that gave
 * a result.
 */
#include "JobSequence.h"

JobSequence::JobSequence(QObject* parent)
    : Job(parent)
{
}

JobSequence::~JobSequence() = default;

void JobSequence::append(Job* job)
{
    job->setParent(this);
    m_jobs.append(job);
    setTotalAmount(m_jobs.size());
}

void JobSequence::doStart()
{
    next();
}

bool JobSequence::doKill()
{
    if (!m_running)
        return true;
    // Its result ends the sequence.
    m_running->kill();
    return false;
}

void JobSequence::next()
{
    if (m_next >= m_jobs.size()) {
        emitResult();
        return;
    }
    Job* job = m_jobs.at(m_next++);
    m_running = job;
    connect(job, &Job::result, this, [this, job]() {
        m_running = nullptr;
        setProcessedAmount(m_next);
        // A kill of the sequence ends it after the running job's result, even when that job
        // finished without error.
        if (job->error() == KilledError || isKillRequested()) {
            setError(KilledError);
            emitResult();
            return;
        }
        if (job->error() != NoError && !m_goOn) {
            setError(job->error());
            setErrorText(job->errorText());
            emitResult();
            return;
        }
        next();
    });
    job->start();
}
