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
    // Known once a read or write of it succeeded on this connection; a failed one, or a
    // new connection, makes it unknown again. lastKnownValue() then still holds the last
    // value seen, for whoever computes with it, but nobody may show it as the module's.
    bool isValueKnown() const { return m_valueKnown; }
    // The status that made the value unknown; NeverAsked before the first request.
    int unknownStatus() const { return m_unknownStatus; }
    // Why the value is unknown, in a few words for a tool tip.
    QString unknownReason() const;
    static constexpr int NeverAsked = -1;
    const Parameter& description() const { return m_description; }
    XmlParameterInterface* xmlParameter() { return this; }

    QString parameterRole() const override { return m_role; }

    // Installs the description; an absent one (exists == false) keeps the defaults.
    void setDescription(const Parameter& description);

    // Records a value that was read from or written to the module and announces it.
    void publish(qint64 value);
    // A request for the value failed with this status (or the connection is new).
    void forget(int status);

signals:
    // The value stopped being known; valueChanged announces it again once it is.
    void valueForgotten();

private:
    QString m_role;
    Parameter m_description;
    qint64 m_lastKnownValue = 0;
    bool m_valueKnown = false;
    int m_unknownStatus = NeverAsked;
};

} // namespace Model
