/*
 * Restores each storable parameter from permanent memory, one step per parameter. runStep sends
 * the restore command and, on success, reads the parameter back. finishStep then journals the
 * restore through the write watch and records any failure. It then either ends the job on a lost
 * line or reports the step done. Targets are fixed when the job is built, and the connection is
 * held through a QPointer so that a closed connection ends the job with a message.
 */
#include "RestoreJob.h"

#include "Command.h"
#include "CommandHandler.h"
#include "KAVIParameter.h"
#include "ModuleConnection.h"
#include "ParameterText.h"
#include "WriteWatch.h"

RestoreJob::RestoreJob(ModuleConnection* connection, QObject* parent)
    : ConfigJob(connection->module(), parent)
    , m_connection(connection)
    , m_targets(PermanentMemory::storableOf(connection))
{
    setTotal(m_targets.size());
}

QString RestoreJob::problem(const WriteCheck& check)
{
    switch (check.outcome()) {
    case WriteCheck::Outcome::Taken:
    case WriteCheck::Outcome::ReadsBackOther:
        // A restore has no expected value, so a read-back is never wrong; only a failed command or
        // read counts as a problem.
        return QString();
    case WriteCheck::Outcome::NotReadBack:
        return tr("restored, but it could not be read: %1").arg(Command::statusText(check.readBackStatus));
    case WriteCheck::Outcome::NotTaken:
        return tr("the module did not restore it: %1").arg(Command::statusText(check.writeStatus));
    case WriteCheck::Outcome::NoAnswer:
    case WriteCheck::Outcome::NotSent:
        break;
    }
    // With no answer, or nothing sent, the outcome is left open, since the command may or may not
    // have reached the module.
    return tr("the restore got no answer (%1); the module may or may not hold its stored value")
        .arg(Command::statusText(check.writeStatus));
}

void RestoreJob::runStep(int index)
{
    if (!m_connection)
        return fail(moduleGoneText());
    const PermanentMemory::Target target = m_targets.at(index);
    // What it held before, for the journal: the read after the restore replaces it.
    const bool beforeKnown = target.parameter->isValueKnown();
    const qint64 before = target.parameter->lastKnownValue();
    const Command request = PermanentMemory::requestFor(Command::RestoreAxisParameter, m_connection, target);
    m_connection->handler()->submit(request, this, [this, target, beforeKnown, before](const Command& reply) {
        WriteCheck check;
        check.writeStatus = reply.status();
        // A refused or lost restore skips the read, so the check carries only the write status.
        if (!reply.isOk())
            return finishStep(target, check, beforeKnown, before);
        // The read finishes later; the QPointer lets its callback find the job gone and do
        // nothing.
        QPointer<RestoreJob> self(this);
        target.parameter->requestRead(CommandHandler::Urgency::Normal,
                                      [self, target, check, beforeKnown, before](bool ok) mutable {
                                          if (!self)
                                              return;
                                          check.readBackStatus = ok ? int(Command::StatusOk) : target.parameter->lastStatus();
                                          if (ok) {
                                              check.readBack = target.parameter->lastKnownValue();
                                              // written is set to what was read, so the read-back
                                              // can never disagree with it.
                                              check.written = check.readBack;
                                          }
                                          self->finishStep(target, check, beforeKnown, before);
                                      });
    });
}

void RestoreJob::finishStep(const PermanentMemory::Target& target, const WriteCheck& check, bool beforeKnown, qint64 before)
{
    const int number = target.parameter->description().number;
    // Journaled only when wasSent says the command went out, since a restore never sent changed
    // nothing in the module.
    if (m_connection && WriteCheck::wasSent(check.writeStatus))
        m_connection->writeWatch()->restored(target.axis, number, check, beforeKnown, before);
    if (!problem(check).isEmpty())
        m_failures.append({target.axis, ParameterText::name(target.parameter->description()), check});
    // Checked after the failure is recorded, so the list still names the parameter that met the
    // lost line.
    if (PermanentMemory::lineGone(check))
        return fail(Command::statusText(Command::StatusDisconnected), LineLostError);
    stepDone();
}
