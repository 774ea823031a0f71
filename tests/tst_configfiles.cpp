#include "Command.h"
#include "CommandHandler.h"
#include "ConfigActions.h"
#include "ConfigApplyJob.h"
#include "ConfigCompareJob.h"
#include "ConfigDialog.h"
#include "ConfigRun.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "ModuleConfig.h"
#include "ModuleConnection.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "HostProgram.h"
#include "SerialLink.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int TimeoutMs = 150;

// The values of tests/data/config-cedar2.json that differ from Cedar-2's defaults.
const QStringList ChangedInFile = {"0.runCurrent", "0.standbyCurrent", "0.microstepResolution",
                                   "1.runCurrent", "1.vsense", "1.swapLimitSwitches"};

QString data(const char* name)
{
    return PageFixture::dataPath(QString::fromLatin1(name));
}

int writesIn(const QStringList& log)
{
    return log.filter(QRegularExpression(QStringLiteral("\\bcommand=5\\b"))).size();
}

// AXIS.ROLE to value, from a configuration file.
QHash<QString, qint64> valuesOf(const QString& path)
{
    ModuleConfig config;
    QString error;
    QHash<QString, qint64> values;
    if (ModuleConfig::load(path, &config, &error)) {
        for (const ModuleConfig::Value& v : config.values)
            values.insert(QStringLiteral("%1.%2").arg(v.axis).arg(v.role), v.value);
    }
    return values;
}

// AXIS.ROLE to value, of the values a dump marks as read from the module.
QHash<QString, qint64> knownIn(const QByteArray& dump)
{
    QHash<QString, qint64> values;
    for (const QJsonValue& page : QJsonDocument::fromJson(dump).object().value(QStringLiteral("pages")).toArray()) {
        const int axis = page.toObject().value(QStringLiteral("axis")).toInt();
        const QJsonObject parameters = page.toObject().value(QStringLiteral("parameters")).toObject();
        for (const QString& role : parameters.keys()) {
            const QJsonObject p = parameters.value(role).toObject();
            if (p.value(QStringLiteral("known")).toBool())
                values.insert(QStringLiteral("%1.%2").arg(axis).arg(role), p.value(QStringLiteral("value")).toInt());
        }
    }
    return values;
}

// Two modules of one type on one line, at addresses 1 and 5, as the window has them
// after a scan; module-sim logs every request.
class TwoModuleLine
{
public:
    bool start(QString* error)
    {
        if (!sim.startBus(QStringLiteral("Cedar-2@1,Cedar-2@5"), {"--frozen", "--log"}, error))
            return false;
        const ModuleDescription cedar = ModuleDescription::load(PageFixture::modulePath(QStringLiteral("Cedar-2")), error);
        if (!cedar.isValid())
            return false;
        // Nothing here is meant to go unanswered: a wait long enough for a busy machine.
        link = std::make_unique<SerialLink>(sim.devicePath(), 115200, 2000, 1);
        if (!link->open(error))
            return false;
        at1 = std::make_unique<ModuleConnection>(cedar, link->handler(), 1);
        at5 = std::make_unique<ModuleConnection>(cedar, link->handler(), 5);
        return true;
    }

    // Whether every request so far went to the module at 5, and there were some.
    bool onlyAt5()
    {
        const QStringList log = sim.requestLog();
        return !log.isEmpty() && log.filter(QStringLiteral("request address=5 ")).size() == log.size();
    }

    ModuleSimProcess sim;
    // The modules point into the line: they go first.
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<ModuleConnection> at1;
    std::unique_ptr<ModuleConnection> at5;
};

} // namespace

// Configuration files: saved from a module, compared with one, applied to one.
class tst_ConfigFiles : public QObject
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
    void initTestCase() { qRegisterMetaType<ModuleConnection*>(); }
    void init() { QLocale::setDefault(QLocale::c()); }

    // Settings saved from one module and applied to another of the same kind make the
    // second hold what the first held.
    void saveThenApplyToAnotherModule()
    {
        QString error;
        ModuleSimProcess first;
        QVERIFY2(first.start(QStringLiteral("Cedar-2"), {"--frozen"}, &error), qPrintable(error));
        ProgramRun run = hostOnLine(first, {"--apply-config", data("config-cedar2.json")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString saved = m_dir.filePath(QStringLiteral("first.json"));
        run = hostOnLine(first, {"--save-config", saved});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QHash<QString, qint64> values = valuesOf(saved);
        QCOMPARE(values, valuesOf(data("config-cedar2.json")));

        ModuleSimProcess second;
        QVERIFY2(second.start(QStringLiteral("Cedar-2"), {"--frozen"}, &error), qPrintable(error));
        run = hostOnLine(second, {"--diff-config", saved});
        QCOMPARE(run.exitCode, 3);
        run = hostOnLine(second, {"--apply-config", saved, "--dump"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The dump of the same run shows the applied values, read from the module.
        const QHash<QString, qint64> shown = knownIn(run.out);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            QVERIFY2(shown.value(it.key(), -1) == it.value(), qPrintable(it.key()));

        run = hostOnLine(second, {"--diff-config", saved});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty());
    }

    void compare_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("differing") << data("config-cedar2.json") << 3
                                   << QStringList({"0.runCurrent\tfile=100\tmodule=128",
                                                   "0.standbyCurrent\tfile=20\tmodule=32",
                                                   "0.microstepResolution\tfile=6\tmodule=4",
                                                   "1.runCurrent\tfile=200\tmodule=128",
                                                   "1.vsense\tfile=1\tmodule=0",
                                                   "1.swapLimitSwitches\tfile=1\tmodule=0"});
        QTest::newRow("notAConfiguration") << data("config-truncated.json") << 1 << QStringList();
    }

    void compare()
    {
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        const ProgramRun run = host({"--module", "Cedar-2", "--diff-config", file});
        QCOMPARE(run.exitCode, exitCode);
        QStringList printed = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        printed.sort();
        lines.sort();
        QCOMPARE(printed, lines);
    }

    void compareWithTheModulesOwnSettings()
    {
        const QString saved = m_dir.filePath(QStringLiteral("own.json"));
        QCOMPARE(host({"--module", "Cedar-2", "--save-config", saved}).exitCode, 0);
        const ProgramRun run = host({"--module", "Cedar-2", "--diff-config", saved});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");

        QTest::newRow("otherFamily") << data("config-maple2.json") << "the file is for a module of the Maple family";
        QTest::newRow("otherModuleType") << data("config-other-type.json") << "the file is for module type 13";
        QTest::newRow("unknownRole") << data("config-unknown-role.json") << "0.bogusRole: module Cedar-2 has no such parameter";
        // The whole line gets out, the NUL shown rather than ending it.
        QTest::newRow("roleWithNul") << data("config-nul-role.json")
                                     << "0.bogus\\x00Role: module Cedar-2 has no such parameter";
        QTest::newRow("readOnlyRole") << data("config-readonly-role.json") << "0.currentScaleStep: the parameter cannot be written";
        QTest::newRow("outOfRange") << data("config-out-of-range.json") << "1.standbyCurrent: 300 is outside 0 to 255";
        QTest::newRow("malformed") << data("config-malformed.json") << "not a configuration file";
        QTest::newRow("truncated") << data("config-truncated.json") << "not a configuration file";
        QTest::newRow("newerVersion") << data("config-newer.json") << "format version 2 is newer";
        QTest::newRow("missing") << data("config-none-such.json") << "cannot be read";
        // A key given twice in one object is refused, whichever of the two a JSON reader
        // would keep: here the last is a value that fits.
        QTest::newRow("duplicateValue") << data("config-duplicate-value.json")
                                        << "axis 0, runCurrent: the key \"value\" is given twice";
        QTest::newRow("duplicateRole") << data("config-duplicate-role.json")
                                       << "axis 0, parameter 2 in its list: the key \"role\" is given twice";
        QTest::newRow("duplicateAxisNumber") << data("config-duplicate-axis.json")
                                             << "axis 1: the key \"axis\" is given twice";
        // The same key spelt with an escape is the same key.
        QTest::newRow("duplicateEscapedKey") << data("config-duplicate-escaped-key.json")
                                             << "module: the key \"moduleType\" is given twice";
    }

    // A file that does not fit is refused whole, before a single write.
    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--log"}, &error), qPrintable(error));
        const ProgramRun run = hostOnLine(sim, {"--apply-config", file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.err.count(QStringLiteral("--apply-config")), 1);
        QCOMPARE(writesIn(sim.requestLog()), 0);
    }

    // A module may hold a value its description does not allow: it is saved as held, with
    // one warning; compared with that file it agrees; applied to it, nothing is written.
    void valueOutsideTheDescriptionIsKept()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(data("cedar-standby300.json"), {"--frozen", "--log"}, &error), qPrintable(error));
        const QString saved = m_dir.filePath(QStringLiteral("standby300.json"));
        const ProgramRun save = hostOnLine(sim, {"--module", "Cedar-2", "--save-config", saved});
        QCOMPARE(save.exitCode, 2);
        const QStringList warnings = save.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("0.standbyCurrent: 300 is outside 0 to 255; "
                                                          "1.standbyCurrent: 300 is outside 0 to 255")),
                 qPrintable(save.err));
        const QHash<QString, qint64> values = valuesOf(saved);
        QCOMPARE(values.value(QStringLiteral("0.standbyCurrent")), qint64(300));
        QCOMPARE(values.value(QStringLiteral("1.standbyCurrent")), qint64(300));

        const ProgramRun diff = hostOnLine(sim, {"--module", "Cedar-2", "--diff-config", saved});
        QCOMPARE(diff.exitCode, 0);
        QVERIFY2(diff.out.isEmpty() && diff.err.isEmpty(), qPrintable(diff.err));

        const ProgramRun apply = hostOnLine(sim, {"--module", "Cedar-2", "--apply-config", saved});
        QCOMPARE(apply.exitCode, 0);
        QVERIFY2(apply.err.isEmpty(), qPrintable(apply.err));
        QCOMPARE(writesIn(sim.requestLog()), 0);
    }

    void lateReplyIsNotTakenForAnotherValue_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::addColumn<int>("ordinal");
        // The ordinals fall on the reads of the values, one after the other, on the first
        // axis and the second.
        for (int ordinal = 13; ordinal <= 20; ++ordinal) {
            QTest::addRow("save-%d", ordinal) << false << ordinal;
            QTest::addRow("apply-%d", ordinal) << true << ordinal;
        }
    }

    // A reply that comes after its request timed out, followed by requests that get no
    // answer, lands in the wait of a later request to the same module with the same
    // command: it must not be taken for that request's answer. Nothing saved or called
    // applied is other than what the module holds.
    void lateReplyIsNotTakenForAnotherValue()
    {
        QFETCH(bool, apply);
        QFETCH(int, ordinal);
        const QString script = m_dir.filePath(QStringLiteral("late-%1.json").arg(ordinal));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Late by more than the retry and the quiet wait after it take together.
        file.write(QStringLiteral("{\"%1\": [\"delay\", %2], \"%3\": [\"drop\"], \"%4\": [\"drop\"]}")
                       .arg(ordinal)
                       .arg(TimeoutMs * 9 / 2)
                       .arg(ordinal + 1)
                       .arg(ordinal + 2)
                       .toUtf8());
        file.close();
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--frozen", "--faults", script}, &error), qPrintable(error));

        const QString saved = m_dir.filePath(QStringLiteral("late-saved-%1.json").arg(ordinal));
        QFile::remove(saved);
        const ProgramRun run = apply
            ? hostOnLine(sim, {"--module", "Cedar-2", "--apply-config", data("config-cedar2-standby128.json")})
            : hostOnLine(sim, {"--module", "Cedar-2", "--save-config", saved});
        QVERIFY(!run.crashed);
        // The script is spent: this reads what the module really holds.
        const QString truth = m_dir.filePath(QStringLiteral("late-truth-%1.json").arg(ordinal));
        QCOMPARE(hostOnLine(sim, {"--module", "Cedar-2", "--save-config", truth}).exitCode, 0);
        const QHash<QString, qint64> held = valuesOf(truth);
        if (!apply) {
            if (run.exitCode == 0)
                QCOMPARE(valuesOf(saved), held);
            else
                QVERIFY2(!QFileInfo::exists(saved), qPrintable(run.err));
            return;
        }
        // Done means done: every value of the file is held. Otherwise every value the run
        // called taken is held.
        const QHash<QString, qint64> wanted = valuesOf(data("config-cedar2-standby128.json"));
        if (run.exitCode == 0) {
            QCOMPARE(held, wanted);
            return;
        }
        const QStringList notTaken = QString::fromUtf8(run.out).split(QLatin1Char('\n')).filter(QStringLiteral("\twanted="));
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            const bool listed = !notTaken.filter(QRegularExpression(QStringLiteral("^%1\\t").arg(QRegularExpression::escape(it.key())))).isEmpty();
            if (!listed)
                QVERIFY2(held.value(it.key()) == it.value(), qPrintable(it.key() + QLatin1Char('\n') + run.err));
        }
    }

    void applyOverBadLine_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<bool>("lineLost");
        QTest::newRow("drops") << QStringList({"--drop-every", "4"}) << false;
        QTest::newRow("corrupt") << QStringList({"--corrupt-every", "3"}) << false;
        QTest::newRow("closedHalfway") << QStringList({"--close-after", "12"}) << true;
    }

    // A write the module answers as done but does not carry out is caught by reading
    // the value back: it is listed with what the module holds, and the run is not done.
    void applyReadsEveryWriteBack()
    {
        QTemporaryDir dir;
        // Where the first write falls in the run: the same run on the same module makes
        // the same requests.
        int firstWrite = 0;
        {
            ModuleSimProcess sim;
            QString error;
            QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--frozen", "--log"}, &error), qPrintable(error));
            const ProgramRun run = hostOnLine(sim, {"--module", "Cedar-2", "--apply-config", data("config-cedar2.json")});
            QCOMPARE(run.exitCode, 0);
            const QStringList log = sim.requestLog();
            for (int i = 0; i < log.size() && !firstWrite; ++i) {
                if (log.at(i).contains(QStringLiteral(" command=5 ")))
                    firstWrite = i + 1;
            }
            QVERIFY(firstWrite > 0);
        }
        const QString script = dir.filePath(QStringLiteral("faults.json"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("{\"%1\": [\"status\", 100]}").arg(firstWrite).toUtf8());
        file.close();
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--frozen", "--faults", script}, &error), qPrintable(error));
        const ProgramRun run = hostOnLine(sim, {"--module", "Cedar-2", "--apply-config", data("config-cedar2.json")});
        QCOMPARE(run.exitCode, 2);
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList notTaken = lines.filter(QRegularExpression(QStringLiteral("^\\d\\.\\w+\\twanted=")));
        QCOMPARE(notTaken.size(), 1);
        QVERIFY2(notTaken.first().startsWith(ChangedInFile.first() + QStringLiteral("\twanted=100\tmodule=128")),
                 qPrintable(notTaken.first()));
        // The status number with its meaning.
        QVERIFY2(notTaken.first().endsWith(QStringLiteral("\tstatus=100\tthe module answered the write as done but "
                                                          "holds another value")),
                 qPrintable(notTaken.first()));
        QCOMPARE(lines.size() - notTaken.size(), ChangedInFile.size() - 1);
    }

    // Every value is either verified on the module or listed, with what the module
    // holds when that is known.
    void applyOverBadLine()
    {
        QFETCH(QStringList, faults);
        QFETCH(bool, lineLost);
        const QHash<QString, qint64> wanted = valuesOf(data("config-cedar2.json"));
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), QStringList({"--frozen", "--log"}) + faults, &error),
                 qPrintable(error));
        const ProgramRun run = hostOnLine(sim, {"--module", "Cedar-2", "--apply-config", data("config-cedar2.json")});
        QVERIFY(!run.crashed);
        QStringList listed;
        int written = 0;
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // A value that took says what it was and what it is now.
            if (line.startsWith(QStringLiteral("Cedar-2 axis "))) {
                ++written;
                continue;
            }
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 5);
            QVERIFY2(fields.at(3).startsWith(QStringLiteral("status=")) && !fields.at(4).isEmpty(), qPrintable(line));
            // A value the module did not let us read is written too, and listed when
            // it cannot be verified either.
            QVERIFY2(wanted.contains(fields.at(0)), qPrintable(line));
            QCOMPARE(fields.at(1), QStringLiteral("wanted=%1").arg(wanted.value(fields.at(0))));
            listed.append(fields.at(0));
        }
        // A value neither answered nor read back is not called one that did not take.
        const QStringList unknown = lines.filter(QStringLiteral("\tmodule=?\t"));
        if (!listed.isEmpty() && unknown.size() == listed.size())
            QVERIFY2(run.err.contains(QStringLiteral("could not be confirmed")), qPrintable(run.err));
        if (lineLost) {
            // The run stops where the line went; what it reported up to then still holds.
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(QStringLiteral("was lost")), qPrintable(run.err));
        } else {
            QCOMPARE(run.exitCode, listed.isEmpty() ? 0 : 2);
            // Every value that differed either took or is listed, and so may be every
            // value that could not be read.
            QVERIFY(written + listed.size() >= ChangedInFile.size());
        }
        QVERIFY(written + listed.size() <= wanted.size());

        // What the module holds now, for the values the report calls taken.
        const QStringList log = sim.requestLog();
        // Cut short: no more values are called taken than were written.
        QVERIFY(written <= writesIn(log));
        for (const QString& name : ChangedInFile) {
            if (listed.contains(name) || lineLost)
                continue;
            // Taken: the write reached the module, and so did the read that checked it.
            const QStringList parts = name.split(QLatin1Char('.'));
            const QString write = QStringLiteral("command=5 type=%1 motor=%2 value=%3")
                                      .arg(numberOf(parts.at(1)))
                                      .arg(parts.at(0))
                                      .arg(wanted.value(name));
            QVERIFY2(!log.filter(write).isEmpty(), qPrintable(name));
        }
        if (sim.isRunning()) {
            const ProgramRun check = hostOnLine(sim, {"--module", "Cedar-2", "--dump"});
            const QHash<QString, qint64> held = knownIn(check.out);
            for (const QString& name : ChangedInFile) {
                if (!listed.contains(name) && held.contains(name))
                    QVERIFY2(held.value(name) == wanted.value(name), qPrintable(name));
            }
        }
    }

    // The File menu compares, asks before it applies, and the pages then show the
    // module's values.
    void windowComparesAndApplies_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("took");
        QTest::newRow("boundEditors") << "Cedar-2" << data("config-cedar2.json") << int(ChangedInFile.size())
                                      << "All 6 values took";
        // The Larch page reads its values itself when shown: right after Apply it shows
        // what the module now holds, without the user switching tabs.
        QTest::newRow("pageReadsItself") << "Larch-2" << data("config-larch2.json") << 2 << "All 2 values took";
    }

    void windowComparesAndApplies()
    {
        QFETCH(QString, module);
        QFETCH(QString, file);
        QFETCH(int, changed);
        QFETCH(QString, took);
        HostOptions options;
        QString error;
        QVERIFY2(options.parse({"settings-host", "--module", module, "--settings",
                                m_dir.filePath(QStringLiteral("w.ini"))},
                               &error),
                 qPrintable(error));
        int comparedRows = -1;
        int confirmRows = -1;
        QString afterApply;
        int runShown = -1;
        const HostWindowScenario scenario([&](HostWindow* window) {
            // The File menu's actions end in these signals once a file is chosen.
            if (!window->findChild<QAction*>(QStringLiteral("actionApplyConfig")))
                return;
            // Both read the module first, in the window's own event loop.
            emit window->compareConfigRequested(file);
            QTRY_VERIFY(shownDialog(window));
            comparedRows = shownDialog(window)->table()->rowCount();
            shownDialog(window)->close();
            emit window->applyConfigRequested(file);
            QTRY_VERIFY(shownDialog(window));
            ConfigDialog* confirm = shownDialog(window);
            auto* apply = confirm->findChild<QPushButton*>(QStringLiteral("btnApply"));
            QVERIFY(apply);
            confirmRows = confirm->table()->rowCount();
            apply->click();
            QTRY_VERIFY(!window->findChild<QWidget*>(QStringLiteral("progressConfig"))->isVisible());
            afterApply = window->statusBar()->currentMessage();
            auto* edit = window->pages().at(0)->findChild<QWidget*>(QStringLiteral("editRunCurrent"));
            auto* spin = qobject_cast<QSpinBox*>(edit);
            if (!spin && edit)
                spin = edit->findChild<QSpinBox*>();
            if (spin)
                runShown = spin->value();
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QCOMPARE(comparedRows, changed);
        QCOMPARE(confirmRows, changed);
        QCOMPARE(afterApply, took);
        QCOMPARE(runShown, 100);
    }

    // The Compare table names each parameter and shows its values as the user reads
    // them, with the raw value the file and the module hold beside them.
    void compareTableReadsAsTheUserWould_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("inFile");
        QTest::addColumn<QString>("inModule");
        // The ampere figure depends on the page's sense range and jumpers: raw only.
        QTest::newRow("current") << "Run current" << "100" << "128";
        QTest::newRow("choice") << "Microstep resolution" << "16 microsteps (4)" << "256 microsteps (8)";
        QTest::newRow("scaledUnit") << "Power down delay" << "500 ms (50)" << "2000 ms (200)";
    }

    void compareTableReadsAsTheUserWould()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, inFile);
        QFETCH(QString, inModule);
        HostOptions options;
        QString error;
        QVERIFY2(options.parse({"settings-host", "--module", "Larch-2", "--settings",
                                m_dir.filePath(QStringLiteral("w.ini"))},
                               &error),
                 qPrintable(error));
        QStringList row;
        const HostWindowScenario scenario([&](HostWindow* window) {
            emit window->compareConfigRequested(data("config-larch2-readable.json"));
            QTRY_VERIFY(shownDialog(window));
            const QTableWidget* table = shownDialog(window)->table();
            for (int r = 0; r < table->rowCount(); ++r) {
                if (table->item(r, 1)->text() != parameter)
                    continue;
                for (int c = 0; c < table->columnCount(); ++c)
                    row << table->item(r, c)->text();
            }
            shownDialog(window)->close();
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QCOMPARE(row, QStringList({"0", parameter, inFile, inModule}));
    }

    // The File actions work on the module shown when each starts, here the second of
    // two alike, as jobs the window goes on beside; a Cancel stops once the step on its
    // way is answered.
    void windowWorksOnTheModuleShown_data()
    {
        QTest::addColumn<QString>("action");
        // When the user clicks Cancel: "" never, "firstAnswer" on the first step's
        // progress, "firstWrite" as the first write goes out, before its answer.
        QTest::addColumn<QString>("cancelOn");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("dialogRows"); // -1: no dialog
        QTest::addColumn<QString>("status"); // empty: not looked at

        QTest::newRow("save") << "save" << "" << 0 << -1 << "Saved ";
        QTest::newRow("compare") << "compare" << "" << 0 << ChangedInFile.size() << "";
        QTest::newRow("compareCancelledAfterFirstRead")
            << "compare" << "firstAnswer" << 0 << -1 << "The comparison was cancelled";
        QTest::newRow("apply") << "apply" << "" << ChangedInFile.size() << -1 << "All 6 values took";
        QTest::newRow("applyCancelledAfterFirstWrite")
            << "apply" << "firstAnswer" << 1 << -1 << "Cancelled after 1 of 6 values were written";
        // The write on its way is still read back: no value is left unconfirmed.
        QTest::newRow("applyCancelledDuringFirstWrite")
            << "apply" << "firstWrite" << 1 << -1 << "Cancelled after 1 of 6 values were written";
    }

    void windowWorksOnTheModuleShown()
    {
        QFETCH(QString, action);
        QFETCH(QString, cancelOn);
        QFETCH(int, writes);
        QFETCH(int, dialogRows);
        QFETCH(QString, status);
        TwoModuleLine line;
        QString error;
        QVERIFY2(line.start(&error), qPrintable(error));
        HostWindow window;
        window.show();
        ConfigActions actions(&window, [&line]() { return line.at5.get(); });
        QSignalSpy finished(&actions, &ConfigActions::finished);
        QSignalSpy progress(&actions, &ConfigActions::progress);
        QSignalSpy busy(&actions, &ConfigActions::busyChanged);
        int requestsAtCancel = -1;
        const auto clickCancel = [&]() {
            if (requestsAtCancel >= 0)
                return;
            requestsAtCancel = line.sim.requestCount();
            window.findChild<QPushButton*>(QStringLiteral("btnCancelConfig"))->click();
        };
        // Armed for the job under test only: an apply first reads what it will write.
        const auto armCancel = [&]() {
            if (cancelOn == QLatin1String("firstAnswer")) {
                connect(&actions, &ConfigActions::progress, &actions, [&](int done, int) {
                    if (done == 1)
                        clickCancel();
                });
            } else if (cancelOn == QLatin1String("firstWrite")) {
                connect(line.link->handler(), &CommandHandler::requestSent, &actions, [&](const Command& request) {
                    if (request.command() == Command::SetAxisParameter)
                        clickCancel();
                });
            }
        };

        const QString file = action == QLatin1String("save") ? m_dir.filePath(QStringLiteral("at5.json"))
                                                             : data("config-cedar2.json");
        if (action == QLatin1String("save")) {
            armCancel();
            emit window.saveConfigRequested(file);
        } else if (action == QLatin1String("compare")) {
            armCancel();
            emit window.compareConfigRequested(file);
        } else {
            emit window.applyConfigRequested(file);
            QVERIFY(finished.wait());
            QVERIFY(actions.dialog());
            armCancel();
            actions.dialog()->findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
        }
        QVERIFY(actions.isBusy());
        QVERIFY(finished.wait());
        QVERIFY(!actions.isBusy());

        QVERIFY2(line.onlyAt5(), qPrintable(line.sim.requestLog().join(QLatin1Char('\n'))));
        QCOMPARE(writesIn(line.sim.requestLog()), writes);
        const QList<QVariant> last = progress.last();
        const QStringList log = line.sim.requestLog();
        if (cancelOn.isEmpty()) {
            QCOMPARE(last.at(0).toInt(), last.at(1).toInt());
        } else {
            QCOMPARE(last.at(0).toInt(), 1);
        }
        if (cancelOn == QLatin1String("firstAnswer")) {
            // Nothing was asked after the step that was answered when Cancel came.
            QCOMPARE(log.size(), requestsAtCancel);
        } else if (cancelOn == QLatin1String("firstWrite")) {
            // The write, then its read-back, and nothing after.
            QVERIFY(log.size() >= 2);
            const QString written = log.at(log.size() - 2);
            const QString readBack = log.last();
            QVERIFY2(written.contains(QStringLiteral(" command=5 ")), qPrintable(written));
            QVERIFY2(readBack.contains(QStringLiteral(" command=6 ")), qPrintable(readBack));
            const QRegularExpression which(QStringLiteral(" type=\\d+ motor=\\d+"));
            QCOMPARE(which.match(readBack).captured(), which.match(written).captured());
        }
        if (dialogRows < 0) {
            QVERIFY(!actions.dialog() || !actions.dialog()->isVisible());
        } else {
            QVERIFY(actions.dialog() && actions.dialog()->isVisible());
            QCOMPARE(actions.dialog()->table()->rowCount(), dialogRows);
        }
        if (!status.isEmpty())
            QVERIFY2(window.statusBar()->currentMessage().startsWith(status), qPrintable(window.statusBar()->currentMessage()));

        if (action == QLatin1String("save")) {
            ModuleConfig saved;
            QVERIFY2(ModuleConfig::load(file, &saved, &error), qPrintable(error));
            QCOMPARE(saved.address, 5);
            QVERIFY(!saved.values.isEmpty());
            QCOMPARE(window.statusBar()->currentMessage(),
                     QStringLiteral("Saved %1 values of Cedar-2 to %2").arg(saved.values.size()).arg(file));
        }
        if (action == QLatin1String("apply")) {
            QCOMPARE(busy.size(), 2);
            QCOMPARE(busy.at(0).at(0).value<ModuleConnection*>(), line.at5.get());
            QCOMPARE(busy.at(0).at(1).toBool(), true);
            QCOMPARE(busy.at(1).at(0).value<ModuleConnection*>(), line.at5.get());
            QCOMPARE(busy.at(1).at(1).toBool(), false);
            // The module holds the values written and no others of the file's.
            ModuleConfig config;
            QVERIFY(ModuleConfig::load(file, &config, &error));
            ConfigCompareJob check(line.at5->module(), config);
            QSignalSpy checked(&check, &Job::result);
            check.start();
            QVERIFY(checked.wait());
            QCOMPARE(check.differences().size(), ChangedInFile.size() - writes);
        } else {
            QCOMPARE(busy.size(), 0);
        }
    }

    // One job at a time: a second action while one runs is refused with a status line;
    // the next one after it asks again which module is shown.
    void windowRunsOneJobAtATime()
    {
        TwoModuleLine line;
        QString error;
        QVERIFY2(line.start(&error), qPrintable(error));
        HostWindow window;
        window.show();
        ModuleConnection* shown = line.at5.get();
        ConfigActions actions(&window, [&shown]() { return shown; });
        QSignalSpy finished(&actions, &ConfigActions::finished);
        const QString saved = m_dir.filePath(QStringLiteral("one.json"));
        actions.save(saved);
        actions.compare(data("config-cedar2.json"));
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Another configuration action is still running"));
        QVERIFY(finished.wait());
        QCOMPARE(finished.size(), 1);
        QVERIFY(!actions.dialog());
        QVERIFY(QFile::exists(saved));
        QVERIFY(line.onlyAt5());

        shown = line.at1.get();
        const int before = line.sim.requestCount();
        actions.compare(data("config-cedar2.json"));
        QVERIFY(finished.wait());
        QVERIFY(actions.dialog());
        const QStringList later = line.sim.requestLog().mid(before);
        QVERIFY(!later.isEmpty());
        QCOMPARE(later.filter(QStringLiteral("request address=1 ")).size(), later.size());
    }

    // The command line's runs, started and heard of in the event loop, on the module
    // they were given.
    void commandLineRunsOnTheModuleGiven()
    {
        TwoModuleLine line;
        QString error;
        QVERIFY2(line.start(&error), qPrintable(error));
        const auto runToEnd = [](ConfigRun& run) {
            QSignalSpy result(&run, &Job::result);
            run.start();
            // Heard of in the event loop only, never from within start().
            if (!result.isEmpty() || !result.wait())
                return ExitCode(ExitCode::Failed);
            return run.exitCode();
        };
        const QString saved = m_dir.filePath(QStringLiteral("run.json"));
        ConfigRun save(line.at5.get(), ConfigRun::Action::Save, saved);
        QCOMPARE(runToEnd(save), ExitCode(ExitCode::Done));
        ModuleConfig config;
        QVERIFY2(ModuleConfig::load(saved, &config, &error), qPrintable(error));
        QCOMPARE(config.address, 5);

        ConfigRun apply(line.at5.get(), ConfigRun::Action::Apply, data("config-cedar2.json"));
        QCOMPARE(runToEnd(apply), ExitCode(ExitCode::Done));
        QCOMPARE(writesIn(line.sim.requestLog()), ChangedInFile.size());
        ConfigRun diff(line.at5.get(), ConfigRun::Action::Diff, data("config-cedar2.json"));
        QCOMPARE(runToEnd(diff), ExitCode(ExitCode::Done));
        ConfigRun wrongModule(line.at5.get(), ConfigRun::Action::Apply, data("config-maple2.json"));
        QCOMPARE(runToEnd(wrongModule), ExitCode(ExitCode::Failed));
        QVERIFY(line.onlyAt5());
    }

    // A module that answers before the request returns, as a simulated one does: the
    // job still ends only after start() returned, and a Cancel heard in the first
    // step's progress stops it there.
    void applyCancelledOnAModuleThatAnswersAtOnce()
    {
        QString error;
        const ModuleDescription cedar = ModuleDescription::load(PageFixture::modulePath(QStringLiteral("Cedar-2")), &error);
        QVERIFY2(cedar.isValid(), qPrintable(error));
        const std::unique_ptr<ModuleConnection> module = ModuleConnection::simulated(cedar);
        ModuleConfig config;
        QVERIFY(ModuleConfig::load(data("config-cedar2.json"), &config, &error));
        ConfigCompareJob compare(module->module(), config);
        QSignalSpy compared(&compare, &Job::result);
        compare.start();
        QCOMPARE(compared.size(), 0);
        QVERIFY(compared.wait());
        QCOMPARE(compare.differences().size(), ChangedInFile.size());

        ConfigApplyJob apply(module->module(), compare.differences());
        QSignalSpy applied(&apply, &Job::result);
        connect(&apply, &Job::progress, &apply, [&apply](qint64 done, qint64) {
            if (done == 1)
                apply.kill();
        });
        apply.start();
        QCOMPARE(applied.size(), 0);
        QVERIFY(applied.wait());
        QCOMPARE(apply.error(), Job::KilledError);
        QCOMPARE(apply.written(), 1);
        QVERIFY(apply.failures().isEmpty());

        ConfigCompareJob after(module->module(), config);
        QSignalSpy checked(&after, &Job::result);
        after.start();
        QVERIFY(checked.wait());
        QCOMPARE(after.differences().size(), ChangedInFile.size() - 1);
        QCOMPARE(after.differences().first().role, compare.differences().at(1).role);
    }

private:
    static ConfigDialog* shownDialog(QWidget* window)
    {
        for (auto* d : window->findChildren<ConfigDialog*>()) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }

    static int numberOf(const QString& role)
    {
        static const QHash<QString, int> numbers = {
            {QStringLiteral("runCurrent"), 6}, {QStringLiteral("standbyCurrent"), 7},
            {QStringLiteral("microstepResolution"), 140}, {QStringLiteral("vsense"), 179},
            {QStringLiteral("swapLimitSwitches"), 14},
        };
        return numbers.value(role, -1);
    }
};

QTEST_MAIN(tst_ConfigFiles)
#include "tst_configfiles.moc"
