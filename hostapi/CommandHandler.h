#pragma once

#include "Command.h"
#include "HostApiExport.h"
#include "RequestServer.h"

#include <QObject>

#include <functional>

class CommandTransport;
class QThread;

// The host's command channel. Pages ask it synchronously, as they always have; the
// host's own reads and writes are queued and answered later, so that on a serial line
// they are served on a thread of their own and the window never waits for the module.
class HOSTAPI_EXPORT CommandHandler : public QObject
{
    Q_OBJECT
public:
    using Urgency = RequestServer::Urgency;
    using Health = RequestServer::Health;
    using ReplyFunction = std::function<void(const Command& reply)>;

    explicit CommandHandler(CommandTransport* transport = nullptr, QObject* parent = nullptr);
    ~CommandHandler() override;

    // The transport is not owned; it must outlive the handler or be replaced first.
    void setTransport(CommandTransport* transport);
    CommandTransport* transport() const;
    bool isConnected() const;

    // From now on the transport is served on a thread of its own; transportObject, the
    // transport's QObject side, moves there and comes back when the handler ends.
    // Without this every request is served at once on the caller's thread, which suits
    // a transport that answers at once.
    void serveOnOwnThread(QObject* transportObject);
    bool isThreaded() const;
    // Runs a function on the thread that serves the transport and waits for it.
    void runOnLine(const std::function<void()>& function);
    // How long a synchronous request may wait in all, its turn in the queue included.
    void setWaitLimit(int milliseconds) { m_waitLimitMs = qMax(1, milliseconds); }

    // Sends the request and fills the reply before it returns, ahead of queued requests;
    // on a line served on its own thread it waits at most the wait limit. Without a
    // transport, or when no usable answer came, the reply's status is not 100.
    bool request(const Command& request, Command& reply);

    // Queues the request; done runs with the reply on this handler's thread, unless
    // context is gone by then. On a transport served at once it runs before submit
    // returns. A read of a parameter that is already queued joins that read.
    void submit(const Command& request, QObject* context, ReplyFunction done, Urgency urgency = Urgency::Normal);

    // As submit, for a request to an address that may have no module: no answer there
    // says nothing of the line or of any module's health.
    void submitScan(const Command& request, QObject* context, ReplyFunction done);

    // Requests asked for and not yet answered.
    int pendingCount() const;

    // Sends nothing more: the request on the wire, if any, is answered and announced as
    // usual; every queued one is dropped (dropped() for each; a queued read's callback
    // never runs, a caller that waits hears StatusStopped), and so is every later one,
    // unannounced. done runs on this handler's thread once nothing is on the wire any
    // more and its answer was announced, unless context is gone by then.
    void stopSending(QObject* context, const std::function<void()>& done);
    bool isStopped() const;

    // The line's health (lost, not answering when any module is not), and one module's.
    Health health() const;
    Health health(int address) const;
    QDateTime notAnsweringSince() const;
    QDateTime notAnsweringSince(int address) const;
    // Requests made since the start, on the wire or refused at once, and how many of
    // them did not succeed.
    int requestCount() const;
    int failedCount() const;
    // The line was opened again; forget how the old one answered.
    void resetHealth();

signals:
    void requestSent(const Command& request);
    void replyReceived(const Command& request, const Command& reply);
    // As replyReceived; waited tells a synchronous request (a page's own) from a queued one.
    void exchanged(const Command& request, const Command& reply, bool waited);
    // Emitted once when the transport stops being connected.
    void disconnected();
    void healthChanged(CommandHandler::Health health);
    void addressHealthChanged(int address, CommandHandler::Health health);
    // Nothing is queued or in flight any more.
    void idle();
    // A request that was asked for and never sent: stopSending() dropped it.
    void dropped(const Command& request);

private:
    void finish(const RequestServer::Job& job, const Command& reply);
    void announce(const Command& request, const Command& reply, bool waited);
    void stopThread();
    void queue(const Command& request, QObject* context, ReplyFunction done, Urgency urgency, bool scan);

    CommandTransport* m_transport = nullptr;
    RequestServer* m_server;
    QThread* m_thread = nullptr;
    QObject* m_transportObject = nullptr;
    bool m_wasConnected = true;
    int m_waitLimitMs = 5000;
};
