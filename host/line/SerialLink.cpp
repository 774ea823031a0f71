/*
 * Wraps a SerialTransport served by a CommandHandler on a thread of the line's own; opening,
 * closing and timeout changes are passed to that thread through runOnLine. Health reports from the
 * handler and the transport's connectionLost are folded into m_lost and turned into stateChanged,
 * addressStateChanged and answeringAgain. setLost latches, so the first reason is kept until a
 * successful open clears it. Version requests give a module's identity, both for askIdentity and
 * for scans; setScanTimeout swaps a short wait in and the usual one back.
 */
#include "SerialLink.h"

#include "Command.h"
#include "CommandHandler.h"
#include "SerialTransport.h"


namespace {

// A request waits for its turn behind the one on the wire and for its own answer; each
// may take a timeout for the line to fall quiet after a failure, and one for the answer.
int waitLimit(int timeoutMs)
{
    // For example, a 100 ms timeout gives 2 × (600 + 100) = 1400 ms.
    return 2 * (6 * timeoutMs + 100);
}

} // namespace

SerialLink::SerialLink(const QString& port, int baudRate, int timeoutMs, unsigned char address, QObject* parent)
    : QObject(parent)
    , m_port(port)
    , m_address(address)
    , m_transport(std::make_unique<SerialTransport>())
{
    m_transport->setPortName(port);
    if (baudRate > 0)
        m_transport->setBaudRate(baudRate);
    if (timeoutMs > 0)
        m_transport->setTimeout(timeoutMs);
    m_handler = std::make_unique<CommandHandler>(m_transport.get());
    // The limit is computed from the transport's actual timeout, so the transport's default
    // timeout gets the same margin as one that was given.
    m_handler->setWaitLimit(waitLimit(m_transport->timeout()));
    connect(m_transport.get(), &SerialTransport::connectionLost, this, &SerialLink::setLost);
    connect(m_handler.get(), &CommandHandler::healthChanged, this, [this](CommandHandler::Health health) {
        // While lost, health reports are ignored, so stateChanged is not repeated and the first
        // reason stays.
        if (m_lost)
            return;
        if (health == CommandHandler::Health::Lost) {
            setLost(m_transport->errorString());
            return;
        }
        emit stateChanged();
    });
    connect(m_handler.get(), &CommandHandler::addressHealthChanged, this,
            [this](int address, CommandHandler::Health health) {
                // Loss of the whole line comes through healthChanged; a per-address Lost is not
                // reported here.
                if (m_lost || health == CommandHandler::Health::Lost)
                    return;
                emit addressStateChanged(address);
                if (health == CommandHandler::Health::Answering)
                    emit answeringAgain(address);
            });
    m_handler->serveOnOwnThread(m_transport.get());
}

SerialLink::~SerialLink()
{
    // Nothing more goes on the wire than the exchange under way; the handler then brings
    // the transport back from the line's thread before it goes.
    m_transport->stopAfterExchange();
    // The handler goes first because it was built on a raw pointer to the transport.
    m_handler.reset();
    m_transport.reset();
}

void SerialLink::stopSending(QObject* context, const std::function<void()>& done)
{
    // The queue first, so that the line's thread takes nothing after the exchange it is
    // in; then that exchange's own confirming reads.
    m_handler->stopSending(context, done);
    m_transport->stopAfterExchange();
}

bool SerialLink::open(QString* error)
{
    bool opened = false;
    QString reason;
    SerialTransport* transport = m_transport.get();
    // The lambda writes locals by reference that are read right after, so the code relies on
    // runOnLine having run it by the time it returns.
    m_handler->runOnLine([transport, &opened, &reason]() {
        opened = transport->open();
        reason = transport->errorString();
    });
    if (!opened) {
        *error = reason;
        return false;
    }
    // Only a successful open clears the lost latch and the handler's health, so state() can read
    // Connected again.
    m_lost = false;
    m_lostReason.clear();
    m_handler->resetHealth();
    return true;
}

bool SerialLink::reopen(QString* error)
{
    if (!open(error))
        return false;
    emit stateChanged();
    return true;
}

void SerialLink::close(const QString& reason)
{
    SerialTransport* transport = m_transport.get();
    m_handler->runOnLine([transport]() { transport->close(); });
    // If the line is already lost, setLost keeps the earlier reason and emits nothing.
    setLost(reason);
}

Command SerialLink::versionRequest(int address)
{
    Command request;
    request.setAddress(static_cast<unsigned char>(address));
    request.setCommand(Command::GetVersion);
    request.setType(1);
    return request;
}

QString SerialLink::identityError(int address, int status) const
{
    return tr("the module at address %1 on %2 did not say what it is: %3")
        .arg(address)
        .arg(m_port, Command::statusText(status));
}

namespace {

SerialLink::Identity identityOf(const Command& reply)
{
    const quint32 version = static_cast<quint32>(reply.value());
    // The reply value carries the module type in its high 16 bits and the firmware in its low 16:
    // 0x00030112 gives type 3, firmware 0x0112.
    return {int(version >> 16), int(version & 0xffff)};
}

} // namespace

void SerialLink::askIdentity(int address, QObject* context, const IdentityFunction& done)
{
    m_handler->submit(versionRequest(address), context, [this, address, done](const Command& reply) {
        if (reply.isOk())
            done(identityOf(reply), QString());
        else
            done(Identity(), identityError(address, reply.status()));
    });
}

QString SerialLink::description() const
{
    return m_transport->description();
}

LinkState SerialLink::state(int address) const
{
    if (address < 0)
        address = m_address;
    // Loss of the line outranks any address's own health: every address reads Lost then.
    if (m_lost || m_handler->health() == CommandHandler::Health::Lost)
        return LinkState::Lost;
    if (m_handler->health(address) == CommandHandler::Health::NotAnswering)
        return LinkState(LinkState::NotAnswering, m_handler->notAnsweringSince(address));
    return LinkState::Connected;
}

int SerialLink::defaultScanTimeout(int baudRate)
{
    constexpr int FrameBits = 9 * 10;
    constexpr int ModuleMs = 5;
    const int baud = baudRate > 0 ? baudRate : SerialTransport::DefaultBaudRate;
    // Request and reply, rounded up to whole milliseconds.
    const int wireMs = (2 * FrameBits * 1000 + baud - 1) / baud;
    return 2 * wireMs + ModuleMs;
}

void SerialLink::setScanTimeout(int timeoutMs)
{
    SerialTransport* transport = m_transport.get();
    // A nonzero m_usualTimeoutMs marks a scan wait in force. The usual timeout is saved only on
    // the way in, and a second positive call while scanning changes nothing.
    if (timeoutMs > 0 && m_usualTimeoutMs == 0) {
        int usual = 0;
        m_handler->runOnLine([transport, timeoutMs, &usual]() {
            usual = transport->timeout();
            transport->setTimeout(timeoutMs);
            // An empty address is no fault of the line: nothing to wait out after it.
            transport->setSettleAfterFailure(false);
        });
        m_usualTimeoutMs = usual;
    } else if (timeoutMs <= 0 && m_usualTimeoutMs > 0) {
        const int usual = m_usualTimeoutMs;
        m_handler->runOnLine([transport, usual]() {
            transport->setTimeout(usual);
            transport->setSettleAfterFailure(true);
        });
        m_usualTimeoutMs = 0;
    }
}

void SerialLink::askScan(int address, QObject* context, const ScanFunction& done)
{
    m_handler->submitScan(versionRequest(address), context, [done](const Command& reply) {
        if (reply.isOk()) {
            const Identity identity = identityOf(reply);
            // The identity lives on this lambda's stack: done must copy it if it keeps it.
            done(&identity);
        } else {
            done(nullptr);
        }
    });
}

void SerialLink::setLost(const QString& reason)
{
    if (m_lost)
        return;
    m_lost = true;
    m_lostReason = reason;
    emit stateChanged();
}
