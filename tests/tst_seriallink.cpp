/*
 * Tests the host's serial link against module-sim over pseudo-terminals. A SimLine starts a
 * module-sim process, opens a SerialTransport on its device path and wraps it in a CommandHandler;
 * tests then compare each reply with an in-process SimulatedModule loaded from the same
 * description. Options passed to module-sim drop, spoil, delay, silence or close its replies, and
 * the tests check which status each request then gets. PtyPeer plays the module end by hand for
 * replies the simulator never sends. Other tests run the host program as a separate process
 * through ProgramRun, or drive a HostSession with a HostWindowScenario, and check dumps, messages
 * and window state.
 */
#include "HostProgram.h"
#include "Command.h"
#include "CommandHandler.h"
#include "KAVIModuleInterface.h"
#include "FrameCodec.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "ModuleDescription.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "ProgramRun.h"
#include "SerialTransport.h"
#include "SimulatedModule.h"
#include "ToolsBus.h"
#include "XmlParameterWidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// Registers QList<int> as a metatype so it can be a QTest data column (the expected statuses) and
// be read back with QFETCH.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Long enough that a loaded machine does not miss it, short enough to keep the suite quick.
constexpr int TimeoutMs = 300;

// Distinct values in Cedar-2's description, so an answer that belongs to another
// request shows up as a wrong value.
const QList<int> ReadNumbers = {6, 7, 140, 211, 6, 7};

// Builds a GetAxisParameter request for parameter `number` on axis `motor` with value 0; tests
// copy it and change the command or value to make writes. The default address 1 is the address the
// foreign-reply tests compare against and the address hostWindowReconnects passes with --address.
Command readRequest(int number, int motor = 0, unsigned char address = 1)
{
    Command c;
    c.setAddress(address);
    c.setCommand(Command::GetAxisParameter);
    // The parameter number travels in the type field, cast to unsigned short.
    c.setType(static_cast<unsigned short>(number));
    c.setMotorBank(static_cast<unsigned char>(motor));
    c.setValue(0);
    return c;
}

// The module's end of a pseudo-terminal, played by the test itself for answers the
// simulated module never gives.
class PtyPeer
{
public:
    // Opens a pseudo-terminal pair; on any failure the path stays empty, which callers test with
    // path().isEmpty() before use.
    PtyPeer()
    {
        // O_NOCTTY keeps the test process from taking the terminal as its controlling terminal.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // The path is taken only when grantpt and unlockpt both succeed, so an unusable master
        // never yields a path.
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0) {
            m_path = QString::fromLocal8Bit(::ptsname(m_master));
            // The slave end is opened here and kept for the peer's lifetime, so its terminal
            // settings can be set before the transport opens the same device.
            m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
            // cfmakeraw turns off echo and line processing, so request and reply bytes cross
            // unchanged; with echo on, the transport would read back its own request.
            termios raw{};
            ::tcgetattr(m_slave, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(m_slave, TCSANOW, &raw);
        }
    }
    // Closes only the descriptors that were opened; -1 marks one that never was.
    ~PtyPeer()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    QString path() const { return m_path; }
    // Collects one request frame from the master end. Each poll waits up to 5000 ms for more
    // bytes, so a request that never comes ends the wait instead of blocking the module thread.
    QByteArray readFrame()
    {
        QByteArray in;
        pollfd fd{m_master, POLLIN, 0};
        // The loop ends once FrameSize bytes are in, or when a poll times out, so the result can
        // be shorter than a frame; callers treat any other size as no request.
        while (in.size() < FrameCodec::FrameSize && ::poll(&fd, 1, 5000) > 0) {
            char buffer[FrameCodec::FrameSize];
            // Asks only for the bytes still missing, so a following frame is never pulled into
            // this one.
            const ssize_t n = ::read(m_master, buffer, size_t(FrameCodec::FrameSize - in.size()));
            // End of file or a read error ends the frame early with what was gathered.
            if (n <= 0)
                break;
            in.append(buffer, int(n));
        }
        return in;
    }
    // True only when the whole array goes out in one write; a partial write counts as failure and
    // is not retried.
    bool write(const QByteArray& bytes)
    {
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    }

private:
    // Master descriptor of the pair, -1 until posix_openpt succeeds.
    int m_master = -1;
    // Slave descriptor, held open for the peer's lifetime; -1 if never opened.
    int m_slave = -1;
    // Device name of the slave end, empty when setup failed.
    QString m_path;
};

} // namespace

// The serial transport against module-sim over a real pseudo-terminal.
class tst_SerialLink : public QObject
{
    Q_OBJECT

private:
    // module-sim on a pseudo-terminal, with the transport and channel the host would use.
    struct SimLine
    {
        // Member order matters: transport is built before handler, which takes its address, and
        // members are destroyed in reverse, so the handler goes first and the module-sim process
        // goes last.
        ModuleSimProcess sim;
        SerialTransport transport;
        CommandHandler handler{&transport};
        // Set by whichever step of start failed: module-sim's start, or the transport's
        // errorString.
        QString error;

        // Starts module-sim for `module` with the given options, then opens the transport on the
        // device the process reports. A false result always leaves the reason in error.
        bool start(const QString& module, const QStringList& faults = QStringList())
        {
            if (!sim.start(module, faults, &error))
                return false;
            if (openTransport(transport, sim.devicePath()))
                return true;
            error = transport.errorString();
            return false;
        }
    };

    // Common opening step for every transport here: same port handling and the same TimeoutMs,
    // which the delay rows of lineFaults are measured against.
    static bool openTransport(SerialTransport& transport, const QString& path)
    {
        transport.setPortName(path);
        transport.setTimeout(TimeoutMs);
        return transport.open();
    }

    using HostRun = ProgramRun;

    // What a page published, as the latest value per key and the distinct messages: a
    // page over a line publishes only once its values are in, so less often.
    static void keepLatestPublished(QJsonObject& page)
    {
        // Turns the exports array of {key, value} entries into one object keyed by key; insert
        // overwrites, so the last entry wins, e.g. [{a,1},{a,2}] becomes {a:2}.
        QJsonObject latest;
        for (const QJsonValue& e : page.value(QStringLiteral("exports")).toArray())
            latest.insert(e.toObject().value(QStringLiteral("key")).toString(), e.toObject().value(QStringLiteral("value")));
        page.insert(QStringLiteral("exports"), latest);
        // Messages are reduced to their text, with repeats dropped and sorted, so how often and in
        // what order a message was published does not count.
        QStringList texts;
        for (const QJsonValue& m : page.value(QStringLiteral("messages")).toArray()) {
            const QString text = m.toObject().value(QStringLiteral("text")).toString();
            if (!texts.contains(text))
                texts.append(text);
        }
        texts.sort();
        page.insert(QStringLiteral("messages"), QJsonArray::fromStringList(texts));
    }

    // Drops the link account from both dumps, and every parameter the first one did not
    // read, so that what remains must be the same.
    static void forgetUnread(QJsonObject& first, QJsonObject& second)
    {
        // The link account belongs only to the line run; hostDumpOverLineMatchesInProcess checks
        // its state and failure count before this removes it.
        first.remove(QStringLiteral("link"));
        second.remove(QStringLiteral("link"));
        QJsonArray firstPages = first.value(QStringLiteral("pages")).toArray();
        QJsonArray secondPages = second.value(QStringLiteral("pages")).toArray();
        // Pages are paired by index; any page beyond the shorter list is left as it is, so a
        // differing page count still shows in the final comparison.
        for (int i = 0; i < firstPages.size() && i < secondPages.size(); ++i) {
            QJsonObject a = firstPages.at(i).toObject();
            QJsonObject b = secondPages.at(i).toObject();
            QJsonObject aParameters = a.value(QStringLiteral("parameters")).toObject();
            QJsonObject bParameters = b.value(QStringLiteral("parameters")).toObject();
            // keys() is a copy, so removing entries inside the loop is fine. Only the first dump's
            // known flag decides, so a parameter the line never read goes from both dumps even
            // where the second knows it.
            for (const QString& role : aParameters.keys()) {
                if (!aParameters.value(role).toObject().value(QStringLiteral("known")).toBool()) {
                    aParameters.remove(role);
                    bParameters.remove(role);
                }
            }
            a.insert(QStringLiteral("parameters"), aParameters);
            b.insert(QStringLiteral("parameters"), bParameters);
            keepLatestPublished(a);
            keepLatestPublished(b);
            // A spin box lays out its text only once shown: on a tab never shown it has
            // none when its value came before the window, and has one when it came after.
            for (QJsonObject* page : {&a, &b}) {
                QJsonObject widgets = page->value(QStringLiteral("widgets")).toObject();
                for (const QString& name : widgets.keys()) {
                    QJsonObject w = widgets.value(name).toObject();
                    // Only the text of hidden widgets that carry a value is dropped; their value
                    // is still compared.
                    if (!w.value(QStringLiteral("visible")).toBool() && w.contains(QStringLiteral("value")))
                        w.remove(QStringLiteral("text"));
                    widgets.insert(name, w);
                }
                page->insert(QStringLiteral("widgets"), widgets);
            }
            // QJsonArray and QJsonObject hold values, so the edited copies must be stored back,
            // here and at the end, or the changes are lost.
            firstPages[i] = a;
            secondPages[i] = b;
        }
        first.insert(QStringLiteral("pages"), firstPages);
        second.insert(QStringLiteral("pages"), secondPages);
    }

    // Runs the host program with its own settings file in a fresh temporary directory, so no run
    // sees settings written by another; the directory is removed when runHost returns.
    static HostRun runHost(const QStringList& arguments)
    {
        QTemporaryDir dir;
        const QStringList settings = {QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini"))};
        return ProgramRun::run(HostProgram::path(), arguments + settings);
    }

private slots:
    // Runs before each test: the C locale keeps number formats in dumps and messages, such as
    // "1.40", the same on every machine.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Sends the same sequence of requests over the line and to an in-process SimulatedModule, and
    // requires the same status and value for each, plus the default baud rate on the opened
    // transport.
    void answersAsTheInProcessModule()
    {
        SimLine line;
        QVERIFY2(line.start(QStringLiteral("Cedar-2")), qPrintable(line.error));
        QCOMPARE(line.transport.baudRate(), SerialTransport::DefaultBaudRate);
        CommandHandler& handler = line.handler;
        QString error;

        const ModuleDescription description = ModuleDescription::load(PageFixture::modulePath("Cedar-2"), &error);
        QVERIFY2(description.isValid(), qPrintable(error));
        SimulatedModule local(description);

        // The list holds the version request, every parameter on every axis, then error cases:
        // unknown parameter 99, axis 7, a write of 77 to axis 1 read back, a write of 256, a read
        // of 211 and unknown command 42.
        QList<Command> requests;
        Command version;
        version.setCommand(Command::GetVersion);
        version.setType(1);
        requests << version;
        for (int motor = 0; motor < description.axisCount(); ++motor) {
            for (const Parameter& p : description.parameters())
                requests << readRequest(p.number, motor);
        }
        requests << readRequest(99) << readRequest(6, 7); // no such parameter, no such axis
        Command write = readRequest(6, 1);
        write.setCommand(Command::SetAxisParameter);
        write.setValue(77);
        Command tooHigh = write;
        tooHigh.setValue(256);
        Command unknown = readRequest(6);
        unknown.setCommand(42);
        // The write comes before its read-back on both sides, so the read-back checks that both
        // modules keep the written value the same way.
        requests << write << readRequest(6, 1) << tooHigh << readRequest(211) << unknown;

        for (const Command& request : qAsConst(requests)) {
            // The local answer is taken in the same order as the line request, so the local
            // module's state follows the line's through the writes.
            const Command expected = local.answer(request);
            Command reply;
            const bool ok = handler.request(request, reply);
            const QString what = QStringLiteral("command %1 type %2 motor %3")
                                     .arg(request.command()).arg(request.type()).arg(request.motorBank());
            QVERIFY2(reply.status() == expected.status(), qPrintable(what));
            QVERIFY2(reply.value() == expected.value(), qPrintable(what));
            // request returns true exactly when the expected answer is OK, failed statuses
            // included.
            QCOMPARE(ok, expected.isOk());
        }
    }

    // Each row gives module-sim options and the expected status of the six ReadNumbers reads in
    // turn. All delays exceed TimeoutMs of 300: 450 ms is one and a half timeouts, 750 ms two and
    // a half, 1050 ms three and a half.
    void lineFaults_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QList<int>>("statuses");
        const int ok = Command::StatusOk;
        const int timeout = Command::StatusTimeout;
        const int bad = Command::StatusBadReply;
        // After a failure a read counts once a second read agrees. Silence before any
        // answer fails the read at once; a spoiled answer among them is asked again.
        QTest::newRow("droppedReplyTimesOut")
            << QStringList({"--drop-every", "2"}) << QList<int>({ok, timeout, ok, timeout, ok, timeout});
        QTest::newRow("corruptChecksumIsBadReply")
            << QStringList({"--corrupt-every", "2"}) << QList<int>({ok, bad, ok, ok, ok, ok});
        QTest::newRow("garbageBeforeReplyIsBadReply")
            << QStringList({"--garbage-every", "3"}) << QList<int>({ok, ok, bad, ok, ok, ok});
        // The late reply comes while the next request waits for quiet: it is dropped.
        QTest::newRow("lateReplyNotTakenForNext")
            << QStringList({"--delay-ms", "450", "--delay-every", "2"})
            << QList<int>({ok, timeout, ok, timeout, ok, timeout});
        // Later, it lands inside the next request's wait with that request's reply right
        // behind it, as a module answers one request after the other: nothing is taken,
        // and two silent reads in a row fail the read.
        QTest::newRow("lateReplyInsideNextWait")
            << QStringList({"--delay-ms", "750", "--delay-every", "2"})
            << QList<int>({ok, timeout, timeout, timeout, timeout, timeout});
        // Later still, the next reply waits behind it past the next timeout as well.
        QTest::newRow("veryLateReplyNotTakenForNext")
            << QStringList({"--delay-ms", "1050", "--delay-every", "2"})
            << QList<int>({ok, timeout, timeout, timeout, timeout, timeout});
        // Without --delay-every every reply is 450 ms late, so each of the six reads times out.
        QTest::newRow("everyReplyLate")
            << QStringList({"--delay-ms", "450"}) << QList<int>({timeout, timeout, timeout, timeout, timeout, timeout});
    }

    // Reads ReadNumbers one after another through a line with the row's options and checks each
    // status; the value is compared with the local module only for OK replies.
    void lineFaults()
    {
        QFETCH(QStringList, faults);
        QFETCH(QList<int>, statuses);
        SimLine line;
        QVERIFY2(line.start(QStringLiteral("Cedar-2"), faults), qPrintable(line.error));
        SerialTransport& transport = line.transport;
        CommandHandler& handler = line.handler;
        QString error;
        QSignalSpy lost(&handler, &CommandHandler::disconnected);

        const ModuleDescription description = ModuleDescription::load(PageFixture::modulePath("Cedar-2"), &error);
        SimulatedModule local(description);
        for (int i = 0; i < ReadNumbers.size(); ++i) {
            const Command request = readRequest(ReadNumbers.at(i));
            Command reply;
            const bool ok = handler.request(request, reply);
            const QByteArray what = QByteArray("request ") + QByteArray::number(i + 1);
            QVERIFY2(reply.status() == statuses.at(i),
                     what + " status " + QByteArray::number(reply.status(), 16));
            QCOMPARE(ok, statuses.at(i) == Command::StatusOk);
            if (ok)
                QVERIFY2(reply.value() == local.answer(request).value(), what);
        }
        // Spoiled, late or missing replies never close the link: the transport stays connected and
        // the handler never signals disconnected.
        QVERIFY(transport.isConnected());
        QCOMPARE(lost.count(), 0);
    }

    // Columns: bytes put on the line before any request, the address and command of the first
    // answer, and the status the first request must end with.
    void foreignReplyIsRefused_data()
    {
        QTest::addColumn<QByteArray>("waiting");
        QTest::addColumn<int>("replyAddress");
        QTest::addColumn<int>("replyCommand");
        QTest::addColumn<int>("status");
        const QByteArray none;
        // The reply carries address 3, while readRequest asks module 1.
        QTest::newRow("anotherModule") << none << 3 << int(Command::GetAxisParameter) << int(Command::StatusBadReply);
        // A SetAxisParameter reply to a GetAxisParameter request.
        QTest::newRow("anotherCommand") << none << 1 << int(Command::SetAxisParameter) << int(Command::StatusBadReply);
        // A frame that was on the line before the request belongs to no request.
        Command stale;
        stale.setCommand(Command::GetAxisParameter);
        stale.setStatus(Command::StatusOk);
        stale.setValue(999);
        // The stale frame is on the line before the request; the first read must skip it and take
        // the real answer, value 1234, with status OK.
        QTest::newRow("staleFrameDropped")
            << FrameCodec::encodeReply(stale) << 1 << int(Command::GetAxisParameter) << int(Command::StatusOk);
    }

    // Plays the module by hand over a PtyPeer so the host receives replies module-sim never sends,
    // then checks that the first reply is refused or taken and that the second read still
    // succeeds.
    void foreignReplyIsRefused()
    {
        QFETCH(QByteArray, waiting);
        QFETCH(int, replyAddress);
        QFETCH(int, replyCommand);
        QFETCH(int, status);
        PtyPeer peer;
        // An empty path means the pseudo-terminal could not be set up.
        QVERIFY(!peer.path().isEmpty());
        SerialTransport transport;
        QVERIFY2(openTransport(transport, peer.path()), qPrintable(transport.errorString()));
        CommandHandler handler(&transport);
        if (!waiting.isEmpty()) {
            peer.write(waiting);
            // The short wait lets the stale frame reach the line before the first request is sent.
            QTest::qWait(50);
        }

        // The module's side answers from its own thread, once it has each request.
        // After a refused reply the next read is in doubt: it counts once a second read
        // agrees, so the module answers it twice.
        const int secondAnswers = status == Command::StatusOk ? 1 : 2;
        // Answers the first request with the row's address and command and value 1234, then
        // answers each later request with a proper reply of value 55. A request that never comes
        // ends readFrame after its poll timeout, so the thread still ends. peer is captured by
        // reference and join runs before peer is destroyed.
        std::thread module([&peer, replyAddress, replyCommand, secondAnswers] {
            Command answer;
            answer.setAddress(static_cast<unsigned char>(replyAddress));
            answer.setCommand(static_cast<unsigned char>(replyCommand));
            answer.setStatus(Command::StatusOk);
            answer.setValue(1234);
            if (peer.readFrame().size() == FrameCodec::FrameSize)
                peer.write(FrameCodec::encodeReply(answer));
            answer.setAddress(1);
            answer.setCommand(Command::GetAxisParameter);
            answer.setValue(55);
            for (int i = 0; i < secondAnswers; ++i) {
                if (peer.readFrame().size() == FrameCodec::FrameSize)
                    peer.write(FrameCodec::encodeReply(answer));
            }
        });
        Command first;
        const bool firstOk = handler.request(readRequest(6), first);
        Command second;
        const bool secondOk = handler.request(readRequest(7), second);
        // Joined before any check, so the thread is finished whether the checks pass or not.
        module.join();

        QCOMPARE(first.status(), status);
        QCOMPARE(firstOk, status == Command::StatusOk);
        if (firstOk)
            QCOMPARE(first.value(), 1234);
        QVERIFY(secondOk);
        // Whatever happened to the first read, the second must come back with the proper answer,
        // 55.
        QCOMPARE(second.value(), 55);
    }

    // With --close-after 2 module-sim answers two requests and then closes the line. The third
    // request must end as disconnected, with one signal from each of handler and transport and an
    // error text naming the device.
    void closedLineIsDisconnected()
    {
        SimLine line;
        QVERIFY2(line.start(QStringLiteral("Cedar-2"), {"--close-after", "2"}), qPrintable(line.error));
        SerialTransport& transport = line.transport;
        CommandHandler& handler = line.handler;
        QSignalSpy handlerLost(&handler, &CommandHandler::disconnected);
        QSignalSpy transportLost(&transport, &SerialTransport::connectionLost);

        Command reply;
        QVERIFY(handler.request(readRequest(6), reply));
        QVERIFY(handler.request(readRequest(7), reply));
        QCOMPARE(handlerLost.count(), 0);

        QVERIFY(!handler.request(readRequest(140), reply));
        QCOMPARE(reply.status(), int(Command::StatusDisconnected));
        QCOMPARE(handlerLost.count(), 1);
        QCOMPARE(transportLost.count(), 1);
        QVERIFY(!transport.isConnected());
        QVERIFY(transport.errorString().contains(line.sim.devicePath()));

        // From now on nothing is sent: each request fails at once, and says why.
        QVERIFY(!handler.request(readRequest(6), reply));
        QCOMPARE(reply.status(), int(Command::StatusDisconnected));
        QCOMPARE(handlerLost.count(), 1);

        // The line is gone for good: opening it again fails with a message.
        QTRY_VERIFY(!line.sim.isRunning());
        QVERIFY(!transport.open());
        QVERIFY(!transport.errorString().isEmpty());
        QVERIFY(!transport.isConnected());
    }

    // The line goes away while no request is pending; the transport must notice it by itself and
    // signal connectionLost.
    void lineLostWhileIdleIsNoticed()
    {
        SimLine line;
        QVERIFY2(line.start(QStringLiteral("Cedar-2")), qPrintable(line.error));
        SerialTransport& transport = line.transport;
        CommandHandler& handler = line.handler;
        QSignalSpy transportLost(&transport, &SerialTransport::connectionLost);
        Command reply;
        QVERIFY(handler.request(readRequest(6), reply));

        line.sim.stop();
        // wait runs the event loop for up to 5000 ms, which gives the transport the chance to
        // notice the closed line.
        QVERIFY(transportLost.wait(5000));
        QCOMPARE(transportLost.count(), 1);
        QVERIFY(!transport.isConnected());
        QVERIFY(!handler.request(readRequest(6), reply));
        QCOMPARE(reply.status(), int(Command::StatusDisconnected));
    }

    // A transport closed by hand makes requests fail as disconnected; opening it again on the same
    // path restores the link, and parameter 6 reads 128.
    void reopenAfterCloseWorks()
    {
        SimLine line;
        QVERIFY2(line.start(QStringLiteral("Cedar-2")), qPrintable(line.error));
        SerialTransport& transport = line.transport;
        CommandHandler& handler = line.handler;
        Command reply;
        transport.close();
        QVERIFY(!handler.request(readRequest(6), reply));
        QCOMPARE(reply.status(), int(Command::StatusDisconnected));
        QVERIFY2(transport.open(), qPrintable(transport.errorString()));
        QVERIFY(handler.request(readRequest(6), reply));
        QCOMPARE(reply.value(), 128);
    }

    // Each row names a module and the firmware version text the host must report in its verbose
    // message when it identifies that module.
    void hostDumpOverLineMatchesInProcess_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("version");
        // One module of each family; the host finds each from its version answer alone.
        QTest::newRow("Alder-2") << "Alder-2" << "1.40";
        QTest::newRow("Birch-2") << "Birch-2" << "1.18";
        QTest::newRow("Cedar-2") << "Cedar-2" << "1.32";
        QTest::newRow("Hazel-2") << "Hazel-2" << "1.40";
        QTest::newRow("Larch-2") << "Larch-2" << "1.40";
        QTest::newRow("Maple-2") << "Maple-2" << "1.40";
    }

    // Dumps the module in-process with --module and again over a line to a --frozen module-sim
    // with no --module, so the host must identify the module from the line alone. The two dumps
    // must match once the unread parts are removed.
    void hostDumpOverLineMatchesInProcess()
    {
        QFETCH(QString, module);
        QFETCH(QString, version);
        const HostRun local = runHost({"--dump", "--module", module});
        QVERIFY2(!local.crashed && local.exitCode == 0, qPrintable(local.err));

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(module, {"--frozen"}, &error), qPrintable(error));
        const HostRun line = runHost({"--dump", "--port", sim.devicePath(), "--timeout-ms", QString::number(TimeoutMs)});
        QVERIFY2(!line.crashed && line.exitCode == 0, qPrintable(line.err));
        // A run that went well says nothing on standard error; --verbose says what it
        // found out on the way.
        QVERIFY2(line.err.isEmpty(), qPrintable(line.err));
        // This run exists only for its standard error: --verbose must report the firmware version,
        // the device and the module chosen.
        const HostRun verbose = runHost({"--verbose", "--get", "0.runCurrent", "--port", sim.devicePath(), "--timeout-ms",
                                         QString::number(TimeoutMs)});
        QVERIFY2(verbose.err.contains(QStringLiteral("firmware version %1 on %2: using %3")
                                          .arg(version, sim.devicePath(), module)),
                 qPrintable(verbose.err));
        QJsonObject lineDump = QJsonDocument::fromJson(line.out).object();
        QJsonObject localDump = QJsonDocument::fromJson(local.out).object();
        // Checked before forgetUnread removes the link account: the line run ended connected, with
        // zero failed requests.
        QCOMPARE(lineDump.value(QStringLiteral("link")).toObject().value(QStringLiteral("state")).toString(),
                 QStringLiteral("connected"));
        QCOMPARE(lineDump.value(QStringLiteral("link")).toObject().value(QStringLiteral("failed")).toInt(), 0);
        // The line reads what the pages show and nothing else; the rest stays unknown
        // there, and is left out of the comparison.
        forgetUnread(lineDump, localDump);
        // Compared as indented JSON text, so a mismatch shows as a readable text difference.
        QCOMPARE(QString::fromUtf8(QJsonDocument(lineDump).toJson()),
                 QString::fromUtf8(QJsonDocument(localDump).toJson()));
    }

    // The firmware version shown is the one the module answered, whatever the description
    // the host was given says; its minor part has two digits.
    void hostShowsTheFirmwareVersionAnswered_data()
    {
        // Either a module name or a description file path, as the newer row passes.
        QTest::addColumn<QString>("module");    // what module-sim serves
        QTest::addColumn<QString>("described"); // the description the host is given
        QTest::addColumn<QString>("version");
        const QString newer = PageFixture::dataPath(QStringLiteral("cedar-firmware-205.json"));
        // module-sim serves Cedar-1-NoVsense, which answers 1.32, while the host is given the
        // newer description; the next row swaps the two.
        QTest::newRow("olderThanDescribed") << "Cedar-1-NoVsense" << newer << "1.32";
        QTest::newRow("newerThanDescribed") << newer << "Cedar-1-NoVsense" << "2.05";
    }

    // Checks the firmware version twice: in the host's dump, with the variant and variant page,
    // and in the window's labels through a HostSession run.
    void hostShowsTheFirmwareVersionAnswered()
    {
        QFETCH(QString, module);
        QFETCH(QString, described);
        QFETCH(QString, version);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(module, {"--frozen"}, &error), qPrintable(error));
        const QStringList line{"--port", sim.devicePath(), "--module", described, "--timeout-ms",
                               QString::number(TimeoutMs)};

        const HostRun dumped = runHost(QStringList{"--dump"} + line);
        QVERIFY2(!dumped.crashed && dumped.exitCode == 0, qPrintable(dumped.err));
        const QJsonObject dump = QJsonDocument::fromJson(dumped.out).object();
        QCOMPARE(dump.value(QStringLiteral("firmwareVersionText")).toString(), version);
        QCOMPARE(dump.value(QStringLiteral("variant")).toInt(), 66);
        QCOMPARE(dump.value(QStringLiteral("variantPage")).toString(), QStringLiteral("Cedar"));

        QTemporaryDir dir;
        HostOptions options;
        QVERIFY2(options.parse(QStringList{"settings-host"} + line + QStringList{"--settings", dir.filePath("s.ini")},
                               &error),
                 qPrintable(error));
        QString shownVersion;
        QString shownVariant;
        const HostWindowScenario scenario([&](HostWindow* window) {
            // Waits up to 5000 ms for a page; if either label is missing, both strings stay empty
            // and the comparisons after the run fail.
            QTest::qWaitFor([&] { return window->currentPage() != nullptr; }, 5000);
            auto* versionLabel = window->findChild<QLabel*>(QStringLiteral("dispFirmwareVersion"));
            auto* variantLabel = window->findChild<QLabel*>(QStringLiteral("dispVariant"));
            if (versionLabel && variantLabel) {
                shownVersion = versionLabel->text();
                shownVariant = variantLabel->text();
            }
        });
        // The scenario's results are kept in local strings and checked only after session.run
        // returns.
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QCOMPARE(shownVersion, version);
        QCOMPARE(shownVariant, QStringLiteral("66 (Cedar page)"));
    }

    // Each row gives host arguments that must be refused and a text the standard error must
    // contain.
    void hostRefusesBadLineOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("baudWithoutPort") << QStringList({"--baud", "9600"}) << "--baud needs --port";
        QTest::newRow("addressTooHigh") << QStringList({"--port", "/dev/null", "--address", "256"})
                                        << "--address \"256\": expected a whole number from 0 to 255";
        QTest::newRow("timeoutZero") << QStringList({"--port", "/dev/null", "--timeout-ms", "0"})
                                     << "--timeout-ms \"0\": expected a whole number from 1 to 60000";
        // The option values are valid, but the port does not exist, so the refusal comes when the
        // port is opened.
        QTest::newRow("noSuchPort") << QStringList({"--port", "/dev/no-such-serial-port"})
                                    << "Cannot open /dev/no-such-serial-port";
    }

    // A refused option ends the host with exit code 1, its message on standard error and nothing
    // on standard output, so no partial dump is written.
    void hostRefusesBadLineOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const HostRun run = runHost(QStringList({"--dump"}) + arguments);
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void hostDumpEndsOnBadLine_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Every reply is dropped with a 100 ms timeout, so identifying the module fails.
        QTest::newRow("moduleNeverAnswers")
            << QStringList({"--drop-every", "1"}) << QStringList({"--timeout-ms", "100"})
            << "did not say what it is: the module did not answer in time";
        // --module skips identification, so the close after five replies hits the host while it
        // reads parameters.
        QTest::newRow("lineClosesWhileReading")
            << QStringList({"--close-after", "5"}) << QStringList({"--module", "Cedar-2"})
            << "the line to module Cedar-2 was lost";
    }

    // Runs the host against a Cedar-2 module-sim with the row's options and requires exit code 1,
    // the row's message and an empty standard output.
    void hostDumpEndsOnBadLine()
    {
        QFETCH(QStringList, faults);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), faults, &error), qPrintable(error));
        const HostRun run = runHost(QStringList({"--dump", "--port", sim.devicePath()}) + arguments);
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Only the first 200 bytes of unexpected output go into the failure message.
        QVERIFY2(run.out.isEmpty(), run.out.left(200).constData());
    }

    // The host as a user runs it with a window: the line goes, the window says so, and
    // Reconnect brings the module back once the line is there again.
    void hostWindowReconnects()
    {
        QTemporaryDir dir;
        // module-sim is started with this path as the device name for both the first and the
        // second process, so the --port given once in options still reaches the new process after
        // the restart.
        const QString link = dir.filePath(QStringLiteral("line"));
        QString error;
        ModuleSimProcess first;
        QVERIFY2(first.start(QStringLiteral("Cedar-2"), {}, &error, link), qPrintable(error));
        HostOptions options;
        QVERIFY2(options.parse({"settings-host", "--port", link, "--address", "1", "--timeout-ms", QString::number(TimeoutMs),
                                "--settings", dir.filePath(QStringLiteral("s.ini"))},
                               &error),
                 qPrintable(error));

        ModuleSimProcess second;
        // The scenario records its findings in these locals; they are checked after session.run
        // returns.
        bool lostShown = false;
        bool stayedLostWithoutLine = false;
        bool backAfterReconnect = false;
        // -1 until the run current is shown after the reconnect.
        int runCurrentShown = -1;
        // The scenario starts once the window is there; the host may run event loops of
        // its own before that, while it asks the module what it is.
        const HostWindowScenario scenario([&](HostWindow* window) {
            auto* reconnect = window->findChild<QPushButton*>(QStringLiteral("btnReconnect"));
            // Without the Reconnect button the scenario does nothing, every flag stays false and
            // the checks after the run fail.
            if (reconnect) {
                first.stop();
                // Counts only if the window reports the loss within 5000 ms and the Reconnect
                // button is visible by then.
                lostShown = QTest::qWaitFor([&] { return window->isDisconnected(); }, 5000) && reconnect->isVisible();
                // No module-sim is running yet, so this click must leave the window disconnected.
                reconnect->click(); // nothing there yet
                stayedLostWithoutLine = window->isDisconnected();
                if (second.start(QStringLiteral("Cedar-2"), {}, &error, link)) {
                    reconnect->click();
                    // After the second click the window must be connected, hide the button and
                    // show the link state text "Connected".
                    backAfterReconnect = !window->isDisconnected() && !reconnect->isVisible()
                        && window->linkStateText() == QStringLiteral("Connected");
                    if (auto* edit = window->pages().at(0)->findChild<XmlParameterWidget*>(QStringLiteral("editRunCurrent"))) {
                        // Read again after the reconnect, so shown only once the answer is in.
                        bool shown = false;
                        // shownValue with a flag only reports whether a value is shown; the wait
                        // lasts up to 5000 ms.
                        QTest::qWaitFor([&] { edit->shownValue(&shown); return shown; }, 5000);
                        runCurrentShown = shown ? int(edit->shownValue()) : -1;
                    }
                }
            }
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QVERIFY(lostShown);
        QVERIFY(stayedLostWithoutLine);
        QVERIFY2(backAfterReconnect, qPrintable(error));
        QCOMPARE(runCurrentShown, 128);
    }

    // The Larch page reads its values itself, one blocking request after the other.
    void larchLoadOverSilentLineKeepsShownValues()
    {
        PageFixture f;
        QString error;
        ToolsInterface* root = f.root(&error);
        QVERIFY2(root, qPrintable(error));
        const ModuleDescription description = ModuleDescription::load(PageFixture::modulePath("Larch-2"), &error);
        QVERIFY2(description.isValid(), qPrintable(error));

        // One full load of eight reads, then the module says nothing more.
        SimLine line;
        QVERIFY2(line.start(QStringLiteral("Larch-2"), {"--silent-after", "8"}), qPrintable(line.error));
        CommandHandler& handler = line.handler;
        // The module interface talks through the line's handler to address 1.
        KAVIModuleInterface module(description, &handler, 1);
        QVERIFY(root->isUsableForVariant(description.variant()));
        std::unique_ptr<ToolsInterface> page(root->clone(QStringLiteral("Settings"), 0, &module));
        QVERIFY(page);
        // The Settings page cloned for Larch-2 must be the Larch settings class, the one that
        // reads its own values.
        QCOMPARE(page->metaObject()->className(), "StepperSettingsLarch");

        // Counts every reply the handler reports; the second argument of each signal is the
        // Command received.
        QSignalSpy replies(&handler, &CommandHandler::replyReceived);
        page->showPlugin();
        QCOMPARE(replies.count(), 8);
        for (const QList<QVariant>& r : qAsConst(replies))
            QCOMPARE(r.at(1).value<Command>().status(), int(Command::StatusOk));
        auto* run = page->findChild<QSpinBox*>(QStringLiteral("editRunCurrent"));
        auto* delay = page->findChild<QSpinBox*>(QStringLiteral("editSettingDelay"));
        auto* runPeak = page->findChild<QLabel*>(QStringLiteral("dispRunCurrent"));
        QVERIFY(run && delay && runPeak);
        QCOMPARE(run->value(), 128);
        QCOMPARE(delay->value(), 200);
        const QString peakShown = runPeak->text();
        const int exportsBefore = page->exportedValues().size();

        replies.clear();
        // All eight reads are still tried and counted, even though each ends in its timeout.
        page->showPlugin(); // returns: every read ends in its timeout
        QCOMPARE(replies.count(), 8);
        for (const QList<QVariant>& r : qAsConst(replies))
            QVERIFY(r.at(1).value<Command>().status() != Command::StatusOk);
        QCOMPARE(run->value(), 128);
        QCOMPARE(delay->value(), 200);
        QCOMPARE(runPeak->text(), peakShown);
        QCOMPARE(page->exportedValues().size(), exportsBefore);
        // Silence alone does not count as a lost line.
        QVERIFY(line.transport.isConnected());
        // Destroys the page while the spy, the module interface and the line still exist.
        page.reset();
    }

    // The host's description allows more than the module takes: the module refuses the
    // edit, the user is told, and the editor goes back to what the module holds.
    void refusedWriteOverLineIsShownAndUndone()
    {
        PageFixture f;
        QString error;
        ToolsInterface* root = f.root(&error);
        QVERIFY2(root, qPrintable(error));
        const ModuleDescription description =
            ModuleDescription::load(PageFixture::dataPath(QStringLiteral("cedar-wide-runcurrent.json")), &error);
        QVERIFY2(description.isValid(), qPrintable(error));
        SimLine line;
        QVERIFY2(line.start(QStringLiteral("Cedar-2")), qPrintable(line.error));
        CommandHandler& handler = line.handler;
        KAVIModuleInterface module(description, &handler, 1);
        // All parameters are read before the page is built, so its editors start from the module's
        // values; 0 is the expected result.
        QCOMPARE(module.readAllParameters(), 0);
        QVERIFY(root->isUsableForVariant(description.variant()));
        std::unique_ptr<ToolsInterface> page(root->clone(QStringLiteral("Settings"), 0, &module));
        QVERIFY(page);
        page->showPlugin();

        auto* widget = page->findChild<XmlParameterWidget*>(QStringLiteral("editRunCurrent"));
        QVERIFY(widget);
        auto* editor = qobject_cast<QSpinBox*>(widget->editor());
        QVERIFY(editor);
        QCOMPARE(editor->value(), 128);
        QSignalSpy status(ToolsBus::instance(), &ToolsBus::statusMessage);
        QSignalSpy refused(widget, &XmlParameterWidget::writeFailed);

        // Counts are checked straight after setValue, with no waiting, so the write and its
        // refusal happen inside this call.
        editor->setValue(300);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), page->key());
        QVERIFY2(status.at(0).at(1).toString().contains(Command::statusText(Command::StatusInvalidValue)),
                 qPrintable(status.at(0).at(1).toString()));
        QCOMPARE(editor->value(), 128);
        QCOMPARE(widget->shownValue(), qint64(128));

        // An edit the module takes stays, and is what the module then holds.
        editor->setValue(200);
        QCOMPARE(refused.count(), 1);
        Command reply;
        // Reading parameter 6 over the line confirms that the module holds the accepted 200.
        QVERIFY(handler.request(readRequest(6), reply));
        QCOMPARE(reply.value(), 200);
        QCOMPARE(editor->value(), 200);
        page.reset();
    }

    // A port that cannot be opened gives an error text naming the path, and a handler on that
    // transport fails each request as disconnected.
    void missingPortIsAnError()
    {
        SerialTransport transport;
        QVERIFY(!openTransport(transport, QStringLiteral("/dev/no-such-serial-port")));
        QVERIFY(transport.errorString().contains(QStringLiteral("/dev/no-such-serial-port")));
        CommandHandler handler(&transport);
        Command reply;
        QVERIFY(!handler.request(readRequest(6), reply));
        QCOMPARE(reply.status(), int(Command::StatusDisconnected));
    }
};

// Builds main to run every private slot; the moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(tst_SerialLink)
#include "tst_seriallink.moc"
