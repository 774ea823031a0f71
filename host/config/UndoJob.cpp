#include "UndoJob.h"

#include "Journal.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "ModuleConnection.h"
#include "WriteJob.h"
#include "WriteWatch.h"

UndoJob::UndoJob(ModuleConnection* connection, const JournalEntry& change, QObject* parent)
    : ConfigJob(connection->module(), parent)
    , m_connection(connection)
    , m_change(change)
{
    setTotal(1);
}

void UndoJob::runStep(int)
{
    QString error;
    Model::KAVIParameter* p = m_connection ? m_connection->parameter(m_change.axis, m_change.role, &error) : nullptr;
    if (!p) {
        fail(m_connection ? error : moduleGoneText());
        return;
    }
    // The journal hears of the write, with its read-back, from the write's check, just
    // before this job hears the write's result.
    connect(Journal::instance(), &Journal::recorded, this, [this](const JournalEntry& entry) {
        if (m_written.id == 0 && entry.kind == JournalEntry::Kind::Write && entry.undoOf == m_change.id
            && entry.key() == m_change.key() && entry.axis == m_change.axis && entry.number == m_change.number
            && entry.written == m_change.before)
            m_written = entry;
    });
    // A change of a run before this one is taken back by a write like any other: this
    // run's journal has no entry of it to mark undone.
    if (m_change.id > 0)
        m_connection->writeWatch()->expectUndo(m_change.axis, m_change.number, m_change.before, m_change.id);
    // Read back whatever the write's answer says: the page then shows what the module
    // holds, and a write whose answer was lost may still have taken.
    auto* write = new WriteJob(p, m_change.axis, m_change.before, m_connection->writeWatch(), this);
    connect(write, &Job::result, this, [this, write]() {
        write->deleteLater();
        if (m_written.id == 0 && m_connection && m_change.id > 0)
            m_connection->writeWatch()->forgetUndo(m_change.id);
        stepDone();
    });
    write->start();
}
