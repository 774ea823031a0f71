#include "PtyModule.h"

#include "Command.h"
#include "FrameCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A module drops a half-received frame when the rest does not follow within this time.
constexpr qint64 FrameGapUs = 100 * 1000;
// 8N1 framing: a start bit, eight data bits and a stop bit for every byte.
constexpr qint64 BitsPerByte = 10;
// How long the loop sleeps when nothing is due, so a stop request is seen soon.
constexpr qint64 IdleWaitUs = 200 * 1000;

} // namespace

PtyModule::PtyModule(const ModuleDescription& description, unsigned char address, const Faults& faults)
    : PtyModule(QList<Station>({Station{description, address}}), faults)
{
    m_alone = true;
}

PtyModule::PtyModule(const QList<Station>& stations, const Faults& faults)
    : m_faults(faults)
{
    for (const Station& station : stations) {
        m_nodes.push_back(std::make_unique<Node>(station));
        m_nodes.back()->module.setLiveFrozen(faults.frozen);
    }
    std::stable_sort(m_nodes.begin(), m_nodes.end(), [](const auto& a, const auto& b) {
        return a->module.address() < b->module.address();
    });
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

int PtyModule::serve(const volatile bool* stop, volatile std::sig_atomic_t* powerCycle)
{
    while (!(stop && *stop)) {
        if (powerCycle && *powerCycle) {
            *powerCycle = 0;
            this->powerCycle();
        }
        const qint64 now = nowUs();
        qint64 waitUs = IdleWaitUs;
        if (!m_pending.isEmpty())
            waitUs = qBound<qint64>(0, m_pending.first().dueUs - now, waitUs);
        if (!m_input.isEmpty())
            waitUs = qBound<qint64>(0, m_lastInputUs + FrameGapUs - now, waitUs);

        // Finer than poll's milliseconds: at 115200 baud a whole frame takes 0.8 ms.
        pollfd fd{m_master, POLLIN, 0};
        const timespec timeout{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
        const int ready = ::ppoll(&fd, 1, &timeout, nullptr);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (fd.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0 && errno != EINTR && errno != EAGAIN)
                break;
            if (n > 0) {
                m_input.append(buffer, int(n));
                m_lastInputUs = nowUs();
            }
        }
        if (!m_input.isEmpty() && m_input.size() < FrameCodec::FrameSize
            && nowUs() - m_lastInputUs >= FrameGapUs) {
            if (m_log)
                logLine("module-sim: dropped " + QByteArray::number(m_input.size())
                        + " bytes that made no whole frame: " + m_input.toHex());
            m_input.clear();
        }
        while (m_input.size() >= FrameCodec::FrameSize && !m_hangUp) {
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
    Command request;
    const bool wellFormed = FrameCodec::decodeRequest(frame, &request) == FrameCodec::Ok;
    if (m_log)
        logRequest(frame, wellFormed ? &request : nullptr);

    // The line dies when the request after the last answered one arrives, so the
    // answers before it are surely read and the next request is surely lost.
    if (m_faults.closeAfter > 0 && m_requests >= m_faults.closeAfter) {
        m_hangUp = true;
        return;
    }
    ++m_requests;

    // The pseudo-terminal hands over a frame at once; on the emulated line its last
    // byte lands a frame's transfer time after the line is free for it.
    m_inboundFreeUs = qMax(nowUs(), m_inboundFreeUs) + transferUs(frame.size());
    answerRequest(frame, wellFormed ? &request : nullptr, m_inboundFreeUs);
    if (m_requests == m_faults.strayReplyAfter)
        sendStrayReply(m_inboundFreeUs);
    if (m_requests == m_faults.powerCycleAfter)
        powerCycle();
}

void PtyModule::powerCycle()
{
    for (const auto& node : m_nodes)
        node->module.powerCycle();
    // Said on standard error, so that a watcher knows the modules came back.
    std::fprintf(stderr, "module-sim: power cycled after %d requests\n", m_requests);
    std::fflush(stderr);
}

bool PtyModule::setPermanentValues(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                : QStringLiteral("must be a JSON object");
        return false;
    }
    const QJsonObject modules = document.object();
    for (auto m = modules.begin(); m != modules.end(); ++m) {
        bool ok = false;
        const int address = m.key().toInt(&ok);
        Node* node = ok && address >= 0 && address <= 255 ? nodeAt(static_cast<unsigned char>(address)) : nullptr;
        if (!node || !m.value().isObject()) {
            *error = QStringLiteral("\"%1\" is no module on the line with an object of values").arg(m.key());
            return false;
        }
        const QJsonObject values = m.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            const QStringList parts = v.key().split(QLatin1Char('.'));
            bool axisOk = false;
            bool numberOk = false;
            const int axis = parts.value(0).toInt(&axisOk);
            const int number = parts.value(1).toInt(&numberOk);
            const double value = v.value().toDouble(std::nan(""));
            if (parts.size() != 2 || !axisOk || !numberOk || !v.value().isDouble() || value != std::floor(value)
                || !node->module.setPermanentValue(axis, number, int(value))) {
                *error = QStringLiteral("module %1: \"%2\" is no AXIS.NUMBER of the module with a whole value")
                             .arg(address)
                             .arg(v.key());
                return false;
            }
            node->module.setStoredValue(axis, number, int(value));
        }
    }
    return true;
}

qint64 PtyModule::thinkingUs(const Command* request) const
{
    const bool write = request && request->command() == Command::SetAxisParameter;
    return qint64(m_timing.latencyMs + (write ? m_timing.writeLatencyMs : 0)) * 1000;
}

void PtyModule::answerRequest(const QByteArray& frame, const Command* request, qint64 received)
{
    Command reply;
    Node* node = nullptr;
    if (!request) {
        // A module answers a damaged frame with its checksum status: a module alone on
        // its line whatever the address byte says, on a shared line the one it names.
        node = m_alone ? m_nodes.front().get() : nodeAt(static_cast<unsigned char>(frame.at(0)));
        if (!node)
            return;
        reply.setAddress(node->module.address());
        reply.setCommand(static_cast<unsigned char>(frame.at(1)));
        reply.setStatus(Command::StatusChecksumError);
    } else {
        node = nodeAt(request->address());
        if (!node)
            return; // no module at that address: on a shared line nobody answers
        const auto scripted = m_faults.script.constFind(++node->requests);
        if (scripted != m_faults.script.constEnd()) {
            answerScripted(*node, *request, *scripted, received);
            return;
        }
        const char* verb = request->command() == Command::StoreAxisParameter ? "store"
            : request->command() == Command::RestoreAxisParameter             ? "restore"
            : request->command() == Command::SetAxisParameter                 ? "write"
                                                                             : nullptr;
        if (verb) {
            const auto named = m_faults.parameterScript.constFind(
                QStringLiteral("%1 %2.%3").arg(QLatin1String(verb)).arg(request->motorBank()).arg(request->type()));
            if (named != m_faults.parameterScript.constEnd()) {
                answerScripted(*node, *request, *named, received);
                return;
            }
        }
        reply = node->module.answer(*request);
    }
    // One request at a time on a module's processor, even when the host sends the next
    // before the last is answered; a reply the line loses was still worked out.
    node->freeUs = qMax(received, node->freeUs) + thinkingUs(request);
    if (m_faults.silentFromWrite && request && request->command() == Command::SetAxisParameter)
        m_silenced = true;
    if (m_silenced || isNth(m_requests, m_faults.dropEvery)
        || (m_faults.silentAfter > 0 && m_requests > m_faults.silentAfter))
        return;

    QByteArray bytes = FrameCodec::encodeReply(reply);
    if (isNth(m_requests, m_faults.corruptEvery))
        bytes[FrameCodec::FrameSize - 1] = static_cast<char>(bytes.at(FrameCodec::FrameSize - 1) + 1);
    if (isNth(m_requests, m_faults.garbageEvery))
        bytes.prepend(QByteArray::fromHex("a55a00ff13"));

    qint64 start = node->freeUs;
    if (m_faults.delayMs > 0 && isNth(m_requests, m_faults.delayEvery))
        start += qint64(m_faults.delayMs) * 1000;
    schedule(start, bytes);
}

void PtyModule::answerScripted(Node& node, const Command& request, const ScriptedFault& fault, qint64 received)
{
    if (fault.action == ScriptedFault::Close) {
        m_hangUp = true;
        return;
    }
    Command reply;
    if (fault.action == ScriptedFault::Status) {
        // A module that refuses a request does not carry it out.
        reply.setAddress(request.address());
        reply.setCommand(request.command());
        reply.setType(request.type());
        reply.setMotorBank(request.motorBank());
        reply.setStatus(static_cast<int>(fault.argument));
    } else if (fault.action == ScriptedFault::Keeps) {
        // Taken as done, with another value than the one asked for.
        Command kept = request;
        kept.setValue(static_cast<int>(fault.argument));
        reply = node.module.answer(kept);
    } else {
        // Carried out, whatever becomes of its answer.
        reply = node.module.answer(request);
        if (fault.action == ScriptedFault::Value)
            reply.setValue(static_cast<int>(fault.argument));
    }
    node.freeUs = qMax(received, node.freeUs) + thinkingUs(&request);
    if (fault.action == ScriptedFault::Drop)
        return;
    qint64 start = node.freeUs;
    if (fault.action == ScriptedFault::Delay)
        start += fault.argument * 1000;
    schedule(start, FrameCodec::encodeReply(reply));
}

bool PtyModule::parseScript(const QByteArray& json, Faults* faults, QString* error)
{
    static const QHash<QString, ScriptedFault::Action> actions{
        {QStringLiteral("drop"), ScriptedFault::Drop},   {QStringLiteral("delay"), ScriptedFault::Delay},
        {QStringLiteral("close"), ScriptedFault::Close}, {QStringLiteral("status"), ScriptedFault::Status},
        {QStringLiteral("value"), ScriptedFault::Value}, {QStringLiteral("keeps"), ScriptedFault::Keeps},
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                              : QStringLiteral("expected one JSON object");
        return false;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        const int ordinal = it.key().toInt(&ok);
        // "store AXIS.NUMBER", "restore ..." or "write ...": every such request of that
        // parameter.
        static const QStringList verbs{QStringLiteral("store"), QStringLiteral("restore"), QStringLiteral("write")};
        const QStringList words = it.key().split(QLatin1Char(' '));
        const QStringList parameterParts = words.value(1).split(QLatin1Char('.'));
        bool named = words.size() == 2 && verbs.contains(words.at(0)) && parameterParts.size() == 2;
        for (const QString& part : parameterParts) {
            bool digits = false;
            named = named && part.toInt(&digits) >= 0 && digits;
        }
        if ((!ok || ordinal < 1) && !named) {
            *error = QStringLiteral("\"%1\": a request is named by its ordinal, 1 or more, or as \"store "
                                    "AXIS.NUMBER\", \"restore AXIS.NUMBER\" or \"write AXIS.NUMBER\"")
                         .arg(it.key());
            return false;
        }
        const QJsonArray step = it.value().toArray();
        const auto known = actions.constFind(step.at(0).toString());
        bool fits = it.value().isArray() && known != actions.constEnd();
        qint64 argument = 0;
        if (fits && (*known == ScriptedFault::Drop || *known == ScriptedFault::Close)) {
            fits = step.size() == 1;
        } else if (fits) {
            const double number = step.at(1).toDouble(-1.0);
            const bool anyValue = *known == ScriptedFault::Value || *known == ScriptedFault::Keeps;
            const double lo = anyValue ? -2147483648.0 : 0.0;
            const double hi = *known == ScriptedFault::Delay ? 600000.0
                : *known == ScriptedFault::Status            ? 255.0
                                                             : 2147483647.0;
            fits = step.size() == 2 && step.at(1).isDouble() && number == std::floor(number) && number >= lo
                && number <= hi;
            argument = qint64(number);
        }
        if (!fits) {
            *error = QStringLiteral("\"%1\": expected [\"drop\"], [\"delay\", MS], [\"close\"], [\"status\", N], "
                                    "[\"value\", V] or [\"keeps\", V]")
                         .arg(it.key());
            return false;
        }
        if (named)
            faults->parameterScript.insert(it.key(), {*known, argument});
        else
            faults->script.insert(ordinal, {*known, argument});
    }
    return true;
}

void PtyModule::sendStrayReply(qint64 received)
{
    if (m_nodes.empty())
        return;
    // Worked out long ago, as a late answer was: it leaves as soon as the line is free,
    // right behind the reply to the request just received, or when that got none, at once.
    SimulatedModule& lowest = m_nodes.front()->module;
    Command version;
    version.setAddress(lowest.address());
    version.setCommand(Command::GetVersion);
    version.setType(1);
    schedule(received, FrameCodec::encodeReply(lowest.answer(version)));
}

void PtyModule::schedule(qint64 startUs, const QByteArray& bytes)
{
    // One frame at a time on the line: a reply never overtakes or overlaps the one
    // before it, and the host sees it whole once its last byte is through.
    const qint64 start = qMax(startUs, m_outboundFreeUs);
    m_outboundFreeUs = start + transferUs(bytes.size());
    m_pending.append({m_outboundFreeUs, bytes});
}

PtyModule::Node* PtyModule::nodeAt(unsigned char address)
{
    for (const auto& node : m_nodes) {
        if (node->module.address() == address)
            return node.get();
    }
    return nullptr;
}

void PtyModule::logRequest(const QByteArray& frame, const Command* request)
{
    if (!request) {
        logLine("request damaged bytes=" + frame.toHex());
        return;
    }
    logLine("request address=" + QByteArray::number(request->address())
            + " command=" + QByteArray::number(request->command())
            + " type=" + QByteArray::number(request->type())
            + " motor=" + QByteArray::number(request->motorBank())
            + " value=" + QByteArray::number(request->value()));
}

void PtyModule::logLine(const QByteArray& line)
{
    std::fputs(line.constData(), m_log);
    std::fputc('\n', m_log);
    std::fflush(m_log);
}

qint64 PtyModule::transferUs(int bytes) const
{
    if (m_timing.baud <= 0)
        return 0;
    return qint64(bytes) * BitsPerByte * 1000000 / m_timing.baud;
}

bool PtyModule::flushDue()
{
    const qint64 now = nowUs();
    while (!m_pending.isEmpty() && m_pending.first().dueUs <= now) {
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
