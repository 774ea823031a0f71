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

    // The operations a plugin calls are declared as the module model's contract writes
    // them and defined out of line, so that a plugin never reads this class's layout.
    // Const forms beside them serve the host's own code.
    bool exists();
    bool exists() const;
    int maximum();
    int maximum() const;
    int minimum() const;
    double formatFactor();
    double formatFactor() const;
    qint64 lastKnownValue();
    qint64 lastKnownValue() const;
    // Known once a read or write of it succeeded on this connection; a failed one, or a
    // new connection, makes it unknown again. lastKnownValue() then still holds the last
    // value seen, for whoever computes with it, but nobody may show it as the module's.
    bool isValueKnown() const;
    // The status that made the value unknown; NeverAsked before the first request.
    int unknownStatus() const;
    // Why the value is unknown, in a few words for a tool tip.
    QString unknownReason() const;
    static constexpr int NeverAsked = -1;
    const Parameter& description() const;
    XmlParameterInterface* xmlParameter();

    QString parameterRole() const override;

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
