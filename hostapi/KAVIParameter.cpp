/*
 * Gives one axis parameter its reads and writes over the module's command channel. makeRequest
 * builds every request from the module's address, the parameter's number and its motor, or records
 * a failure when the parameter cannot be addressed. value and setValue then wait through
 * CommandHandler::request, while requestRead and requestWrite queue through submit. Each path
 * stores the reply's status and text through noteReply, and the value itself becomes known or
 * forgotten through KAVIModuleInterface, which hears every exchange.
 */
#include "KAVIParameter.h"

#include "Command.h"
#include "CommandHandler.h"
#include "KAVIModuleInterface.h"

#include <limits>

namespace Model {

KAVIParameter::KAVIParameter(const QString& role, QObject* parent)
    : BaseXMLParameter(role, parent)
{
}

KAVIParameter::~KAVIParameter() = default;

QString KAVIParameter::lastError() const
{
    return m_lastError;
}

int KAVIParameter::lastStatus() const
{
    return m_lastStatus;
}

void KAVIParameter::attach(KAVIModuleInterface* module, unsigned char motor)
{
    m_module = module;
    m_motor = motor;
}

bool KAVIParameter::isReadable() const
{
    return isAddressable() && description().isReadable();
}

bool KAVIParameter::isAddressable() const
{
    return exists() && description().number >= 0 && m_module && m_module->commandHandler();
}

bool KAVIParameter::makeRequest(unsigned char command, int value, Command* request)
{
    if (!isAddressable()) {
        // A parameter the module lacks, or one without a number or a handler, reports wrong type
        // and sends nothing.
        m_lastStatus = Command::StatusWrongType;
        m_lastError = tr("the module has no parameter \"%1\"").arg(parameterRole());
        return false;
    }
    request->setAddress(m_module->address());
    request->setCommand(command);
    // The number fits here because the description limits it to the type byte's range.
    request->setType(static_cast<unsigned short>(description().number));
    request->setMotorBank(m_motor);
    request->setValue(value);
    return true;
}

void KAVIParameter::noteReply(const Command& reply)
{
    m_lastStatus = reply.status();
    if (reply.isOk())
        m_lastError.clear();
    else
        m_lastError = Command::statusText(reply.status());
}

qint64 KAVIParameter::value(bool* ok)
{
    Command request;
    Command reply;
    bool success = makeRequest(Command::GetAxisParameter, 0, &request);
    if (success) {
        // The module model hears of the answer before request() returns.
        success = m_module->commandHandler()->request(request, reply);
        noteReply(reply);
    }
    if (ok)
        *ok = success;
    // Without an answer the last known value is returned rather than zero, so callers must check
    // ok.
    return success ? reply.value() : lastKnownValue();
}

bool KAVIParameter::setValue(qint64 value)
{
    // The wire value is a 32-bit int: 3000000000 is refused here with invalid value and
    // writeFailed, and nothing is sent.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        m_lastStatus = Command::StatusInvalidValue;
        m_lastError = Command::statusText(Command::StatusInvalidValue);
        emit writeFailed(value, m_lastError);
        return false;
    }
    Command request;
    Command reply;
    if (!makeRequest(Command::SetAxisParameter, static_cast<int>(value), &request)) {
        emit writeFailed(value, m_lastError);
        return false;
    }
    const bool success = m_module->commandHandler()->request(request, reply);
    noteReply(reply);
    if (!success)
        emit writeFailed(value, m_lastError);
    return success;
}

void KAVIParameter::requestRead(CommandHandler::Urgency urgency, std::function<void(bool ok)> done)
{
    Command request;
    if (!makeRequest(Command::GetAxisParameter, 0, &request)) {
        if (done)
            done(false);
        return;
    }
    // Counted before submit, since on a transport served at once the callback runs and decrements
    // before submit returns.
    ++m_readsPending;
    m_module->commandHandler()->submit(
        request, this,
        [this, done](const Command& reply) {
            --m_readsPending;
            noteReply(reply);
            if (done)
                done(reply.isOk());
        },
        urgency);
}

void KAVIParameter::requestWrite(qint64 value, std::function<void(bool ok)> done)
{
    Command request;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        m_lastStatus = Command::StatusInvalidValue;
        m_lastError = Command::statusText(Command::StatusInvalidValue);
    } else if (makeRequest(Command::SetAxisParameter, static_cast<int>(value), &request)) {
        m_module->commandHandler()->submit(request, this, [this, value, done](const Command& reply) {
            noteReply(reply);
            if (!reply.isOk())
                emit writeFailed(value, m_lastError);
            if (done)
                done(reply.isOk());
        });
        return;
    }
    // Reached for an out-of-range value and for a parameter that cannot be addressed; both are
    // reported as a failed write.
    emit writeFailed(value, m_lastError);
    if (done)
        done(false);
}

bool KAVIParameter::refresh()
{
    if (!isAddressable())
        return false;
    // A normal-urgency read without a callback; the result arrives later through the module model.
    requestRead();
    return true;
}

} // namespace Model
