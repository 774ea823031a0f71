#pragma once

#include "BaseXMLParameter.h"
#include "CommandHandler.h"
#include "HostApiExport.h"

#include <functional>

class KAVIModuleInterface;

namespace Model {

// A parameter of one axis that reads and writes the module through its command channel.
// What it knows of its value follows every answer about it on the channel, whoever
// asked (see KAVIModuleInterface).
class HOSTAPI_EXPORT KAVIParameter : public BaseXMLParameter
{
    Q_OBJECT
public:
    KAVIParameter(const QString& role, QObject* parent = nullptr);
    ~KAVIParameter() override;

    void attach(KAVIModuleInterface* module, unsigned char motor);

    // Reads the module and waits for the answer. On failure *ok is false and the last
    // known value is returned; the value is then unknown.
    qint64 value(bool* ok);
    // Writes the module and waits for the answer; on success the value becomes the last
    // known one and is emitted. Returns false when the module did not take it.
    bool setValue(qint64 value);

    // The host's own reads and writes: queued, answered later. done, if given, hears
    // whether the request succeeded.
    void requestRead(CommandHandler::Urgency urgency = CommandHandler::Urgency::Normal,
                     std::function<void(bool ok)> done = {});
    void requestWrite(qint64 value, std::function<void(bool ok)> done = {});
    // Can be asked for at all: the module has it, and it has a number.
    bool isAddressable() const;
    // Has a value the module can be asked for. Only such a value can be known, so it is
    // what counts when the host asks whether the module gave everything a page shows.
    bool isReadable() const;
    // A readable value that is not known: nobody read it yet on this connection, or the
    // last request for it failed.
    bool lacksValue() const { return isReadable() && !isValueKnown(); }

    // Why the last read or write failed, empty after a success.
    QString lastError() const;
    int lastStatus() const;

    bool refresh() override;
    bool isRefreshing() const override { return m_readsPending > 0; }

signals:
    void writeFailed(qint64 value, const QString& reason);

private:
    bool makeRequest(unsigned char command, int value, Command* request);
    void noteReply(const Command& reply);

    KAVIModuleInterface* m_module = nullptr;
    unsigned char m_motor = 0;
    QString m_lastError;
    int m_lastStatus = 0;
    int m_readsPending = 0;
};

} // namespace Model
