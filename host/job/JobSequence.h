#pragma once

#include "Job.h"

#include <QList>
#include <QPointer>

// Jobs run one after another, in the manner of KDE's KCompositeJob: each is started once
// the one before gave its result, and the sequence ends with the first that fails (its
// error and text become the sequence's), unless told to go on, when it ends after the
// last whatever each came to. Killed, it kills the job that runs and starts no other.
// It owns the jobs it is given; their results stay readable until it goes.
class JobSequence : public Job
{
    Q_OBJECT
public:
    explicit JobSequence(QObject* parent = nullptr);
    ~JobSequence() override;

    // Before start(): the next job to run. Its progress is the sequence's count of jobs.
    void append(Job* job);
    // Goes on after a job that failed.
    void setGoOnAfterFailure(bool goOn) { m_goOn = goOn; }

    const QList<Job*>& jobs() const { return m_jobs; }

private:
    void doStart() override;
    bool doKill() override;
    void next();

    QList<Job*> m_jobs;
    int m_next = 0;
    bool m_goOn = false;
    QPointer<Job> m_running;
};
