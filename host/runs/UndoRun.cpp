/*
 * Takes back one module's newest journaled change. changeFor finds the change in the journal under
 * the module's write-watch key and resolves its parameter. doStart then reads the module's current
 * value through a ValueJob, and only when that still equals what the change wrote does undo start
 * an UndoJob, whose result report turns into the run's code. Every ending goes through finish,
 * which logs its message, if any, and ends the run.
 */
#include "UndoRun.h"

#include "Journal.h"
#include "KAVIParameter.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "UndoJob.h"
#include "ValueJob.h"
#include "WriteWatch.h"

UndoRun::UndoRun(ModuleLine* line, ModuleConnection* module, QObject* parent)
    : RunJob(parent)
    , m_line(line)
    , m_module(module)
{
}

UndoRun::~UndoRun() = default;

JournalEntry UndoRun::changeFor(ModuleConnection* module, QString* error, Model::KAVIParameter** parameter)
{
    JournalEntry change = Journal::lastChangeInFile(WriteWatch::keyOf(module), error);
    // A journal error does not stop the lookup: the caller checks *error before the entry's time.
    if (!error->isEmpty())
        *error = tr("--undo: %1").arg(*error);
    // With no change journaled the entry is returned as is, with an invalid time.
    if (!change.time.isValid())
        return change;
    Model::KAVIParameter* p = module->parameter(change.axis, change.role, error);
    if (!p) {
        *error = tr("--undo: %1").arg(*error);
        return JournalEntry();
    }
    change.parameter = p->description();
    // The number comes from the module's description, so the entry carries what the model knows of
    // the parameter.
    change.number = change.parameter.number;
    if (parameter)
        *parameter = p;
    return change;
}

void UndoRun::doStart()
{
    QString error;
    Model::KAVIParameter* parameter = nullptr;
    m_change = changeFor(m_module, &error, &parameter);
    // The journal or the parameter could not be read: nothing is sent to the module.
    if (!error.isEmpty())
        return finish(ExitCode::Failed, error);
    if (!m_change.time.isValid()) {
        return finish(ExitCode::Failed, tr("--undo: the journal holds no change of %1 to take back")
                                            .arg(m_module->displayName()));
    }
    // What the module holds now decides: only the value the change wrote is taken back.
    auto* read = new ValueJob(m_module->module(), {{m_change.axis, parameter, false, 0}}, this);
    m_job = read;
    connect(read, &Job::result, this, [this, read]() {
        read->deleteLater();
        const ValueJob::Outcome now = read->error() == Job::NoError ? read->outcomes().value(0) : ValueJob::Outcome();
        if (!now.ok) {
            // On a lost line the run fails; in a run on several, lostText is empty, so finish logs
            // nothing and the scan run names the line once.
            if (m_line->state(m_module).isLost())
                return finish(ExitCode::Failed, lostText());
            return finish(ExitCode::Incomplete,
                          tr("--undo: %1 of axis %2 could not be read (%3); nothing was written")
                              .arg(m_change.parameterName())
                              .arg(m_change.axis)
                              .arg(read->error() == Job::NoError ? now.problem : read->errorText()));
        }
        // If the change wrote 50 and the module holds 50, the value is written back; if it holds
        // 60, the run refuses.
        if (now.value != m_change.written) {
            return finish(ExitCode::Failed,
                          tr("--undo: %1 of axis %2 is %3 now, not the %4 the change of %5 wrote; nothing was written")
                              .arg(m_change.parameterName())
                              .arg(m_change.axis)
                              .arg(now.value)
                              .arg(m_change.written)
                              .arg(m_change.time.toLocalTime().toString(Qt::ISODate)));
        }
        undo();
    });
    read->start();
}

bool UndoRun::doKill()
{
    // The job under way stops after its exchange; nothing more is said of it.
    if (m_job) {
        // Disconnected first, so the killed job's result reaches neither the read handler nor
        // report.
        disconnect(m_job, nullptr, this, nullptr);
        m_job->kill();
    }
    return true;
}

void UndoRun::undo()
{
    auto* job = new UndoJob(m_module, m_change, this);
    m_job = job;
    connect(job, &Job::result, this, [this, job]() { report(job); });
    job->start();
}

void UndoRun::report(UndoJob* job)
{
    job->deleteLater();
    const JournalEntry written = job->written();
    // A failure with nothing journaled leaves no write to report; a journaled write goes on to its
    // outcome below.
    if (job->error() != Job::NoError && written.id == 0)
        return finish(ExitCode::Failed, job->errorText());
    // Only a write that took is marked reported and printed, in the same form --set prints.
    if (written.outcome() == JournalEntry::Outcome::Taken) {
        Journal::instance()->markReported(written.id);
        if (!printReport(m_report, written.reportLine()))
            return finish(ExitCode::Failed, tr("the value written back could not be written to standard output"));
        return finish(ExitCode::Done);
    }
    if (m_line->state(m_module).isLost())
        return finish(ExitCode::Failed, lostText());
    finish(ExitCode::Incomplete, tr("--undo: %1 of axis %2 back to %3: %4")
                                     .arg(m_change.parameterName())
                                     .arg(m_change.axis)
                                     .arg(m_change.before)
                                     .arg(written.shownStatus()));
}

QString UndoRun::lostText() const
{
    // A run on the whole line says it once, for every module.
    return isOneOfSeveral() ? QString() : m_line->lostText(m_module);
}

void UndoRun::finish(ExitCode code, const QString& message)
{
    // An empty message, as lostText gives in a run on several, logs nothing.
    if (!message.isEmpty())
        warn(message);
    end(code);
}
