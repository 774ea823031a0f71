#pragma once

#include "ConfigJob.h"
#include "PermanentMemory.h"
#include "WriteCheck.h"

#include <QList>
#include <QPointer>
#include <QString>

class ModuleConnection;

// Stores values in a module's permanent memory, which it starts from when switched on,
// one parameter at a time: the store, then the restore (the working value back from the
// permanent memory) and a read, which must find the value stored. What came of each goes
// by the rule for a write that took (WriteCheck: the store's answer, the read after the
// restore) and is journaled as a store.
class StoreJob : public ConfigJob
{
    Q_OBJECT
public:
    enum Error {
        // The line went: nothing more can be stored, and whoever watches the line says so.
        LineLostError = Failed + 1,
    };
    using Target = PermanentMemory::Target;
    using Failure = PermanentMemory::Failure;

    // targets: parameters the module can store, of the connection's module.
    StoreJob(ModuleConnection* connection, const QList<Target>& targets, QObject* parent = nullptr);

    // What to store of a module: every parameter it can store that was written on this
    // connection since it was last stored, or whose permanent value the host does not
    // know or knows to differ from the working value.
    static QList<Target> targetsOf(ModuleConnection* connection);

    // The stores that did not check out, in order.
    const QList<Failure>& failures() const { return m_failures; }
    // Why one did not, in the program's words.
    static QString problem(const WriteCheck& check);

protected:
    void runStep(int index) override;

private:
    void store(const Target& target, qint64 value);
    void check(const Target& target, const WriteCheck& stored);
    // sent: a store went out (or was meant to), which the journal keeps.
    void finishStep(const Target& target, const WriteCheck& check, bool sent = true);

    QPointer<ModuleConnection> m_connection;
    QList<Target> m_targets;
    QList<Failure> m_failures;
};
