/*
 * Runs the host program against a simulated module whose line drops, corrupts, delays, goes
 * silent, closes or answers as another module, and checks what the host prints, exits with, writes
 * to standard error and asks the module. Most tests start a ModuleSimProcess, pass its device to
 * the host through hostArguments with a settings file in a fresh temporary directory, run the host
 * as a separate process, then compare its output with the simulator's request log or held values.
 * The dump check takes a fresh SimulatedModule built from the same description as the reference
 * for the values the module holds. The window test instead drives a HostSession in this process
 * through a HostWindowScenario callback that pauses and resumes the simulator. init resets the
 * default locale before every test function.
 */
#include "HostProgram.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "ModuleDescription.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "ProgramRun.h"
#include "SerialLink.h"
#include "SimulatedModule.h"
#include "CommandHandler.h"
#include "Command.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Short, so that the rows with failing requests stay quick; long enough for a loaded
// machine to answer a healthy request well within it.
constexpr int TimeoutMs = 150;

// One name serves both as the simulator's module and as the description loaded to check dumps
// against.
const QString Module = QStringLiteral("Cedar-2");

// Every host run gets the simulator's device, the short timeout and a settings file inside the
// given temporary directory, so runs in different tests keep separate settings.
QStringList hostArguments(const QString& device, const QTemporaryDir& dir)
{
    return {QStringLiteral("--port"), device, QStringLiteral("--timeout-ms"), QString::number(TimeoutMs),
            QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini"))};
}

// The word boundaries make the match exact: asking for command 5 counts "command=5" but not
// "command=50".
int requestsWithCommand(const QStringList& log, int command)
{
    return log.filter(QRegularExpression(QStringLiteral("\\bcommand=%1\\b").arg(command))).size();
}

} // namespace

// The host on a line that misbehaves: what it shows and says must be what the module
// gave, and a run from the command line must say when it could not read something.
class tst_LinkHealth : public QObject
{
    Q_OBJECT

private slots:
    // Sets the C locale before each test function so that any locale-dependent formatting in this
    // process is the same on every machine.
    void init() { QLocale::setDefault(QLocale::c()); }

    void dumpTellsWhatWasRead_data()
    {
        // Simulator options added after --frozen for this row; empty means a healthy line.
        QTest::addColumn<QStringList>("faults");
        // Extra host arguments appended after the dump and line arguments; every row here leaves
        // it empty.
        QTest::addColumn<QStringList>("arguments");
        // -1: 0 when every shown value was read, 2 otherwise.
        QTest::addColumn<int>("exitCode");
        // Expected text of the dump's link.state field.
        QTest::addColumn<QString>("state");

        QTest::newRow("healthy") << QStringList() << QStringList() << 0 << "connected";
        // A read that got no answer is asked once more, so single losses cost nothing.
        QTest::newRow("drops") << QStringList({"--drop-every", "3"}) << QStringList() << 0 << "connected";
        QTest::newRow("corrupt") << QStringList({"--corrupt-every", "2"}) << QStringList() << 0 << "connected";
        QTest::newRow("garbage") << QStringList({"--garbage-every", "2"}) << QStringList() << 0 << "connected";
        // Delays of 400 ms are well over the 150 ms timeout, so which values end up unread depends
        // on which requests the delay hits; -1 lets the test work the exit code out from what the
        // dump shows.
        QTest::newRow("late") << QStringList({"--delay-ms", "400", "--delay-every", "4"}) << QStringList() << -1
                              << "connected";
        // After six answered requests the module goes quiet, so the link reports not answering and
        // some values stay unread, which makes the exit code 2.
        QTest::newRow("silentAfterSome") << QStringList({"--silent-after", "6"}) << QStringList() << 2
                                         << "not answering";
        QTest::newRow("silentAfterVersion") << QStringList({"--silent-after", "1"}) << QStringList() << 2
                                            << "not answering";
    }

    // Every value the dump calls known is the module's; every other one is shown empty.
    void dumpTellsWhatWasRead()
    {
        QFETCH(QStringList, faults);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, state);

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(Module, QStringList({"--frozen"}) + faults, &error), qPrintable(error));
        QTemporaryDir dir;
        // With --dump the host prints JSON on standard output; a run that printed none parses to
        // an empty object and fails the next check with standard error shown.
        const ProgramRun run = ProgramRun::run(HostProgram::path(),
                                               QStringList({"--dump"}) + hostArguments(sim.devicePath(), dir) + arguments);
        QVERIFY2(!run.crashed, qPrintable(run.err));
        const QJsonObject dump = QJsonDocument::fromJson(run.out).object();
        QVERIFY2(!dump.isEmpty(), qPrintable(run.err));
        QCOMPARE(dump.value(QStringLiteral("link")).toObject().value(QStringLiteral("state")).toString(), state);

        // The dump's values are checked against a SimulatedModule built from the same description,
        // looked up by axis and parameter number.
        const ModuleDescription description = ModuleDescription::load(PageFixture::modulePath(Module), &error);
        SimulatedModule module(description);
        int unknownShown = 0;
        for (const QJsonValue& pageValue : dump.value(QStringLiteral("pages")).toArray()) {
            const QJsonObject page = pageValue.toObject();
            const int axis = page.value(QStringLiteral("axis")).toInt();
            const QJsonObject parameters = page.value(QStringLiteral("parameters")).toObject();
            for (const QString& role : parameters.keys()) {
                const QJsonObject p = parameters.value(role).toObject();
                // Only parameters the module has and the host reports as read are compared here;
                // unread ones are checked through their editors below.
                if (!p.value(QStringLiteral("exists")).toBool() || !p.value(QStringLiteral("known")).toBool())
                    continue;
                const Parameter* d = description.parameterByRole(role);
                int held = 0;
                // Fails when the role is not in the description or the reference module holds
                // nothing for that axis and number.
                QVERIFY(d && module.storedValue(axis, d->number, &held));
                QVERIFY2(p.value(QStringLiteral("value")).toInt() == held,
                         qPrintable(QStringLiteral("axis %1 %2").arg(axis).arg(role)));
            }
            // A bound editor shows the module's value or nothing at all.
            const QJsonObject widgets = page.value(QStringLiteral("widgets")).toObject();
            for (const QString& name : widgets.keys()) {
                const QJsonObject w = widgets.value(name).toObject();
                if (w.value(QStringLiteral("class")).toString() != QLatin1String("XmlParameterWidget"))
                    continue;
                // Editors missing from boundRole's table give an empty role and are skipped, as
                // are editors whose parameter the module lacks.
                const QString role = boundRole(name);
                if (role.isEmpty() || !parameters.value(role).toObject().value(QStringLiteral("exists")).toBool())
                    continue;
                const bool known = parameters.value(role).toObject().value(QStringLiteral("known")).toBool();
                // An editor carries a "value" field exactly when its parameter is known; each
                // unknown one must also be disabled and say "No value" in its tooltip, and is
                // counted.
                QVERIFY2(w.contains(QStringLiteral("value")) == known, qPrintable(name));
                if (!known) {
                    ++unknownShown;
                    QVERIFY2(!w.value(QStringLiteral("enabled")).toBool(), qPrintable(name));
                    QVERIFY2(w.value(QStringLiteral("toolTip")).toString().contains(QStringLiteral("No value")),
                             qPrintable(name));
                }
            }
        }
        // Resolves the late row's -1: for example one empty editor makes the expected exit code 2,
        // none makes it 0.
        if (exitCode < 0)
            exitCode = unknownShown > 0 ? 2 : 0;
        QCOMPARE(run.exitCode, exitCode);
        // Exit code 2 must go with at least one empty editor, and the summary line on standard
        // error must appear exactly then.
        QCOMPARE(unknownShown > 0, exitCode == 2);
        // Matches a summary such as "3 of 40 values could not be read from Cedar-2".
        const QRegularExpression unread(QStringLiteral("\\d+ of \\d+ values could not be read from Cedar-2"));
        QCOMPARE(run.err.contains(unread), exitCode == 2);
    }

    // Once the line counts as not answering, requests fail at once instead of each
    // going to the wire and waiting out its timeout.
    void silentModuleIsNotAskedAgainAndAgain()
    {
        ModuleSimProcess sim;
        QString error;
        // With --silent-after 1 only the first request, the version request, is answered.
        QVERIFY2(sim.start(Module, {"--frozen", "--log", "--silent-after", "1"}, &error), qPrintable(error));
        QTemporaryDir dir;
        const ProgramRun run = ProgramRun::run(HostProgram::path(),
                                               QStringList({"--dump"}) + hostArguments(sim.devicePath(), dir));
        QCOMPARE(run.exitCode, 2);
        const QStringList log = sim.requestLog();
        // The version answer, then three reads that got no answer; anything more is a
        // version probe, about one a second.
        QVERIFY(requestsWithCommand(log, Command::GetVersion) >= 1);
        // Version probes vary with how long the run takes, so only the axis-parameter reads are
        // compared exactly.
        const int reads = requestsWithCommand(log, Command::GetAxisParameter);
        QCOMPARE(reads, 3);
    }

    void lostLineOrWrongModuleWritesNothing_data()
    {
        QTest::addColumn<QString>("simModule");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Expected number of logged requests, all of them version requests; -1 skips the log
        // check.
        QTest::addColumn<int>("requests");

        // When the line closes the run is part-way, so its request count is not fixed and the row
        // skips the log check.
        QTest::newRow("closedAfterSome") << Module << QStringList({"--close-after", "6"}) << QStringList()
                                         << "the line to module Cedar-2 was lost" << -1;
        // The simulator logs two requests, both version requests, and nothing more.
        QTest::newRow("wrongAddress") << Module << QStringList() << QStringList({"--address", "5"})
                                      << "the module at address 5" << 2;
        // A single version request is enough for the host to see the type does not match the named
        // module.
        QTest::newRow("otherModuleType") << Module << QStringList() << QStringList({"--module", "Maple-2"})
                                         << "module Maple-2 is type 14, but the module at address 1 on" << 1;
    }

    // A lost line prints and writes nothing; a module other than the one named is
    // refused before anything but the version request reaches it.
    void lostLineOrWrongModuleWritesNothing()
    {
        QFETCH(QString, simModule);
        QFETCH(QStringList, faults);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(int, requests);

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(simModule, QStringList({"--log"}) + faults, &error), qPrintable(error));
        QTemporaryDir dir;
        // The screenshot directory must stay absent or empty, showing no page was captured.
        const QString shots = dir.filePath(QStringLiteral("shots"));
        const ProgramRun run = ProgramRun::run(
            HostProgram::path(),
            QStringList({"--dump", "--screenshot", shots}) + hostArguments(sim.devicePath(), dir) + arguments);
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.out.isEmpty(), run.out.left(200).constData());
        QVERIFY(!QFileInfo::exists(shots) || QDir(shots).isEmpty());
        if (requests >= 0) {
            const QStringList log = sim.requestLog();
            QCOMPARE(log.size(), requests);
            QCOMPARE(requestsWithCommand(log, Command::GetVersion), requests);
        }
    }

    void lostLineFailsTheRun_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("arguments");

        // Bus specifications list name@address pairs separated by commas; the five-module bus
        // places modules at addresses up to 255.
        const QString one = QStringLiteral("Cedar-2@1");
        const QString five = QStringLiteral("Cedar-2@1,Maple-2@5,Larch-2@7,Birch-2@200,Alder-2@255");
        const QString config = PageFixture::dataPath(QStringLiteral("config-cedar2.json"));
        // The close-after counts differ by row; the exit code 1 check below confirms the line
        // closed before the run could finish.
        QTest::newRow("dump") << one << QStringList{"--close-after", "6"} << QStringList{"--dump"};
        QTest::newRow("apply") << one << QStringList{"--close-after", "15"} << QStringList{"--apply-config", config};
        // Maple's first axis traces its supply and temperature.
        QTest::newRow("record") << QStringLiteral("Maple-2@1") << QStringList{"--close-after", "60"}
                                << QStringList{"--record", "@/r.csv", "--seconds", "30"};
        QTest::newRow("scan") << five << QStringList{"--close-after", "300"} << QStringList{"--scan"};
        QTest::newRow("scanApply") << five << QStringList{"--close-after", "300"}
                                   << QStringList{"--scan", "--apply-config", config};
        QTest::newRow("scanDump") << five << QStringList{"--close-after", "300"} << QStringList{"--scan", "--dump"};
    }

    // A run whose line goes part-way fails with one line naming the line; a recording
    // keeps the rows it has, whole.
    void lostLineFailsTheRun()
    {
        QFETCH(QString, bus);
        QFETCH(QStringList, faults);
        QFETCH(QStringList, arguments);

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(bus, faults, &error), qPrintable(error));
        QTemporaryDir dir;
        // Replaces every '@' with the temporary directory, so the record row's "@/r.csv" becomes a
        // file inside it.
        for (QString& argument : arguments)
            argument.replace(QLatin1Char('@'), dir.path());
        const ProgramRun run = ProgramRun::run(HostProgram::path(),
                                               hostArguments(sim.devicePath(), dir) + arguments);
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 1);
        // Exactly one line of standard error mentions "lost", and it must name the simulator's
        // device.
        const QStringList lost = run.err.split(QLatin1Char('\n')).filter(QStringLiteral("lost"));
        QCOMPARE(lost.size(), 1);
        QVERIFY2(lost.first().contains(sim.devicePath()), qPrintable(run.err));
        const QString recording = dir.filePath(QStringLiteral("r.csv"));
        // Only the record row creates the file. It must end in a newline, every row must have the
        // header's comma count, and the lost line must give the row count: header, five rows and
        // the empty piece after the last newline give seven pieces, so "holds the 5 row".
        if (QFileInfo::exists(recording)) {
            QFile file(recording);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = file.readAll().split('\n');
            QVERIFY(lines.last().isEmpty());
            for (int i = 1; i + 1 < lines.size(); ++i)
                QCOMPARE(lines.at(i).count(','), lines.first().count(','));
            QVERIFY2(lost.first().contains(QStringLiteral("holds the %1 row").arg(lines.size() - 2)), qPrintable(run.err));
        }
    }

    void clickThatDoesNotTakeFails_data()
    {
        QTest::addColumn<QString>("simModule");
        QTest::addColumn<QString>("hostModule");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("silentAtWrite");
        QTest::addColumn<QString>("message");

        QTest::newRow("refused") << PageFixture::dataPath(QStringLiteral("cedar-fixed-left-switch.json")) << Module
                                 << "0.editLeftSwitchDisable" << false
                                 << "the module did not take the change: the parameter is read-only";
        QTest::newRow("noAnswer") << Module << Module << "0.editLeftSwitchDisable" << true
                                  << "the module did not take the change";
        // The page writes this one itself, not through a bound widget.
        QTest::newRow("pageWriteRefused") << PageFixture::dataPath(QStringLiteral("birch-fixed-limit-switches.json"))
                                          << "Birch-2" << "0.checkLeftLimitSwitchPolarity" << false
                                          << "the module did not take the change: the parameter is read-only";
    }

    void clickThatDoesNotTakeFails()
    {
        QFETCH(QString, simModule);
        QFETCH(QString, hostModule);
        QFETCH(QString, clicked);
        QFETCH(bool, silentAtWrite);
        QFETCH(QString, message);
        // --click names an editor as axis.objectName; --module names the description the host
        // uses, which may differ from the file the simulator serves.
        const QStringList click = {"--click", clicked, "--module", hostModule};
        QString error;
        QTemporaryDir dir;

        QStringList faults = {"--log"};
        // From the first write on the simulator answers nothing, so the write's outcome is
        // unknown.
        if (silentAtWrite)
            faults << "--silent-from-write";
        ModuleSimProcess sim;
        QVERIFY2(sim.start(simModule, faults, &error), qPrintable(error));
        const ProgramRun run = ProgramRun::run(HostProgram::path(),
                                               QStringList({"--dump"}) + hostArguments(sim.devicePath(), dir) + click);
        QCOMPARE(run.exitCode, 1);
        // Said once, by the program, whoever made the write; a write that may have taken
        // is not stored, and the last line says so.
        QStringList said = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Only an unanswered write may have taken; a refused one did not.
        const bool mayHaveTaken = silentAtWrite;
        // A refused write gives one line on standard error; an unanswered one gives two, the last
        // about the working memory.
        QVERIFY2(said.size() == (mayHaveTaken ? 2 : 1), qPrintable(run.err));
        if (mayHaveTaken)
            QVERIFY2(said.last().contains(QStringLiteral("in the working memory only")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("--click %1: ").arg(clicked) + message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        // Exactly one write reaches the module in every row: a failed click is not sent again.
        QCOMPARE(requestsWithCommand(sim.requestLog(), Command::SetAxisParameter), 1);
    }

    // The device is locked, not its name: a second host through a link is refused.
    void secondOpenerThroughLinkIsRefused()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(Module, {"--frozen"}, &error), qPrintable(error));
        // The canonical path resolves the simulator's device path to the real device under /dev;
        // the first link opens that, while the host is given the other path, so its refusal shows
        // the device itself is locked.
        const QString device = QFileInfo(sim.devicePath()).canonicalFilePath();
        QVERIFY(device.startsWith(QLatin1String("/dev/")));
        SerialLink first(device, 0, TimeoutMs, 1);
        QVERIFY2(first.open(&error), qPrintable(error));

        QTemporaryDir dir;
        const ProgramRun run = ProgramRun::run(HostProgram::path(),
                                               QStringList({"--dump"}) + hostArguments(sim.devicePath(), dir));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("is in use by another program")), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());

        // The first host's line is untouched: its answers are its own.
        Command request;
        // After the refused run, a read over the first link still gets an answer, with value 32.
        request.setCommand(Command::GetAxisParameter);
        request.setType(7);
        Command reply;
        QVERIFY(first.handler()->request(request, reply));
        QCOMPARE(reply.value(), 32);
    }

    // The window says when the module stops answering and when it is back, without a
    // click; the editors are empty meanwhile and show the module's values again after.
    void windowFollowsTheModuleGoingQuietAndBack()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(Module, {"--frozen"}, &error), qPrintable(error));
        QTemporaryDir dir;
        HostOptions options;
        // Options are parsed as a command line, program name first.
        QVERIFY2(options.parse(QStringList({"settings-host", "--address", "1"}) + hostArguments(sim.devicePath(), dir),
                               &error),
                 qPrintable(error));

        // The scenario fills these in and they are compared after session.run returns;
        // reconnectOffered starts true and shownAfter at -1 so that a step the scenario never
        // reached fails its check.
        QString connected, quiet, back;
        bool emptyWhileQuiet = false;
        int shownAfter = -1;
        bool reconnectOffered = true;
        const HostWindowScenario scenario([&](HostWindow* window) {
            bool shown = false;
            QTest::qWaitFor([&] { return window->linkStateText() == QStringLiteral("Connected"); }, 5000);
            connected = window->linkStateText();

            // Pausing the simulator stops its answers; the window must notice without any click.
            sim.setPaused(true);
            // The second page is made once its values were asked for, answered or not.
            window->setCurrentIndex(1);
            QTest::qWaitFor([&] { return window->linkStateText().startsWith(QStringLiteral("Module not")); }, 5000);
            quiet = window->linkStateText();
            QTest::qWaitFor([&] { return window->currentPage() != nullptr; }, 5000);
            QVERIFY(window->currentPage());
            // The standby current editor on the second page, read while the module is quiet.
            auto* edit = window->currentPage()->findChild<XmlParameterWidget*>(QStringLiteral("editStandbyCurrent"));
            edit->shownValue(&shown);
            emptyWhileQuiet = !shown && !edit->editor()->isEnabled();
            // isDisconnected must stay false: the window keeps retrying rather than treating the
            // line as gone.
            reconnectOffered = window->isDisconnected();

            sim.setPaused(false);
            // Waits up to 10 s after the resume for the editor to show a value again.
            QTest::qWaitFor([&] { edit->shownValue(&shown); return shown; }, 10000);
            back = window->linkStateText();
            shownAfter = shown ? int(edit->shownValue()) : -1;
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QCOMPARE(connected, QStringLiteral("Connected"));
        // The quiet text must give the time of day it went quiet and say it is retrying, for
        // example "Module not answering since 12:00:05, retrying".
        QVERIFY2(QRegularExpression(QStringLiteral("^Module not answering since \\d\\d:\\d\\d:\\d\\d, retrying$"))
                     .match(quiet)
                     .hasMatch(),
                 qPrintable(quiet));
        QVERIFY(emptyWhileQuiet);
        QVERIFY(!reconnectOffered);
        QCOMPARE(back, QStringLiteral("Connected"));
        QCOMPARE(shownAfter, 32);
    }

private:
    // The role an editor is bound to, from its object name: editRunCurrent is runCurrent.
    static QString boundRole(const QString& objectName)
    {
        // Only these editor names are checked by the dump test; value() gives an empty string for
        // any other name.
        static const QHash<QString, QString> roles = {
            {QStringLiteral("editRunCurrent"), QStringLiteral("runCurrent")},
            {QStringLiteral("editStandbyCurrent"), QStringLiteral("standbyCurrent")},
            {QStringLiteral("editVsense"), QStringLiteral("vsense")},
            {QStringLiteral("editMicrostepResolution"), QStringLiteral("microstepResolution")},
            {QStringLiteral("editLeftSwitchDisable"), QStringLiteral("leftSwitchDisable")},
            {QStringLiteral("editRightSwitchDisable"), QStringLiteral("rightSwitchDisable")},
            {QStringLiteral("editSwapLimitSwitches"), QStringLiteral("swapLimitSwitches")},
        };
        return roles.value(objectName);
    }
};

QTEST_MAIN(tst_LinkHealth)
#include "tst_linkhealth.moc"
