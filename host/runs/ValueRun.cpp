/*
 * Reads and writes single values of one module. check resolves every --set and --get to a model
 * parameter and checks it. doStart sends all resulting requests in one ValueJob carrying the
 * module's write watch. report matches each outcome to the journal entries written since
 * m_journalMark and prints what was set and read. Sets come first in the request list and gets
 * after, and report tells them apart by index on that order.
 */
#include "ValueRun.h"

#include "HostLog.h"
#include "HostText.h"
#include "Journal.h"
#include "KAVIParameter.h"
#include "ModuleConnection.h"
#include "ModuleLine.h"
#include "SerialLink.h"
#include "ValueJob.h"
#include "WriteWatch.h"

ValueRun::ValueRun(ModuleLine* line, ModuleConnection* module, const QList<HostOptions::SetRequest>& sets,
                   const QList<HostOptions::GetRequest>& gets, QObject* parent)
    : RunJob(parent)
    , m_line(line)
    , m_module(module)
    , m_sets(sets)
    , m_gets(gets)
{
}

ValueRun::~ValueRun() = default;

void ValueRun::finish(ExitCode code)
{
    // Deleted later, not at once, since finish is also called from within the job's result signal.
    if (m_job)
        m_job->deleteLater();
    end(code);
}

bool ValueRun::check(ModuleConnection* module, const QList<HostOptions::SetRequest>& sets,
                     const QList<HostOptions::GetRequest>& gets, QList<ValueJob::Request>* requests, QString* error)
{
    for (const HostOptions::SetRequest& set : sets) {
        QString why;
        // A parameter that cannot be found leaves its reason in why, which fails the request
        // below.
        Model::KAVIParameter* p = module->parameter(set.axis, set.role, &why);
        const Parameter* d = p ? &p->description() : nullptr;
        // Checked in this order, so a parameter failing several is reported by the first:
        // read-only, then unreadable, then range. With minimum 0, maximum 100 and a --set of 150,
        // the message is that it must be from 0 to 100.
        if (d && !d->isWritable())
            why = tr("%1 is read-only").arg(set.role);
        else if (d && !d->isReadable())
            why = tr("%1 cannot be read, so the value written could not be checked").arg(set.role);
        else if (d && (set.value < d->minimum || set.value > d->maximum))
            why = tr("%1 must be from %2 to %3").arg(set.role).arg(d->minimum).arg(d->maximum);
        if (!why.isEmpty()) {
            *error = tr("--set %1: %2; nothing was written").arg(set.text, why);
            return false;
        }
        // Every set is appended before any get, the order report relies on.
        requests->append({set.axis, p, true, set.value});
    }
    for (const HostOptions::GetRequest& get : gets) {
        QString why;
        Model::KAVIParameter* p = module->parameter(get.axis, get.role, &why);
        if (p && !p->description().isReadable())
            why = tr("%1 cannot be read").arg(get.role);
        if (!why.isEmpty()) {
            *error = tr("--get %1: %2; nothing was read").arg(get.text, why);
            return false;
        }
        requests->append({get.axis, p, false, 0});
    }
    return true;
}

void ValueRun::doStart()
{
    QList<ValueJob::Request> requests;
    QString error;
    // Not one request before every value is known to fit the module.
    if (!check(m_module, m_sets, m_gets, &requests, &error)) {
        warn(error);
        finish(ExitCode::Failed);
        return;
    }
    auto* job = new ValueJob(m_module->module(), requests, this);
    job->setWriteWatch(m_module->writeWatch());
    m_job = job;
    // Taken just before the job starts, so entriesAfter returns only this job's writes.
    m_journalMark = Journal::instance()->lastId();
    connect(job, &Job::result, this, [this, job]() { report(job); });
    job->start();
}

void ValueRun::report(ValueJob* job)
{
    ModuleConnection* module = m_module;
    // A failure of the job as a whole reports no single outcome.
    if (job->error() != Job::NoError) {
        warn(job->errorText());
        finish(ExitCode::Failed);
        return;
    }
    const QList<ValueJob::Outcome> outcomes = job->outcomes();
    // Each set is one write, journaled in the order written.
    QList<JournalEntry> written = Journal::instance()->entriesAfter(m_journalMark, WriteWatch::keyOf(module));
    ExitCode code;
    for (int i = 0; i < outcomes.size(); ++i) {
        const ValueJob::Outcome& o = outcomes.at(i);
        const bool isSet = i < m_sets.size();
        int entry = -1;
        // The first journal entry with the set's axis and role is taken; takeAt removes it, so a
        // second --set of the same value meets the next entry, in the order written.
        for (int e = 0; isSet && e < written.size() && entry < 0; ++e) {
            if (written.at(e).axis == m_sets.at(i).axis && written.at(e).role == m_sets.at(i).role)
                entry = e;
        }
        const JournalEntry journaled = entry >= 0 ? written.takeAt(entry) : JournalEntry();
        // A set that took but was not journaled prints nothing here.
        if (o.ok && journaled.id > 0) {
            Journal::instance()->markReported(journaled.id);
            if (!printReport(m_report, journaled.reportLine())) {
                warn(tr("the values written could not be written to standard output"));
                finish(ExitCode::Failed);
                return;
            }
        }
        if (!o.ok) {
            const QString text = isSet ? QStringLiteral("--set ") + m_sets.at(i).text
                                       : QStringLiteral("--get ") + m_gets.at(i - m_sets.size()).text;
            warn(tr("%1: %2").arg(text, o.problem));
            code += ExitCode::Incomplete;
        } else if (!isSet) {
            const HostOptions::GetRequest& get = m_gets.at(i - m_sets.size());
            // A get prints axis, a dot, role, a tab and the value read, as in 2.gain followed by a
            // tab and 40.
            if (!printReport(m_report, QStringLiteral("%1.%2\t%3").arg(get.axis).arg(get.role).arg(o.value))) {
                warn(tr("the values read could not be written to standard output"));
                finish(ExitCode::Failed);
                return;
            }
        }
    }
    // What failed on a lost line failed for that reason, and the run with it.
    if (m_line->state(module).isLost()) {
        // A run on the whole line says it once, for every module.
        if (!isOneOfSeveral())
            warn(m_line->lostText(module));
        // A lost line adds Failed to whatever the outcomes gave; the line is named here only when
        // the run is on its own.
        code += ExitCode::Failed;
    }
    finish(code);
}
