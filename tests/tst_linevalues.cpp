#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "HostProgram.h"
#include "JournalFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

constexpr int TimeoutMs = 100;

QStringList writesIn(const QStringList& log)
{
    return log.filter(QRegularExpression(QStringLiteral("\\bcommand=5\\b")));
}

// Everything but the version requests that tell the host which module it talks to.
QStringList beyondVersionIn(const QStringList& log)
{
    QStringList others;
    for (const QString& line : log) {
        if (!line.contains(QStringLiteral("command=136 ")))
            others.append(line);
    }
    return others;
}

// The lines the host logged.
QStringList errorLines(const QString& err)
{
    return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Single values by role from the command line, --get and --set, on a simulated module
// and on a line.
class tst_LineValues : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    HostProgram m_host{m_dir.filePath(QStringLiteral("s.ini"))};

    ProgramRun host(const QStringList& arguments) { return m_host.run(arguments); }

    ProgramRun hostOnLine(const ModuleSimProcess& sim, const QStringList& arguments)
    {
        return m_host.onLine(sim, arguments, TimeoutMs);
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void writeOutcomeIsTheSameForEveryWriter_data()
    {
        QTest::addColumn<QStringList>("writer");
        // What happens to the writer's first write (module-sim's scripted fault), on the
        // write itself or on the read that checks it; empty: nothing.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("onReadBack");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("journaled"); // the first write's status in the journal

        const QList<QPair<const char*, QStringList>> writers = {
            {"set", {"--set", "0.runCurrent=50"}},
            {"apply", {"--apply-config", PageFixture::dataPath(QStringLiteral("config-cedar2.json"))}},
        };
        for (const auto& writer : writers) {
            QTest::addRow("%s-answeredAndEqual", writer.first) << writer.second << QString() << false << 0 << "taken";
            // Answered as taken, but the module holds another value after it.
            QTest::addRow("%s-answeredAndDifferent", writer.first)
                << writer.second << QStringLiteral("[\"value\", 7]") << true << 2 << "reads back 7";
            // Carried out, its answer lost: the read that checks it finds the value.
            QTest::addRow("%s-unanswered", writer.first)
                << writer.second << QStringLiteral("[\"drop\"]") << false << 0 << "taken";
            QTest::addRow("%s-refused", writer.first)
                << writer.second << QStringLiteral("[\"status\", 4]") << false << 2 << "not taken (value out of range)";
        }
    }

    // Whichever writer wrote it, a write took by one rule: answered and read back as
    // written, or unanswered and read back as written; one that reads back another value
    // or that the module refused did not, and the run says so in its exit code and the
    // journal in its row.
    void writeOutcomeIsTheSameForEveryWriter()
    {
        QFETCH(QStringList, writer);
        QFETCH(QString, fault);
        QFETCH(bool, onReadBack);
        QFETCH(int, exitCode);
        QFETCH(QString, journaled);

        // Where the writer's first write falls among the module's requests, on a healthy line.
        int firstWrite = 0;
        {
            ModuleSimProcess sim;
            QString error;
            QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--frozen", "--log"}, &error), qPrintable(error));
            QCOMPARE(hostOnLine(sim, writer).exitCode, 0);
            const QStringList log = sim.requestLog();
            for (int i = 0; i < log.size() && firstWrite == 0; ++i) {
                if (log.at(i).contains(QStringLiteral("command=5 ")))
                    firstWrite = i + 1;
            }
            QVERIFY(firstWrite > 0);
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList faults = {"--frozen", "--log"};
        if (!fault.isEmpty()) {
            QFile script(dir.filePath(QStringLiteral("faults.json")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("{\"%1\": %2}\n").arg(firstWrite + (onReadBack ? 1 : 0)).arg(fault).toUtf8());
            script.close();
            faults << "--faults" << script.fileName();
        }
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), faults, &error), qPrintable(error));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        const ProgramRun run = HostProgram(dir.filePath(QStringLiteral("s.ini")))
                                   .run(QStringList{"--port", sim.devicePath(), "--timeout-ms", "100"} + writer, environment);
        QVERIFY(!run.crashed);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        const QList<QStringList> rows = JournalFile::rows(dir.filePath(QStringLiteral("data/settings-host/journal.csv")));
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first().size(), 9);
        QCOMPARE(rows.first().at(8), journaled);
    }

    // The line closes as the write arrives: sent, it may have been carried out. The one
    // line that says the line was lost counts it as written and not confirmed, and the
    // journal says the module may hold it, not that nothing was sent.
    void lineLostWithTheWrite()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--frozen", "--close-after", "2"}, &error), qPrintable(error));
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        const ProgramRun run = HostProgram(dir.filePath(QStringLiteral("s.ini")))
                                   .run({"--port", sim.devicePath(), "--set", "0.runCurrent=50"}, environment);
        QCOMPARE(run.exitCode, 1);
        const QStringList lost = errorLines(run.err).filter(QStringLiteral("was lost"));
        QCOMPARE(lost.size(), 1);
        QVERIFY2(lost.first().contains(QStringLiteral("1 value(s) written, 1 of them not confirmed: Cedar-2 at 1 "
                                                      "0.runCurrent=50 (no answer: the line was lost after the "
                                                      "request was sent)")),
                 qPrintable(lost.first()));
        const QList<QStringList> rows = JournalFile::rows(dir.filePath(QStringLiteral("data/settings-host/journal.csv")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(8), QStringLiteral("no answer (line lost after sending)"));
    }

    void valuesOverLine_data()
    {
        QTest::addColumn<QString>("served");  // module-sim's --module
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QStringList>("said"); // one line each on standard error
        QTest::addColumn<int>("writes");

        // Sets come first whatever the order given, and a value read back as written is done:
        // one line each says what it was and what it is now, before the values read. The
        // run's last line says that what it wrote is not stored.
        QTest::newRow("setThenGet") << "Cedar-2" << QStringList()
                                    << QStringList({"--get", "0.runCurrent", "--set", "0.runCurrent=50", "--get",
                                                    "1.vsense", "--set", "1.standbyCurrent=3"})
                                    << 0
                                    << QByteArray("Cedar-2 axis 0, Run current: 128 -> 50\n"
                                                  "Cedar-2 axis 1, Standby current: 32 -> 3\n"
                                                  "0.runCurrent\t50\n1.vsense\t0\n")
                                    << QStringList({"2 value(s) written are in the working memory only"}) << 2;
        // The host's description lets it write the switch, the module's does not.
        QTest::newRow("refusedByModule")
            << PageFixture::dataPath(QStringLiteral("cedar-fixed-left-switch.json")) << QStringList()
            << QStringList({"--set", "0.leftSwitchDisable=1", "--get", "0.runCurrent"}) << 2
            << QByteArray("0.runCurrent\t128\n")
            << QStringList({"--set 0.leftSwitchDisable=1: the module refused the value: the parameter is read-only"})
            << 1;
        // A read that got no answer leaves the line in doubt; the module's refusals that
        // follow are still its own, each with its reason.
        QTest::newRow("refusedInDoubt")
            << PageFixture::dataPath(QStringLiteral("cedar-refusing.json"))
            << QStringList({"--faults", PageFixture::dataPath(QStringLiteral("faults-drop-second.json"))})
            << QStringList({"--set", "0.leftSwitchDisable=0", "--set", "0.runCurrent=100"}) << 2 << QByteArray()
            << QStringList({"--set 0.leftSwitchDisable=0: the module refused the value: the parameter is read-only",
                            "--set 0.runCurrent=100: the module refused the value: value out of range"})
            << 2;
        // An answered write counts as done only when the module reads back what was
        // written: here the read-back (the fourth request) answers another value.
        QTest::newRow("readsBackOther")
            << "Cedar-2"
            << QStringList({"--faults", PageFixture::dataPath(QStringLiteral("faults-readback-other.json"))})
            << QStringList({"--set", "0.runCurrent=50"}) << 2 << QByteArray()
            << QStringList({"--set 0.runCurrent=50: written, but the module reads back 49",
                            "1 value(s) written are in the working memory only"})
            << 1;
        // A write without an answer is not repeated: the module may have taken it. The
        // get behind it fails too, and says so on its own line.
        QTest::newRow("writeUnanswered")
            << "Cedar-2" << QStringList({"--silent-from-write"})
            << QStringList({"--set", "0.runCurrent=50", "--get", "1.runCurrent"}) << 2 << QByteArray()
            << QStringList({"--set 0.runCurrent=50: the write got no answer", "--get 1.runCurrent: could not be read",
                            "1 value(s) written are in the working memory only"})
            << 1;
    }

    void valuesOverLine()
    {
        QFETCH(QString, served);
        QFETCH(QStringList, faults);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QStringList, said);
        QFETCH(int, writes);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(served, QStringList({"--frozen", "--log"}) + faults, &error), qPrintable(error));
        const ProgramRun run = hostOnLine(sim, arguments);
        QVERIFY(!run.crashed);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        QCOMPARE(run.out, out);
        const QStringList lines = errorLines(run.err).filter(QStringLiteral("--"));
        QCOMPARE(lines.size(), said.size());
        for (int i = 0; i < said.size(); ++i)
            QVERIFY2(lines.at(i).contains(said.at(i)), qPrintable(lines.at(i)));
        QCOMPARE(writesIn(sim.requestLog()).size(), writes);
    }

    // On a simulated module the values are set before anything reads them, and --get
    // reads what the module then holds.
    void simulatedModule()
    {
        const ProgramRun run = host({"--module", "Cedar-2", "--set", "0.runCurrent=50", "--get", "0.runCurrent", "--get",
                                     "0.currentScaleStep"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, QByteArray("0.runCurrent\t50\n0.currentScaleStep\t8\n"));
    }

    // A dump after --set on a line shows the value written, as read from the module.
    void setThenDump()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--frozen"}, &error), qPrintable(error));
        const ProgramRun run = hostOnLine(sim, {"--set", "1.runCurrent=60", "--dump"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QJsonObject page =
            QJsonDocument::fromJson(run.out).object().value(QStringLiteral("pages")).toArray().at(1).toObject();
        const QJsonObject runCurrent =
            page.value(QStringLiteral("parameters")).toObject().value(QStringLiteral("runCurrent")).toObject();
        QCOMPARE(runCurrent.value(QStringLiteral("value")).toInt(), 60);
        QVERIFY(runCurrent.value(QStringLiteral("known")).toBool());
    }

    void refusedBeforeAnything_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // A bad request among good ones refuses them all.
        QTest::newRow("outOfRange") << QStringList({"--set", "0.standbyCurrent=3", "--set", "0.runCurrent=256"})
                                    << "--set 0.runCurrent=256: runCurrent must be from 0 to 255; nothing was written";
        QTest::newRow("belowRange") << QStringList({"--set", "0.runCurrent=-1"})
                                    << "--set 0.runCurrent=-1: runCurrent must be from 0 to 255";
        QTest::newRow("readOnly") << QStringList({"--set", "0.currentScaleStep=4"})
                                  << "--set 0.currentScaleStep=4: currentScaleStep is read-only";
        QTest::newRow("unknownAxis") << QStringList({"--get", "0.runCurrent", "--get", "2.runCurrent"})
                                     << "--get 2.runCurrent: module Cedar-2 has no axis 2 (axes 0 to 1); nothing was read";
        QTest::newRow("unknownRole") << QStringList({"--set", "0.runCurrent=1", "--get", "0.bogus"})
                                     << "--get 0.bogus: \"bogus\" is no controller role";
        // The same module type, described without a run current.
        QTest::newRow("parameterLacking")
            << QStringList({"--module", "Cedar-1-NoRunCurrent", "--get", "0.runCurrent"})
            << "--get 0.runCurrent: module Cedar-1-NoRunCurrent has no parameter \"runCurrent\"";
        QTest::newRow("notAWholeNumber") << QStringList({"--set", "0.runCurrent=1.5"})
                                         << "--set \"0.runCurrent=1.5\": expected AXIS.ROLE=VALUE";
        QTest::newRow("getWithValue") << QStringList({"--get", "0.runCurrent=5"}) << "--get \"0.runCurrent=5\": expected AXIS.ROLE";
    }

    // Whatever does not fit the module's description is one line and exit code 1, and the
    // module is asked nothing but what it is.
    void refusedBeforeAnything()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--log"}, &error), qPrintable(error));
        const ProgramRun run = hostOnLine(sim, arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        const QStringList lines = errorLines(run.err).filter(QStringLiteral("--"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(message), qPrintable(run.err));
        QCOMPARE(beyondVersionIn(sim.requestLog()), QStringList());
    }
};

QTEST_MAIN(tst_LineValues)
#include "tst_linevalues.moc"
