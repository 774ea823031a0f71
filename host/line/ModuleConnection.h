#pragma once

#include "ModuleDescription.h"

#include <QObject>
#include <QString>

#include <memory>

class CommandHandler;
class CommandTransport;
class KAVIModuleInterface;
class SimulatedModule;
class StoredValues;
class WriteWatch;

namespace Model {
class KAVIParameter;
}

// One connected module as the host keeps it: its description and the module model,
// built on a command channel. The channel is either a simulated module's, owned here,
// or a line's, owned by whoever opened the line.
class ModuleConnection : public QObject
{
    Q_OBJECT
public:
    // A module on a channel that outlives this connection.
    ModuleConnection(const ModuleDescription& description, CommandHandler* handler, unsigned char address,
                     QObject* parent = nullptr);
    ~ModuleConnection() override;

    // A module simulated in the process, answering as its description says.
    static std::unique_ptr<ModuleConnection> simulated(const ModuleDescription& description);

    const ModuleDescription& description() const { return m_description; }
    KAVIModuleInterface* module() const { return m_module.get(); }
    CommandHandler* handler() const { return m_handler; }
    int address() const;
    // The firmware version the module answered when last asked what it is; until then,
    // and for a simulated module, which answers it, its description's.
    int firmwareVersion() const { return m_firmwareVersion; }
    void setFirmwareVersion(int version) { m_firmwareVersion = version; }
    // The simulation behind the channel, or null when a real module answers.
    SimulatedModule* simulation() const { return m_simulation.get(); }
    QString transportText() const;
    // How the window and the command line name the module: "Cedar-2 at 5".
    QString displayName() const;
    // The line as the journal names it: the port's path, or the simulated line's name.
    QString lineName() const;
    // What journals this module's writes (see WriteWatch).
    WriteWatch* writeWatch() const { return m_writeWatch.get(); }
    // What the host knows of the module's permanent memory on this connection.
    StoredValues* storedValues() const { return m_storedValues.get(); }

    // Reads every parameter once and waits for the answers, as on connecting to a module
    // that answers at once. Returns the number of failed reads.
    int readAll();
    // Queues a read of every parameter behind whatever the pages ask for.
    void requestAll();

    // The parameter of an axis by controller role, one the module has and can be asked
    // for; null with a reason otherwise.
    Model::KAVIParameter* parameter(int axis, const QString& role, QString* error) const;

    // Sets a parameter in the simulated module by controller role and reads it into the
    // model, as if the module had changed it. Setting a live reading stops the simulated
    // readings from moving. Refuses, with a reason, anything the module could not hold,
    // leaving every value as it was.
    bool setSimulatedValue(int axis, const QString& role, int value, QString* error);

private:
    ModuleDescription m_description;
    int m_firmwareVersion;
    std::unique_ptr<SimulatedModule> m_simulation;
    std::unique_ptr<CommandHandler> m_ownHandler;
    CommandHandler* m_handler;
    std::unique_ptr<StoredValues> m_storedValues;
    // Before the model, so that it hears each answer before the model takes it in.
    std::unique_ptr<WriteWatch> m_writeWatch;
    std::unique_ptr<KAVIModuleInterface> m_module;
};
