#include "HostProgram.h"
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
