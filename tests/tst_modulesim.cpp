/*
 * Starts the module-sim program as a separate process and checks, through a raw POSIX end of its
 * pseudo-terminal, what it answers, what it logs and how it refuses bad command lines and paths it
 * does not own. The helpers in the anonymous namespace build request frames with FrameCodec, turn
 * reply bytes into text lines that compare with a readable difference, and predict the log lines
 * module-sim writes. Most test slots start a ModuleSimProcess, write frames through HostEnd and
 * read back a fixed number of reply bytes, then poll requestCount before comparing the log, and
 * call stop() before checking the closing message. Argument errors are tested by running the
 * program once through QProcess and reading its exit code and output.
 */
#include "Command.h"
#include "FrameCodec.h"
#include "ModuleDescription.h"
#include "ModuleSimProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// Lets the status and value columns of the data tables hold QList<int>, which QTest::addColumn and
// QFETCH need as a metatype.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// How long a test waits for something that should come at once; a limit, never a measure.
constexpr int WaitMs = 10000;

// Cedar-2's defaults for run and standby current, and the status of a good answer.
constexpr int RunCurrent = 6;
// With RunCurrent above, this is a parameter number carried in the type field of axis-parameter
// requests; the expected log lines show the two numbers as type=6 and type=7.
constexpr int StandbyCurrent = 7;
// The value a run-current read must answer while nothing has been written to that axis.
constexpr int RunCurrentDefault = 128;
constexpr int StandbyCurrentDefault = 32;
// A short alias so the status lists in the data rows stay readable.
constexpr int Ok = Command::StatusOk;

// Encodes one request frame from its fields; type is narrowed to unsigned short, so only 0 to
// 65535 passes through unchanged.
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

// A GetAxisParameter request to address 1 with value 0, the form the expected logs write as
// "request address=1 command=6 type=N motor=M value=0".
QByteArray read(int type, unsigned char motor = 0)
{
    return frame(1, Command::GetAxisParameter, type, motor, 0);
}

// Adds one to the last byte of the frame, wrapping within char, so the frame no longer decodes;
// the rows expect module-sim to meet such a frame with a checksum-error status. The argument is
// taken by value, so the caller's frame is unchanged. The input must hold at least FrameSize
// bytes.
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
    // Closes the descriptor only when open() succeeded; m_fd stays -1 after a failed open.
    ~HostEnd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // O_NONBLOCK keeps read() below from blocking past its poll, and O_NOCTTY keeps the
    // pseudo-terminal from becoming the test's controlling terminal. cfmakeraw turns off line
    // editing and character translation, so binary frame bytes pass unchanged in both directions.
    // When tcgetattr fails, the line is used with its current settings and open still reports
    // success.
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

    // A single write call: success only when every byte is taken at once. A partial write, or -1
    // on error, counts as failure.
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
        // Stops at whichever comes first: n bytes gathered, the line seen closed, or WaitMs passed
        // since the call began.
        while (bytes.size() < n && !m_closed && waited.elapsed() < WaitMs) {
            pollfd fd{m_fd, POLLIN, 0};
            // Polls in 50 ms slices, so the deadline is checked again between them; a timeout or
            // an interrupted poll just goes round again.
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            char buffer[64];
            // Asks only for the bytes still missing, at most one buffer's worth, so bytes beyond n
            // stay on the line for the next call. For n = 100, the first read takes up to 64 bytes
            // and the next at most the remaining 36.
            const ssize_t got = ::read(m_fd, buffer, size_t(qMin<int>(n - bytes.size(), sizeof buffer)));
            if (got > 0)
                bytes.append(buffer, int(got));
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                m_closed = true; // the module's side is gone: reads fail from now on
        }
        return bytes;
    }

    // Lets a test tell an empty read caused by the module closing the line from one that only
    // timed out.
    bool closed() const { return m_closed; }

private:
    int m_fd = -1;
    bool m_closed = false;
};

// Keeps exitCode at -1 when the program did not finish within WaitMs or did not exit normally.
// errLines holds standard error split at newlines, with empty lines dropped.
struct ProgramResult
{
    int exitCode = -1;
    QByteArray out;
    QStringList errLines;
};

// Runs module-sim once and waits for it to finish. If it is still running after WaitMs, it is
// killed and the default result is returned, so exitCode -1 and empty outputs make the caller's
// comparisons fail. Output is read only after the process has ended.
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
    // A crash maps to -1, so it never matches the exit codes 1 or 2 that the tests expect.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.errLines = QString::fromLocal8Bit(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return result;
}

// Gives the absolute path a symbolic link points to, or an empty string when the path is not a
// link. The link tests compare these values.
QString linkTarget(const QString& path)
{
    return QFile::symLinkTarget(path);
}

// A GetVersion request with type 1, motor 0 and value 0, addressed to any module.
QByteArray versionRequest(unsigned char address)
{
    return frame(address, Command::GetVersion, 1, 0, 0);
}

// Like read(), but with any address, so the bus tests can reach every module and empty addresses
// too.
QByteArray readAt(unsigned char address, int type, unsigned char motor = 0)
{
    return frame(address, Command::GetAxisParameter, type, motor, 0);
}

// The description a module-sim NAME stands for: a file, or one of the shipped ones.
ModuleDescription descriptionFor(const QString& nameOrPath)
{
    // A path naming an existing file is used as given; anything else becomes NAME.json in
    // STEPPER_MODULES_DIR, so "Cedar-2" loads Cedar-2.json there. A description that fails to load
    // is only warned about and still returned, and callers that need it check isValid().
    const QString path = QFileInfo(nameOrPath).isFile()
        ? nameOrPath
        : QDir(QStringLiteral(STEPPER_MODULES_DIR)).absoluteFilePath(nameOrPath + QStringLiteral(".json"));
    QString error;
    const ModuleDescription description = ModuleDescription::load(path, &error);
    if (!description.isValid())
        qWarning("%s", qPrintable(error));
    return description;
}

// The modules of a --bus value by address.
QMap<int, ModuleDescription> busModules(const QString& bus)
{
    QMap<int, ModuleDescription> modules;
    for (const QString& entry : bus.split(QLatin1Char(','))) {
        const int at = entry.lastIndexOf(QLatin1Char('@'));
        modules.insert(entry.mid(at + 1).toInt(), descriptionFor(entry.left(at)));
    }
    return modules;
}

// A reply as a line, so a list of them compares with a readable difference; a frame
// with a spoiled checksum shows its address and command bytes as they came.
QString describeReply(const QByteArray& bytes)
{
    Command reply;
    switch (FrameCodec::decodeReply(bytes, &reply)) {
    case FrameCodec::Ok:
        return QStringLiteral("address=%1 command=%2 status=%3 value=%4")
            .arg(reply.address())
            .arg(reply.command())
            .arg(reply.status())
            .arg(reply.value());
    case FrameCodec::BadChecksum:
        // The two bytes come straight from the raw frame, so a spoiled reply can still be matched
        // to the module that sent it.
        return QStringLiteral("address=%1 command=%2 spoiled")
            .arg(static_cast<unsigned char>(bytes.at(1)))
            .arg(static_cast<unsigned char>(bytes.at(3)));
    default:
        // Any other decode result, such as a short piece at the end of a read, is shown as hex, so
        // a length mismatch shows in the list difference.
        return QStringLiteral("not a frame: %1").arg(QString::fromLatin1(bytes.toHex()));
    }
}

QStringList describeReplies(const QByteArray& bytes)
{
    QStringList replies;
    // Cuts the bytes into FrameSize pieces in order. A short tail becomes a last "not a frame"
    // entry rather than being dropped, and empty input gives an empty list.
    for (int i = 0; i < bytes.size(); i += FrameCodec::FrameSize)
        replies.append(describeReply(bytes.mid(i, FrameCodec::FrameSize)));
    return replies;
}

QString reply(int address, int command, int status, int value)
{
    // Uses the same format as the Ok case of describeReply, so expected and actual lines compare
    // equal.
    return QStringLiteral("address=%1 command=%2 status=%3 value=%4").arg(address).arg(command).arg(status).arg(value);
}

// The version reply of a module: its type in the upper half of the value, its firmware
// version in the lower, as the description gives them.
QString versionReply(int address, const ModuleDescription& description)
{
    // For a type of 3 and firmware 5, the value is (3 << 16) | 5 = 196613. It is passed on as int,
    // to match how Command::value() is read.
    const quint32 value = (quint32(description.moduleType()) << 16) | quint32(description.firmwareVersion());
    return reply(address, Command::GetVersion, Ok, int(value));
}

QString versionReply(int address, const QString& module)
{
    // Loads the description by name, or by file path, through descriptionFor.
    return versionReply(address, descriptionFor(module));
}

QString runCurrentReply(int address)
{
    // The rows use this for every module they read, so each module is expected to start its run
    // current at RunCurrentDefault.
    return reply(address, Command::GetAxisParameter, Ok, RunCurrentDefault);
}

// The line module-sim logs for a frame it received.
QString logLineFor(const QByteArray& bytes)
{
    Command request;
    // Every decode failure, not only a bad checksum, turns into the hex line, because module-sim
    // is expected to log damaged frames as raw bytes.
    if (FrameCodec::decodeRequest(bytes, &request) != FrameCodec::Ok)
        return QStringLiteral("request damaged bytes=") + QString::fromLatin1(bytes.toHex());
    return QStringLiteral("request address=%1 command=%2 type=%3 motor=%4 value=%5")
        .arg(request.address())
        .arg(request.command())
        .arg(request.type())
        .arg(request.motorBank())
        .arg(request.value());
}

// One expected line per frame, in the order sent. The bus tests rely on this because module-sim is
// expected to log frames for empty addresses too.
QStringList logLinesFor(const QByteArrayList& frames)
{
    QStringList lines;
    for (const QByteArray& bytes : frames)
        lines.append(logLineFor(bytes));
    return lines;
}

} // namespace

// module-sim itself: what it logs of the wire, its timing switches, and how it treats
// whatever is already at the path of its link.
class tst_ModuleSim : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and pins the default locale to C, so any locale-dependent number
    // formatting matches the expected strings.
    void init() { QLocale::setDefault(QLocale::c()); }

    // The arguments are added to "--frozen --log", the frames go out in one write, and the two
    // lists name, in order, only the replies that are expected to arrive. The log lists one line
    // for every frame sent.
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
        // Traced through the mixed frames: the read answers 128; the frame for address 3 gets
        // nothing, as the module is at 1; the write of 200 echoes 200; the damaged frame gets a
        // checksum error with value 0; the last read sees 200. That gives four replies for five
        // frames.
        const QList<int> mixedStatuses = {Ok, Ok, Command::StatusChecksumError, Ok};
        const QList<int> mixedValues = {RunCurrentDefault, 200, 0, 200};

        // The next four rows change only timing, with the same expected log and replies, so baud
        // rate, latency and delays may slow replies but must not reorder or change them.
        QTest::newRow("fastLine") << QStringList() << mixed << mixedLog << mixedStatuses << mixedValues;
        QTest::newRow("slowLine") << QStringList({"--baud", "1200"}) << mixed << mixedLog << mixedStatuses
                                  << mixedValues;
        QTest::newRow("thinkingModule") << QStringList({"--latency-ms", "20"}) << mixed << mixedLog << mixedStatuses
                                        << mixedValues;
        QTest::newRow("slowWrites") << QStringList({"--write-latency-ms", "30"}) << mixed << mixedLog << mixedStatuses
                                    << mixedValues;
        // Every second reply is also held back by 30 ms on top of a slower line and module
        // latency.
        QTest::newRow("slowLineThinkingModuleLateReplies")
            << QStringList({"--baud", "9600", "--latency-ms", "5", "--delay-ms", "30", "--delay-every", "2"}) << mixed
            << mixedLog << mixedStatuses << mixedValues;

        const QStringList threeReadsLog = {
            "request address=1 command=6 type=6 motor=0 value=0",
            "request address=1 command=6 type=7 motor=0 value=0",
            "request address=1 command=6 type=6 motor=0 value=0",
        };
        // A module alone on its line takes a damaged frame for its own, whatever address
        // its first byte names.
        const QByteArray damagedForOther = damaged(frame(3, Command::GetAxisParameter, RunCurrent, 0, 0));
        QTest::newRow("damagedFrameNamingAnotherAddress")
            << QStringList() << QByteArrayList({damagedForOther, read(RunCurrent)})
            << QStringList({"request damaged bytes=" + QString::fromLatin1(damagedForOther.toHex()),
                            "request address=1 command=6 type=6 motor=0 value=0"})
            << QList<int>({Command::StatusChecksumError, Ok}) << QList<int>({0, RunCurrentDefault});

        // With every second reply dropped, the standby read goes unanswered, so two run-current
        // replies come back while all three requests are logged.
        QTest::newRow("droppedReplyStillLogged")
            << QStringList({"--drop-every", "2"})
            << QByteArrayList({read(RunCurrent), read(StandbyCurrent), read(RunCurrent)}) << threeReadsLog
            << QList<int>({Ok, Ok}) << QList<int>({RunCurrentDefault, RunCurrentDefault});

        const QStringList readWriteReadLog = {
            "request address=1 command=6 type=6 motor=0 value=0",
            "request address=1 command=5 type=6 motor=0 value=200",
            "request address=1 command=6 type=6 motor=0 value=0",
        };
        // Only the read before the write is answered. The write and the read after it are logged
        // but get no reply.
        QTest::newRow("silentFromTheWrite")
            << QStringList({"--silent-from-write"})
            << QByteArrayList({read(RunCurrent), frame(1, Command::SetAxisParameter, RunCurrent, 0, 200), read(RunCurrent)})
            << readWriteReadLog << QList<int>({Ok}) << QList<int>({RunCurrentDefault});

        // Ordinals count the well-formed requests: the second read answers a value of
        // the script's, the write is refused and not carried out, the next read goes
        // unanswered and the last comes late, still holding the run current from before.
        const QStringList scriptLog = {
            "request address=1 command=6 type=6 motor=0 value=0",
            "request address=1 command=6 type=7 motor=0 value=0",
            "request address=1 command=5 type=6 motor=0 value=200",
            "request address=1 command=6 type=6 motor=0 value=0",
            "request address=1 command=6 type=6 motor=0 value=0",
        };
        // Four replies for five requests. The 7 comes from the script, not from
        // StandbyCurrentDefault (32), and the refused write answers with value 0.
        QTest::newRow("scriptedFaults")
            << QStringList({"--faults", QStringLiteral(STEPPER_TEST_DATA_DIR "/faults-script.json")})
            << QByteArrayList({read(RunCurrent), read(StandbyCurrent), frame(1, Command::SetAxisParameter, RunCurrent, 0, 200),
                               read(RunCurrent), read(RunCurrent)})
            << scriptLog << QList<int>({Ok, Ok, Command::StatusInvalidValue, Ok})
            << QList<int>({RunCurrentDefault, 7, 0, RunCurrentDefault});
    }

    // Every run uses --frozen and --log. The test compares replies first, then the log while the
    // simulator runs, then the log again and the closing message after stop().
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

        // Reads exactly as many bytes as the expected replies fill. Fewer within WaitMs fails the
        // size check that follows.
        const QByteArray replies = host.read(statuses.size() * FrameCodec::FrameSize);
        QCOMPARE(replies.size(), statuses.size() * FrameCodec::FrameSize);
        for (int i = 0; i < statuses.size(); ++i) {
            Command reply;
            QCOMPARE(FrameCodec::decodeReply(replies.mid(i * FrameCodec::FrameSize, FrameCodec::FrameSize), &reply),
                     FrameCodec::Ok);
            QCOMPARE(reply.status(), statuses.at(i));
            QCOMPARE(reply.value(), values.at(i));
        }
        // Replies can arrive before module-sim has recorded its log, so requestCount is polled
        // until it reaches the expected number of lines.
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestCount(), log.size(), WaitMs);
        QCOMPARE(sim.requestLog(), log);

        sim.stop();
        QCOMPARE(sim.requestLog(), log);
        // The count in the message equals the number of frames written, so damaged frames and
        // frames for other addresses count as requests. In the mixed rows that makes "after 5
        // requests".
        QCOMPARE(sim.messages(), QStringList(QStringLiteral("module-sim: line closed after %1 requests").arg(frames.size())));
    }

    // The request that closes the line was on the wire, though the module never counts
    // it as one it received. Sent one at a time, as the line takes replies not yet read
    // with it when it closes.
    void requestClosingTheLineIsLogged()
    {
        ModuleSimProcess sim;
        QString error;
        // With --close-after 1, the first read is answered and the second is logged, but the line
        // closes instead of a reply.
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--log", "--close-after", "1"}, &error), qPrintable(error));
        HostEnd host;
        QVERIFY(host.open(sim.devicePath()));
        QVERIFY(host.write(read(RunCurrent)));
        QCOMPARE(host.read(FrameCodec::FrameSize).size(), FrameCodec::FrameSize);
        QVERIFY(host.write(read(StandbyCurrent)));
        // An empty read, followed by closed() being true, shows that the line closed rather than
        // that the wait timed out.
        QCOMPARE(host.read(1), QByteArray());
        QVERIFY(host.closed());

        sim.stop();
        QCOMPARE(sim.requestLog(), QStringList({"request address=1 command=6 type=6 motor=0 value=0",
                                                "request address=1 command=6 type=7 motor=0 value=0"}));
        // The log holds two lines while the message counts one request, because the closing
        // request is not counted.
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
        // Four bytes are sent: a piece of a frame, not a whole one.
        QVERIFY(host.write(read(RunCurrent).left(4)));
        // Waiting for the drop message before sending the whole frame keeps the four bytes from
        // being joined to the front of it.
        QTRY_VERIFY_WITH_TIMEOUT(!sim.messages().isEmpty(), WaitMs);
        QCOMPARE(sim.messages().constFirst(),
                 "module-sim: dropped 4 bytes that made no whole frame: " + QString::fromLatin1(read(RunCurrent).left(4).toHex()));
        QVERIFY(host.write(read(RunCurrent)));
        QCOMPARE(host.read(FrameCodec::FrameSize).size(), FrameCodec::FrameSize);
        // Only the whole frame counts, so the fragment did not raise the request count.
        QCOMPARE(sim.requestCount(), 1);
    }

    // Edge cases for each switch: zero, negative, text, empty, one above the 4000000 baud limit, a
    // fraction, and 4294967296, which is 2^32 and does not fit in 32 bits.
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
        QTest::newRow("writeLatencyNegative")
            << QStringList({"--write-latency-ms", "-1"})
            << QStringLiteral("module-sim: --write-latency-ms must be a whole number from 0 to 600000");
    }

    void refusesBadTimingValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Each value must be rejected with exit code 2, exactly one line on standard error and
        // nothing on standard output.
        const ProgramResult run = runModuleSim(QStringList({"--module", "Cedar-2"}) + arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errLines, QStringList(message));
        QVERIFY(run.out.isEmpty());
    }

    void refusesBadFaultScripts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "faults-none-such.json" << "No such file or directory";
        QTest::newRow("ordinalZero") << "faults-ordinal-zero.json" << "a request is named by its ordinal, 1 or more";
        QTest::newRow("delayWithoutTime") << "faults-delay-without-ms.json" << "expected [\"drop\"], [\"delay\", MS]";
    }

    void refusesBadFaultScripts()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const QString path = QStringLiteral(STEPPER_TEST_DATA_DIR "/") + file;
        // The error line must begin with the switch and the script path, then contain the reason;
        // the rest of its wording is not checked.
        const ProgramResult run = runModuleSim({"--module", "Cedar-2", "--faults", path});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errLines.size(), 1);
        QVERIFY2(run.errLines.first().startsWith(QStringLiteral("module-sim: --faults ") + path + QStringLiteral(": "))
                     && run.errLines.first().contains(reason),
                 qPrintable(run.errLines.first()));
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

    // Puts something module-sim did not create at the link path, expects exit code 1 with one
    // "will not replace" line, and then checks that everything was left as it was found.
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
        // "file" copies the notes to the path, "folder" makes line/inside so the folder is not
        // empty, and the last two kinds make a link to the notes or to /dev/null.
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
        // Each kind is checked for being left untouched: the copied file keeps its content, the
        // folder keeps its subfolder, and a link still points where it did.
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
        // Exactly two entries, the notes file and "line", must remain, so nothing extra was
        // created. QDir::System makes broken links count as well.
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

    // Starts module-sim at a path holding nothing, a broken link, or a link to another open
    // pseudo-terminal. It must take the path over, serve on its own line, and remove the link when
    // it stops.
    void replacesAStaleLinkAndRemovesItAtExit()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("line"));
        // Another program's pseudo-terminal, as when the number of a killed run's line
        // has been handed out again.
        const int other = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(other >= 0);
        // The scope guard closes the descriptor on every way out, including a failed QVERIFY that
        // returns early.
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
        // The link must point to module-sim's own line, not to the pseudo-terminal that was
        // already there.
        QVERIFY(linkTarget(path) != otherDevice);
        HostEnd host;
        QVERIFY(host.open(path));
        QVERIFY(host.write(read(RunCurrent)));
        QCOMPARE(host.read(FrameCodec::FrameSize).size(), FrameCodec::FrameSize);

        sim.stop();
        // After stop() the path must be gone, both as a link and as anything else.
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(!QFileInfo::exists(path));
    }

    void leavesALinkThatIsNoLongerItsOwn_data()
    {
        QTest::addColumn<bool>("byAnotherModuleSim");
        QTest::newRow("replacedByUsersFile") << false;
        QTest::newRow("takenOverByAnotherModuleSim") << true;
    }

    // While a first module-sim holds the link, the path is either taken over by a second one or
    // replaced by a user's file. Stopping the first must then leave the path as it is.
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
        // For the user's file, symLinkTarget gives an empty string, which also differs from the
        // first device.
        QVERIFY(secondDevice != firstDevice);

        first.stop();
        QCOMPARE(linkTarget(path), secondDevice);
        if (byAnotherModuleSim) {
            // The second module-sim must still be running and serving on the path, and its own
            // stop() removes the link.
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

    // Each address on a bus is answered by its own module: its version names its type,
    // and every parameter reads as its own description and the writes sent to it say,
    // whatever the other modules on the line hold under the same number.
    void busAnswersEachAddressAsItsOwnModule_data()
    {
        // The rows list modules out of address order, use the lowest and highest addresses 0 and
        // 255, and put the same module at two addresses.
        QTest::addColumn<QString>("bus");
        QTest::newRow("twoModules") << "Cedar-2@1,Maple-2@5";
        QTest::newRow("threeModules") << "Cedar-2@1,Maple-2@5,Larch-2@7";
        QTest::newRow("listedOutOfAddressOrder") << "Larch-2@9,Cedar-2@2,Maple-2@4";
        QTest::newRow("lowestAndHighestAddress") << "Larch-2@0,Cedar-2@255";
        QTest::newRow("sameModuleTwice") << "Cedar-2@3,Cedar-2@4";
        // A file path may hold an '@' of its own: the address follows the last one.
        const QString file = m_files.filePath(QStringLiteral("bench@2.json"));
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        // The file lives in m_files, so it still exists when the test function runs.
        QFile::remove(file);
        QVERIFY(QFile::copy(QDir(QStringLiteral(STEPPER_MODULES_DIR)).absoluteFilePath(QStringLiteral("Larch-2.json")),
                            file));
        QTest::newRow("descriptionFileWithAtInItsPath") << file + QStringLiteral("@6,Maple-2@5");
    }

    void busAnswersEachAddressAsItsOwnModule()
    {
        QFETCH(QString, bus);
        // Collects the union of the non-negative parameter numbers of every module on the bus.
        // Each module is then asked for all of them, so a number only another module has must be
        // refused.
        const QMap<int, ModuleDescription> modules = busModules(bus);
        QSet<int> numbers;
        for (const ModuleDescription& description : modules) {
            QVERIFY(description.isValid());
            for (const Parameter& p : description.parameters()) {
                if (p.number >= 0)
                    numbers.insert(p.number);
            }
        }

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(bus, {"--frozen"}, &error), qPrintable(error));
        HostEnd host;
        QVERIFY(host.open(sim.devicePath()));
        // One request, then one reply of exactly FrameSize bytes that decodes cleanly. The
        // requests go out one at a time, so each reply belongs to the request just sent.
        auto ask = [&](const QByteArray& request, Command* answer) {
            if (!host.write(request))
                return false;
            const QByteArray bytes = host.read(FrameCodec::FrameSize);
            return bytes.size() == FrameCodec::FrameSize && FrameCodec::decodeReply(bytes, answer) == FrameCodec::Ok;
        };

        for (auto it = modules.constBegin(); it != modules.constEnd(); ++it) {
            Command answer;
            QVERIFY(ask(versionRequest(static_cast<unsigned char>(it.key())), &answer));
            QCOMPARE(int(answer.address()), it.key());
            QCOMPARE(int(answer.command()), int(Command::GetVersion));
            QCOMPARE(answer.status(), Ok);
            // The upper 16 bits of the value carry the module type and the lower 16 the firmware
            // version, as built in versionReply.
            QCOMPARE(int(quint32(answer.value()) >> 16), it->moduleType());
            QCOMPARE(int(quint32(answer.value()) & 0xffff), it->firmwareVersion());
        }

        // A run current of its own on every axis of every module, all written before any
        // is read back, so a write that reached the wrong module shows.
        QMap<QPair<int, int>, int> written;
        for (auto it = modules.constBegin(); it != modules.constEnd(); ++it) {
            for (int motor = 0; motor < it->axisCount(); ++motor) {
                // Every axis gets a different value because written grows with each insert. A
                // module with two axes gets 10 and 12, and the next module's axis 0 gets 14.
                const int value = 10 + 2 * written.size();
                Command answer;
                QVERIFY(ask(frame(static_cast<unsigned char>(it.key()), Command::SetAxisParameter, RunCurrent,
                                  static_cast<unsigned char>(motor), value),
                            &answer));
                QCOMPARE(int(answer.address()), it.key());
                QCOMPARE(answer.status(), Ok);
                written.insert(qMakePair(it.key(), motor), value);
            }
        }

        for (auto it = modules.constBegin(); it != modules.constEnd(); ++it) {
            // As a module keeps its values: the last record of a number gives its default.
            QHash<int, int> defaults;
            for (const Parameter& p : it->parameters())
                defaults.insert(p.number, p.defaultValue);
            for (int motor = 0; motor < it->axisCount(); ++motor) {
                for (const int number : qAsConst(numbers)) {
                    const QByteArray what = QStringLiteral("address %1 motor %2 parameter %3")
                                                .arg(it.key()).arg(motor).arg(number).toLatin1();
                    Command answer;
                    QVERIFY2(ask(readAt(static_cast<unsigned char>(it.key()), number, static_cast<unsigned char>(motor)),
                                 &answer),
                             what.constData());
                    QVERIFY2(int(answer.address()) == it.key(), what.constData());
                    const Parameter* p = it->parameterByNumber(number);
                    // A number the module does not describe, or describes as not readable, must be
                    // answered with StatusWrongType.
                    if (!p || !p->isReadable()) {
                        QVERIFY2(answer.status() == Command::StatusWrongType, what.constData());
                        continue;
                    }
                    QVERIFY2(answer.status() == Ok, what.constData());
                    // Run current must read back as written to that address and axis; every other
                    // number reads as its default.
                    const int expected =
                        number == RunCurrent ? written.value(qMakePair(it.key(), motor)) : defaults.value(number);
                    QVERIFY2(answer.value() == expected,
                             qPrintable(QStringLiteral("%1: %2, not %3")
                                            .arg(QString::fromLatin1(what)).arg(answer.value()).arg(expected)));
                }
            }
        }
    }

    // All frames of a row are sent at once: replies keep their order, so one that came
    // for an address no module has, or that a fault should have changed, shows in place.
    void busAnswersOnlyItsAddresses_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArrayList>("frames");
        QTest::addColumn<QStringList>("replies");

        const int ChecksumError = Command::StatusChecksumError;
        const QString cedar = QStringLiteral("Cedar-2");
        const QString maple = QStringLiteral("Maple-2");
        const QString twoModules = QStringLiteral("Cedar-2@1,Maple-2@5");
        // Address 3 lies between the modules and gets no reply, so only the version reply from
        // address 5 follows.
        QTest::newRow("emptyAddressBetweenModules")
            << twoModules << QStringList() << QByteArrayList({versionRequest(3), versionRequest(5)})
            << QStringList({versionReply(5, maple)});
        QTest::newRow("emptyAddressAboveAll")
            << twoModules << QStringList() << QByteArrayList({versionRequest(255), readAt(1, RunCurrent)})
            << QStringList({runCurrentReply(1)});
        QTest::newRow("emptyAddressZero")
            << twoModules << QStringList() << QByteArrayList({readAt(0, RunCurrent), versionRequest(1)})
            << QStringList({versionReply(1, cedar)});
        // The write to empty address 3 must change neither module, so both still read
        // RunCurrentDefault.
        QTest::newRow("writeToEmptyAddressChangesNoModule")
            << twoModules << QStringList()
            << QByteArrayList({frame(3, Command::SetAxisParameter, RunCurrent, 0, 7), readAt(1, RunCurrent),
                               readAt(5, RunCurrent)})
            << QStringList({runCurrentReply(1), runCurrentReply(5)});
        QTest::newRow("damagedFrameForEmptyAddress")
            << twoModules << QStringList() << QByteArrayList({damaged(readAt(3, RunCurrent)), versionRequest(1)})
            << QStringList({versionReply(1, cedar)});
        // On a bus, the damaged frame naming address 5 is answered by module 5 with a checksum
        // error, while one naming an empty address gets nothing.
        QTest::newRow("damagedFrameForModule")
            << twoModules << QStringList() << QByteArrayList({damaged(readAt(5, RunCurrent)), versionRequest(1)})
            << QStringList({reply(5, Command::GetAxisParameter, ChecksumError, 0), versionReply(1, cedar)});
        // Even the only module on a bus leaves a damaged frame naming another address alone.
        QTest::newRow("damagedFrameForEmptyAddressOnOneModuleBus")
            << QStringLiteral("Cedar-2@1") << QStringList()
            << QByteArrayList({damaged(readAt(3, RunCurrent)), readAt(1, RunCurrent)})
            << QStringList({runCurrentReply(1)});
        // Counted per module, none of the third requests would be dropped.
        QTest::newRow("dropCountsOverTheLine")
            << twoModules << QStringList({"--drop-every", "3"})
            << QByteArrayList({versionRequest(1), versionRequest(5), readAt(1, RunCurrent), readAt(5, RunCurrent)})
            << QStringList({versionReply(1, cedar), versionReply(5, maple), runCurrentReply(5)});
        // The request for empty address 3 counts as the first, so the third, the read at address
        // 5, is the one dropped.
        QTest::newRow("dropCountsRequestsForEmptyAddresses")
            << twoModules << QStringList({"--drop-every", "3"})
            << QByteArrayList({versionRequest(3), versionRequest(1), readAt(5, RunCurrent), readAt(1, RunCurrent)})
            << QStringList({versionReply(1, cedar), runCurrentReply(1)});
        // The request for address 3 counts as the first, so the second request's reply, from
        // address 1, comes spoiled, and the third is intact.
        QTest::newRow("corruptCountsRequestsForEmptyAddresses")
            << twoModules << QStringList({"--corrupt-every", "2"})
            << QByteArrayList({versionRequest(3), readAt(1, RunCurrent), versionRequest(5)})
            << QStringList({QStringLiteral("address=1 command=6 spoiled"), versionReply(5, maple)});
    }

    void busAnswersOnlyItsAddresses()
    {
        QFETCH(QString, bus);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArrayList, frames);
        QFETCH(QStringList, replies);

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(bus, QStringList({"--frozen", "--log"}) + arguments, &error), qPrintable(error));
        HostEnd host;
        QVERIFY(host.open(sim.devicePath()));
        QVERIFY(host.write(frames.join()));

        // Reads only as many bytes as the expected replies fill, and compares them as text lines
        // so a mismatch shows in place.
        QCOMPARE(describeReplies(host.read(replies.size() * FrameCodec::FrameSize)), replies);
        // Every frame is logged, also those for addresses no module has.
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestCount(), frames.size(), WaitMs);
        QCOMPARE(sim.requestLog(), logLinesFor(frames));
    }

    // Each fault of a --bus value is told on a line of its own, and nothing is served.
    void refusesBadBusCommandLines_data()
    {
        // Each row gives its arguments alone, without a module, and the complete list of lines
        // expected on standard error.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("messages");

        const QString combined = QStringLiteral("module-sim: --bus cannot be combined with --module or --address");
        auto notAnEntry = [](const QString& entry) {
            return QStringLiteral("module-sim: --bus entry \"%1\" is not NAME@ADDRESS").arg(entry);
        };
        auto badAddress = [](const QString& entry) {
            return QStringLiteral("module-sim: --bus entry \"%1\": the address must be a whole number from 0 to 255")
                .arg(entry);
        };
        auto bothAt = [](const QString& first, const QString& second, int address) {
            return QStringLiteral("module-sim: --bus entries \"%1\" and \"%2\" are both at address %3")
                .arg(first, second)
                .arg(address);
        };
        // module-sim looks for descriptions beside itself, as an installed one does.
        const QString missing =
            QDir(QStringLiteral(STEPPER_BUILD_DESCRIPTIONS_DIR)).absoluteFilePath(QStringLiteral("Nope-9.json"));

        QTest::newRow("withModule") << QStringList({"--bus", "Cedar-2@1", "--module", "Cedar-2"})
                                    << QStringList(combined);
        QTest::newRow("withAddress") << QStringList({"--bus", "Cedar-2@1", "--address", "1"})
                                     << QStringList(combined);
        QTest::newRow("neitherModuleNorBus")
            << QStringList({"--frozen"})
            << QStringList("module-sim: --module NAME or --bus NAME@ADDRESS,... is required");
        QTest::newRow("entryWithoutAddress") << QStringList({"--bus", "Cedar-2"})
                                             << QStringList(notAnEntry("Cedar-2"));
        QTest::newRow("entryWithoutName") << QStringList({"--bus", "@3"}) << QStringList(notAnEntry("@3"));
        // The empty entry between two commas is reported as "", and so is the whole empty --bus
        // value in the next row.
        QTest::newRow("emptyEntry") << QStringList({"--bus", "Cedar-2@1,,Maple-2@5"}) << QStringList(notAnEntry(""));
        QTest::newRow("emptyList") << QStringList({"--bus", ""}) << QStringList(notAnEntry(""));
        QTest::newRow("addressMissingAfterAt") << QStringList({"--bus", "Cedar-2@"})
                                               << QStringList(badAddress("Cedar-2@"));
        QTest::newRow("addressAboveByte") << QStringList({"--bus", "Cedar-2@256"})
                                          << QStringList(badAddress("Cedar-2@256"));
        QTest::newRow("addressNegative") << QStringList({"--bus", "Cedar-2@-1"})
                                         << QStringList(badAddress("Cedar-2@-1"));
        QTest::newRow("addressNotANumber") << QStringList({"--bus", "Cedar-2@one"})
                                           << QStringList(badAddress("Cedar-2@one"));
        QTest::newRow("addressWithSpace") << QStringList({"--bus", "Cedar-2@ 5"})
                                          << QStringList(badAddress("Cedar-2@ 5"));
        QTest::newRow("addressInHex") << QStringList({"--bus", "Cedar-2@0x5"})
                                      << QStringList(badAddress("Cedar-2@0x5"));
        QTest::newRow("unknownModule")
            << QStringList({"--bus", "Cedar-2@1,Nope-9@3"})
            << QStringList(QStringLiteral("module-sim: --bus entry \"Nope-9@3\": %1: cannot be read (No such file or "
                                          "directory)")
                               .arg(missing));
        QTest::newRow("twoModulesAtOneAddress") << QStringList({"--bus", "Cedar-2@5,Maple-2@5"})
                                                << QStringList(bothAt("Cedar-2@5", "Maple-2@5", 5));
        // "005" is the same address as 5, so addresses are compared as numbers, while the message
        // keeps each entry as it was written.
        QTest::newRow("oneAddressWrittenTwoWays") << QStringList({"--bus", "Cedar-2@5,Maple-2@005"})
                                                  << QStringList(bothAt("Cedar-2@5", "Maple-2@005", 5));
        QTest::newRow("sameEntryTwice") << QStringList({"--bus", "Larch-2@7,Larch-2@7"})
                                        << QStringList(bothAt("Larch-2@7", "Larch-2@7", 7));
        // Each fault is reported once, in the order of the entries. Cedar-2@7 clashes with
        // Larch-2@7, which came first.
        QTest::newRow("everyFaultOnALineOfItsOwn")
            << QStringList({"--bus", "Cedar-2,Maple-2@300,Larch-2@7,Cedar-2@7"})
            << QStringList({notAnEntry("Cedar-2"), badAddress("Maple-2@300"), bothAt("Larch-2@7", "Cedar-2@7", 7)});
        // --stray-reply-after is checked with --bus in this row and with --module in the next.
        QTest::newRow("strayReplyNegative")
            << QStringList({"--bus", "Cedar-2@1", "--stray-reply-after", "-1"})
            << QStringList("module-sim: --stray-reply-after must be a whole number from 0 to 1000000");
        QTest::newRow("strayReplyNotANumber")
            << QStringList({"--module", "Cedar-2", "--stray-reply-after", "first"})
            << QStringList("module-sim: --stray-reply-after must be a whole number from 0 to 1000000");
    }

    void refusesBadBusCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, messages);
        // Every row must end with exit code 2, exactly the listed error lines, and nothing on
        // standard output.
        const ProgramResult run = runModuleSim(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errLines, messages);
        QVERIFY(run.out.isEmpty());
    }

    // The unsolicited reply a scan must not take for the answer of the address it asks:
    // once, right behind request N's reply or in its place, and never logged.
    void strayReplyFollowsRequest_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArrayList>("frames");
        QTest::addColumn<QStringList>("replies");

        const QString cedar = QStringLiteral("Cedar-2");
        const QString maple = QStringLiteral("Maple-2");
        const QString larch = QStringLiteral("Larch-2");
        const QString cedarAndMaple = QStringLiteral("Cedar-2@1,Maple-2@5");
        // In every row, the stray frame is a version reply from the lowest address on the line.
        // Here it comes right behind the reply to request 2, the read at address 5.
        QTest::newRow("afterAnsweredRequest")
            << cedarAndMaple << QStringList({"--stray-reply-after", "2"})
            << QByteArrayList({versionRequest(1), readAt(5, RunCurrent), versionRequest(5)})
            << QStringList({versionReply(1, cedar), runCurrentReply(5), versionReply(1, cedar), versionReply(5, maple)});
        // Request 2 is for empty address 3 and gets no reply, so the stray takes its place.
        QTest::newRow("afterRequestForEmptyAddress")
            << cedarAndMaple << QStringList({"--stray-reply-after", "2"})
            << QByteArrayList({readAt(1, RunCurrent), versionRequest(3), versionRequest(5)})
            << QStringList({runCurrentReply(1), versionReply(1, cedar), versionReply(5, maple)});
        // The third reply is dropped, and the stray comes in its place, before the reply to
        // request 4.
        QTest::newRow("afterDroppedReply")
            << cedarAndMaple << QStringList({"--stray-reply-after", "3", "--drop-every", "3"})
            << QByteArrayList({readAt(1, RunCurrent), readAt(5, RunCurrent), versionRequest(5), readAt(5, RunCurrent)})
            << QStringList({runCurrentReply(1), runCurrentReply(5), versionReply(1, cedar), runCurrentReply(5)});
        QTest::newRow("fromLowestAddressNotFirstListed")
            << "Maple-2@5,Larch-2@7,Cedar-2@2" << QStringList({"--stray-reply-after", "1"})
            << QByteArrayList({versionRequest(7), versionRequest(5)})
            << QStringList({versionReply(7, larch), versionReply(2, cedar), versionReply(5, maple)});
        // The reply to request 2 is delayed by 30 ms, and the stray still comes behind it rather
        // than overtaking it.
        QTest::newRow("behindDelayedReply")
            << cedarAndMaple << QStringList({"--stray-reply-after", "2", "--delay-ms", "30", "--delay-every", "2"})
            << QByteArrayList({versionRequest(5), readAt(5, RunCurrent), versionRequest(1)})
            << QStringList({versionReply(5, maple), runCurrentReply(5), versionReply(1, cedar), versionReply(1, cedar)});
        QTest::newRow("slowLineThinkingModules")
            << cedarAndMaple << QStringList({"--stray-reply-after", "1", "--baud", "9600", "--latency-ms", "5"})
            << QByteArrayList({versionRequest(5), readAt(1, RunCurrent)})
            << QStringList({versionReply(5, maple), versionReply(1, cedar), runCurrentReply(1)});
        // With an empty bus, a single module is started, and the --address 4 in the arguments puts
        // it at address 4.
        QTest::newRow("singleModuleAtItsAddress")
            << QString() << QStringList({"--address", "4", "--stray-reply-after", "1"})
            << QByteArrayList({readAt(4, RunCurrent), readAt(4, RunCurrent)})
            << QStringList({runCurrentReply(4), versionReply(4, cedar), runCurrentReply(4)});
    }

    void strayReplyFollowsRequest()
    {
        QFETCH(QString, bus);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArrayList, frames);
        QFETCH(QStringList, replies);

        ModuleSimProcess sim;
        QString error;
        const QStringList switches = QStringList({"--frozen", "--log"}) + arguments;
        QVERIFY2(bus.isEmpty() ? sim.start(QStringLiteral("Cedar-2"), switches, &error)
                               : sim.startBus(bus, switches, &error),
                 qPrintable(error));
        HostEnd host;
        QVERIFY(host.open(sim.devicePath()));
        QVERIFY(host.write(frames.join()));

        QCOMPARE(describeReplies(host.read(replies.size() * FrameCodec::FrameSize)), replies);
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestCount(), frames.size(), WaitMs);
        // The log must equal one line per frame sent, so the stray reply is not logged as a
        // request.
        QCOMPARE(sim.requestLog(), logLinesFor(frames));

        // Only once: the next request gets its reply and nothing else before it.
        const QMap<int, ModuleDescription> modules =
            bus.isEmpty() ? QMap<int, ModuleDescription>({{4, descriptionFor(QStringLiteral("Cedar-2"))}}) : busModules(bus);
        QVERIFY(host.write(versionRequest(static_cast<unsigned char>(modules.firstKey()))));
        QCOMPARE(describeReply(host.read(FrameCodec::FrameSize)), versionReply(modules.firstKey(), modules.first()));
        // The closing message also counts this last version request, so three frames give "line
        // closed after 4 requests".
        sim.stop();
        QCOMPARE(sim.messages(), QStringList(QStringLiteral("module-sim: line closed after %1 requests")
                                                 .arg(frames.size() + 1)));
    }

private:
    // A temporary folder owned by the test object. It lasts across all tests, so files made in a
    // data function still exist when the test runs, and it is removed when the object is
    // destroyed.
    QTemporaryDir m_files;
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_ModuleSim)
#include "tst_modulesim.moc"
