#include "Command.h"
#include "FrameCodec.h"
#include "ModuleSimProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

Q_DECLARE_METATYPE(QList<int>)

namespace {

// How long a test waits for something that should come at once; a limit, never a measure.
constexpr int WaitMs = 10000;

// Cedar-2's defaults for run and standby current, and the status of a good answer.
constexpr int RunCurrent = 6;
constexpr int StandbyCurrent = 7;
constexpr int RunCurrentDefault = 128;
constexpr int StandbyCurrentDefault = 32;
constexpr int Ok = Command::StatusOk;

QByteArray frame(unsigned char address, unsigned char command, int type, unsigned char motor, int value)
{
    Command c;
    c.setAddress(address);
    c.setCommand(command);
    c.setType(static_cast<unsigned short>(type));
    c.setMotorBank(motor);
    c.setValue(value);
    return FrameCodec::encodeRequest(c);
}

QByteArray read(int type, unsigned char motor = 0)
{
    return frame(1, Command::GetAxisParameter, type, motor, 0);
}

QByteArray damaged(QByteArray bytes)
{
    bytes[FrameCodec::FrameSize - 1] = static_cast<char>(bytes.at(FrameCodec::FrameSize - 1) + 1);
    return bytes;
}

// The host's end of the line, opened the plain POSIX way so that none of the host's
// own serial code is under test here.
class HostEnd
{
public:
    ~HostEnd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool open(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return false;
        termios raw{};
        if (::tcgetattr(m_fd, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(m_fd, TCSANOW, &raw);
        }
        return true;
    }

    bool write(const QByteArray& bytes)
    {
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Up to n bytes: fewer only when the line closed or nothing came within WaitMs.
    QByteArray read(int n)
    {
        QByteArray bytes;
        QElapsedTimer waited;
        waited.start();
        while (bytes.size() < n && !m_closed && waited.elapsed() < WaitMs) {
            pollfd fd{m_fd, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            char buffer[64];
            const ssize_t got = ::read(m_fd, buffer, size_t(qMin<int>(n - bytes.size(), sizeof buffer)));
            if (got > 0)
                bytes.append(buffer, int(got));
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                m_closed = true; // the module's side is gone: reads fail from now on
        }
        return bytes;
    }

    bool closed() const { return m_closed; }

private:
    int m_fd = -1;
    bool m_closed = false;
};

struct ProgramResult
{
    int exitCode = -1;
    QByteArray out;
    QStringList errLines;
};

ProgramResult runModuleSim(const QStringList& arguments)
{
    QProcess process;
    process.start(ModuleSimProcess::programPath(), arguments);
    ProgramResult result;
    if (!process.waitForFinished(WaitMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.errLines = QString::fromLocal8Bit(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return result;
}

} // namespace

// module-sim itself: what it logs of the wire, its timing switches, and how it treats
// whatever is already at the path of its link.
class tst_ModuleSim : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void logsEveryRequestAndAnswers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArrayList>("frames");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QList<int>>("values");

        // All sent at once, so the replies show whether a frame was taken for another,
        // answered when it should not be, or overtaken. Each field has a value of its
        // own, so a field logged in the place of another shows.
        const QByteArrayList mixed = {
            read(RunCurrent, 1),
            frame(3, Command::GetAxisParameter, StandbyCurrent, 0, -2),
            frame(1, Command::SetAxisParameter, RunCurrent, 1, 200),
            damaged(read(RunCurrent, 1)),
            read(RunCurrent, 1),
        };
        const QStringList mixedLog = {
            "request address=1 command=6 type=6 motor=1 value=0",
            "request address=3 command=6 type=7 motor=0 value=-2",
            "request address=1 command=5 type=6 motor=1 value=200",
            "request damaged bytes=" + QString::fromLatin1(damaged(read(RunCurrent, 1)).toHex()),
            "request address=1 command=6 type=6 motor=1 value=0",
        };
        const QList<int> mixedStatuses = {Ok, Ok, Command::StatusChecksumError, Ok};
        const QList<int> mixedValues = {RunCurrentDefault, 200, 0, 200};

        QTest::newRow("fastLine") << QStringList() << mixed << mixedLog << mixedStatuses << mixedValues;
        QTest::newRow("slowLine") << QStringList({"--baud", "1200"}) << mixed << mixedLog << mixedStatuses
                                  << mixedValues;
        QTest::newRow("thinkingModule") << QStringList({"--latency-ms", "20"}) << mixed << mixedLog << mixedStatuses
                                        << mixedValues;
        QTest::newRow("slowLineThinkingModuleLateReplies")
            << QStringList({"--baud", "9600", "--latency-ms", "5", "--delay-ms", "30", "--delay-every", "2"}) << mixed
            << mixedLog << mixedStatuses << mixedValues;

        const QStringList threeReadsLog = {
            "request address=1 command=6 type=6 motor=0 value=0",
            "request address=1 command=6 type=7 motor=0 value=0",
            "request address=1 command=6 type=6 motor=0 value=0",
        };
        QTest::newRow("droppedReplyStillLogged")
            << QStringList({"--drop-every", "2"})
            << QByteArrayList({read(RunCurrent), read(StandbyCurrent), read(RunCurrent)}) << threeReadsLog
            << QList<int>({Ok, Ok}) << QList<int>({RunCurrentDefault, RunCurrentDefault});
    }

    void logsEveryRequestAndAnswers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArrayList, frames);
        QFETCH(QStringList, log);
        QFETCH(QList<int>, statuses);
        QFETCH(QList<int>, values);

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), QStringList({"--frozen", "--log"}) + arguments, &error),
                 qPrintable(error));
        HostEnd host;
        QVERIFY(host.open(sim.devicePath()));
        QVERIFY(host.write(frames.join()));

        const QByteArray replies = host.read(statuses.size() * FrameCodec::FrameSize);
        QCOMPARE(replies.size(), statuses.size() * FrameCodec::FrameSize);
        for (int i = 0; i < statuses.size(); ++i) {
            Command reply;
            QCOMPARE(FrameCodec::decodeReply(replies.mid(i * FrameCodec::FrameSize, FrameCodec::FrameSize), &reply),
                     FrameCodec::Ok);
            QCOMPARE(reply.status(), statuses.at(i));
            QCOMPARE(reply.value(), values.at(i));
        }
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestCount(), log.size(), WaitMs);
        QCOMPARE(sim.requestLog(), log);

        sim.stop();
        QCOMPARE(sim.requestLog(), log);
        QCOMPARE(sim.messages(), QStringList(QStringLiteral("module-sim: line closed after %1 requests").arg(frames.size())));
    }

    // The request that closes the line was on the wire, though the module never counts
    // it as one it received. Sent one at a time, as the line takes replies not yet read
    // with it when it closes.
    void requestClosingTheLineIsLogged()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--log", "--close-after", "1"}, &error), qPrintable(error));
        HostEnd host;
        QVERIFY(host.open(sim.devicePath()));
        QVERIFY(host.write(read(RunCurrent)));
        QCOMPARE(host.read(FrameCodec::FrameSize).size(), FrameCodec::FrameSize);
        QVERIFY(host.write(read(StandbyCurrent)));
        QCOMPARE(host.read(1), QByteArray());
        QVERIFY(host.closed());

        sim.stop();
        QCOMPARE(sim.requestLog(), QStringList({"request address=1 command=6 type=6 motor=0 value=0",
                                                "request address=1 command=6 type=7 motor=0 value=0"}));
        QCOMPARE(sim.messages(), QStringList("module-sim: line closed after 1 requests"));
    }

    // Frames cut short are no requests: they are told apart from the requests counted.
    void fragmentIsNoRequest()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--log"}, &error), qPrintable(error));
        HostEnd host;
        QVERIFY(host.open(sim.devicePath()));
        QVERIFY(host.write(read(RunCurrent).left(4)));
        QTRY_VERIFY_WITH_TIMEOUT(!sim.messages().isEmpty(), WaitMs);
        QCOMPARE(sim.messages().constFirst(),
                 "module-sim: dropped 4 bytes that made no whole frame: " + QString::fromLatin1(read(RunCurrent).left(4).toHex()));
        QVERIFY(host.write(read(RunCurrent)));
        QCOMPARE(host.read(FrameCodec::FrameSize).size(), FrameCodec::FrameSize);
        QCOMPARE(sim.requestCount(), 1);
    }

    void refusesBadTimingValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString baud = QStringLiteral("module-sim: --baud must be a whole number from 50 to 4000000");
        const QString latency = QStringLiteral("module-sim: --latency-ms must be a whole number from 0 to 600000");
        QTest::newRow("baudZero") << QStringList({"--baud", "0"}) << baud;
        QTest::newRow("baudNegative") << QStringList({"--baud", "-9600"}) << baud;
        QTest::newRow("baudNotANumber") << QStringList({"--baud", "fast"}) << baud;
        QTest::newRow("baudEmpty") << QStringList({"--baud", ""}) << baud;
        QTest::newRow("baudBeyondFastestTerminal") << QStringList({"--baud", "4000001"}) << baud;
        QTest::newRow("latencyNegative") << QStringList({"--latency-ms", "-1"}) << latency;
        QTest::newRow("latencyNotANumber") << QStringList({"--latency-ms", "ten"}) << latency;
        QTest::newRow("latencyFraction") << QStringList({"--latency-ms", "1.5"}) << latency;
        QTest::newRow("latencyOverflowsInt") << QStringList({"--latency-ms", "4294967296"}) << latency;
    }

    void refusesBadTimingValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const ProgramResult run = runModuleSim(QStringList({"--module", "Cedar-2"}) + arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errLines, QStringList(message));
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ModuleSim)
#include "tst_modulesim.moc"
