/*
 * Keeps a parameter's description and last value, and turns publish and forget calls into the
 * valueChanged and valueForgotten signals. The role given at construction is fixed: it names the
 * object and is written back into every description installed, so no description can change which
 * role the parameter answers to. publish marks the value known with status ok; forget marks it
 * unknown and keeps the status for unknownReason.
 */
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

// The non-const overloads return the same fields as their const twins.
bool BaseXMLParameter::exists()
{
    return m_description.exists;
}

bool BaseXMLParameter::exists() const
{
    return m_description.exists;
}

int BaseXMLParameter::maximum()
{
    return m_description.maximum;
}

int BaseXMLParameter::maximum() const
{
    return m_description.maximum;
}

int BaseXMLParameter::minimum() const
{
    return m_description.minimum;
}

double BaseXMLParameter::formatFactor()
{
    return m_description.formatFactor;
}

double BaseXMLParameter::formatFactor() const
{
    return m_description.formatFactor;
}

qint64 BaseXMLParameter::lastKnownValue()
{
    return m_lastKnownValue;
}

qint64 BaseXMLParameter::lastKnownValue() const
{
    return m_lastKnownValue;
}

bool BaseXMLParameter::isValueKnown() const
{
    return m_valueKnown;
}

int BaseXMLParameter::unknownStatus() const
{
    return m_unknownStatus;
}

const Parameter& BaseXMLParameter::description() const
{
    return m_description;
}

XmlParameterInterface* BaseXMLParameter::xmlParameter()
{
    return this;
}

QString BaseXMLParameter::parameterRole() const
{
    return m_role;
}

void BaseXMLParameter::setDescription(const Parameter& description)
{
    m_description = description;
    // The role is restored after the copy, whatever role the incoming description carried.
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
    // Forgetting a value that was never known, with NeverAsked, stays silent. Any other status
    // emits even when the value was already unknown, so shown reasons can update.
    if (wasKnown || status != NeverAsked)
        emit valueForgotten();
}

QString BaseXMLParameter::unknownReason() const
{
    if (m_valueKnown)
        return QString();
    if (m_unknownStatus == NeverAsked)
        return tr("not read from the module yet");
    // Checked before isNoAnswer, which also counts StatusLostAfterSend; in the other order, a line
    // lost after sending would read as "no answer".
    if (m_unknownStatus == Command::StatusDisconnected || m_unknownStatus == Command::StatusLostAfterSend)
        return tr("the line to the module is lost");
    if (Command::isNoAnswer(m_unknownStatus))
        return tr("no answer from the module");
    // The rest are module refusals, for example StatusWrongType, which gives "refused by the
    // module with status 3".
    return tr("refused by the module with status %1").arg(m_unknownStatus);
}

} // namespace Model
