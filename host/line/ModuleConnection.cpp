/*
 * Builds and tears down the objects that stand for one module on a command channel, and maps an
 * axis and controller role to that module's parameter. The constructor makes the stored-value
 * record, the write watch and the model on a handler it does not own; simulated() adds a
 * simulation and a handler that the connection owns. The destructor drops them in a set order.
 * setSimulatedValue() uses parameter() for its checks, then writes into the simulation and reads
 * the value back through the model.
 */
#include "ModuleConnection.h"

#include "AxisController.h"
#include "CommandHandler.h"
#include "CommandTransport.h"
#include "HostText.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "SerialTransport.h"
#include "SimulatedModule.h"
#include "StoredValues.h"
#include "WriteWatch.h"

// Members initialize in declaration order; the model is built from the member copy m_description,
// which is declared before it, and the write watch is created ahead of the model.
ModuleConnection::ModuleConnection(const ModuleDescription& description, CommandHandler* handler,
                                   unsigned char address, QObject* parent)
    : QObject(parent)
    , m_description(description)
    , m_firmwareVersion(description.firmwareVersion())
    , m_handler(handler)
    , m_storedValues(std::make_unique<StoredValues>())
    , m_writeWatch(std::make_unique<WriteWatch>(this, handler, address))
    , m_module(std::make_unique<KAVIModuleInterface>(m_description, handler, address))
{
}

ModuleConnection::~ModuleConnection()
{
    // Writes still waiting for their read-back are journaled as they stand, and the
    // channel's last words go unheard.
    m_writeWatch.reset();
    // The model points into the channel, the channel into the transport.
    m_module.reset();
    // The handler goes before the simulation it was built on.
    m_ownHandler.reset();
    m_simulation.reset();
}

std::unique_ptr<ModuleConnection> ModuleConnection::simulated(const ModuleDescription& description)
{
    auto simulation = std::make_unique<SimulatedModule>(description);
    auto handler = std::make_unique<CommandHandler>(simulation.get());
    // The connection is built on raw pointers first and then given ownership; moving a unique_ptr
    // does not move the object, so m_handler stays valid.
    auto connection = std::make_unique<ModuleConnection>(description, handler.get(), simulation->address());
    connection->m_simulation = std::move(simulation);
    connection->m_ownHandler = std::move(handler);
    return connection;
}

int ModuleConnection::address() const
{
    return m_module->address();
}

QString ModuleConnection::transportText() const
{
    // "not connected" covers both a missing handler and a handler without a transport.
    return m_handler && m_handler->transport() ? m_handler->transport()->description() : tr("not connected");
}

QString ModuleConnection::displayName() const
{
    return HostText::moduleAt(description().name(), address());
}

QString ModuleConnection::lineName() const
{
    if (m_simulation)
        return m_simulation->description();
    // A serial transport gives its port name; any other transport falls back to its description.
    if (const auto* serial = dynamic_cast<const SerialTransport*>(m_handler ? m_handler->transport() : nullptr))
        return serial->portName();
    return transportText();
}

int ModuleConnection::readAll()
{
    return m_module->readAllParameters();
}

void ModuleConnection::requestAll()
{
    m_module->requestAllParameters();
}

Model::KAVIParameter* ModuleConnection::parameter(int axis, const QString& role, QString* error) const
{
    // With 2 axes, axis 2 is refused with "axes 0 to 1".
    if (axis < 0 || axis >= m_description.axisCount()) {
        *error = tr("module %1 has no axis %2 (axes 0 to %3)")
                     .arg(m_description.name())
                     .arg(axis)
                     .arg(m_description.axisCount() - 1);
        return nullptr;
    }
    // A null here means the controller does not know the role at all, as opposed to the module
    // lacking it below.
    Model::KAVIParameter* p = m_module->controller(static_cast<unsigned char>(axis))->parameter(role);
    if (!p) {
        *error = tr("\"%1\" is no controller role").arg(role);
        return nullptr;
    }
    // The controller knows the role, but the description gives the module no such parameter: it
    // does not exist or has no number.
    if (!p->exists() || p->description().number < 0) {
        *error = tr("module %1 has no parameter \"%2\"").arg(m_description.name(), role);
        return nullptr;
    }
    return p;
}

bool ModuleConnection::setSimulatedValue(int axis, const QString& role, int value, QString* error)
{
    SimulatedModule* sim = m_simulation.get();
    // Only a simulation has memory that the host can set directly.
    if (!sim) {
        *error = tr("only a simulated module can be set");
        return false;
    }
    Model::KAVIParameter* p = parameter(axis, role, error);
    if (!p)
        return false;
    const Parameter& d = p->description();
    if (!d.isReadable()) {
        *error = tr("%1 cannot be read, so the pages would never see it").arg(role);
        return false;
    }
    // Both bounds are inclusive: with a range of 0 to 100, 100 is taken and 101 refused.
    if (value < d.minimum || value > d.maximum) {
        *error = tr("%1 must be from %2 to %3").arg(role).arg(d.minimum).arg(d.maximum);
        return false;
    }
    // A live reading set by hand would be moved away at once; all of them hold still then.
    if (m_description.liveReadings().contains(d.number))
        sim->setLiveFrozen(true);
    sim->setStoredValue(axis, d.number, value);
    bool ok = false;
    // The read goes over the channel to the simulation, so the model takes in the new value the
    // same way it takes a real module's answer.
    p->value(&ok);
    if (!ok) {
        *error = tr("%1 could not be read back: %2").arg(role, p->lastError());
        return false;
    }
    return true;
}
