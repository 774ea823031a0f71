#pragma once

#include "AbstractParameter.h"
#include "HostApiExport.h"
#include "Parameter.h"
#include "XmlParameterInterface.h"

namespace Model {

// A parameter built from its description: limits, factor and the last value seen.
class HOSTAPI_EXPORT BaseXMLParameter : public AbstractParameter, public XmlParameterInterface
{
    Q_OBJECT
public:
    BaseXMLParameter(const QString& role, QObject* parent = nullptr);
    ~BaseXMLParameter() override;

    bool exists() const { return m_description.exists; }
    int maximum() const { return m_description.maximum; }
    int minimum() const { return m_description.minimum; }
    double formatFactor() const { return m_description.formatFactor; }
    qint64 lastKnownValue() const { return m_lastKnownValue; }
    bool isValueKnown() const { return m_valueKnown; }
    const Parameter& description() const { return m_description; }
    XmlParameterInterface* xmlParameter() { return this; }

    QString parameterRole() const override { return m_role; }

    // Installs the description; an absent one (exists == false) keeps the defaults.
    void setDescription(const Parameter& description);

protected:
    // Records a value that was read from or written to the module and announces it.
    void publish(qint64 value);

private:
    QString m_role;
    Parameter m_description;
    qint64 m_lastKnownValue = 0;
    bool m_valueKnown = false;
};

} // namespace Model
