#include "BaseXMLParameter.h"

#include "Command.h"

namespace Model {

BaseXMLParameter::BaseXMLParameter(const QString& role, QObject* parent)
    : AbstractParameter(parent)
    , m_role(role)
{
    setObjectName(role);
    m_description.role = role;
}

BaseXMLParameter::~BaseXMLParameter() = default;

void BaseXMLParameter::setDescription(const Parameter& description)
{
    m_description = description;
    m_description.role = m_role;
}

void BaseXMLParameter::publish(qint64 value)
{
    m_lastKnownValue = value;
    m_valueKnown = true;
    m_unknownStatus = Command::StatusOk;
    emit valueChanged(value);
}

void BaseXMLParameter::forget(int status)
{
    const bool wasKnown = m_valueKnown;
    m_valueKnown = false;
    m_unknownStatus = status;
    if (wasKnown || status != NeverAsked)
        emit valueForgotten();
}

QString BaseXMLParameter::unknownReason() const
{
    if (m_valueKnown)
        return QString();
    if (m_unknownStatus == NeverAsked)
        return tr("not read from the module yet");
    if (m_unknownStatus == Command::StatusDisconnected)
        return tr("the line to the module is lost");
    if (Command::isNoAnswer(m_unknownStatus))
        return tr("no answer from the module");
    return tr("refused by the module with status %1").arg(m_unknownStatus);
}

} // namespace Model
