#pragma once

#include "Command.h"
#include "HostApiExport.h"

#include <QObject>

class CommandTransport;

// The host's command channel: one synchronous request at a time over a transport.
class HOSTAPI_EXPORT CommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit CommandHandler(CommandTransport* transport = nullptr, QObject* parent = nullptr);

    // The transport is not owned; it must outlive the handler or be replaced first.
    void setTransport(CommandTransport* transport);
    CommandTransport* transport() const;
    bool isConnected() const;

    // Sends the request and fills the reply before it returns. Without a transport, or
    // when the transport gets no usable answer, the reply's status is not 100.
    bool request(const Command& request, Command& reply);

signals:
    void requestSent(const Command& request);
    void replyReceived(const Command& request, const Command& reply);
    // Emitted once when the transport stops being connected.
    void disconnected();

private:
    CommandTransport* m_transport = nullptr;
    bool m_wasConnected = true;
};
