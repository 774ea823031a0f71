#pragma once

#include "BaseXMLParameter.h"
#include "HostApiExport.h"

class KAVIModuleInterface;

namespace Model {

// A parameter of one axis that reads and writes the module through its command channel.
class HOSTAPI_EXPORT KAVIParameter : public BaseXMLParameter
{
    Q_OBJECT
public:
    KAVIParameter(const QString& role, QObject* parent = nullptr);
    ~KAVIParameter() override;

    void attach(KAVIModuleInterface* module, unsigned char motor);

    // Reads the module. On failure *ok is false and the last known value is returned
    // unchanged; nothing is emitted.
    qint64 value(bool* ok);
    // Writes the module; on success the value becomes the last known one and is
    // emitted. Returns false, and changes nothing, when the module refused it.
    bool setValue(qint64 value);

    // Why the last read or write failed, empty after a success.
    QString lastError() const;
    int lastStatus() const;

    bool refresh() override;

signals:
    void writeFailed(qint64 value, const QString& reason);

private:
    bool transfer(unsigned char command, int value, int* result);

    KAVIModuleInterface* m_module = nullptr;
    unsigned char m_motor = 0;
    QString m_lastError;
    int m_lastStatus = 0;
};

} // namespace Model
