#pragma once

#include "ConfigJob.h"
#include "JournalEntry.h"

#include <QPointer>

class ModuleConnection;

// Edit ▸ Undo: writes the value a journaled change replaced back to the module and reads
// it back, one step like any other job's. The write is journaled as every write is, as
// the undo of that change; the change counts as undone once the module took it.
class UndoJob : public ConfigJob
{
    Q_OBJECT
public:
    // change: an entry of this run's journal with a known value before (see
    // Journal::lastUndoable), or of the journal file (id 0, Journal::lastChangeInFile)
    // with its parameter's number.
    UndoJob(ModuleConnection* connection, const JournalEntry& change, QObject* parent = nullptr);

    const JournalEntry& change() const { return m_change; }
    // The journal's entry of the undo's own write; its id is 0 when none was made.
    const JournalEntry& written() const { return m_written; }

protected:
    void runStep(int index) override;

private:
    QPointer<ModuleConnection> m_connection;
    JournalEntry m_change;
    JournalEntry m_written;
};
