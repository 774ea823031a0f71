#include "ChangesPanel.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "Journal.h"
#include "JournalEntry.h"
#include "JournalFile.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "HostProgram.h"
#include "TestDataHome.h"
#include "XmlParameterWidget.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest>

#include <csignal>

namespace {

constexpr int TimeoutMs = 100;
constexpr int WaitMs = 20000;

QString data(const QString& name)
{
    return PageFixture::dataPath(name);
}

// A row without its time and line: ADDRESS,MODULE,AXIS,ROLE,BEFORE,WRITTEN,STATUS.
QString shapeOf(const QStringList& row)
{
    return row.size() == 9 ? row.mid(2).join(QLatin1Char(',')) : row.join(QLatin1Char('|'));
}

bool isUtcTime(const QString& text)
{
    static const QRegularExpression format(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"));
    return format.match(text).hasMatch() && QDateTime::fromString(text, Qt::ISODateWithMs).isValid();
}

QStringList writesIn(const QStringList& log)
{
    return log.filter(QRegularExpression(QStringLiteral("\\bcommand=5\\b")));
}

QStringList linesOf(const QByteArray& out)
{
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines the host logged, without what Qt says of the environment.
QStringList hostLines(const QString& err)
{
    QStringList lines;
    for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.contains(QStringLiteral("QStandardPaths")) && !line.contains(QStringLiteral(": using ")))
            lines.append(line);
    }
    return lines;
}

// Points this process's XDG_DATA_HOME elsewhere while it lives.
class DataHomeScope
{
public:
    explicit DataHomeScope(const QString& path)
        : m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path));
    }
    ~DataHomeScope() { qputenv("XDG_DATA_HOME", m_old); }

private:
    QByteArray m_old;
};

// Sets how long a pause ends a page's Undo step while it lives: a test sets the clock
// the rule goes by instead of waiting for it.
class StepPauseScope
{
public:
    static constexpr int Hour = 3600 * 1000;
    explicit StepPauseScope(int ms)
        : m_old(Journal::instance()->stepPause())
    {
        Journal::instance()->setStepPause(ms);
    }
    ~StepPauseScope() { Journal::instance()->setStepPause(m_old); }

private:
    int m_old;
};

} // namespace

// The journal of writes: one row per write the host makes to a module, from the window,
// from Edit ▸ Undo and from the command line, in the user's data folder.
class tst_Journal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static ProgramRun host(const QString& dataHome, const QStringList& arguments, const QString& settings)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        return HostProgram(settings).run(arguments, env);
    }

    static bool startSim(ModuleSimProcess& sim, const QString& served, const QStringList& faults, QString* error,
                         const QString& link = QString())
    {
        const QStringList switches = QStringList({"--frozen", "--log"}) + faults;
        return served.contains(QLatin1Char('@')) ? sim.startBus(served, switches, error, link)
                                                 : sim.start(served, switches, error, link);
    }

    // The window on the module at address 1 of the line, answers awaited up to 5 s.
    bool windowOn(const ModuleSimProcess& sim, const QString& settings, HostOptions* options, QString* error) const
    {
        return options->parse({"settings-host", "--port", sim.devicePath(), "--address", "1", "--timeout-ms", "5000",
                               "--settings", m_dir.filePath(settings)},
                              error);
    }

    // A window's run on a fresh Cedar-2 at address 1, its journal in a data folder of its
    // own, and its Undo steps ended only by what the test does, never by a pause.
    struct StepsFixture
    {
        ModuleSimProcess sim;
        QTemporaryDir dataHome;
        DataHomeScope scope{dataHome.path()};
        StepPauseScope pause{StepPauseScope::Hour};
        HostOptions options;
        int mark = 0;
    };

    bool startSteps(StepsFixture& f, const QString& settings, QString* error) const
    {
        if (!startSim(f.sim, QStringLiteral("Cedar-2"), {}, error) || !windowOn(f.sim, settings, &f.options, error))
            return false;
        f.mark = Journal::instance()->lastId();
        return true;
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    // The tests' own data folder is a temporary one, set before anything ran.
    void testsKeepOutOfTheUsersDataFolder()
    {
        QVERIFY(!TestDataHome::path().isEmpty());
        QVERIFY(QDir(TestDataHome::path()).exists());
        QVERIFY(Journal::filePath().startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))));
    }

    void commandLineWrites_data()
    {
        QTest::addColumn<QString>("served"); // module-sim's --module, or a --bus list
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("rows"); // ADDRESS,MODULE,AXIS,ROLE,BEFORE,WRITTEN,STATUS
        QTest::addColumn<QStringList>("out");  // standard output

        const QStringList applied = {"1,Cedar-2,0,runCurrent,128,100,taken",
                                     "1,Cedar-2,0,standbyCurrent,32,20,taken",
                                     "1,Cedar-2,0,microstepResolution,4,6,taken",
                                     "1,Cedar-2,1,runCurrent,128,200,taken",
                                     "1,Cedar-2,1,vsense,0,1,taken",
                                     "1,Cedar-2,1,swapLimitSwitches,0,1,taken"};
        const QStringList appliedLines = {"Cedar-2 axis 0, Run current: 128 -> 100",
                                          "Cedar-2 axis 0, Standby current: 32 -> 20",
                                          "Cedar-2 axis 0, Microstep resolution: 16 microsteps (4) -> 64 microsteps (6)",
                                          "Cedar-2 axis 1, Run current: 128 -> 200",
                                          "Cedar-2 axis 1, Vsense: high range (0.31 V) (0) -> low range (0.165 V) (1)",
                                          "Cedar-2 axis 1, Swap limit switches: 0 -> 1"};
        QTest::newRow("apply") << "Cedar-2" << QStringList()
                               << QStringList({"--apply-config", data("config-cedar2.json")}) << 0 << applied
                               << appliedLines;
        // Every module of the file's type on the line, one after the other; each line
        // printed names its module's address first.
        QStringList atBoth = applied;
        QStringList linesAtBoth;
        for (const QString& line : appliedLines)
            linesAtBoth.append(QStringLiteral("1\t") + line);
        for (const QString& row : applied)
            atBoth.append(QStringLiteral("5") + row.mid(1));
        for (const QString& line : appliedLines)
            linesAtBoth.append(QStringLiteral("5\t") + line);
        QTest::newRow("scanApply") << "Cedar-2@1,Cedar-2@5" << QStringList()
                                   << HostProgram::scan(QStringLiteral("1-5")) + QStringList({"--apply-config", data("config-cedar2.json")})
                                   << 0 << atBoth << linesAtBoth;
        QTest::newRow("set") << "Cedar-2" << QStringList()
                             << QStringList({"--set", "0.runCurrent=77", "--set", "1.standbyCurrent=3", "--get",
                                             "0.runCurrent"})
                             << 0
                             << QStringList({"1,Cedar-2,0,runCurrent,128,77,taken",
                                             "1,Cedar-2,1,standbyCurrent,32,3,taken"})
                             << QStringList({"Cedar-2 axis 0, Run current: 128 -> 77",
                                             "Cedar-2 axis 1, Standby current: 32 -> 3", "0.runCurrent\t77"});
        // The host's description lets it write the switch, the module's does not: the row
        // says so, and nothing is printed as written.
        QTest::newRow("setRefused") << data("cedar-fixed-left-switch.json") << QStringList()
                                    << QStringList({"--set", "0.leftSwitchDisable=1"}) << 2
                                    << QStringList({"1,Cedar-2,0,leftSwitchDisable,0,1,not taken (read-only)"})
                                    << QStringList();
        // A scan leaves the line in doubt (the empty address timed out); the module's own
        // refusals are still its refusals, printed and journaled with their reason.
        QTest::newRow("scanApplyRefused")
            << data("cedar-refusing.json") + "@1" << QStringList()
            << HostProgram::scan(QStringLiteral("1-2")) + QStringList({"--apply-config", data("config-cedar2.json")}) << 2
            << QStringList({"1,Cedar-2,0,runCurrent,40,100,not taken (value out of range)",
                            "1,Cedar-2,0,standbyCurrent,32,20,taken", "1,Cedar-2,0,microstepResolution,4,6,taken",
                            "1,Cedar-2,0,leftSwitchDisable,1,0,not taken (read-only)",
                            "1,Cedar-2,1,runCurrent,40,200,not taken (value out of range)",
                            "1,Cedar-2,1,vsense,0,1,taken", "1,Cedar-2,1,leftSwitchDisable,1,0,not taken (read-only)",
                            "1,Cedar-2,1,swapLimitSwitches,0,1,taken"})
            << QStringList({"1\tCedar-2 axis 0, Standby current: 32 -> 20",
                            "1\tCedar-2 axis 0, Microstep resolution: 16 microsteps (4) -> 64 microsteps (6)",
                            "1\tCedar-2 axis 1, Vsense: high range (0.31 V) (0) -> low range (0.165 V) (1)",
                            "1\tCedar-2 axis 1, Swap limit switches: 0 -> 1",
                            "1\t0.runCurrent\twanted=100\tmodule=40\tstatus=4\tvalue out of range",
                            "1\t0.leftSwitchDisable\twanted=0\tmodule=1\tstatus=6\tthe parameter is read-only",
                            "1\t1.runCurrent\twanted=200\tmodule=40\tstatus=4\tvalue out of range",
                            "1\t1.leftSwitchDisable\twanted=0\tmodule=1\tstatus=6\tthe parameter is read-only"});
        // A write without an answer is journaled as such; it is never repeated.
        QTest::newRow("setUnanswered") << "Cedar-2" << QStringList({"--silent-from-write"})
                                       << QStringList({"--set", "0.runCurrent=50"}) << 2
                                       << QStringList({"1,Cedar-2,0,runCurrent,128,50,no answer (timeout)"})
                                       << QStringList();
    }

    // One row per write, with what it was and what came of it; a run that wrote prints
    // one line per value that took.
    void commandLineWrites()
    {
        QFETCH(QString, served);
        QFETCH(QStringList, faults);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, out);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(startSim(sim, served, faults, &error), qPrintable(error));
        QTemporaryDir dataHome;
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const ProgramRun run = host(dataHome.path(),
                                    QStringList({"--port", sim.devicePath(), "--timeout-ms", QString::number(TimeoutMs)})
                                        + arguments,
                                    m_dir.filePath(QStringLiteral("cli.ini")));
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
        QVERIFY(!run.crashed);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        QCOMPARE(linesOf(run.out), out);

        const QList<QStringList> journal = JournalFile::rows(dataHome.filePath(QStringLiteral("settings-host/journal.csv")));
        QStringList shapes;
        for (const QStringList& row : journal) {
            QCOMPARE(row.size(), 9);
            QVERIFY2(isUtcTime(row.at(0)), qPrintable(row.at(0)));
            const QDateTime time = QDateTime::fromString(row.at(0), Qt::ISODateWithMs);
            QVERIFY(time >= before && time <= after);
            QCOMPARE(row.at(1), sim.devicePath());
            shapes.append(shapeOf(row));
        }
        QCOMPARE(shapes, rows);
        // Exactly one row per write the module heard of.
        QCOMPARE(writesIn(sim.requestLog()).size(), rows.size());
    }

    void everyWriterByOneRule_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QByteArray>("faults"); // module-sim's --faults for every write of axis 0's run current
        QTest::addColumn<int>("exitCode");      // of a run from the command line
        QTest::addColumn<QString>("status");    // the journal's, of that write

        const struct
        {
            const char* name;
            const char* faults;
            int exitCode;
            const char* status;
        } replies[] = {
            {"answeredAndEqual", "", 0, "taken"},
            {"answeredAndDifferent", R"({"write 0.6": ["keeps", 49]})", 2, "reads back 49"},
            // Taken, though its answer was lost: the module reads back what was written.
            {"unansweredAndHeld", R"({"write 0.6": ["drop"]})", 0, "taken"},
            {"refused", R"({"write 0.6": ["status", 4]})", 2, "not taken (value out of range)"},
        };
        for (const char* writer : {"set", "apply", "undo", "windowEdit"}) {
            for (const auto& reply : replies) {
                QTest::addRow("%s-%s", writer, reply.name)
                    << QString::fromLatin1(writer) << QByteArray(reply.faults) << reply.exitCode
                    << QString::fromLatin1(reply.status);
            }
        }
    }

    // Every writer decides by the one rule whether its write of the run current took:
    // the same answer and read-back come to the same journal row and the same exit code,
    // whoever wrote.
    void everyWriterByOneRule()
    {
        QFETCH(QString, writer);
        QFETCH(QByteArray, faults);
        QFETCH(int, exitCode);
        QFETCH(QString, status);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QStringList switches;
        if (!faults.isEmpty()) {
            const QString path = m_dir.filePath(tag + QStringLiteral(".json"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(faults);
            file.close();
            switches = QStringList({"--faults", path});
        }
        QTemporaryDir dataHome;
        const QString link = m_dir.filePath(tag + QStringLiteral("-line"));
        QString error;
        // An undo takes back a change a run before made: 100 written without a fault.
        if (writer == QLatin1String("undo")) {
            ModuleSimProcess before;
            QVERIFY2(startSim(before, QStringLiteral("Cedar-2"), {}, &error, link), qPrintable(error));
            const ProgramRun set = host(dataHome.path(), {"--port", link, "--set", "0.runCurrent=100"},
                                        m_dir.filePath(tag + QStringLiteral(".ini")));
            QVERIFY2(set.exitCode == 0, qPrintable(set.err));
            switches += QStringList({"--stored", data(QStringLiteral("stored-cedar2-run100.json"))});
        }
        ModuleSimProcess sim;
        QVERIFY2(startSim(sim, QStringLiteral("Cedar-2"), switches, &error, link), qPrintable(error));
        const qint64 written = writer == QLatin1String("undo") ? 128 : 100;

        if (writer == QLatin1String("windowEdit")) {
            const DataHomeScope scope(dataHome.path());
            HostOptions options;
            QVERIFY2(options.parse({"settings-host", "--port", link, "--address", "1", "--settings",
                                    m_dir.filePath(tag + QStringLiteral(".ini"))},
                                   &error),
                     qPrintable(error));
            JournalEntry entry;
            const int mark = Journal::instance()->lastId();
            bool stepsDone = false;
            const HostWindowScenario scenario([&](HostWindow* window) {
                QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
                QSpinBox* editor = HostWindowScenario::runCurrentEditor(window);
                QVERIFY(editor);
                QTRY_VERIFY_WITH_TIMEOUT(editor->isEnabled(), WaitMs);
                editor->setValue(int(written));
                QTRY_VERIFY_WITH_TIMEOUT(Journal::instance()->lastId() > mark, WaitMs);
                entry = Journal::instance()->entries().constLast();
                stepsDone = true;
            });
            HostSession session(options, false);
            session.run();
            QVERIFY(stepsDone);
            QCOMPARE(entry.role, QStringLiteral("runCurrent"));
            QCOMPARE(entry.written, written);
            QCOMPARE(entry.statusText(), status);
        } else {
            const QStringList arguments = writer == QLatin1String("set")
                ? QStringList({"--set", QStringLiteral("0.runCurrent=%1").arg(written)})
                : writer == QLatin1String("apply") ? QStringList({"--apply-config", data("config-cedar2.json")})
                                                   : QStringList({"--undo"});
            const ProgramRun run = host(dataHome.path(), QStringList({"--port", link}) + arguments,
                                        m_dir.filePath(tag + QStringLiteral(".ini")));
            QVERIFY(!run.crashed);
            QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
            // The file's newest row of the run current of axis 0.
            const QList<QStringList> rows = JournalFile::rows(dataHome.filePath(QStringLiteral("settings-host/journal.csv")));
            QStringList last;
            for (const QStringList& row : rows) {
                if (row.size() == 9 && row.at(4) == QLatin1String("0") && row.at(5) == QLatin1String("runCurrent"))
                    last = row;
            }
            QVERIFY2(!last.isEmpty(), qPrintable(run.err));
            QCOMPARE(last.at(7).toLongLong(), written);
            QCOMPARE(last.at(8), status);
        }
    }

    // A value changed in a page's bound editor is one row; Edit ▸ Undo writes the value
    // before back as a job, reads it back, shows it, and is one row too.
    void windowEditThenUndo()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(startSim(sim, QStringLiteral("Cedar-2"), {}, &error), qPrintable(error));
        QTemporaryDir dataHome;
        const DataHomeScope scope(dataHome.path());
        const QString journalPath = Journal::filePath();
        QVERIFY(journalPath.startsWith(dataHome.path()));
        HostOptions options;
        // A long wait for answers: the module is held still while Undo runs.
        QVERIFY2(windowOn(sim, QStringLiteral("window.ini"), &options, &error), qPrintable(error));
        const int mark = Journal::instance()->lastId();

        bool stepsDone = false;
        const HostWindowScenario scenario([&](HostWindow* window) {
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
            QCOMPARE(window->currentPage()->motorNumber(), (unsigned char)0);
            auto* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
            QVERIFY(undo);
            QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
            auto* showChanges = window->findChild<QAction*>(QStringLiteral("actionShowChanges"));
            QVERIFY(showChanges);
            showChanges->trigger();
            QTableWidget* table = window->changesPanel()->table();
            QVERIFY(table->isVisible());
            const int rowsBefore = table->rowCount();

            auto* widget = window->currentPage()->findChild<XmlParameterWidget*>(QStringLiteral("editRunCurrent"));
            QVERIFY(widget);
            QSpinBox* editor = HostWindowScenario::runCurrentEditor(window);
            QVERIFY(editor);
            QTRY_VERIFY_WITH_TIMEOUT(editor->isEnabled(), WaitMs);
            QVERIFY2(editor->isEnabled(), qPrintable(QStringList({window->pageBanner(window->currentPage()),
                                                                   window->linkStateText(), editor->toolTip()})
                                                          .join(QStringLiteral(" | "))));
            QCOMPARE(editor->value(), 128);
            // Nothing changed in this run on this module: nothing to undo.
            QVERIFY(!undo->isEnabled());

            editor->setValue(100);
            QTRY_COMPARE_WITH_TIMEOUT(Journal::instance()->lastId(), mark + 1, WaitMs);
            const JournalEntry edit = Journal::instance()->entries().last();
            QCOMPARE(edit.line, sim.devicePath());
            QCOMPARE(edit.address, 1);
            QCOMPARE(edit.module, QStringLiteral("Cedar-2"));
            QCOMPARE(edit.axis, 0);
            QCOMPARE(edit.role, QStringLiteral("runCurrent"));
            QVERIFY(edit.beforeKnown);
            QCOMPARE(edit.before, qint64(128));
            QCOMPARE(edit.written, qint64(100));
            QCOMPARE(edit.statusText(), QStringLiteral("taken"));
            // The newest row on top, as it happened.
            QCOMPARE(table->rowCount(), rowsBefore + 1);
            QCOMPARE(table->item(0, ChangesPanel::Before)->text(), QStringLiteral("128"));
            QCOMPARE(table->item(0, ChangesPanel::Written)->text(), QStringLiteral("100"));
            QCOMPARE(table->item(0, ChangesPanel::Status)->text(), QStringLiteral("taken"));
            QVERIFY(undo->isEnabled());

            // Held still, the module shows Undo as a job under way: the progress in the
            // status bar, the page disabled, Undo greyed.
            sim.setPaused(true);
            undo->trigger();
            auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progressConfig"));
            QVERIFY(progress);
            QVERIFY(progress->isVisible());
            QVERIFY(!undo->isEnabled());
            QTRY_VERIFY(!window->currentPage()->isEnabled());
            sim.setPaused(false);
            QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), WaitMs);
            QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Undone: Run current of axis 0 is 128 again"));
            QCOMPARE(Journal::instance()->lastId(), mark + 2);
            const JournalEntry undone = Journal::instance()->entries().last();
            QCOMPARE(undone.undoOf, edit.id);
            QCOMPARE(undone.before, qint64(100));
            QCOMPARE(undone.written, qint64(128));
            QCOMPARE(undone.readBackStatus, 100);
            QCOMPARE(undone.statusText(), QStringLiteral("taken"));
            // The page shows what the module holds again.
            QTRY_VERIFY(window->currentPage()->isEnabled());
            QCOMPARE(editor->value(), 128);
            QCOMPARE(widget->shownValue(), qint64(128));
            QCOMPARE(table->rowCount(), rowsBefore + 2);
            QCOMPARE(table->item(0, ChangesPanel::Status)->text(), QStringLiteral("taken (undo)"));
            QCOMPARE(table->item(1, ChangesPanel::Status)->text(), QStringLiteral("taken, undone"));
            // The one change is undone, and an undo is not undone in turn.
            QVERIFY(!undo->isEnabled());
            stepsDone = true;
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QVERIFY(stepsDone);

        const QList<QStringList> rows = JournalFile::rows(journalPath);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(shapeOf(rows.at(0)), QStringLiteral("1,Cedar-2,0,runCurrent,128,100,taken"));
        QCOMPARE(shapeOf(rows.at(1)), QStringLiteral("1,Cedar-2,0,runCurrent,100,128,taken"));
        const QStringList writes = writesIn(sim.requestLog());
        QCOMPARE(writes.size(), 2);
        QVERIFY2(writes.at(0).contains(QStringLiteral("type=6 motor=0 value=100")), qPrintable(writes.at(0)));
        QVERIFY2(writes.at(1).contains(QStringLiteral("type=6 motor=0 value=128")), qPrintable(writes.at(1)));
        // The module holds the value before again.
        QTemporaryDir other;
        const ProgramRun check =
            host(other.path(), {"--port", sim.devicePath(), "--get", "0.runCurrent"}, m_dir.filePath("check.ini"));
        QVERIFY2(check.exitCode == 0, qPrintable(check.err));
        QCOMPARE(check.out, QByteArray("0.runCurrent\t128\n"));
    }

    // Five presses of the spin box are five writes, five rows in the journal and the
    // Changes panel, and one Undo step: Undo writes the value before the first back, once.
    void windowSpinBoxStepsAreOneUndo()
    {
        StepsFixture f;
        QString error;
        QVERIFY2(startSteps(f, QStringLiteral("steps.ini"), &error), qPrintable(error));
        ModuleSimProcess& sim = f.sim;
        const HostOptions& options = f.options;
        const int mark = f.mark;

        bool stepsDone = false;
        const HostWindowScenario scenario([&](HostWindow* window) {
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
            auto* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
            QVERIFY(undo);
            window->findChild<QAction*>(QStringLiteral("actionShowChanges"))->trigger();
            QTableWidget* table = window->changesPanel()->table();
            const int rowsBefore = table->rowCount();
            QSpinBox* editor = HostWindowScenario::runCurrentEditor(window);
            QVERIFY(editor);
            QTRY_VERIFY_WITH_TIMEOUT(editor->isEnabled(), WaitMs);
            QCOMPARE(editor->value(), 128);

            for (int press = 1; press <= 5; ++press) {
                editor->stepBy(1);
                QTRY_COMPARE_WITH_TIMEOUT(Journal::instance()->lastId(), mark + press, WaitMs);
            }
            const QList<JournalEntry> presses = Journal::instance()->entriesAfter(
                mark, JournalEntry::ModuleKey{sim.devicePath(), 1, QStringLiteral("Cedar-2")});
            QCOMPARE(presses.size(), 5);
            for (int i = 0; i < presses.size(); ++i) {
                QCOMPARE(presses.at(i).before, i == 0 ? qint64(128) : presses.at(i - 1).written);
                QCOMPARE(presses.at(i).statusText(), QStringLiteral("taken"));
            }
            const qint64 last = presses.last().written;
            QCOMPARE(qint64(editor->value()), last);
            QCOMPARE(table->rowCount(), rowsBefore + 5);
            QTRY_VERIFY_WITH_TIMEOUT(undo->isEnabled(), WaitMs);

            undo->trigger();
            auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progressConfig"));
            QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), WaitMs);
            QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Undone: Run current of axis 0 is 128 again"));
            QCOMPARE(Journal::instance()->lastId(), mark + 6);
            const JournalEntry undone = Journal::instance()->entries().last();
            QCOMPARE(undone.undoOf, presses.first().id);
            QCOMPARE(undone.before, last);
            QCOMPARE(undone.written, qint64(128));
            QTRY_COMPARE_WITH_TIMEOUT(editor->value(), 128, WaitMs);
            // Every row stays, each marked undone; nothing is left to undo.
            QCOMPARE(table->rowCount(), rowsBefore + 6);
            QCOMPARE(table->item(0, ChangesPanel::Status)->text(), QStringLiteral("taken (undo)"));
            for (int row = 1; row <= 5; ++row)
                QCOMPARE(table->item(row, ChangesPanel::Status)->text(), QStringLiteral("taken, undone"));
            QVERIFY(!undo->isEnabled());
            stepsDone = true;
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QVERIFY(stepsDone);
        // The file keeps a row per write, as before.
        QCOMPARE(JournalFile::rows(Journal::filePath()).size(), 6);
        QCOMPARE(writesIn(sim.requestLog()).size(), 6);
    }

    void windowUndoStepEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("pause longer than the step pause") << QStringLiteral("pause");
        QTest::newRow("focus moved to another editor") << QStringLiteral("focus");
        QTest::newRow("another parameter written") << QStringLiteral("parameter");
    }

    // Two presses run together; whatever ends the step leaves a third press of the same
    // editor a step of its own, which Undo takes back alone.
    void windowUndoStepEnds()
    {
        QFETCH(QString, end);
        StepsFixture f;
        QString error;
        QVERIFY2(startSteps(f, QStringLiteral("step-ends.ini"), &error), qPrintable(error));
        ModuleSimProcess& sim = f.sim;
        const HostOptions& options = f.options;
        const int mark = f.mark;

        bool stepsDone = false;
        const HostWindowScenario scenario([&](HostWindow* window) {
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
            const auto editorOf = [window](const char* name) {
                auto* widget = window->currentPage()->findChild<XmlParameterWidget*>(QLatin1String(name));
                return widget ? qobject_cast<QSpinBox*>(widget->editor()) : nullptr;
            };
            QSpinBox* run = editorOf("editRunCurrent");
            QSpinBox* standby = editorOf("editStandbyCurrent");
            QVERIFY(run && standby);
            QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled() && standby->isEnabled(), WaitMs);
            if (end == QLatin1String("focus")) {
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window));
                run->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), run);
            }
            int rows = mark;
            run->stepBy(1);
            ++rows;
            QTRY_COMPARE_WITH_TIMEOUT(Journal::instance()->lastId(), rows, WaitMs);
            run->stepBy(1);
            ++rows;
            QTRY_COMPARE_WITH_TIMEOUT(Journal::instance()->lastId(), rows, WaitMs);
            const qint64 afterTwo = Journal::instance()->entries().last().written;
            QCOMPARE(Journal::instance()->stepOf(mark + 1), QList<int>({mark + 1, mark + 2}));

            if (end == QLatin1String("pause")) {
                Journal::instance()->setStepPause(0);
            } else if (end == QLatin1String("focus")) {
                standby->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), standby);
            } else {
                standby->stepBy(1);
                ++rows;
                QTRY_COMPARE_WITH_TIMEOUT(Journal::instance()->lastId(), rows, WaitMs);
            }
            run->stepBy(1);
            ++rows;
            QTRY_COMPARE_WITH_TIMEOUT(Journal::instance()->lastId(), rows, WaitMs);
            const JournalEntry third = Journal::instance()->entries().last();
            QCOMPARE(third.role, QStringLiteral("runCurrent"));
            QCOMPARE(Journal::instance()->stepOf(third.id), QList<int>{third.id});
            const JournalEntry undoable = Journal::instance()->lastUndoable(third.key());
            QCOMPARE(undoable.id, third.id);
            QCOMPARE(undoable.before, afterTwo);
            stepsDone = true;
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QVERIFY(stepsDone);
    }

    // Rows are only ever appended: what the file held stays as it was, and a field with a
    // comma or a quote (here the line's name) is quoted so it stays one field.
    void appendingKeepsEarlierRows()
    {
        QTemporaryDir dataHome;
        const QString path = dataHome.filePath(QStringLiteral("settings-host/journal.csv"));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QByteArray earlier =
            JournalFile::Header + "\n2026-01-02T03:04:05.006Z,\"/dev/tty,\"\"old\"\"\",1,Cedar-2,0,runCurrent,1,2,taken\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        ModuleSimProcess sim;
        QString error;
        const QString link = m_dir.filePath(QStringLiteral("line, \"one\""));
        QVERIFY2(startSim(sim, QStringLiteral("Cedar-2"), {}, &error, link), qPrintable(error));
        QCOMPARE(sim.devicePath(), link);
        for (const QString& value : {QStringLiteral("10"), QStringLiteral("11")}) {
            const ProgramRun run = host(dataHome.path(), {"--port", link, "--set", "0.standbyCurrent=" + value},
                                        m_dir.filePath(QStringLiteral("append.ini")));
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        }
        const QByteArray now = JournalFile::read(path);
        QVERIFY(now.startsWith(earlier));
        QCOMPARE(now.count(JournalFile::Header), 1);
        const QList<QStringList> rows = JournalFile::rows(path);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).at(1), QStringLiteral("/dev/tty,\"old\""));
        QCOMPARE(rows.at(1).at(1), link);
        QCOMPARE(shapeOf(rows.at(1)), QStringLiteral("1,Cedar-2,0,standbyCurrent,32,10,taken"));
        QCOMPARE(rows.at(2).at(1), link);
        QCOMPARE(shapeOf(rows.at(2)), QStringLiteral("1,Cedar-2,0,standbyCurrent,10,11,taken"));
    }

    void signalDuringUndo_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    // A signal while Undo's write is on its way closes the window once the write was
    // answered: its row is in the journal, saying it was not read back, and the module
    // holds what the journal says.
    void signalDuringUndo()
    {
        QFETCH(int, signalNumber);
        ModuleSimProcess sim;
        QString error;
        // Writes answered late: Undo's is on its way when the signal comes.
        QVERIFY2(startSim(sim, QStringLiteral("Cedar-2"), {"--write-latency-ms", "300"}, &error), qPrintable(error));
        QTemporaryDir dataHome;
        const DataHomeScope scope(dataHome.path());
        HostOptions options;
        QVERIFY2(windowOn(sim, QStringLiteral("undo-signal.ini"), &options, &error), qPrintable(error));
        const int mark = Journal::instance()->lastId();

        bool stepsDone = false;
        const HostWindowScenario scenario([&](HostWindow* window) {
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
            QSpinBox* editor = HostWindowScenario::runCurrentEditor(window);
            QVERIFY(editor);
            QTRY_VERIFY_WITH_TIMEOUT(editor->isEnabled(), WaitMs);
            editor->setValue(100);
            QTRY_COMPARE_WITH_TIMEOUT(Journal::instance()->lastId(), mark + 1, WaitMs);
            auto* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
            QVERIFY(undo);
            QTRY_VERIFY_WITH_TIMEOUT(undo->isEnabled(), WaitMs);
            undo->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(writesIn(sim.requestLog()).size(), 2, WaitMs);
            QVERIFY(::raise(signalNumber) == 0);
            QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), WaitMs);
            stepsDone = true;
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 128 + signalNumber);
        QVERIFY(stepsDone);

        const QList<QStringList> rows = JournalFile::rows(Journal::filePath());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(shapeOf(rows.at(0)), QStringLiteral("1,Cedar-2,0,runCurrent,128,100,taken"));
        QCOMPARE(shapeOf(rows.at(1)), QStringLiteral("1,Cedar-2,0,runCurrent,100,128,taken, not read back (run stopped)"));
        QCOMPARE(writesIn(sim.requestLog()).size(), 2);
        const ProgramRun check = HostProgram(m_dir.filePath(QStringLiteral("undo-check.ini")))
                                     .onLine(sim, {"--get", "0.runCurrent"}, 5000);
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(linesOf(check.out), QStringList{"0.runCurrent\t128"});
    }

    void unwritableJournal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("printed");
        QTest::newRow("set") << QStringList({"--set", "0.runCurrent=60"}) << 1 << 1;
        QTest::newRow("apply") << QStringList({"--apply-config", data("config-cedar2.json")}) << 6 << 6;
    }

    // A journal that cannot be written is one warning; the writes happen, are printed,
    // and the run ends as it would have.
    void unwritableJournal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, writes);
        QFETCH(int, printed);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(startSim(sim, QStringLiteral("Cedar-2"), {}, &error), qPrintable(error));
        // XDG_DATA_HOME is a file: no folder can be made under it.
        const QString notAFolder = m_dir.filePath(QStringLiteral("data-home-file"));
        {
            QFile file(notAFolder);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a folder\n");
        }
        const ProgramRun run = host(notAFolder, QStringList({"--port", sim.devicePath()}) + arguments,
                                    m_dir.filePath(QStringLiteral("unwritable.ini")));
        QVERIFY(!run.crashed);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(linesOf(run.out).size(), printed);
        // The journal's one warning, and the run's last line on what it did not store.
        const QStringList said = hostLines(run.err);
        QVERIFY2(said.size() == 2 && said.last().contains(QStringLiteral("in the working memory only")),
                 qPrintable(run.err));
        QVERIFY2(said.first().contains(QStringLiteral("journal")), qPrintable(said.first()));
        QVERIFY2(said.first().contains(notAFolder), qPrintable(said.first()));
        QCOMPARE(writesIn(sim.requestLog()).size(), writes);
        QCOMPARE(JournalFile::read(notAFolder), QByteArray("not a folder\n"));
    }

    void journalThatCannotGrow_data()
    {
        QTest::addColumn<bool>("limited"); // the run may write files of a size limit only
        QTest::addColumn<int>("room");     // bytes the limit leaves beyond this run's first row
        QTest::addColumn<bool>("halfRow"); // the file ends in a row an earlier run left open
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("warnings");

        const QString first = QStringLiteral("1,Cedar-2,0,runCurrent,128,77,taken");
        const QString second = QStringLiteral("1,Cedar-2,1,standbyCurrent,32,3,taken");
        // Not even the first row fits: a part of it must not stay behind.
        QTest::newRow("roomForNone") << true << -10 << false << QStringList() << 1;
        // The first fits, the second would be cut at the limit.
        QTest::newRow("roomForOne") << true << 10 << false << QStringList({first}) << 1;
        QTest::newRow("halfRowFromBefore") << false << 0 << true << QStringList({first, second}) << 0;
        // The line break that ends the half row counts against the limit too.
        QTest::newRow("halfRowAtTheLimit") << true << 10 << true << QStringList({first}) << 1;
    }

    // A journal that cannot take another row (a file-size limit reached) or that ends in a
    // half row: the run writes every value it was asked to and ends as it would have,
    // the journal is warned of once, and every row this run added is whole, on a line of
    // its own.
    void journalThatCannotGrow()
    {
        QFETCH(bool, limited);
        QFETCH(int, room);
        QFETCH(bool, halfRow);
        QFETCH(QStringList, rows);
        QFETCH(int, warnings);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(startSim(sim, QStringLiteral("Cedar-2"), {}, &error), qPrintable(error));
        QTemporaryDir dataHome;
        const QString path = dataHome.filePath(QStringLiteral("settings-host/journal.csv"));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));

        // Big enough for the settings file the run writes besides.
        constexpr qint64 SizeLimit = 8192;
        const QByteArray half = "2026-12-";
        const QByteArray firstRow =
            "2026-12-13T10:04:05.120Z," + sim.devicePath().toUtf8() + ",1,Cedar-2,0,runCurrent,128,77,taken\n";
        const qint64 size = !limited ? 1000 : SizeLimit - firstRow.size() - room - (halfRow ? 1 : 0);
        // Whole rows of an earlier run up to the size wanted, the last one's line padded.
        const QByteArray earlierRow = "2026-01-02T03:04:05.006Z,/dev/ttyOLD,1,Cedar-2,0,runCurrent,1,2,taken\n";
        QByteArray earlier = JournalFile::Header + '\n';
        const qint64 wholeRowsEnd = size - (halfRow ? half.size() : 0);
        while (earlier.size() + 2 * earlierRow.size() <= wholeRowsEnd)
            earlier += earlierRow;
        const QByteArray padding(int(wholeRowsEnd - earlier.size() - earlierRow.size()), 'x');
        earlier += QByteArray(earlierRow).replace("ttyOLD", "ttyOLD" + padding);
        if (halfRow)
            earlier += half;
        QCOMPARE(earlier.size(), size);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(earlier), size);
        }

        QStringList arguments{"--port", sim.devicePath(), "--set", "0.runCurrent=77", "--set", "1.standbyCurrent=3",
                              "--settings", m_dir.filePath(QStringLiteral("limit.ini"))};
        QString program = HostProgram::path();
        if (limited) {
            arguments.prepend(program);
            arguments.prepend(QStringLiteral("--fsize=%1").arg(SizeLimit));
            program = QStringLiteral("prlimit");
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        const ProgramRun run = ProgramRun::run(program, arguments, QString(), env);
        QVERIFY(!run.crashed);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(linesOf(run.out), QStringList({"Cedar-2 axis 0, Run current: 128 -> 77",
                                                 "Cedar-2 axis 1, Standby current: 32 -> 3"}));
        QCOMPARE(writesIn(sim.requestLog()).size(), 2);
        QStringList said = hostLines(run.err);
        // The run's last line says what it did not store; the others are the journal's.
        QVERIFY2(!said.isEmpty() && said.last().contains(QStringLiteral("in the working memory only")),
                 qPrintable(run.err));
        said.removeLast();
        QVERIFY2(said.size() == warnings, qPrintable(run.err));
        for (const QString& line : said)
            QVERIFY2(line.contains(QStringLiteral("journal")) && line.contains(path), qPrintable(line));

        const QByteArray now = JournalFile::read(path);
        QVERIFY(now.startsWith(earlier));
        QByteArray added = now.mid(earlier.size());
        if (halfRow && !rows.isEmpty()) {
            QVERIFY2(added.startsWith('\n'), added.constData());
            added.remove(0, 1);
        }
        QVERIFY2(added.isEmpty() || added.endsWith('\n'), added.constData());
        QStringList shapes;
        for (const QStringList& row : JournalFile::parseCsv(added)) {
            QCOMPARE(row.size(), 9);
            QVERIFY2(isUtcTime(row.at(0)), qPrintable(row.at(0)));
            QCOMPARE(row.at(1), sim.devicePath());
            shapes.append(shapeOf(row));
        }
        QCOMPARE(shapes, rows);
        if (limited)
            QVERIFY(now.size() <= SizeLimit);
    }

    // The file's line and the line printed, field by field.
    void entryText()
    {
        JournalEntry e;
        e.time = QDateTime(QDate(2026, 12, 13), QTime(10, 4, 5, 120), Qt::UTC);
        e.line = QStringLiteral("/dev/serial/by-id/usb-a,b");
        e.address = 5;
        e.module = QStringLiteral("Cedar-2");
        e.axis = 1;
        e.role = QStringLiteral("runCurrent");
        e.parameter.name = QStringLiteral("Run current");
        e.written = 200;
        QCOMPARE(e.csvRow(), QByteArray("2026-12-13T10:04:05.120Z,\"/dev/serial/by-id/usb-a,b\",5,Cedar-2,1,runCurrent,,200,"
                                        "taken\n"));
        QCOMPARE(e.reportLine(), QStringLiteral("Cedar-2 axis 1, Run current: ? -> 200"));
        e.beforeKnown = true;
        e.before = 128;
        QCOMPARE(e.reportLine(), QStringLiteral("Cedar-2 axis 1, Run current: 128 -> 200"));
        e.readBackStatus = 100;
        e.readBack = 199;
        QCOMPARE(e.statusText(), QStringLiteral("reads back 199"));
        e.readBackStatus = 0x1000;
        QCOMPARE(e.statusText(), QStringLiteral("taken, not read back (timeout)"));
        e.writeStatus = 0x1000;
        e.readBackStatus = 100;
        e.readBack = 200;
        QCOMPARE(e.statusText(), QStringLiteral("taken"));
        e.readBackStatus = -1;
        QCOMPARE(e.statusText(), QStringLiteral("no answer (timeout)"));
        e.writeStatus = 0x3000;
        QCOMPARE(e.statusText(), QStringLiteral("not sent (line lost)"));
        QVERIFY(!e.changedModule());
        // Sent before the line went: the module may hold it.
        e.writeStatus = 0x6000;
        QCOMPARE(e.statusText(), QStringLiteral("no answer (line lost after sending)"));
        QVERIFY(e.changedModule());
    }
};

QTEST_MAIN(tst_Journal)
#include "tst_journal.moc"
