#pragma once

#include "CommandTransport.h"
#include "ModuleDescription.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPair>

class Command;

// A module that lives in the host's process and answers commands as its description
// says: reads and writes of axis parameters, the version request, and the protocol's
// error statuses for everything else.
class SimulatedModule : public CommandTransport
{
public:
    explicit SimulatedModule(const ModuleDescription& description, unsigned char address = 1);

    bool transact(const Command& request, Command& reply) override;
    // Names the line as journals keep it: "simulated Cedar-2".
    QString description() const override;
    static QString lineName(const QString& moduleName);
    // The module named by such a line name; empty for a line that is not simulated.
    static QString moduleOfLine(const QString& line);

    // Answers one request as the module would; every request gets an answer.
    Command answer(const Command& request);

    // Sets a working value directly, bypassing range and access checks, as if the
    // module had changed it itself. Returns false for an unknown axis or parameter.
    bool setStoredValue(int motor, int number, int value);
    bool storedValue(int motor, int number, int* value) const;
    // The permanent memory the module starts from when switched on: the description's
    // defaults until the store command (or this) changes a value in it.
    bool setPermanentValue(int motor, int number, int value);
    bool permanentValue(int motor, int number, int* value) const;
    // Switched off and on: every working value is the permanent one again.
    void powerCycle();
    // Every store is refused, as by a module whose permanent memory is locked.
    void setStoreRefused(bool refused) { m_storeRefused = refused; }

    // A silent module receives requests but never answers them.
    void setSilent(bool silent) { m_silent = silent; }
    // Live readings stop moving while frozen.
    void setLiveFrozen(bool frozen) { m_frozen = frozen; }
    int requestCount() const { return m_requests; }
    unsigned char address() const { return m_address; }
    const ModuleDescription& moduleDescription() const { return m_description; }

private:
    int liveValue(int motor, int number, int stored) const;

    ModuleDescription m_description;
    unsigned char m_address;
    QHash<QPair<int, int>, int> m_values;
    QHash<QPair<int, int>, int> m_permanent;
    bool m_storeRefused = false;
    QElapsedTimer m_clock;
    bool m_silent = false;
    bool m_frozen = false;
    int m_requests = 0;
};
