#include "SerialTransport.h"

#include "Command.h"
#include "FrameCodec.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A line that keeps sending bytes for this many timeouts is not going to fall quiet.
constexpr int MaxSettleTimeouts = 4;
// How long to look for a second frame after a failure; a module sends a queued reply
// within a few frame times of the one before it.
constexpr int FollowUpMs = 50;
// After a failure an answer may still be on its way for this many timeouts (or for the
// longest answer time seen, if that is longer): a module that was busy, or an adapter
// that held its buffer, answers that late. Replies carry no parameter number, so until
// then a read of the same command could take it for its own.
constexpr int DoubtTimeouts = 5;
// A read in doubt counts once two answers in a row agree; a value that keeps changing
// this many times is not confirmed.
constexpr int MaxConfirmingReads = 5;

// Whether another program holds the device's exclusive lock.
bool isLockedElsewhere(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

} // namespace

SerialTransport::SerialTransport(QObject* parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialTransport::onError);
    m_lastActivity.start();
}

SerialTransport::~SerialTransport() = default;

bool SerialTransport::open()
{
    if (m_port->isOpen())
        m_port->close();
    m_lost = false;
    m_error.clear();
    // One device has many names (links, /dev/serial/by-id/...); locks must agree on one.
    const QString device = QFileInfo(m_portName).canonicalFilePath();
    if (device.isEmpty()) {
        m_error = tr("Cannot open %1: there is no such device").arg(m_portName);
        return false;
    }
    if (isLockedElsewhere(device)) {
        m_error = tr("Cannot open %1: %2 is in use by another program").arg(m_portName, device);
        return false;
    }
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        if (m_port->error() == QSerialPort::PermissionError) {
            // The usual cause on a fresh machine: serial devices belong to a group
            // (dialout on Debian) whose members alone may open them.
            const QString group = QFileInfo(device).group();
            m_error = group.isEmpty()
                ? tr("Cannot open %1: permission denied").arg(m_portName)
                : tr("Cannot open %1: permission denied; %2 belongs to group \"%3\": add your user to it "
                     "(sudo adduser $USER %3) and log in again")
                      .arg(m_portName, device, group);
            return false;
        }
        m_error = tr("Cannot open %1: %2").arg(m_portName, m_port->errorString());
        return false;
    }
    // Two hosts on one line would each read the other's replies as their own.
    if (::flock(int(m_port->handle()), LOCK_EX | LOCK_NB) != 0) {
        m_error = tr("Cannot open %1: %2 is in use by another program").arg(m_portName, device);
        m_port->close();
        return false;
    }
    if (!m_port->setBaudRate(m_baudRate) || !m_port->setDataBits(QSerialPort::Data8)
        || !m_port->setParity(QSerialPort::NoParity) || !m_port->setStopBits(QSerialPort::OneStop)
        || !m_port->setFlowControl(QSerialPort::NoFlowControl)) {
        m_error = tr("Cannot set up %1 for %2 baud: %3").arg(m_portName).arg(m_baudRate).arg(m_port->errorString());
        m_port->close();
        return false;
    }
    // Whatever was waiting on the line belongs to no request of ours.
    m_port->clear(QSerialPort::AllDirections);
    m_suspect = false;
    m_doubtClock.invalidate();
    m_lastActivity.restart();
    return true;
}

void SerialTransport::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool SerialTransport::isConnected() const
{
    return !m_lost && m_port->isOpen();
}

QString SerialTransport::description() const
{
    return tr("%1 at %2 baud").arg(m_portName).arg(m_baudRate);
}

void SerialTransport::onError(QSerialPort::SerialPortError error)
{
    // Read and write errors on a device that vanished come before or instead of the
    // resource error, depending on where the transport noticed.
    if (error == QSerialPort::ResourceError || (m_port->isOpen() && (error == QSerialPort::ReadError
                                                                     || error == QSerialPort::WriteError)))
        m_lost = true;
    // Closing the port from inside its own notification is not safe; the close waits
    // for the event loop, or for the request that is waiting on the port to return.
    if (m_lost && error != QSerialPort::NoError)
        QMetaObject::invokeMethod(this, [this]() { loseConnection(m_port->errorString()); }, Qt::QueuedConnection);
}

void SerialTransport::loseConnection(const QString& reason)
{
    if (!m_port->isOpen())
        return;
    // Said once, by whoever follows connectionLost.
    m_error = tr("%1 is disconnected (%2)").arg(m_portName, reason);
    m_port->close();
    m_lost = true;
    emit connectionLost(m_error);
}

bool SerialTransport::fail(Command& reply, int status, bool lineSuspect)
{
    if (m_lost) {
        loseConnection(m_port->errorString());
        if (status != Command::StatusLostAfterSend)
            status = Command::StatusDisconnected;
    } else if (lineSuspect) {
        m_suspect = true;
        m_lastActivity.restart();
        // A scan's empty address is silence, not a fault of the line: the reads and
        // writes after a scan are not held in doubt for it. A late answer to it is
        // still waited out (m_suspect), and puts the line in doubt when it comes.
        if (m_settleAfterFailure)
            m_doubtClock.restart();
    }
    reply.setStatus(status);
    return false;
}

bool SerialTransport::settle()
{
    // A late reply to the failed request may still come; it must not meet the next one.
    QElapsedTimer total;
    total.start();
    while (!m_lost) {
        const qint64 quietLeft = m_timeoutMs - m_lastActivity.elapsed();
        if (quietLeft <= 0) {
            m_port->clear(QSerialPort::Input);
            m_port->readAll();
            m_suspect = false;
            return true;
        }
        if (total.elapsed() > qint64(MaxSettleTimeouts) * m_timeoutMs || m_stopping)
            return false;
        if (m_port->waitForReadyRead(int(quietLeft))) {
            // Something answered late: the doubt lasts from now.
            m_port->readAll();
            m_lastActivity.restart();
            m_doubtClock.restart();
        }
    }
    return false;
}

bool SerialTransport::inDoubt() const
{
    if (!m_settleAfterFailure || !m_doubtClock.isValid())
        return false;
    const qint64 window = qMax(m_longestAnswerMs, qint64(DoubtTimeouts) * m_timeoutMs);
    return m_doubtClock.elapsed() < window;
}

bool SerialTransport::transact(const Command& request, Command& reply)
{
    if (!inDoubt())
        return exchange(request, reply);
    if (request.command() == Command::GetAxisParameter)
        return confirmedRead(request, reply);
    if (request.command() != Command::SetAxisParameter)
        return exchange(request, reply);
    // The answer to a write may be a late answer to an earlier write: only what the
    // module holds afterwards tells whether it took this one. A refusal is the module's
    // own word on this request (its address and command), and is taken as it is: read
    // back, the value the write did not change would only turn the reason into "corrupt".
    if (!exchange(request, reply))
        return false;
    if (!reply.isOk())
        return true;
    if (m_stopping) {
        // Answered, but on a line in doubt only a read would confirm it.
        reply.setStatus(Command::StatusStopped);
        return false;
    }
    Command check = request;
    check.setCommand(Command::GetAxisParameter);
    check.setValue(0);
    Command held = reply;
    if (!confirmedRead(check, held)) {
        reply.setStatus(held.status());
        return false;
    }
    if (held.value() != request.value()) {
        reply.setStatus(Command::StatusBadReply);
        return false;
    }
    return true;
}

bool SerialTransport::confirmedRead(const Command& request, Command& reply)
{
    bool answered = false;
    qint64 previous = 0;
    int silences = 0;
    for (int read = 0; read < MaxConfirmingReads; ++read) {
        if (read > 0 && m_stopping) {
            reply.setStatus(Command::StatusStopped);
            return false;
        }
        Command answer = reply;
        if (!exchange(request, answer)) {
            reply.setStatus(answer.status());
            // A line gone is said at once, and so is silence before any answer (the caller
            // may ask again) or twice after one; a lost or garbled answer is asked again.
            if (!isConnected() || (answer.status() == Command::StatusTimeout && (!answered || ++silences >= 2)))
                return false;
            continue;
        }
        silences = 0;
        if (answered && answer.value() == previous) {
            reply = answer;
            return true;
        }
        answered = true;
        previous = answer.value();
    }
    if (reply.isOk())
        reply.setStatus(Command::StatusBadReply);
    return false;
}

bool SerialTransport::exchange(const Command& request, Command& reply)
{
    if (!isConnected())
        return fail(reply, Command::StatusDisconnected, false);
    if (m_stopping)
        return fail(reply, Command::StatusStopped, false);

    FrameCodec::Result encoded = FrameCodec::Ok;
    const QByteArray frame = FrameCodec::encodeRequest(request, &encoded);
    if (encoded != FrameCodec::Ok) {
        // The type byte cannot name such a parameter, so no module has it.
        reply.setStatus(Command::StatusWrongType);
        return false;
    }

    // Right after a failure a late reply may land inside this request's wait, with this
    // request's own reply right behind it; looking a little past the frame shows that.
    const bool recovering = m_suspect && m_settleAfterFailure;
    if (recovering && !settle())
        return fail(reply, Command::StatusBadReply, true);
    m_suspect = false;
    m_port->clear(QSerialPort::Input);
    m_port->readAll();

    QElapsedTimer clock;
    clock.start();
    if (m_port->write(frame) != frame.size())
        return fail(reply, Command::StatusDisconnected, true);
    // Once a write is on its way, a line that goes may have delivered it: the module may
    // hold the value. A read lost so has no such consequence.
    const bool changes = request.command() == Command::SetAxisParameter
        || request.command() == Command::StoreAxisParameter || request.command() == Command::RestoreAxisParameter;
    const int lostStatus = changes ? Command::StatusLostAfterSend : Command::StatusDisconnected;
    while (m_port->bytesToWrite() > 0 && !m_lost) {
        const qint64 left = m_timeoutMs - clock.elapsed();
        if (left <= 0 || !m_port->waitForBytesWritten(int(left)))
            break;
    }
    if (m_lost)
        return fail(reply, lostStatus, false);

    QByteArray answer;
    while (answer.size() < FrameCodec::FrameSize && !m_lost) {
        if (m_port->bytesAvailable() == 0) {
            const qint64 left = m_timeoutMs - clock.elapsed();
            if (left <= 0 || !m_port->waitForReadyRead(int(left)))
                break;
        }
        answer += m_port->read(FrameCodec::FrameSize - answer.size());
    }
    if (m_lost)
        return fail(reply, lostStatus, false);
    if (answer.size() < FrameCodec::FrameSize) {
        // A part of a frame is as useless as none, and its rest may still come.
        return fail(reply, answer.isEmpty() ? Command::StatusTimeout : Command::StatusBadReply, true);
    }
    // More than one frame's worth means an older reply or noise got in: the frame read
    // may not be this request's, so none of it is taken.
    m_port->waitForReadyRead(recovering ? qMin(m_timeoutMs, FollowUpMs) : 0);
    if (m_port->bytesAvailable() > 0)
        return fail(reply, Command::StatusBadReply, true);

    Command decoded = reply;
    if (FrameCodec::decodeReply(answer, &decoded) != FrameCodec::Ok)
        return fail(reply, Command::StatusBadReply, true);
    if (decoded.address() != request.address() || decoded.command() != request.command())
        return fail(reply, Command::StatusBadReply, true);
    reply = decoded;
    m_longestAnswerMs = qMax(m_longestAnswerMs, clock.elapsed());
    m_lastActivity.restart();
    return true;
}
