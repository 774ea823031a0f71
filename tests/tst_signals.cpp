#include "HostProgram.h"
#include "JournalFile.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "SerialTransport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// How long a run may take to end after a signal before it counts as hung: far beyond
// the second it should take, so a loaded machine does not fail it.
constexpr int HangMs = 8000;

struct LoggedWrite
{
    int address = 0;
    int axis = 0;
    qint64 value = 0;
};

// The writes module-sim logged, in the order it received them.
QList<LoggedWrite> loggedWrites(const QStringList& log)
{
    static const QRegularExpression write(
        QStringLiteral("\\baddress=(\\d+) command=5 type=\\d+ motor=(\\d+) value=(-?\\d+)"));
    QList<LoggedWrite> writes;
    for (const QString& line : log) {
        const QRegularExpressionMatch m = write.match(line);
        if (m.hasMatch())
            writes.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toLongLong()});
    }
    return writes;
}

QStringList cutShortLines(const QString& err)
{
    return err.split(QLatin1Char('\n')).filter(QStringLiteral("was cut short"));
}

int writesIn(const QStringList& log)
{
    return log.filter(QRegularExpression(QStringLiteral("\\bcommand=5\\b"))).size();
}

// A CSV file whose every line has as many fields as its header.
bool rowsAreWhole(const QString& path, int* rows)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || !lines.last().isEmpty())
        return false;
    const int fields = lines.first().count(',');
    for (int i = 1; i + 1 < lines.size(); ++i) {
        if (lines.at(i).count(',') != fields)
            return false;
    }
    *rows = lines.size() - 2;
    return true;
}

QString signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT:
        return QStringLiteral("SIGINT:");
    case SIGTERM:
        return QStringLiteral("SIGTERM:");
    default:
        return QStringLiteral("SIGHUP:");
    }
}

// Whether the process's line in /proc/PID/status (SigCgt: caught, SigIgn: ignored) has
// the signal's bit set.
bool signalBit(qint64 pid, const QByteArray& field, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return (line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1U;
    }
    return false;
}

} // namespace

// A run of the program ended by SIGHUP, SIGINT or SIGTERM: it stops within its current exchange
// with the module, sends nothing more, leaves no half-written file, frees the line, says
// in one line what was cut short, and exits with 128 and the signal's number.
class tst_Signals : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void signalEndsTheRun_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("run");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<int>("signalNumber");

        struct Run
        {
            const char* name;
            QString module;
            QStringList arguments;
        };
        const QString cedar = QStringLiteral("Cedar-2");
        // Maple's first axis traces its supply and temperature.
        const QList<Run> runs = {
            {"dump", cedar, {"--dump"}},
            {"record", QStringLiteral("Maple-2"), {"--record", "@/r.csv", "--seconds", "20"}},
            {"screenshot", cedar, {"--screenshot", "@/shots"}},
            {"apply", cedar, {"--apply-config", PageFixture::dataPath(QStringLiteral("config-cedar2.json"))}},
            {"scan", cedar, {"--scan"}},
        };
        // Silent: only the module's first answer comes, so every later request waits out
        // its timeout. Slow: every answer comes, late. Lossy: every third answer is lost,
        // so the line stays in doubt and a read counts only once a second one agrees.
        const QList<QPair<const char*, QStringList>> lines = {
            {"silent", {"--silent-after", "1"}},
            {"slow", {"--latency-ms", "150"}},
            {"lossy", {"--drop-every", "3", "--latency-ms", "50"}},
        };
        const QList<QPair<const char*, int>> signalNumbers = {
            {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
        for (const auto& run : runs) {
            for (const auto& line : lines) {
                for (const auto& signal : signalNumbers) {
                    QTest::addRow("%s-%s-%s", run.name, line.first, signal.first)
                        << run.module << run.arguments << line.second << signal.second;
                }
            }
        }
    }

    void signalEndsTheRun()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, run);
        QFETCH(QStringList, line);
        QFETCH(int, signalNumber);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(module, line + QStringList{"--log"}, &error), qPrintable(error));
        for (QString& argument : run)
            argument.replace(QLatin1Char('@'), dir.path());

        QProcess host;
        host.setProgram(HostProgram::path());
        host.setArguments(QStringList{"--port", sim.devicePath(), "--settings", dir.filePath("s.ini")} + run);
        host.start();
        QVERIFY(host.waitForStarted());
        // Under way: it has asked the module what it is and more.
        QTRY_VERIFY_WITH_TIMEOUT(sim.requestCount() >= 3 || host.state() == QProcess::NotRunning, 20000);
        QVERIFY2(host.state() == QProcess::Running, host.readAllStandardError().constData());
        const int writesBefore = writesIn(sim.requestLog());
        const int requestsBefore = sim.requestCount();
        QVERIFY(::kill(pid_t(host.processId()), signalNumber) == 0);
        QVERIFY2(host.waitForFinished(HangMs), "the run did not end after the signal");

        const QString err = QString::fromLocal8Bit(host.readAllStandardError());
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 128 + signalNumber);
        QCOMPARE(cutShortLines(err).size(), 1);
        QVERIFY2(cutShortLines(err).first().contains(signalName(signalNumber)), qPrintable(err));
        // At most the write on the wire when the signal came.
        QVERIFY2(writesIn(sim.requestLog()) <= writesBefore + 1, qPrintable(sim.requestLog().join('\n')));

        // Whole files or none: a recording keeps the rows it read, and nothing else is
        // left behind, not even a temporary file.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& name : left)
            QVERIFY2(name == "s.ini" || name == "r.csv", qPrintable(name));
        if (left.contains("r.csv")) {
            int rows = 0;
            QVERIFY(rowsAreWhole(dir.filePath("r.csv"), &rows));
            QVERIFY2(err.contains(QStringLiteral("holds the %1 row").arg(rows)), qPrintable(err));
        }
        QVERIFY(!QDir(dir.filePath("shots")).exists()
                || QDir(dir.filePath("shots")).entryList(QDir::Files).isEmpty());

        // The line is free for the next program.
        SerialTransport next;
        next.setPortName(sim.devicePath());
        QVERIFY2(next.open(), qPrintable(next.errorString()));
        next.close();

        // Nothing went on the wire after the exchange under way: no confirming read, no
        // read-back, no retry. Ended, module-sim has logged every request it received.
        // (A scan asks address after address at its short wait, too fast to count against
        // the moment of the signal; none of its requests confirms anything.)
        sim.stop();
        const QStringList log = sim.requestLog();
        if (run.contains(QStringLiteral("--scan")))
            return;
        QVERIFY2(log.size() <= requestsBefore + 1,
                 qPrintable(QStringLiteral("%1 requests before the signal, %2 in all:\n%3")
                                .arg(requestsBefore)
                                .arg(log.size())
                                .arg(log.mid(requestsBefore).join(QLatin1Char('\n')))));
    }

    void writeOnTheWireIsJournaled_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<QStringList>("run");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("twice");

        const QString tuned = PageFixture::dataPath(QStringLiteral("config-maple2-tuned.json"));
        struct Run
        {
            const char* name;
            QString bus;
            QStringList arguments;
        };
        const QList<Run> runs = {
            {"apply", "Maple-2@1", {"--apply-config", tuned}},
            {"set", "Maple-2@1", {"--set", "0.runCurrent=100", "--set", "0.standbyCurrent=20"}},
            {"click", "Maple-2@1", {"--click", "0.editLeftSwitchDisable", "--click", "1.editLeftSwitchDisable"}},
            {"scanApply", "Maple-2@1,Maple-2@2", HostProgram::scan(QStringLiteral("1-2")) + QStringList{"--apply-config", tuned}},
        };
        const QList<QPair<const char*, int>> signalNumbers = {
            {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
        for (const Run& run : runs) {
            for (const auto& signal : signalNumbers)
                QTest::addRow("%s-%s", run.name, signal.first) << run.bus << run.arguments << signal.second << false;
        }
        // Asked twice, the run does not wait for the answer on its way.
        QTest::newRow("set-SIGINT-twice") << runs.at(1).bus << runs.at(1).arguments << SIGINT << true;
        QTest::newRow("apply-SIGTERM-twice") << runs.at(0).bus << runs.at(0).arguments << SIGTERM << true;
    }

    // A signal that comes as the module receives the run's second write: every write the
    // module received has its row in the journal, in the order received, the closing line
    // counts them, and a host started afterwards reads from the module exactly the values
    // the journal says were written.
    void writeOnTheWireIsJournaled()
    {
        QFETCH(QString, bus);
        QFETCH(QStringList, run);
        QFETCH(int, signalNumber);
        QFETCH(bool, twice);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ModuleSimProcess sim;
        QString error;
        // Writes answered late: the second is on its way when the signal comes.
        QVERIFY2(sim.startBus(bus, {"--frozen", "--log", "--write-latency-ms", "300"}, &error), qPrintable(error));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        const QStringList line = {"--port", sim.devicePath(), "--settings", dir.filePath("s.ini"), "--timeout-ms", "2000"};

        QProcess host;
        host.setProcessEnvironment(environment);
        host.setProgram(HostProgram::path());
        host.setArguments(line + run);
        host.start();
        QVERIFY(host.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(loggedWrites(sim.requestLog()).size() >= 2 || host.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(host.state() == QProcess::Running, host.readAllStandardError().constData());
        QVERIFY(::kill(pid_t(host.processId()), signalNumber) == 0);
        if (twice)
            QVERIFY(::kill(pid_t(host.processId()), signalNumber) == 0);
        QVERIFY2(host.waitForFinished(HangMs), "the run did not end after the signal");
        const QString err = QString::fromLocal8Bit(host.readAllStandardError());
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 128 + signalNumber);
        const QStringList closing = cutShortLines(err);
        QCOMPARE(closing.size(), 1);

        const QList<LoggedWrite> writes = loggedWrites(sim.requestLog());
        const QList<QStringList> rows = JournalFile::rows(dir.filePath(QStringLiteral("data/settings-host/journal.csv")));
        QVERIFY2(rows.size() == writes.size(),
                 qPrintable(QStringLiteral("%1 writes received, journal:\n%2\n%3")
                                .arg(writes.size())
                                .arg(JournalFile::read(dir.filePath(QStringLiteral("data/settings-host/journal.csv")))
                                         .constData())
                                .arg(err)));
        QMap<QString, QStringList> gets;
        QMap<QString, QString> journaled;
        for (int i = 0; i < rows.size(); ++i) {
            // time, line, address, module, axis, role, before, written, status
            const QStringList& row = rows.at(i);
            QCOMPARE(row.size(), 9);
            QCOMPARE(row.at(2).toInt(), writes.at(i).address);
            QCOMPARE(row.at(4).toInt(), writes.at(i).axis);
            QCOMPARE(row.at(7).toLongLong(), writes.at(i).value);
            const QString get = QStringLiteral("%1.%2").arg(row.at(4), row.at(5));
            gets[row.at(2)] << QStringLiteral("--get") << get;
            journaled[row.at(2) + QLatin1Char('@') + get] = row.at(7);
        }
        QVERIFY2(closing.first().contains(QStringLiteral("%1 value(s) written").arg(writes.size())),
                 qPrintable(closing.first()));

        for (auto it = gets.cbegin(); it != gets.cend(); ++it) {
            const ProgramRun check =
                ProgramRun::run(HostProgram::path(), line + QStringList{"--address", it.key()} + it.value());
            QVERIFY2(check.exitCode == 0, qPrintable(check.err));
            for (const QString& read : QString::fromUtf8(check.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList parts = read.split(QLatin1Char('\t'));
                QCOMPARE(parts.size(), 2);
                QCOMPARE(parts.at(1), journaled.value(it.key() + QLatin1Char('@') + parts.at(0)));
            }
        }
    }

    void signalWhileStarting_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    // A signal as soon as the program has its handler, while Qt is still starting, ends
    // the run as one later does: the one line, 128 and the signal's number, nothing
    // written. SIGQUIT is left to its default meanwhile.
    void signalWhileStarting()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ModuleSimProcess sim;
        QString error;
        // Slow answers: a write is several exchanges away.
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--log", "--latency-ms", "150"}, &error), qPrintable(error));

        QProcess host;
        host.setProgram(HostProgram::path());
        host.setArguments({"--port", sim.devicePath(), "--settings", dir.filePath("s.ini"), "--set", "0.runCurrent=77"});
        host.start();
        QVERIFY(host.waitForStarted());
        // Watched without a pause between looks: the moment the handler is in place is
        // the one to hit.
        QElapsedTimer waited;
        waited.start();
        while (!signalBit(host.processId(), "SigCgt", signalNumber) && host.state() == QProcess::Running
               && waited.elapsed() < HangMs) {
        }
        QVERIFY2(signalBit(host.processId(), "SigCgt", signalNumber), "the program never caught the signal");
        QVERIFY(::kill(pid_t(host.processId()), signalNumber) == 0);
        QVERIFY(!signalBit(host.processId(), "SigCgt", SIGQUIT));
        QVERIFY(!signalBit(host.processId(), "SigIgn", SIGQUIT));
        QVERIFY2(host.waitForFinished(HangMs), "the run did not end after the signal");

        const QString err = QString::fromLocal8Bit(host.readAllStandardError());
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 128 + signalNumber);
        QCOMPARE(cutShortLines(err).size(), 1);
        QVERIFY2(cutShortLines(err).first().contains(signalName(signalNumber) + QStringLiteral(" --set was cut short")),
                 qPrintable(err));
        QCOMPARE(writesIn(sim.requestLog()), 0);
    }
};

QTEST_GUILESS_MAIN(tst_Signals)
#include "tst_signals.moc"
