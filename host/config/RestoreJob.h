#pragma once

#include "ConfigJob.h"
#include "PermanentMemory.h"
#include "WriteCheck.h"

#include <QList>
#include <QPointer>

class ModuleConnection;

// Takes a module's working values back from its permanent memory, the values it starts
// with when switched on (File ▸ Revert to stored settings, --restore): for every
// parameter it can store, one after the other, the restore command, then a read of what
// the module holds now, which the pages then show. Each is journaled as a restore, with
// the value it brought back; a write made since the last store is then no longer
// unstored.
class RestoreJob : public ConfigJob
{
    Q_OBJECT
public:
    enum Error {
        // The line went: nothing more can be restored, and whoever watches the line says so.
        LineLostError = Failed + 1,
    };

    explicit RestoreJob(ModuleConnection* connection, QObject* parent = nullptr);

    // The restores that did not go through, in order.
    const QList<PermanentMemory::Failure>& failures() const { return m_failures; }
    // Why one did not, in the program's words.
    static QString problem(const WriteCheck& check);

protected:
    void runStep(int index) override;

private:
    void finishStep(const PermanentMemory::Target& target, const WriteCheck& check, bool beforeKnown, qint64 before);

    QPointer<ModuleConnection> m_connection;
    QList<PermanentMemory::Target> m_targets;
    QList<PermanentMemory::Failure> m_failures;
};
