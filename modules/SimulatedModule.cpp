/*
 * Keeps a simulated module's parameters in two tables keyed by axis and parameter number: working
 * values that requests read and set, and permanent values that a store copies into, a restore
 * copies out of, and a power cycle copies back over the working ones. transact counts every
 * request and passes it to answer only when the module is not silent and the address is its own.
 * answer echoes the request's command, type and bank and picks a status. Live readings are worked
 * out from elapsed time when read, not kept.
 */
#include "SimulatedModule.h"

#include "Command.h"

#include <QtMath>

SimulatedModule::SimulatedModule(const ModuleDescription& description, unsigned char address)
    : m_description(description)
    , m_address(address)
{
    for (int motor = 0; motor < m_description.axisCount(); ++motor) {
        for (const Parameter& p : m_description.parameters()) {
            // Parameters with a negative number get no entry, so the setters and getters below
            // return false for them.
            if (p.number >= 0)
                m_values.insert(qMakePair(motor, p.number), p.defaultValue);
        }
    }
    // Permanent memory starts as a copy of the defaults; the clock drives the live readings'
    // phase.
    m_permanent = m_values;
    m_clock.start();
}

QString SimulatedModule::description() const
{
    return lineName(m_description.name());
}

// Journal files hold this name, so it is the same in every language.
static const QLatin1String simulatedLinePrefix("simulated ");

QString SimulatedModule::lineName(const QString& moduleName)
{
    return simulatedLinePrefix + moduleName;
}

QString SimulatedModule::moduleOfLine(const QString& line)
{
    return line.startsWith(simulatedLinePrefix) ? line.mid(simulatedLinePrefix.size()) : QString();
}

bool SimulatedModule::transact(const Command& request, Command& reply)
{
    ++m_requests;
    // Silent and foreign requests still count; the timeout status and false tell the caller no
    // reply came.
    if (m_silent || request.address() != m_address) {
        reply.setStatus(Command::StatusTimeout);
        return false;
    }
    reply = answer(request);
    return true;
}

Command SimulatedModule::answer(const Command& request)
{
    Command reply;
    reply.setAddress(m_address);
    reply.setReplyAddress(2);
    reply.setCommand(request.command());
    reply.setType(request.type());
    reply.setMotorBank(request.motorBank());
    reply.setValue(0);

    const int motor = request.motorBank();
    const int number = request.type();
    switch (request.command()) {
    case Command::GetVersion:
        if (request.type() != 1) {
            reply.setStatus(Command::StatusWrongType);
            break;
        }
        // Module type fills the upper 16 bits and the firmware version the lower 16: type 3 with
        // firmware 0x0105 gives 0x00030105.
        reply.setValue(static_cast<int>((static_cast<quint32>(m_description.moduleType()) << 16)
                                        | static_cast<quint32>(m_description.firmwareVersion() & 0xffff)));
        reply.setStatus(Command::StatusOk);
        break;
    case Command::StoreAxisParameter:
    case Command::RestoreAxisParameter: {
        const Parameter* p = m_description.parameterByNumber(number);
        if (!p || motor >= m_description.axisCount()) {
            reply.setStatus(Command::StatusWrongType);
            break;
        }
        const auto key = qMakePair(motor, number);
        // Checked after existence, so an unknown parameter gets WrongType while a known one that
        // cannot be stored, or any store or restore while refused, gets NotStored.
        if (!m_description.isStorable(number) || m_storeRefused) {
            reply.setStatus(Command::StatusNotStored);
            break;
        }
        if (request.command() == Command::StoreAxisParameter)
            m_permanent.insert(key, m_values.value(key));
        else
            m_values.insert(key, m_permanent.value(key));
        // For both store and restore the reply carries the working value as it stands afterwards.
        reply.setValue(m_values.value(key));
        reply.setStatus(Command::StatusOk);
        break;
    }
    case Command::GetAxisParameter:
    case Command::SetAxisParameter: {
        const Parameter* p = m_description.parameterByNumber(number);
        if (!p || motor >= m_description.axisCount()) {
            reply.setStatus(Command::StatusWrongType);
            break;
        }
        const auto key = qMakePair(motor, number);
        if (request.command() == Command::GetAxisParameter) {
            if (!p->isReadable()) {
                reply.setStatus(Command::StatusWrongType);
                break;
            }
            // Parameters with a live reading report the wave, not the stored value, unless frozen.
            reply.setValue(liveValue(motor, number, m_values.value(key)));
            reply.setStatus(Command::StatusOk);
            break;
        }
        if (!p->isWritable()) {
            reply.setStatus(Command::StatusReadOnly);
            break;
        }
        // Both bounds are inclusive; an out-of-range value leaves the working value unchanged.
        if (request.value() < p->minimum || request.value() > p->maximum) {
            reply.setStatus(Command::StatusInvalidValue);
            break;
        }
        m_values.insert(key, request.value());
        reply.setValue(request.value());
        reply.setStatus(Command::StatusOk);
        break;
    }
    default:
        reply.setStatus(Command::StatusInvalidCommand);
        break;
    }
    return reply;
}

int SimulatedModule::liveValue(int motor, int number, int stored) const
{
    const auto it = m_description.liveReadings().constFind(number);
    if (it == m_description.liveReadings().constEnd() || m_frozen)
        return stored;
    // Each axis runs a little out of phase, so two pages never show the same figure.
    const double phase = 2.0 * M_PI * double(m_clock.elapsed()) / it->periodMs + motor * 0.7;
    return qRound(it->centre + it->amplitude * qSin(phase));
}

namespace {

using Values = QHash<QPair<int, int>, int>;

// Only overwrites an existing key, so an unknown axis or parameter adds nothing and returns false.
bool setIn(Values& values, int motor, int number, int value)
{
    const auto key = qMakePair(motor, number);
    if (!values.contains(key))
        return false;
    values.insert(key, value);
    return true;
}

bool readFrom(const Values& values, int motor, int number, int* value)
{
    const auto it = values.constFind(qMakePair(motor, number));
    if (it == values.constEnd())
        return false;
    // A null pointer just tests whether the axis and parameter exist.
    if (value)
        *value = *it;
    return true;
}

} // namespace

bool SimulatedModule::setStoredValue(int motor, int number, int value)
{
    return setIn(m_values, motor, number, value);
}

bool SimulatedModule::storedValue(int motor, int number, int* value) const
{
    return readFrom(m_values, motor, number, value);
}

bool SimulatedModule::setPermanentValue(int motor, int number, int value)
{
    return setIn(m_permanent, motor, number, value);
}

bool SimulatedModule::permanentValue(int motor, int number, int* value) const
{
    return readFrom(m_permanent, motor, number, value);
}

void SimulatedModule::powerCycle()
{
    // Live readings are unaffected, as they are computed rather than stored.
    m_values = m_permanent;
}
