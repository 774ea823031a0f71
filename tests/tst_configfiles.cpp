#include "Command.h"
#include "ConfigActions.h"
#include "ConfigDialog.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "ModuleConfig.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "ProgramRun.h"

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

} // namespace

// Configuration files: saved from a module, compared with one, applied to one.
class tst_ConfigFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    ProgramRun host(const QStringList& arguments)
    {
        return ProgramRun::run(QStringLiteral(STEPPER_HOST_PROGRAM),
                               arguments + QStringList({"--settings", m_dir.filePath(QStringLiteral("s.ini"))}));
    }

    ProgramRun hostOnLine(const ModuleSimProcess& sim, const QStringList& arguments)
    {
        return host(QStringList({"--port", sim.devicePath(), "--timeout-ms", QString::number(TimeoutMs)}) + arguments);
    }

private slots:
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
        QStringList printed = QString::fromUtf8(run.out).split(QLatin1Char('\n'), QString::SkipEmptyParts);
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
        QTest::newRow("readOnlyRole") << data("config-readonly-role.json") << "0.currentScaleStep: the parameter cannot be written";
        QTest::newRow("outOfRange") << data("config-out-of-range.json") << "1.standbyCurrent: 300 is outside 0 to 255";
        QTest::newRow("malformed") << data("config-malformed.json") << "not a configuration file";
        QTest::newRow("truncated") << data("config-truncated.json") << "not a configuration file";
        QTest::newRow("newerVersion") << data("config-newer.json") << "format version 2 is newer";
        QTest::newRow("missing") << data("config-none-such.json") << "cannot be read";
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

    void applyOverBadLine_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("drops") << QStringList({"--drop-every", "4"});
        QTest::newRow("corrupt") << QStringList({"--corrupt-every", "3"});
        QTest::newRow("closedHalfway") << QStringList({"--close-after", "12"});
    }

    // Every value is either verified on the module or listed, with what the module
    // holds when that is known.
    void applyOverBadLine()
    {
        QFETCH(QStringList, faults);
        const QHash<QString, qint64> wanted = valuesOf(data("config-cedar2.json"));
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), QStringList({"--frozen", "--log"}) + faults, &error),
                 qPrintable(error));
        const ProgramRun run = hostOnLine(sim, {"--module", "Cedar-2", "--apply-config", data("config-cedar2.json")});
        QVERIFY(!run.crashed);
        QStringList listed;
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), QString::SkipEmptyParts);
        for (const QString& line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 4);
            // A value the module did not let us read is written too, and listed when
            // it cannot be verified either.
            QVERIFY2(wanted.contains(fields.at(0)), qPrintable(line));
            QCOMPARE(fields.at(1), QStringLiteral("wanted=%1").arg(wanted.value(fields.at(0))));
            listed.append(fields.at(0));
        }
        QCOMPARE(run.exitCode, listed.isEmpty() ? 0 : 2);

        // What the module holds now, for the values the report calls taken.
        const QStringList log = sim.requestLog();
        for (const QString& name : ChangedInFile) {
            if (listed.contains(name))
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
    void windowComparesAndApplies()
    {
        HostOptions options;
        QString error;
        QVERIFY2(options.parse({"settings-host", "--module", "Cedar-2", "--settings",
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
            emit window->compareConfigRequested(data("config-cedar2.json"));
            QTRY_VERIFY(shownDialog(window));
            comparedRows = shownDialog(window)->table()->rowCount();
            shownDialog(window)->close();
            emit window->applyConfigRequested(data("config-cedar2.json"));
            QTRY_VERIFY(shownDialog(window));
            ConfigDialog* confirm = shownDialog(window);
            auto* apply = confirm->findChild<QPushButton*>(QStringLiteral("btnApply"));
            QVERIFY(apply);
            confirmRows = confirm->table()->rowCount();
            apply->click();
            QTRY_VERIFY(!window->findChild<QWidget*>(QStringLiteral("progressConfig"))->isVisible());
            afterApply = window->statusBar()->currentMessage();
            auto* edit = window->pages().at(0)->findChild<QWidget*>(QStringLiteral("editRunCurrent"));
            if (auto* spin = edit ? edit->findChild<QSpinBox*>() : nullptr)
                runShown = spin->value();
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QCOMPARE(comparedRows, ChangedInFile.size());
        QCOMPARE(confirmRows, ChangedInFile.size());
        QCOMPARE(afterApply, QStringLiteral("All 6 values took"));
        QCOMPARE(runShown, 100);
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
