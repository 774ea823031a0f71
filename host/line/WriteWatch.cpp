#include "WriteWatch.h"

#include "AxisController.h"
#include "Command.h"
#include "CommandHandler.h"
#include "Journal.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "ModuleConnection.h"
#include "StoredValues.h"

WriteWatch::WriteWatch(ModuleConnection* connection, CommandHandler* handler, unsigned char address)
    : m_connection(connection)
    , m_handler(handler)
    , m_address(address)
{
    if (!handler)
        return;
    connect(handler, &CommandHandler::requestSent, this, &WriteWatch::noteSent);
    connect(handler, &CommandHandler::dropped, this, &WriteWatch::noteDropped);
    connect(handler, &CommandHandler::exchanged, this,
            [this](const Command& request, const Command& reply, bool) { noteExchange(request, reply); });
}

WriteWatch::~WriteWatch()
{
    flush();
    // A module shown again later starts its edits afresh.
    Journal::instance()->endStep();
}

JournalEntry::ModuleKey WriteWatch::keyOf(const ModuleConnection* connection)
{
    return {connection->lineName(), connection->address(), connection->description().name()};
}

void WriteWatch::flush()
{
    while (!m_open.isEmpty())
        finish(0);
}

void WriteWatch::abandon()
{
    flush();
    const QList<Command> unanswered = m_unanswered;
    m_unanswered.clear();
    for (const Command& request : unanswered)
        Journal::instance()->record(entryFor(request, Command::StatusStopped));
}

void WriteWatch::expectUndo(int axis, int number, qint64 value, int undone)
{
    m_intents.append({axis, number, value, undone});
}

void WriteWatch::forgetUndo(int undone)
{
    for (int i = m_intents.size() - 1; i >= 0; --i) {
        if (m_intents.at(i).undone == undone)
            m_intents.removeAt(i);
    }
}

bool WriteWatch::concerns(const Command& request) const
{
    return request.address() == m_address
        && (request.command() == Command::SetAxisParameter || request.command() == Command::GetAxisParameter);
}

void WriteWatch::noteSent(const Command& request)
{
    if (!concerns(request))
        return;
    if (request.command() == Command::SetAxisParameter)
        m_unanswered.append(request);
}

void WriteWatch::noteDropped(const Command& request)
{
    if (concerns(request) && request.command() == Command::SetAxisParameter)
        forgetUnanswered(request);
}

void WriteWatch::forgetUnanswered(const Command& request)
{
    for (int i = 0; i < m_unanswered.size(); ++i) {
        const Command& r = m_unanswered.at(i);
        if (r.motorBank() == request.motorBank() && r.type() == request.type() && r.value() == request.value()) {
            m_unanswered.removeAt(i);
            return;
        }
    }
}

void WriteWatch::noteExchange(const Command& request, const Command& reply)
{
    if (concerns(request) && request.command() == Command::SetAxisParameter)
        noteWrite(request, reply);
}

void WriteWatch::expectCheck(int axis, int number, qint64 value)
{
    m_expected.append({axis, number, value});
}

void WriteWatch::checked(int axis, int number, const WriteCheck& check)
{
    for (int i = 0; i < m_expected.size(); ++i) {
        const Expected& x = m_expected.at(i);
        // Never answered on the channel (dropped before it was sent): nothing to journal.
        if (x.axis == axis && x.number == number && x.value == check.written) {
            m_expected.removeAt(i);
            return;
        }
    }
    for (int i = 0; i < m_open.size(); ++i) {
        JournalEntry& open = m_open[i].entry;
        if (open.axis != axis || open.number != number || open.written != check.written)
            continue;
        open.readBackStatus = check.readBackStatus;
        open.readBack = check.readBackStatus == Command::StatusOk ? check.readBack : 0;
        finish(i);
        return;
    }
}

JournalEntry WriteWatch::entryFor(const Command& request, int writeStatus) const
{
    JournalEntry e;
    e.time = QDateTime::currentDateTimeUtc();
    const JournalEntry::ModuleKey key = keyOf(m_connection);
    e.line = key.line;
    e.address = m_address;
    e.module = key.module;
    e.axis = request.motorBank();
    e.number = request.type();
    e.written = request.value();
    e.writeStatus = writeStatus;
    e.role = QStringLiteral("parameter %1").arg(e.number);
    if (const Model::KAVIParameter* p = parameterOf(e.axis, e.number)) {
        e.role = p->parameterRole();
        e.parameter = p->description();
        // The model takes the answer in after this: it still holds the value before.
        e.beforeKnown = p->isValueKnown();
        e.before = p->lastKnownValue();
    }
    return e;
}

Model::KAVIParameter* WriteWatch::parameterOf(int axis, int number) const
{
    KAVIModuleInterface* model = m_connection->module();
    if (!model)
        return nullptr;
    for (Model::KAVIParameter* p : model->controller(static_cast<unsigned char>(axis))->parameters()) {
        if (p->exists() && p->description().number == number)
            return p;
    }
    return nullptr;
}

void WriteWatch::noteWrite(const Command& request, const Command& reply)
{
    forgetUnanswered(request);
    JournalEntry e = entryFor(request, reply.status());
    for (int i = 0; i < m_intents.size(); ++i) {
        const Intent& intent = m_intents.at(i);
        if (intent.axis == e.axis && intent.number == e.number && intent.value == e.written) {
            e.undoOf = intent.undone;
            m_intents.removeAt(i);
            break;
        }
    }
    // A newer write to the same parameter: whatever is read next checks that one.
    for (int i = m_open.size() - 1; i >= 0; --i) {
        if (m_open.at(i).entry.axis == e.axis && m_open.at(i).entry.number == e.number)
            finish(i);
    }
    for (int i = 0; i < m_expected.size(); ++i) {
        const Expected& x = m_expected.at(i);
        if (x.axis == e.axis && x.number == e.number && x.value == e.written) {
            // Its writer says what came of it.
            m_expected.removeAt(i);
            m_open.append({e, 0});
            return;
        }
    }
    // Nobody else checks it: a page wrote it, and its run of writes may be one Undo step.
    e.fromPage = e.undoOf == 0;
    // What the module refused, or never heard, it does not hold: there is nothing to
    // read back. (A page's editor reads a refused value again itself, to show the truth.)
    if (!WriteCheck::wasSent(e.writeStatus) || WriteCheck::isRefusal(e.writeStatus)) {
        m_open.append({e, 0});
        finish(m_open.size() - 1);
        return;
    }
    m_open.append({e, ++m_lastCheck});
    readBack(m_lastCheck, e.axis, e.number);
}

void WriteWatch::readBack(int check, int axis, int number)
{
    Model::KAVIParameter* parameter = parameterOf(axis, number);
    auto close = [this, check](int status, qint64 value) {
        for (int i = 0; i < m_open.size(); ++i) {
            if (m_open.at(i).check != check)
                continue;
            m_open[i].entry.readBackStatus = status;
            m_open[i].entry.readBack = status == Command::StatusOk ? value : 0;
            finish(i);
            return;
        }
    };
    // A parameter the description does not name cannot be asked for by its model: the
    // answer is all there is to go by.
    if (!parameter || !parameter->isReadable())
        return close(-1, 0);
    QPointer<Model::KAVIParameter> p(parameter);
    QPointer<WriteWatch> self(this);
    parameter->requestRead(CommandHandler::Urgency::Normal, [self, p, close](bool ok) {
        if (!self)
            return;
        if (!p)
            return close(Command::StatusDisconnected, 0);
        close(ok ? int(Command::StatusOk) : p->lastStatus(), p->lastKnownValue());
    });
}

JournalEntry WriteWatch::permanentMemoryEntry(JournalEntry::Kind kind, int axis, int number,
                                             const WriteCheck& check) const
{
    Command request;
    request.setMotorBank(static_cast<unsigned char>(axis));
    request.setType(static_cast<unsigned short>(number));
    request.setValue(static_cast<int>(check.written));
    JournalEntry e = entryFor(request, check.writeStatus);
    e.kind = kind;
    e.readBackStatus = check.readBackStatus;
    e.readBack = check.readBackStatus == Command::StatusOk ? check.readBack : 0;
    return e;
}

void WriteWatch::stored(int axis, int number, const WriteCheck& check)
{
    JournalEntry e = permanentMemoryEntry(JournalEntry::Kind::Store, axis, number, check);
    // What the module held before a store is not known: its permanent memory is not read.
    e.beforeKnown = false;
    e.before = 0;
    if (e.check().isTaken())
        m_connection->storedValues()->noteStored(axis, number, check.written);
    Journal::instance()->record(e);
}

void WriteWatch::restored(int axis, int number, const WriteCheck& check, bool beforeKnown, qint64 before)
{
    JournalEntry e = permanentMemoryEntry(JournalEntry::Kind::Restore, axis, number, check);
    e.beforeKnown = beforeKnown;
    e.before = before;
    // Working and permanent memory agree again, whatever was written since the store.
    if (e.check().isTaken())
        m_connection->storedValues()->noteStored(axis, number, check.readBack);
    Journal::instance()->record(e);
}

void WriteWatch::finish(int index)
{
    JournalEntry entry = m_open.takeAt(index).entry;
    // The line sends nothing more: the read-back the writer asks for never goes out.
    if (entry.readBackStatus < 0 && m_handler && m_handler->isStopped())
        entry.readBackStatus = Command::StatusStopped;
    if (entry.changedModule())
        m_connection->storedValues()->noteWritten(entry.axis, entry.number);
    Journal::instance()->record(entry);
}
