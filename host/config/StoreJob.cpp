/*
 * Copies chosen parameters' working values into the module's permanent memory and verifies each
 * one. A step reads the working value if the host lacks it, then sends the store command. It then
 * restores from permanent memory and reads again, so the check compares what was stored with what
 * the module would start with. finishStep journals each sent store, keeps a failure list, and ends
 * the whole job when the line is lost. targetsOf picks only parameters whose stored value may
 * differ from the working one.
 */
#include "StoreJob.h"

#include "AxisController.h"
#include "Command.h"
#include "CommandHandler.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "ModuleConnection.h"
#include "ParameterText.h"
#include "StoredValues.h"
#include "WriteWatch.h"

StoreJob::StoreJob(ModuleConnection* connection, const QList<Target>& targets, QObject* parent)
    : ConfigJob(connection->module(), parent)
    , m_connection(connection)
    , m_targets(targets)
{
    setTotal(targets.size());
}

QList<StoreJob::Target> StoreJob::targetsOf(ModuleConnection* connection)
{
    QList<Target> targets;
    const StoredValues* stored = connection->storedValues();
    for (const Target& t : PermanentMemory::storableOf(connection)) {
        const int number = t.parameter->description().number;
        qint64 permanent = 0;
        // A parameter is chosen when its permanent value is unknown, when its known working value
        // differs from it, or when it is marked unstored. Working 100 against stored 80 is chosen,
        // while an unknown working value against a known stored one is chosen only if marked
        // unstored.
        const bool differs = !stored->knows(t.axis, number, &permanent)
            || (t.parameter->isValueKnown() && t.parameter->lastKnownValue() != permanent);
        if (differs || stored->isUnstored(t.axis, number))
            targets.append(t);
    }
    return targets;
}

QString StoreJob::problem(const WriteCheck& check)
{
    switch (check.outcome()) {
    case WriteCheck::Outcome::Taken:
        return QString();
    case WriteCheck::Outcome::NotReadBack:
        return tr("stored, but it could not be checked: %1").arg(Command::statusText(check.readBackStatus));
    case WriteCheck::Outcome::ReadsBackOther:
        // A store expects a value, so a read-back other than the one written is a problem, for
        // example 80 back after 100 was written.
        return tr("the module reads back %1 after restoring it, not %2").arg(check.readBack).arg(check.written);
    case WriteCheck::Outcome::NotTaken:
        return tr("the module did not store it: %1").arg(Command::statusText(check.writeStatus));
    case WriteCheck::Outcome::NoAnswer:
    case WriteCheck::Outcome::NotSent:
        break;
    }
    return tr("the store got no answer (%1); the module may or may not hold the value")
        .arg(Command::statusText(check.writeStatus));
}

void StoreJob::runStep(int index)
{
    const Target target = m_targets.at(index);
    Model::KAVIParameter* p = target.parameter;
    // The value stored is the working value; it is read first where the host does not
    // know it, so that the check after restoring has something to agree with.
    if (p->isValueKnown())
        return store(target, p->lastKnownValue());
    QPointer<StoreJob> self(this);
    p->requestRead(CommandHandler::Urgency::Normal, [self, target](bool ok) {
        if (!self)
            return;
        if (ok)
            return self->store(target, target.parameter->lastKnownValue());
        // Nothing was stored: the value to store could not be known.
        WriteCheck notRead;
        // The failed read's status fills the write status so the failure says why. Passing false
        // keeps the step out of the journal.
        notRead.writeStatus = target.parameter->lastStatus();
        self->finishStep(target, notRead, false);
    });
}

void StoreJob::store(const Target& target, qint64 value)
{
    // The connection may have closed while an earlier read or command was pending, so it is
    // checked again before sending.
    if (!m_connection)
        return fail(moduleGoneText());
    const Command request = PermanentMemory::requestFor(Command::StoreAxisParameter, m_connection, target);
    WriteCheck check;
    // The command's value is 0, so this only records what the host takes the module's working
    // value to be.
    check.written = value;
    m_connection->handler()->submit(request, this, [this, target, check](const Command& reply) mutable {
        check.writeStatus = reply.status();
        // A refused store skips verification, leaving the check without a read-back status.
        if (!reply.isOk())
            return finishStep(target, check);
        this->check(target, check);
    });
}

void StoreJob::check(const Target& target, const WriteCheck& stored)
{
    if (!m_connection)
        return fail(moduleGoneText());
    // Back from the permanent memory into the working one: the read after it shows what
    // the module would start with.
    const Command request = PermanentMemory::requestFor(Command::RestoreAxisParameter, m_connection, target);
    m_connection->handler()->submit(request, this, [this, target, stored](const Command& reply) {
        WriteCheck check = stored;
        if (!reply.isOk()) {
            // A failed restore is recorded as the read-back status, because the store itself went
            // through.
            check.readBackStatus = reply.status();
            return finishStep(target, check);
        }
        QPointer<StoreJob> self(this);
        // The QPointer lets the read's callback find the job gone and do nothing.
        target.parameter->requestRead(CommandHandler::Urgency::Normal, [self, target, check](bool ok) mutable {
            if (!self)
                return;
            check.readBackStatus = ok ? int(Command::StatusOk) : target.parameter->lastStatus();
            if (ok)
                check.readBack = target.parameter->lastKnownValue();
            self->finishStep(target, check);
        });
    });
}

void StoreJob::finishStep(const Target& target, const WriteCheck& check, bool sent)
{
    if (m_connection && sent)
        m_connection->writeWatch()->stored(target.axis, target.parameter->description().number, check);
    // Anything but a taken store is a failure, including a value that reads back different.
    if (!check.isTaken()) {
        const Parameter& d = target.parameter->description();
        m_failures.append({target.axis, ParameterText::name(d), check});
    }
    // Line loss ends the job even after the failure is recorded, so the list names the parameter
    // that met it.
    if (PermanentMemory::lineGone(check))
        return fail(Command::statusText(Command::StatusDisconnected), LineLostError);
    stepDone();
}
