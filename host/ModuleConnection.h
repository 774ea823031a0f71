#pragma once

#include "ModuleDescription.h"

#include <QObject>
#include <QString>

#include <memory>

class CommandHandler;
class CommandTransport;
class KAVIModuleInterface;
class SimulatedModule;

// One connected module as the host keeps it: its description, the transport the
// commands travel over, the command channel and the module model built on them.
// The transport is whatever carries commands: a simulated module in the process by
// default, or anything else that implements CommandTransport.
class ModuleConnection : public QObject
{
    Q_OBJECT
public:
    ModuleConnection(const ModuleDescription& description, std::unique_ptr<CommandTransport> transport,
                     unsigned char address, QObject* parent = nullptr);
    ~ModuleConnection() override;

    // A module simulated in the process, answering as its description says.
    static std::unique_ptr<ModuleConnection> simulated(const ModuleDescription& description);

    const ModuleDescription& description() const { return m_description; }
    KAVIModuleInterface* module() const { return m_module.get(); }
    CommandHandler* handler() const { return m_handler.get(); }
    CommandTransport* transport() const { return m_transport.get(); }
    // The simulation behind the transport, or null when a real module answers.
    SimulatedModule* simulation() const;
    QString transportText() const;

    // Reads every parameter once, as on connecting. Returns the number of failed reads.
    int readAll();

    // Sets a parameter in the simulated module by controller role and reads it into the
    // model, as if the module had changed it. Setting a live reading stops the simulated
    // readings from moving. Refuses, with a reason, anything the module could not hold,
    // leaving every value as it was.
    bool setSimulatedValue(int axis, const QString& role, int value, QString* error);

private:
    ModuleDescription m_description;
    std::unique_ptr<CommandTransport> m_transport;
    std::unique_ptr<CommandHandler> m_handler;
    std::unique_ptr<KAVIModuleInterface> m_module;
};
