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

QString linkTarget(const QString& path)
{
    return QFile::symLinkTarget(path);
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

    void refusesToReplaceWhatIsNotItsLink_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("regularFile") << "file" << "it is not a symbolic link";
        QTest::newRow("folder") << "folder" << "it is a folder";
        QTest::newRow("linkToFile") << "linkToFile" << "not to a pseudo-terminal";
        QTest::newRow("linkToOtherDevice") << "linkToDevNull" << "it is a link to /dev/null, not to a pseudo-terminal";
    }

    void refusesToReplaceWhatIsNotItsLink()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("line"));
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        const QByteArray content("a user's own notes\n");
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write(content) == content.size());
        notes.close();
        if (kind == QLatin1String("file"))
            QVERIFY(QFile::copy(file, path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("line/inside")));
        else if (kind == QLatin1String("linkToFile"))
            QVERIFY(QFile::link(file, path));
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));

        const ProgramResult run = runModuleSim({"--module", "Cedar-2", "--link", path});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errLines.size(), 1);
        QVERIFY2(run.errLines.constFirst().startsWith(QStringLiteral("module-sim: will not replace %1").arg(path)),
                 qPrintable(run.errLines.constFirst()));
        QVERIFY2(run.errLines.constFirst().contains(reason), qPrintable(run.errLines.constFirst()));
        QVERIFY(run.out.isEmpty());

        const QFileInfo left(path);
        if (kind == QLatin1String("file")) {
            QFile kept(path);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), content);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QFileInfo(dir.filePath(QStringLiteral("line/inside"))).isDir());
        } else {
            QVERIFY(left.isSymLink());
            QCOMPARE(linkTarget(path), kind == QLatin1String("linkToFile") ? file : QStringLiteral("/dev/null"));
        }
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), content);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 2);
    }

    // A run that was killed leaves its link behind; the next run takes the name over.
    void replacesAStaleLinkAndRemovesItAtExit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothingThere") << "none";
        QTest::newRow("danglingLink") << "dangling";
        QTest::newRow("linkToAnotherPseudoTerminal") << "pty";
    }

    void replacesAStaleLinkAndRemovesItAtExit()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("line"));
        // Another program's pseudo-terminal, as when the number of a killed run's line
        // has been handed out again.
        const int other = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(other >= 0);
        const auto closeOther = qScopeGuard([other] { ::close(other); });
        QVERIFY(::grantpt(other) == 0 && ::unlockpt(other) == 0);
        const QString otherDevice = QString::fromLocal8Bit(::ptsname(other));
        if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
        else if (kind == QLatin1String("pty"))
            QVERIFY(QFile::link(otherDevice, path));

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {}, &error, path), qPrintable(error));
        QCOMPARE(sim.devicePath(), path);
        QVERIFY(linkTarget(path) != otherDevice);
        HostEnd host;
        QVERIFY(host.open(path));
        QVERIFY(host.write(read(RunCurrent)));
        QCOMPARE(host.read(FrameCodec::FrameSize).size(), FrameCodec::FrameSize);

        sim.stop();
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(!QFileInfo::exists(path));
    }

    void leavesALinkThatIsNoLongerItsOwn_data()
    {
        QTest::addColumn<bool>("byAnotherModuleSim");
        QTest::newRow("replacedByUsersFile") << false;
        QTest::newRow("takenOverByAnotherModuleSim") << true;
    }

    void leavesALinkThatIsNoLongerItsOwn()
    {
        QFETCH(bool, byAnotherModuleSim);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("line"));
        ModuleSimProcess first;
        QString error;
        QVERIFY2(first.start(QStringLiteral("Cedar-2"), {}, &error, path), qPrintable(error));
        const QString firstDevice = linkTarget(path);

        ModuleSimProcess second;
        const QByteArray content("written while the module ran\n");
        if (byAnotherModuleSim) {
            QVERIFY2(second.start(QStringLiteral("Cedar-2"), {}, &error, path), qPrintable(error));
        } else {
            QVERIFY(QFile::remove(path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        const QString secondDevice = linkTarget(path);
        QVERIFY(secondDevice != firstDevice);

        first.stop();
        QCOMPARE(linkTarget(path), secondDevice);
        if (byAnotherModuleSim) {
            QVERIFY(second.isRunning());
            HostEnd host;
            QVERIFY(host.open(path));
            QVERIFY(host.write(read(RunCurrent)));
            QCOMPARE(host.read(FrameCodec::FrameSize).size(), FrameCodec::FrameSize);
            second.stop();
            QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }
};

QTEST_GUILESS_MAIN(tst_ModuleSim)
#include "tst_modulesim.moc"
