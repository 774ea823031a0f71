/*
 * Runs one configuration action as a job. doStart dispatches on m_action to a start method, which
 * creates a child job, keeps it in m_job and handles that job's result. Keeping it there lets
 * doKill disconnect and kill it and lets finish delete it later. An apply first plans the changes
 * with ApplyPlanJob, from the file or from the description's defaults, unless a plan was given at
 * construction. write then runs ConfigApplyJob, and applyWritten reports the taken journal entries
 * and the failures. Store and restore share finishPermanent and warnFailures. Every path ends
 * through finish or fail with an exit code, and report lines go to m_report.
 */
#include "ConfigRun.h"

#include "ApplyPlanJob.h"
#include "Command.h"

#include "ConfigApplyJob.h"
#include "ConfigCompareJob.h"
#include "ConfigReadJob.h"
#include "ConfigTransfer.h"
#include "HostLog.h"
#include "Journal.h"
#include "ModuleConfig.h"
#include "ModuleConnection.h"
#include "RestoreJob.h"
#include "StoreJob.h"
#include "WriteWatch.h"

#include <cstdio>

namespace {

QString valueText(bool known, qint64 value)
{
    // A value the module could not give is printed as "?", so each line keeps the same fields.
    return known ? QString::number(value) : QStringLiteral("?");
}

} // namespace

ConfigRun::ConfigRun(ModuleConnection* connection, Action action, const QString& path, QObject* parent)
    : RunJob(parent)
    , m_connection(connection)
    , m_action(action)
    , m_path(path)
{
}

ConfigRun::ConfigRun(ModuleConnection* connection, const QList<ConfigTransfer::Difference>& plan, bool defaults,
                     QObject* parent)
    : RunJob(parent)
    , m_connection(connection)
    , m_action(Action::Apply)
    , m_plan(plan)
    , m_planned(true)
    , m_defaults(defaults)
{
}

ConfigRun::~ConfigRun() = default;

void ConfigRun::doStart()
{
    switch (m_action) {
    case Action::Save:
        return startSave();
    case Action::Diff:
        return startDiff();
    case Action::Apply:
        // A run built with a plan skips reading and writes at once. A run built with a path plans
        // first.
        return m_planned ? write(m_plan) : startApply();
    case Action::Store:
        return startStore();
    case Action::Restore:
        return startRestore();
    }
}

bool ConfigRun::doKill()
{
    // The job under way stops after its exchange; nothing more is said of it.
    if (m_job) {
        disconnect(m_job, nullptr, this, nullptr);
        m_job->kill();
    }
    return true;
}

QString ConfigRun::applyOption() const
{
    // A planned run takes its label from its defaults flag, and a path run from whether its path
    // is empty. For example, ConfigRun(connection, Action::Apply, "") reports itself as
    // --apply-defaults.
    return (m_planned ? m_defaults : m_path.isEmpty()) ? QStringLiteral("--apply-defaults")
                                                        : QStringLiteral("--apply-config");
}

void ConfigRun::fail(const QString& message)
{
    warn(message);
    finish(ExitCode::Failed);
}

void ConfigRun::finish(ExitCode code)
{
    // Deletion is deferred because finish is called from inside the child job's result handler.
    if (m_job)
        m_job->deleteLater();
    end(code);
}

void ConfigRun::startSave()
{
    auto* job = new ConfigReadJob(m_connection->module(), this);
    m_job = job;
    const QString path = m_path;
    connect(job, &Job::result, this, [this, job, path]() {
        ModuleConfig config = job->config();
        QString error;
        // The read error is checked before saving, so a failed read leaves no file behind.
        if (job->error() != Job::NoError)
            fail(tr("--save-config: %1; no file was written").arg(job->errorText()));
        else if (!config.save(path, &error))
            fail(tr("--save-config: %1").arg(error));
        else
            finish(warnOutsideRange(config));
    });
    job->start();
}

ExitCode ConfigRun::warnOutsideRange(const ModuleConfig& config)
{
    const QStringList outside = ConfigTransfer(m_connection->module()).outsideRange(config);
    if (outside.isEmpty())
        return ExitCode::Done;
    // Saved as the module holds them: the file is a true copy, but not one the description vouches for.
    warn(tr("--save-config: saved as the module holds them, outside the description's range: %1")
             .arg(outside.join(QStringLiteral("; "))));
    return ExitCode::Incomplete;
}

void ConfigRun::startDiff()
{
    auto* job = new ConfigCompareJob(m_connection->module(), m_path, this);
    m_job = job;
    connect(job, &Job::result, this, [this, job]() {
        if (job->error() != Job::NoError) {
            fail(tr("--diff-config: %1").arg(job->errorText()));
            return;
        }
        // Any unread value fails the comparison instead of reporting partial differences. For
        // example, 2 unread of 40 fails with "2 of 40".
        if (job->unread() > 0) {
            fail(tr("--diff-config: %1 of %2 values could not be read from %3")
                     .arg(job->unread())
                     .arg(job->total())
                     .arg(m_connection->description().name()));
            return;
        }
        const QList<ConfigTransfer::Difference> differences = job->differences();
        for (const ConfigTransfer::Difference& d : differences) {
            // Each line holds the axis and role joined by a dot, then tab-separated file= and
            // module= fields.
            const QString line = QStringLiteral("%1.%2\tfile=%3\tmodule=%4")
                                     .arg(d.axis)
                                     .arg(d.role)
                                     .arg(d.fileValue)
                                     .arg(valueText(d.moduleKnown, d.moduleValue));
            if (!printReport(m_report, line)) {
                fail(tr("--diff-config: the differences could not be written"));
                return;
            }
        }
        // Finding differences gives Differs rather than a failure, so scripts can tell the two
        // apart.
        finish(differences.isEmpty() ? ExitCode::Done : ExitCode::Differs);
    });
    job->start();
}

void ConfigRun::startApply()
{
    // With an empty path, the plan is made against the defaults for the connection's address.
    auto* plan = m_path.isEmpty()
        ? new ApplyPlanJob(m_connection->module(), ConfigTransfer(m_connection->module()).defaults(m_connection->address()), this)
        : new ApplyPlanJob(m_connection->module(), m_path, this);
    m_job = plan;
    connect(plan, &Job::result, this, [this, plan]() {
        // The plan is deleted once its result is handled. write then replaces m_job with the apply
        // job.
        plan->deleteLater();
        switch (plan->error()) {
        case Job::NoError:
            // Stopped while it read: nothing is written.
            if (isKillRequested()) {
                setError(KilledError);
                return emitResult();
            }
            write(plan->differences());
            return;
        // These two errors are raised before any write, so the message says that nothing was
        // written.
        case ConfigCompareJob::MismatchError:
        case ApplyPlanJob::OutsideRangeError:
            fail(tr("%1: %2; nothing was written").arg(applyOption(), plan->errorText()));
            return;
        default:
            fail(tr("%1: %2").arg(applyOption(), plan->errorText()));
        }
    });
    plan->start();
}

void ConfigRun::write(const QList<ConfigTransfer::Difference>& differences)
{
    // A value that could not be read is written too.
    auto* apply = new ConfigApplyJob(m_connection->module(), differences, this);
    apply->setWriteWatch(m_connection->writeWatch());
    m_job = apply;
    // The mark is taken before the apply starts, so entriesAfter later returns only this apply's
    // writes, filtered to this connection.
    m_journalMark = Journal::instance()->lastId();
    connect(apply, &Job::result, this, [this, apply]() { applyWritten(apply); });
    apply->start();
}

void ConfigRun::applyWritten(ConfigApplyJob* job)
{
    if (job->error() != Job::NoError) {
        fail(tr("%1: %2").arg(applyOption(), job->errorText()));
        return;
    }
    // What took, as the journal has it, then what did not.
    const QList<JournalEntry> written =
        Journal::instance()->entriesAfter(m_journalMark, WriteWatch::keyOf(m_connection));
    for (const JournalEntry& entry : written) {
        // Only taken entries are printed here. Values that did not take are reported from the
        // job's failures below.
        if (entry.outcome() != JournalEntry::Outcome::Taken)
            continue;
        Journal::instance()->markReported(entry.id);
        if (!printReport(m_report, entry.reportLine())) {
            fail(tr("%1: the values written could not be written to standard output").arg(applyOption()));
            return;
        }
    }
    const QList<ConfigTransfer::Failure> failures = job->failures();
    for (const ConfigTransfer::Failure& f : failures) {
        // The number for scripts, its meaning for whoever reads it.
        const QString meaning = f.status == Command::StatusOk
            ? tr("the module answered the write as done but holds another value")
            : Command::statusText(f.status);
        const QString line = QStringLiteral("%1.%2\twanted=%3\tmodule=%4\tstatus=%5\t%6")
                                 .arg(f.axis)
                                 .arg(f.role)
                                 .arg(f.wanted)
                                 .arg(valueText(f.heldKnown, f.held))
                                 .arg(f.status)
                                 .arg(meaning);
        if (!printReport(m_report, line)) {
            fail(tr("%1: the values that did not take could not be written to standard output").arg(applyOption()));
            return;
        }
    }
    if (!failures.isEmpty()) {
        // A write without an answer whose value could not be read back either may well
        // have taken: it is not called one that did not.
        int unconfirmed = 0;
        for (const ConfigTransfer::Failure& f : failures) {
            // A write counts as unconfirmed only when it got no answer and its value could not be
            // read back. For example, 5 failures with 2 unconfirmed give 3 refused and the mixed
            // message.
            if (!f.heldKnown && Command::isNoAnswer(f.status))
                ++unconfirmed;
        }
        const int refused = failures.size() - unconfirmed;
        const QString module = m_connection->description().name();
        if (unconfirmed == 0)
            warn(tr("%1: %2 of %3 changed values did not take on %4").arg(applyOption()).arg(refused).arg(job->total()).arg(module));
        else if (refused == 0)
            warn(tr("%1: %2 of %3 changed values could not be confirmed on %4: it did not answer, so it "
                    "may or may not hold them")
                     .arg(applyOption())
                     .arg(unconfirmed)
                     .arg(job->total())
                     .arg(module));
        else
            warn(tr("%1: of %2 changed values on %3, %4 did not take and %5 could not be confirmed "
                    "(no answer)")
                     .arg(applyOption())
                     .arg(job->total())
                     .arg(module)
                     .arg(refused)
                     .arg(unconfirmed));
        // Any failure, even an unconfirmed one, makes the apply Incomplete rather than Failed.
        finish(ExitCode::Incomplete);
        return;
    }
    finish(ExitCode::Done);
}

void ConfigRun::startStore()
{
    auto* job = new StoreJob(m_connection, StoreJob::targetsOf(m_connection), this);
    m_job = job;
    connect(job, &Job::result, this, [this, job]() {
        finishPermanent(job, job->error() == StoreJob::LineLostError, QStringLiteral("--store"), job->failures(),
                        &StoreJob::problem, job->total(), [this](int stored) {
                            return tr("%1: %n value(s) stored in the module's permanent memory", nullptr, stored)
                                .arg(m_connection->displayName());
                        });
    });
    job->start();
}

void ConfigRun::startRestore()
{
    auto* job = new RestoreJob(m_connection, this);
    m_job = job;
    connect(job, &Job::result, this, [this, job]() {
        finishPermanent(job, job->error() == RestoreJob::LineLostError, QStringLiteral("--restore"), job->failures(),
                        &RestoreJob::problem, job->total(), [this](int restored) {
                            return tr("%1: %n value(s) back from the module's permanent memory", nullptr, restored)
                                .arg(m_connection->displayName());
                        });
    });
    job->start();
}

void ConfigRun::finishPermanent(const Job* job, bool lineLost, const QString& option,
                                const QList<PermanentMemory::Failure>& failures, QString (*problem)(const WriteCheck&),
                                int total, const std::function<QString(int done)>& report)
{
    // Whoever watches the line says once that it went, with the values in doubt.
    if (lineLost)
        return finish(ExitCode::Failed);
    if (job->error() != Job::NoError)
        return fail(tr("%1: %2").arg(option, job->errorText()));
    const ExitCode code = warnFailures(option, failures, problem);
    // The report counts the values that went through. For example, 12 total with 2 failures
    // reports 10.
    if (!printReport(m_report, report(total - failures.size())))
        return fail(tr("%1: the report could not be written to standard output").arg(option));
    finish(code);
}

ExitCode ConfigRun::warnFailures(const QString& option, const QList<PermanentMemory::Failure>& failures,
                                 QString (*problem)(const WriteCheck&)) const
{
    const QString module = m_connection->displayName();
    // What the module refused leaves the value it had; a request without an answer may
    // or may not have been carried out, which is a failure of the run.
    ExitCode code = ExitCode::Done;
    for (const PermanentMemory::Failure& f : failures) {
        warn(tr("%1: %2, axis %3, %4: %5").arg(option, module).arg(f.axis).arg(f.name, problem(f.check)));
        const WriteCheck::Outcome o = f.check.outcome();
        // Each failure adds to the code. For example, one refusal and one request without an
        // answer add Incomplete and Failed.
        code += o == WriteCheck::Outcome::NoAnswer || o == WriteCheck::Outcome::NotSent ? ExitCode::Failed
                                                                                         : ExitCode::Incomplete;
    }
    return code;
}
