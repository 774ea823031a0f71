#include "CommandHandler.h"

#include "CommandTransport.h"

CommandHandler::CommandHandler(CommandTransport* transport, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
{
    qRegisterMetaType<Command>();
}

void CommandHandler::setTransport(CommandTransport* transport)
{
    m_transport = transport;
    m_wasConnected = isConnected();
}

CommandTransport* CommandHandler::transport() const
{
    return m_transport;
}

bool CommandHandler::isConnected() const
{
    return m_transport && m_transport->isConnected();
}

bool CommandHandler::request(const Command& request, Command& reply)
{
    emit requestSent(request);
    // A stale reply must never survive into this request's answer.
    reply = Command();
    reply.setCommand(request.command());
    reply.setType(request.type());
    reply.setMotorBank(request.motorBank());
    reply.setAddress(request.address());

    bool ok = false;
    if (!m_transport || !m_transport->isConnected()) {
        reply.setStatus(Command::StatusDisconnected);
    } else {
        ok = m_transport->transact(request, reply);
        if (!ok && reply.status() == Command::StatusOk)
            reply.setStatus(Command::StatusBadReply);
    }
    ok = ok && reply.status() == Command::StatusOk;
    emit replyReceived(request, reply);

    const bool connected = isConnected();
    if (m_wasConnected && !connected)
        emit disconnected();
    m_wasConnected = connected;
    return ok;
}
