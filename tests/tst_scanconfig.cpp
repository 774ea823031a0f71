#include "HostProgram.h"
#include "ModuleConfig.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "ProgramRun.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Two modules of the files' type and one of another.
const QString Bus = QStringLiteral("Cedar-2@1,Cedar-2@5,Maple-2@7");
// Every module of Bus and an empty address after the last.
const QString BusAddresses = QStringLiteral("1-8");
// The values of tests/data/config-cedar2.json that differ from Cedar-2's defaults.
constexpr int ChangedInFile = 6;

QString data(const char* name)
{
    return PageFixture::dataPath(QString::fromLatin1(name));
}

// How many requests of a command went to each address.
QMap<int, int> perAddress(const QStringList& log, int command)
{
    static const QRegularExpression request(QStringLiteral("request address=(\\d+) command=(\\d+) "));
    QMap<int, int> count;
    for (const QString& line : log) {
        const QRegularExpressionMatch m = request.match(line);
        if (m.hasMatch() && m.captured(2).toInt() == command)
            ++count[m.captured(1).toInt()];
    }
    return count;
}



} // namespace

// A configuration file and a scan: the file's work is done on every module of its type
// on the line, and on no other; the options that cannot go together are refused before
// the line hears anything.
class tst_ScanConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    HostProgram m_host{m_dir.filePath(QStringLiteral("s.ini"))};

    ProgramRun scan(const ModuleSimProcess& sim, const QStringList& arguments)
    {
        return m_host.onLine(sim, HostProgram::scan(BusAddresses) + arguments);
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void diffAndApply_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("linesAt1"); // on standard output, about the module at 1
        QTest::addColumn<int>("linesAt5");
        QTest::addColumn<int>("writesPerModule"); // -1: some, at 1
        QTest::addColumn<int>("writtenLines");    // per module: values written that took
        QTest::newRow("diff") << "--diff-config" << QStringList() << 3 << ChangedInFile << ChangedInFile << 0 << 0;
        QTest::newRow("apply") << "--apply-config" << QStringList() << 0 << 0 << 0 << ChangedInFile << ChangedInFile;
        // The line falls silent at the first write: each module lists every value it was
        // to take, as read from it before anything was written anywhere (the module at 5
        // is not read again).
        QTest::newRow("applyUnanswered") << "--apply-config" << QStringList({"--silent-from-write"}) << 2
                                         << ChangedInFile << ChangedInFile << -1 << 0;
    }

    void diffAndApply()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, faults);
        QFETCH(int, exitCode);
        QFETCH(int, linesAt1);
        QFETCH(int, linesAt5);
        QFETCH(int, writesPerModule);
        QFETCH(int, writtenLines);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(Bus, QStringList({"--frozen", "--log"}) + faults, &error), qPrintable(error));
        const ProgramRun run = scan(sim, {"--timeout-ms", "100", option, data("config-cedar2.json")});
        QVERIFY(!run.crashed);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        const QStringList lines = run.outLines();
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^1\t[01]\\."))).size(), linesAt1);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^5\t[01]\\."))).size(), linesAt5);
        // A value written that took is one line that says so.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^1\tCedar-2 axis [01], "))).size(), writtenLines);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^5\tCedar-2 axis [01], "))).size(), writtenLines);
        QCOMPARE(lines.size(), linesAt1 + linesAt5 + 2 * writtenLines);
        // What the host says of a module names its address too; the last line of a run that
        // wrote says what it did not store, of all the modules.
        QStringList said = run.hostLines();
        if (!said.isEmpty() && said.last().contains(QStringLiteral("in the working memory only")))
            said.removeLast();
        for (const QString& line : said)
            QVERIFY2(line.contains(QRegularExpression(QStringLiteral("address [15]: "))), qPrintable(line));

        const QStringList log = sim.requestLog();
        const QMap<int, int> writes = perAddress(log, 5);
        if (writesPerModule >= 0) {
            QCOMPARE(writes.value(1), writesPerModule);
            QCOMPARE(writes.value(5), writesPerModule);
        } else {
            // The first write silenced the line; the second module's were never answered.
            QVERIFY(writes.value(1) >= 1);
        }
        // The module of another type is asked what it is, and nothing else.
        QCOMPARE(perAddress(log, 5).value(7), 0);
        QCOMPARE(perAddress(log, 6).value(7), 0);
    }

    // Every module found is saved to a file named after it and its address, whatever its type.
    void saveEveryModule()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(Bus, {"--frozen", "--log"}, &error), qPrintable(error));
        QTemporaryDir folder;
        const ProgramRun run = scan(sim, {"--save-config", folder.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QDir dir(folder.path());
        const QStringList names = {"Cedar-2-a1.json", "Cedar-2-a5.json", "Maple-2-a7.json"};
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name), names);
        QStringList expected;
        for (const QString& name : names) {
            ModuleConfig config;
            QVERIFY2(ModuleConfig::load(dir.filePath(name), &config, &error), qPrintable(error));
            QVERIFY2(name.endsWith(QStringLiteral("-a%1.json").arg(config.address)), qPrintable(name));
            QVERIFY(name.startsWith(config.moduleName));
            expected.append(QStringLiteral("%1\t%2").arg(config.address).arg(QDir::toNativeSeparators(dir.filePath(name))));
        }
        QCOMPARE(run.outLines(), expected);
        QCOMPARE(perAddress(sim.requestLog(), 5), (QMap<int, int>()));
    }

    // A line lost while a module is saved fails the run naming the line, during the
    // first module as during the last; the files of the modules finished before stay.
    void saveOnALostLine_data()
    {
        QTest::addColumn<int>("lostAt"); // the address whose reads the line is lost during
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("firstModule") << 1 << QStringList();
        QTest::newRow("lastModule") << 7 << QStringList({"Cedar-2-a1.json"});
    }

    void saveOnALostLine()
    {
        QFETCH(int, lostAt);
        QFETCH(QStringList, kept);
        const QString bus = QStringLiteral("Cedar-2@1,Maple-2@7");
        // The same run on a healthy line tells where the reads of the module fall.
        int first = 0;
        int last = 0;
        {
            ModuleSimProcess sim;
            QString error;
            QVERIFY2(sim.startBus(bus, {"--frozen", "--log"}, &error), qPrintable(error));
            QTemporaryDir folder;
            QCOMPARE(scan(sim, {"--save-config", folder.path()}).exitCode, 0);
            const QStringList log = sim.requestLog();
            const QString reads = QStringLiteral("request address=%1 command=6 ").arg(lostAt);
            for (int i = 0; i < log.size(); ++i) {
                if (log.at(i).startsWith(reads)) {
                    first = first ? first : i + 1;
                    last = i + 1;
                }
            }
            QVERIFY(first > 0 && last > first + 2);
        }
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(bus, {"--frozen", "--close-after", QString::number((first + last) / 2)}, &error),
                 qPrintable(error));
        QTemporaryDir folder;
        const ProgramRun run = scan(sim, {"--save-config", folder.path()});
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 1);
        const QStringList lines = run.hostLines();
        QVERIFY2(!lines.filter(QStringLiteral("was lost")).isEmpty(), qPrintable(run.err));
        QVERIFY2(lines.constLast().contains(QStringLiteral("--save-config: the line ")), qPrintable(run.err));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), kept);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("scanned"); // the line was asked for its modules first
        QTest::addColumn<bool>("read");    // and then for the values of the modules concerned

        // Of what the line holds.
        QTest::newRow("noModuleOfFilesType") << QStringList({"--apply-config", data("config-larch2.json")})
                                             << "no module of type 17 (Larch-2) answered" << true << false;
        QTest::newRow("fileDoesNotFit") << QStringList({"--apply-config", data("config-out-of-range.json")})
                                        << "address 1: --apply-config: 1.standbyCurrent: 300 is outside 0 to 255; nothing was written"
                                        << true << true;
        // Of the file or folder, before the line is asked anything.
        QTest::newRow("malformedFile") << QStringList({"--diff-config", data("config-malformed.json")})
                                       << "--diff-config: " << false << false;
        QTest::newRow("newerFile") << QStringList({"--apply-config", data("config-newer.json")})
                                   << "format version 2 is newer" << false << false;
        QTest::newRow("noFolder") << QStringList({"--save-config", data("no-such-folder")})
                                  << "--save-config with --scan: the folder" << false << false;
        QTest::newRow("fileForFolder") << QStringList({"--save-config", data("config-cedar2.json")})
                                       << "--save-config with --scan: the folder" << false << false;
        // Of options that cannot run together.
        QTest::newRow("setWithFile") << QStringList({"--set", "0.runCurrent=1", "--apply-config", data("config-cedar2.json")})
                                     << "--scan with --apply-config goes without --set and --get" << false << false;
        QTest::newRow("undoWithSet") << QStringList({"--undo", "--set", "0.runCurrent=1"})
                                     << "--undo goes alone, not with --set" << false << false;
        // Single values are checked against every module found before the first write.
        QTest::newRow("setOutOfRange") << QStringList({"--set", "0.runCurrent=300"})
                                       << "address 1: --set 0.runCurrent=300: runCurrent must be from 0 to 255; "
                                          "nothing was written"
                                       << true << false;
        QTest::newRow("undoWithoutChange") << QStringList({"--undo"})
                                           << "--undo: the journal holds no change of a module on" << true << false;
        QTest::newRow("module") << QStringList({"--module", "Cedar-2", "--dump"}) << "--module goes without --scan"
                                << false << false;
        QTest::newRow("moduleFile") << QStringList({"--module", data("cedar-sixteenth.json")})
                                    << "--module goes without --scan" << false << false;
        QTest::newRow("click") << QStringList({"--click", "0.cbJumperSettings", "--dump"})
                               << "--click goes without --scan" << false << false;
        QTest::newRow("record") << QStringList({"--record", m_dir.filePath("r.csv"), "--seconds", "1"})
                                << "--record goes without --scan" << false << false;
        QTest::newRow("twoFiles") << QStringList({"--diff-config", data("config-cedar2.json"), "--apply-config",
                                                  data("config-cedar2.json")})
                                  << "--scan takes one of" << false << false;
        QTest::newRow("fileAndDump") << QStringList({"--apply-config", data("config-cedar2.json"), "--dump"})
                                     << "--scan with --apply-config goes without --dump and --screenshot" << false << false;
        QTest::newRow("fileAndScreenshot") << QStringList({"--save-config", m_dir.path(), "--screenshot", m_dir.path()})
                                           << "--scan with --save-config goes without --dump" << false << false;
        QTest::newRow("address") << QStringList({"--address", "5"}) << "it goes without --address" << false << false;
        QTest::newRow("listModules") << QStringList({"--list-modules"}) << "--list-modules only lists" << false << false;
    }

    // One line, exit code 1, nothing written; and when the refusal needs no look at the
    // line, not one request.
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(bool, scanned);
        QFETCH(bool, read);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(Bus, {"--log"}, &error), qPrintable(error));
        const ProgramRun run = scan(sim, arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        const QStringList lines = run.hostLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(message), qPrintable(run.err));
        // At most the scan's version requests reached the line, and the reads of what
        // the modules hold where that decides what would be written.
        const QStringList log = sim.requestLog();
        int versionRequests = 0;
        for (int n : perAddress(log, 136))
            versionRequests += n;
        int reads = 0;
        for (int n : perAddress(log, 6))
            reads += n;
        QCOMPARE(log.size(), versionRequests + reads);
        QCOMPARE(versionRequests > 0, scanned);
        QCOMPARE(reads > 0, read);
    }
};

QTEST_MAIN(tst_ScanConfig)
#include "tst_scanconfig.moc"
