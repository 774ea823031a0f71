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

bool KAVIParameter::transfer(unsigned char command, int value, int* result)
{
    if (!exists() || description().number < 0 || !m_module || !m_module->commandHandler()) {
        m_lastStatus = Command::StatusWrongType;
        m_lastError = tr("the module has no parameter \"%1\"").arg(parameterRole());
        return false;
    }
    Command request;
    request.setAddress(m_module->address());
    request.setCommand(command);
    request.setType(static_cast<unsigned short>(description().number));
    request.setMotorBank(m_motor);
    request.setValue(value);
    Command reply;
    const bool ok = m_module->commandHandler()->request(request, reply);
    m_lastStatus = reply.status();
    if (!ok) {
        m_lastError = Command::statusText(reply.status());
        return false;
    }
    m_lastError.clear();
    if (result)
        *result = reply.value();
    return true;
}

qint64 KAVIParameter::value(bool* ok)
{
    int read = 0;
    const bool success = transfer(Command::GetAxisParameter, 0, &read);
    if (ok)
        *ok = success;
    if (!success)
        return lastKnownValue();
    publish(read);
    return read;
}

bool KAVIParameter::setValue(qint64 value)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        m_lastStatus = Command::StatusInvalidValue;
        m_lastError = Command::statusText(Command::StatusInvalidValue);
        emit writeFailed(value, m_lastError);
        return false;
    }
    if (!transfer(Command::SetAxisParameter, static_cast<int>(value), nullptr)) {
        emit writeFailed(value, m_lastError);
        return false;
    }
    publish(value);
    return true;
}

bool KAVIParameter::refresh()
{
    bool ok = false;
    value(&ok);
    return ok;
}

} // namespace Model
