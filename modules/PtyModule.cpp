#include "PtyModule.h"

#include "Command.h"
#include "FrameCodec.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A module drops a half-received frame when the rest does not follow within this time.
constexpr qint64 FrameGapMs = 100;

} // namespace

PtyModule::PtyModule(const ModuleDescription& description, unsigned char address, const Faults& faults)
    : m_module(description, address)
    , m_faults(faults)
{
    m_module.setLiveFrozen(faults.frozen);
    m_clock.start();
}

PtyModule::~PtyModule()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool PtyModule::open(QString* error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        if (error)
            *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        if (error)
            *error = QStringLiteral("the pseudo-terminal has no device name");
        return false;
    }
    m_path = QString::fromLocal8Bit(name);
    // Holding the terminal side open keeps the line up while the host closes and reopens
    // it, and puts it in raw mode before anyone writes: an echoing line would send the
    // module's own replies back to it as requests.
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    termios raw{};
    if (::tcgetattr(m_slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave, TCSANOW, &raw);
    }
    if (::tcgetattr(m_master, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m_master, TCSANOW, &raw);
    }
    return true;
}

int PtyModule::serve(const volatile bool* stop)
{
    while (!(stop && *stop)) {
        const qint64 now = m_clock.elapsed();
        int waitMs = 200;
        if (!m_pending.isEmpty())
            waitMs = int(qBound<qint64>(0, m_pending.first().dueMs - now, waitMs));
        if (!m_input.isEmpty())
            waitMs = int(qBound<qint64>(0, m_lastInputMs + FrameGapMs - now, waitMs));

        pollfd fd{m_master, POLLIN, 0};
        const int ready = ::poll(&fd, 1, waitMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (fd.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0 && errno != EINTR && errno != EAGAIN)
                break;
            if (n > 0) {
                m_input.append(buffer, int(n));
                m_lastInputMs = m_clock.elapsed();
            }
        }
        if (!m_input.isEmpty() && m_input.size() < FrameCodec::FrameSize
            && m_clock.elapsed() - m_lastInputMs >= FrameGapMs)
            m_input.clear();
        while (m_input.size() >= FrameCodec::FrameSize) {
            takeRequest(m_input.left(FrameCodec::FrameSize));
            m_input.remove(0, FrameCodec::FrameSize);
        }
        if (!flushDue())
            break;
        if (m_hangUp)
            break;
    }
    // Closing both sides is the cable being pulled: the host's reads fail at once.
    if (m_slave >= 0) {
        ::close(m_slave);
        m_slave = -1;
    }
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    return m_requests;
}

void PtyModule::takeRequest(const QByteArray& frame)
{
    // The line dies when the request after the last answered one arrives, so the
    // answers before it are surely read and the next request is surely lost.
    if (m_faults.closeAfter > 0 && m_requests >= m_faults.closeAfter) {
        m_hangUp = true;
        return;
    }
    ++m_requests;
    Command request;
    Command reply;
    if (FrameCodec::decodeRequest(frame, &request) != FrameCodec::Ok) {
        // A module answers a damaged frame with its checksum status.
        reply.setAddress(m_module.address());
        reply.setCommand(static_cast<unsigned char>(frame.at(1)));
        reply.setStatus(Command::StatusChecksumError);
    } else if (request.address() != m_module.address()) {
        return; // another module's request: on a shared line it stays silent
    } else {
        reply = m_module.answer(request);
    }
    if (isNth(m_requests, m_faults.dropEvery) || (m_faults.silentAfter > 0 && m_requests > m_faults.silentAfter))
        return;

    QByteArray bytes = FrameCodec::encodeReply(reply);
    if (isNth(m_requests, m_faults.corruptEvery))
        bytes[FrameCodec::FrameSize - 1] = static_cast<char>(bytes.at(FrameCodec::FrameSize - 1) + 1);
    if (isNth(m_requests, m_faults.garbageEvery))
        bytes.prepend(QByteArray::fromHex("a55a00ff13"));

    qint64 due = m_clock.elapsed();
    if (m_faults.delayMs > 0 && isNth(m_requests, m_faults.delayEvery))
        due += m_faults.delayMs;
    // One request at a time: a reply never overtakes the one before it.
    if (!m_pending.isEmpty())
        due = qMax(due, m_pending.last().dueMs);
    m_pending.append({due, bytes});
}

bool PtyModule::flushDue()
{
    const qint64 now = m_clock.elapsed();
    while (!m_pending.isEmpty() && m_pending.first().dueMs <= now) {
        if (!writeAll(m_pending.takeFirst().bytes))
            return false;
    }
    return true;
}

bool PtyModule::writeAll(const QByteArray& bytes)
{
    int done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        done += int(n);
    }
    return true;
}
