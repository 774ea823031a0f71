/*
 * Builds the host's model of one module from its description and keeps the parameter values in it
 * current. The constructor makes one axis controller per described axis and subscribes to the
 * handler's exchanged signal. noteExchange then turns every answered read or write for this
 * address into a known or forgotten value on the matching parameters. The description lookups
 * answer only for a described axis name, and forgetAllValues followed by requestAllParameters or
 * readAllParameters resets and refills the model for a new connection.
 */
#include "KAVIModuleInterface.h"

#include "AxisController.h"
#include "Command.h"
#include "CommandHandler.h"

KAVIModuleInterface::KAVIModuleInterface(const ModuleDescription& description, CommandHandler* handler,
                                         unsigned char address, QObject* parent)
    : QObject(parent)
    , m_description(description)
    , m_handler(handler)
    , m_address(address)
{
    for (int motor = 0; motor < m_description.axisCount(); ++motor) {
        auto controller = std::make_unique<Model::AxisController>(static_cast<unsigned char>(motor));
        controller->attach(this, m_description);
        m_controllers.push_back(std::move(controller));
    }
    // Without a handler nothing is heard here, and since isAddressable needs the handler, no
    // parameter can ask either.
    if (m_handler)
        connect(m_handler, &CommandHandler::exchanged, this, &KAVIModuleInterface::noteExchange);
}

KAVIModuleInterface::~KAVIModuleInterface() = default;

Model::AxisController* KAVIModuleInterface::controller(unsigned char motor)
{
    if (motor < m_controllers.size())
        return m_controllers[motor].get();
    // One controller serves every absent axis. It is made on first need with the motor first asked
    // for, so on a module with two axes controller(5) and a later controller(7) both return it,
    // numbered 5.
    if (!m_absentAxis)
        m_absentAxis = std::make_unique<Model::AxisController>(motor);
    return m_absentAxis.get();
}

QString KAVIModuleInterface::nameInFirmware()
{
    return m_description.firmwareName();
}

const ModuleDescription& KAVIModuleInterface::description() const
{
    return m_description;
}

QString KAVIModuleInterface::name() const
{
    return m_description.name();
}

int KAVIModuleInterface::variant() const
{
    return m_description.variant();
}

int KAVIModuleInterface::axisCount() const
{
    return m_description.axisCount();
}

QString KAVIModuleInterface::axisName(unsigned char motor) const
{
    return m_description.axisName(motor);
}

unsigned char KAVIModuleInterface::address() const
{
    return m_address;
}

CommandHandler* KAVIModuleInterface::commandHandler() const
{
    return m_handler;
}

bool KAVIModuleInterface::hasAxis(const QString& axisName) const
{
    // Axis names come from ModuleDescription::axisName, so on a module with two axes only "Axis 0"
    // and "Axis 1" match.
    for (int motor = 0; motor < m_description.axisCount(); ++motor) {
        if (m_description.axisName(motor) == axisName)
            return true;
    }
    return false;
}

Parameter KAVIModuleInterface::getParameterByNumber(QString axisName, int number)
{
    Parameter p;
    if (hasAxis(axisName)) {
        if (const Parameter* d = m_description.parameterByNumber(number))
            p = *d;
    }
    // An unknown axis or number still yields a default Parameter, stamped with the axis name that
    // was asked for.
    p.axisName = axisName;
    return p;
}

Parameter KAVIModuleInterface::getParameter(QString axisName, QString name)
{
    Parameter p;
    if (hasAxis(axisName)) {
        if (const Parameter* d = m_description.parameterByName(name))
            p = *d;
    }
    p.axisName = axisName;
    return p;
}

QList<Parameter> KAVIModuleInterface::parameterDescriptions(const QString& axisName) const
{
    QList<Parameter> list;
    if (!hasAxis(axisName))
        return list;
    for (Parameter p : m_description.parameters()) {
        p.axisName = axisName;
        list.append(p);
    }
    return list;
}

void KAVIModuleInterface::noteExchange(const Command& request, const Command& reply, bool waited)
{
    const bool read = request.command() == Command::GetAxisParameter;
    // Only reads and writes of this module, on an axis it has, are taken.
    if (request.address() != m_address || (!read && request.command() != Command::SetAxisParameter)
        || request.motorBank() >= m_controllers.size())
        return;
    // Only waited reads are recorded, and the mark stays until forgetAllValues.
    if (waited && read)
        m_readDirectly.insert(qMakePair(int(request.motorBank()), int(request.type())));
    for (Model::KAVIParameter* p : m_controllers[request.motorBank()]->parameters()) {
        if (!p->exists() || p->description().number != int(request.type()))
            continue;
        // A read makes the module's answer known, while a write makes the value that was sent
        // known.
        if (reply.isOk())
            p->publish(read ? reply.value() : request.value());
        else
            p->forget(reply.status());
    }
}

bool KAVIModuleInterface::wasReadDirectly(unsigned char motor, int number) const
{
    return m_readDirectly.contains(qMakePair(int(motor), number));
}

void KAVIModuleInterface::forgetAllValues()
{
    m_readDirectly.clear();
    for (const auto& controller : m_controllers) {
        for (Model::KAVIParameter* p : controller->parameters())
            p->forget(Model::BaseXMLParameter::NeverAsked);
    }
}

void KAVIModuleInterface::requestAllParameters()
{
    for (const auto& controller : m_controllers) {
        for (Model::KAVIParameter* p : controller->parameters()) {
            if (p->isReadable())
                p->requestRead(CommandHandler::Urgency::Background);
        }
    }
}

int KAVIModuleInterface::readAllParameters()
{
    int failures = 0;
    for (const auto& controller : m_controllers) {
        for (Model::KAVIParameter* p : controller->parameters()) {
            if (!p->isReadable())
                continue;
            bool ok = false;
            // Each read blocks until it is answered or the handler's wait limit runs out, so the
            // total wait grows with the number of readable parameters.
            p->value(&ok);
            if (!ok)
                ++failures;
        }
    }
    return failures;
}
