#include "BaseXMLParameter.h"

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
    emit valueChanged(value);
}

} // namespace Model
