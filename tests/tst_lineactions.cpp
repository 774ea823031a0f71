#include "ConfigDialog.h"
#include "HostOptions.h"
#include "HostProgram.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "Journal.h"
#include "KAVIModuleInterface.h"
#include "ModuleConfig.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "ToolsInterface.h"
#include "XmlParameterWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest>

namespace {

// How long the request log must stand still before the line counts as quiet: far more
// than a queue of reads takes, far less than the 500 ms between a page's trace reads.
constexpr qint64 QuietMs = 250;
// Generous waits for what a busy machine may take a while to do.
constexpr int ResultWaitMs = 20000;

struct Station
{
    QString name;
    int address = 0;
    QString label() const { return QStringLiteral("%1 at %2").arg(name).arg(address); }
};

// "NAME@ADDRESS,..." as module-sim's --bus takes it.
QList<Station> stationsOf(const QString& bus)
{
    QList<Station> stations;
    for (const QString& entry : bus.split(QLatin1Char(','))) {
        const QStringList parts = entry.split(QLatin1Char('@'));
        stations.append({parts.at(0), parts.at(1).toInt()});
    }
    return stations;
}

QString addressPrefix(int address)
{
    return QStringLiteral("request address=%1 ").arg(address);
}

// Waits until module-sim's request log has stood still for a while: whatever the window
// asked before (reads of the module shown earlier, a page's first reads) is through, so
// the log taken next tells where an action's requests start. A shown page's trace reads
// come every 500 ms and leave such a pause between them.
bool waitForQuietLine(ModuleSimProcess& sim)
{
    int seen = -1;
    QElapsedTimer still;
    return QTest::qWaitFor(
        [&]() {
            const int now = sim.requestCount();
            if (now != seen) {
                seen = now;
                still.start();
                return false;
            }
            return still.elapsed() >= QuietMs;
        },
        ResultWaitMs);
}

ConfigDialog* shownDialog(QWidget* window)
{
    for (auto* d : window->findChildren<ConfigDialog*>()) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

// The RMS amperes of IRun per axis title, as the side panel shows them.
QStringList publishedRuns(HostWindow* window)
{
    QStringList rows;
    auto* box = window->findChild<QGroupBox*>(QStringLiteral("grpPublished"));
    auto* grid = box ? box->findChild<QGridLayout*>(QStringLiteral("gridPublished")) : nullptr;
    if (!grid)
        return rows;
    for (int row = 1; row < grid->rowCount(); ++row) {
        QLayoutItem* title = grid->itemAtPosition(row, 0);
        QLayoutItem* run = grid->itemAtPosition(row, 1);
        auto* titleLabel = title ? qobject_cast<QLabel*>(title->widget()) : nullptr;
        auto* runLabel = run ? qobject_cast<QLabel*>(run->widget()) : nullptr;
        if (titleLabel && runLabel && !titleLabel->isHidden())
            rows.append(titleLabel->text() + QLatin1Char('=') + runLabel->text());
    }
    rows.sort();
    return rows;
}

// The same, as the shown module's pages published them last; on a line of several
// modules a row names its module first.
QStringList runsOfShownPages(HostWindow* window, const QString& moduleLabel)
{
    QStringList rows;
    const QList<ToolsInterface*> pages = window->pages();
    for (ToolsInterface* page : pages) {
        const QString title = moduleLabel + QStringLiteral(", ") + page->module()->axisName(page->motorNumber());
        rows.append(title + QLatin1Char('=')
                    + QStringLiteral("%1 A").arg(PageFixture::lastExport(page, QStringLiteral("IRun")), 0, 'f', 2));
    }
    rows.sort();
    return rows;
}

QStringList linesNotTo(const QStringList& log, int address)
{
    QStringList others;
    for (const QString& line : log) {
        if (!line.startsWith(addressPrefix(address)))
            others.append(line);
    }
    return others;
}

// The reads and writes of axis parameters module-sim heard for one address, in order:
// what an action on that module asked of it.
QStringList parameterRequestsTo(const QStringList& log, int address)
{
    QStringList requests;
    for (const QString& line : log) {
        if (line.startsWith(addressPrefix(address))
            && (line.contains(QLatin1String(" command=5 ")) || line.contains(QLatin1String(" command=6 "))
                || line.contains(QLatin1String(" command=7 ")) || line.contains(QLatin1String(" command=8 "))))
            requests.append(line);
    }
    return requests;
}

// The values a saved file holds, one "axis.role=value" each, in the file's order.
QStringList savedValues(const QString& path, QString* error)
{
    ModuleConfig config;
    QStringList values;
    if (!ModuleConfig::load(path, &config, error))
        return {QStringLiteral("unreadable: ") + *error};
    for (const ModuleConfig::Value& v : qAsConst(config.values))
        values.append(QStringLiteral("%1.%2=%3").arg(v.axis).arg(v.role).arg(v.value));
    return values;
}


// The number of values a line says it dealt with ("12 value(s) back from ...").
QString countIn(const QString& text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+) value")).match(text);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("none in: ") + text;
}

} // namespace

// The window on a line of two modules: the File actions and Reconnect work on the module
// shown, and only that module hears of them.
class tst_LineActions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A Maple-2 file that differs from the module's defaults in two values.
    QString m_mapleFile;

    // A configuration file for the module, and how many of its values differ from what a
    // fresh module holds.
    QPair<QString, int> configFor(const QString& moduleName) const
    {
        if (moduleName == QLatin1String("Maple-2"))
            return {m_mapleFile, 2};
        return {PageFixture::dataPath(QStringLiteral("config-cedar2.json")), 6};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // tests/data/config-maple2.json holds Maple-2's defaults; two currents of axis 0
        // are changed here.
        QFile in(PageFixture::dataPath(QStringLiteral("config-maple2.json")));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QJsonObject config = QJsonDocument::fromJson(in.readAll()).object();
        QJsonArray axes = config.value(QStringLiteral("axes")).toArray();
        QJsonObject axis0 = axes.at(0).toObject();
        QJsonArray parameters = axis0.value(QStringLiteral("parameters")).toArray();
        int changed = 0;
        for (int i = 0; i < parameters.size(); ++i) {
            QJsonObject p = parameters.at(i).toObject();
            const QString role = p.value(QStringLiteral("role")).toString();
            if (role == QLatin1String("runCurrent") || role == QLatin1String("standbyCurrent")) {
                p.insert(QStringLiteral("value"), role == QLatin1String("runCurrent") ? 100 : 20);
                parameters.replace(i, p);
                ++changed;
            }
        }
        QCOMPARE(changed, 2);
        axis0.insert(QStringLiteral("parameters"), parameters);
        axes.replace(0, axis0);
        config.insert(QStringLiteral("axes"), axes);
        m_mapleFile = m_dir.filePath(QStringLiteral("maple2-edited.json"));
        QFile out(m_mapleFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(config).toJson());
    }

    void init() { QLocale::setDefault(QLocale::c()); }

    void actionReachesOnlyTheShownModule_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<int>("shown"); // row of the module list
        QTest::addColumn<QString>("action");

        const QList<QPair<const char*, QString>> lines = {{"twoCedars", QStringLiteral("Cedar-2@1,Cedar-2@5")},
                                                          {"cedarAndMaple", QStringLiteral("Cedar-2@1,Maple-2@5")}};
        const QStringList actions = {"save", "compare", "apply", "reconnect"};
        for (const auto& line : lines) {
            for (int shown = 0; shown < 2; ++shown) {
                const Station station = stationsOf(line.second).at(shown);
                for (const QString& action : actions) {
                    QTest::addRow("%s-%s%d-%s", line.first, qPrintable(station.name.section(QLatin1Char('-'), 0, 0)),
                                  station.address, qPrintable(action))
                        << line.second << shown << action;
                }
            }
        }
    }

    // From the moment an action starts until its result is shown, module-sim hears only
    // from the module shown; the title and the side panel name that module throughout.
    void actionReachesOnlyTheShownModule()
    {
        QFETCH(QString, bus);
        QFETCH(int, shown);
        QFETCH(QString, action);
        const QList<Station> stations = stationsOf(bus);
        const Station station = stations.at(shown);
        const Station other = stations.at(1 - shown);

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(bus, {"--frozen", "--log"}, &error), qPrintable(error));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        HostOptions options;
        // The window scans the addresses of the two modules, and no further.
        const QString addresses = QStringLiteral("%1-%2").arg(stations.at(0).address).arg(stations.at(1).address);
        QVERIFY2(options.parse(QStringList({"settings-host", "--port", sim.devicePath(), "--settings",
                                            m_dir.filePath(tag + QStringLiteral(".ini"))})
                                   + HostProgram::scanRange(addresses),
                               &error),
                 qPrintable(error));
        const QString saved = m_dir.filePath(tag + QStringLiteral(".json"));
        const QString file = configFor(station.name).first;
        const int differing = configFor(station.name).second;

        bool stepsDone = false;
        const HostWindowScenario scenario([&](HostWindow* window) {
            auto* list = window->findChild<QListWidget*>(QStringLiteral("listModules"));
            QVERIFY(list);
            QCOMPARE(list->count(), 2);
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), ResultWaitMs);
            if (shown != 0) {
                list->setCurrentRow(shown);
                QTRY_VERIFY_WITH_TIMEOUT(window->currentModule() == shown && window->currentPage(), ResultWaitMs);
            }
            QVERIFY(waitForQuietLine(sim));
            const int before = sim.requestCount();

            auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progressConfig"));
            QVERIFY(progress);
            int written = -1;
            if (action == QLatin1String("save")) {
                emit window->saveConfigRequested(saved);
                QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), ResultWaitMs);
                ModuleConfig config;
                QVERIFY2(ModuleConfig::load(saved, &config, &error), qPrintable(error));
                QCOMPARE(config.moduleName, station.name);
                QCOMPARE(config.address, station.address);
                QCOMPARE(window->statusBar()->currentMessage(),
                         QStringLiteral("Saved %1 values of %2 to %3").arg(config.values.size()).arg(station.name, saved));
            } else if (action == QLatin1String("compare")) {
                emit window->compareConfigRequested(file);
                QTRY_VERIFY_WITH_TIMEOUT(shownDialog(window), ResultWaitMs);
                QCOMPARE(shownDialog(window)->table()->rowCount(), differing);
            } else if (action == QLatin1String("apply")) {
                emit window->applyConfigRequested(file);
                QTRY_VERIFY_WITH_TIMEOUT(shownDialog(window), ResultWaitMs);
                ConfigDialog* confirm = shownDialog(window);
                written = confirm->table()->rowCount();
                QCOMPARE(written, differing);
                auto* apply = confirm->findChild<QPushButton*>(QStringLiteral("btnApply"));
                QVERIFY(apply);
                apply->click();
                QTRY_COMPARE_WITH_TIMEOUT(window->statusBar()->currentMessage(),
                                          QStringLiteral("All %1 values took").arg(written), ResultWaitMs);
            } else {
                emit window->reconnectRequested();
                const QString version = addressPrefix(station.address) + QStringLiteral("command=136 ");
                QTRY_VERIFY_WITH_TIMEOUT(!sim.requestLog().mid(before).filter(version).isEmpty(), ResultWaitMs);
            }
            // Requests on their way when the result came are in the log once it is quiet.
            QVERIFY(waitForQuietLine(sim));
            const QStringList log = sim.requestLog().mid(before);
            QVERIFY(!log.isEmpty());
            QVERIFY2(linesNotTo(log, station.address).isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
            if (written >= 0)
                QCOMPARE(log.filter(QStringLiteral(" command=5 ")).size(), written);
            if (action == QLatin1String("reconnect")) {
                // The shown module says what it is before anything else is read.
                QVERIFY2(log.first().startsWith(addressPrefix(station.address) + QStringLiteral("command=136 ")),
                         qPrintable(log.join(QLatin1Char('\n'))));
                // The line was open: it is open again, with nothing to reconnect.
                QVERIFY(!window->isDisconnected());
            }

            // Values applied and not stored yet mark the module.
            const QString title = QStringLiteral("Stepper settings – %1%2")
                                      .arg(station.label(), written > 0 ? QStringLiteral(" \u2022") : QString());
            QCOMPARE(window->windowTitle(), title);
            auto* name = window->findChild<QLabel*>(QStringLiteral("dispName"));
            QVERIFY(name);
            QCOMPARE(name->text(), station.label());
            auto* firmware = window->findChild<QLabel*>(QStringLiteral("dispFirmware"));
            QVERIFY(firmware);
            QCOMPARE(firmware->text(), station.name.section(QLatin1Char('-'), 0, 0));
            // The published values are the shown module's, one row per page of it made so far.
            QCOMPARE(publishedRuns(window), runsOfShownPages(window, station.label()));

            if (action == QLatin1String("reconnect")) {
                // The other module is asked what it is when it is next shown, first of all.
                const int beforeOther = sim.requestCount();
                list->setCurrentRow(1 - shown);
                QTRY_VERIFY_WITH_TIMEOUT(window->currentModule() == 1 - shown && window->currentPage(), ResultWaitMs);
                const QStringList toOther = sim.requestLog().mid(beforeOther).filter(addressPrefix(other.address));
                QVERIFY(!toOther.isEmpty());
                QVERIFY2(toOther.first().startsWith(addressPrefix(other.address) + QStringLiteral("command=136 ")),
                         qPrintable(toOther.join(QLatin1Char('\n'))));
                QCOMPARE(window->windowTitle(), QStringLiteral("Stepper settings – %1").arg(other.label()));
            }
            stepsDone = true;
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        if (!QTest::currentTestFailed())
            QVERIFY(stepsDone);
    }

    void sameRequestsOnEveryRoute_data()
    {
        QTest::addColumn<QString>("action");
        for (const char* action : {"save", "compare", "apply", "defaults", "get", "set", "undo", "revert"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }

    // An action on the module at 5 of a line of two Cedars and a Maple sends that module
    // the same reads and writes, in the same order, and comes to the same outcome,
    // whether the window asks for it, the command line on that module alone, or the
    // command line on the whole line (--scan). Each route has a fresh line of its own.
    // Single values are the run current of axis 0: what the window's page shows of it
    // (get), an edit of it in the page (set), and Edit ▸ Undo of that edit (undo, after
    // a --set of the same value on the command line). A revert takes every value back
    // from the module's permanent memory. The defaults are applied as a file is, to
    // modules that start from other stored values.
    void sameRequestsOnEveryRoute()
    {
        QFETCH(QString, action);
        const QString bus = QStringLiteral("Cedar-2@1,Cedar-2@5,Maple-2@7");
        constexpr int Address = 5;
        // Run current, axis 0, of Cedar-2: parameter 6.
        const QString runCurrent = QStringLiteral(" type=6 motor=0 ");
        constexpr int NewRunCurrent = 150;
        const QString setArgument = QStringLiteral("0.runCurrent=%1").arg(NewRunCurrent);
        const QString file = configFor(QStringLiteral("Cedar-2")).first;
        const int differing = configFor(QStringLiteral("Cedar-2")).second;
        const QString tag = action;
        const bool single = action == QLatin1String("get") || action == QLatin1String("set") || action == QLatin1String("undo");
        // Live readings are asked for once in a long while, so none falls within an action.
        const QStringList quietReadings{QStringLiteral("--trace-interval-ms"), QStringLiteral("60000")};
        // What an action sends its module: for the single values, what concerns the run
        // current, from the write on where there is one (a run on the command line reads
        // the value before it writes, where the window knows it already).
        const auto actionRequests = [&](const QStringList& requests) -> QStringList {
            if (!single)
                return requests;
            const QStringList own = requests.filter(runCurrent);
            // The window reads the values a page shows before it shows the page, and the
            // page reads them again as it is shown: the same request.
            if (action == QLatin1String("get"))
                return QStringList(own.toSet().values());
            int lastWrite = own.size() - 1;
            while (lastWrite >= 0 && !own.at(lastWrite).contains(QLatin1String(" command=5 ")))
                --lastWrite;
            return QStringList(own.mid(lastWrite));
        };
        QString error;
        QStringList simSwitches{"--frozen", "--log"};
        if (action == QLatin1String("defaults")) {
            const QString stored = m_dir.filePath(QStringLiteral("stored.json"));
            QFile file(stored);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"1": {"0.6": 100}, "5": {"0.6": 100, "1.6": 90}, "7": {"0.6": 100}})");
            file.close();
            simSwitches += QStringList{"--stored", stored};
        }

        // The window, showing the module at 5.
        QStringList windowRequests;
        QString windowOutcome;
        const QString windowSaved = m_dir.filePath(tag + QStringLiteral("-window.json"));
        {
            ModuleSimProcess sim;
            QVERIFY2(sim.startBus(bus, simSwitches, &error), qPrintable(error));
            HostOptions options;
            QVERIFY2(options.parse(HostProgram::windowOnLine(sim, m_dir.filePath(tag + QStringLiteral("-window.ini")),
                                                             QStringLiteral("1-7"))
                                       + quietReadings,
                                   &error),
                     qPrintable(error));
            bool stepsDone = false;
            const HostWindowScenario scenario([&](HostWindow* window) {
                QCOMPARE(window->moduleCount(), 3);
                const int shownAt = sim.requestCount();
                QVERIFY(HostWindowScenario::showModule(window, 1, ResultWaitMs));
                QVERIFY(waitForQuietLine(sim));
                const int before = action == QLatin1String("get") ? shownAt : sim.requestCount();
                auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progressConfig"));
                QVERIFY(progress);
                auto* edit = window->currentPage()->findChild<XmlParameterWidget*>(QStringLiteral("editRunCurrent"));
                auto* spin = edit ? qobject_cast<QSpinBox*>(edit->editor()) : nullptr;
                QVERIFY(spin);
                const int journaled = Journal::instance()->lastId();
                if (action == QLatin1String("save")) {
                    emit window->saveConfigRequested(windowSaved);
                    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), ResultWaitMs);
                    windowOutcome = savedValues(windowSaved, &error).join(QLatin1Char(' '));
                } else if (action == QLatin1String("compare")) {
                    emit window->compareConfigRequested(file);
                    QTRY_VERIFY_WITH_TIMEOUT(shownDialog(window), ResultWaitMs);
                    windowOutcome = QString::number(shownDialog(window)->table()->rowCount());
                } else if (action == QLatin1String("apply") || action == QLatin1String("defaults")) {
                    if (action == QLatin1String("apply"))
                        emit window->applyConfigRequested(file);
                    else
                        emit window->restoreDefaultsRequested();
                    QTRY_VERIFY_WITH_TIMEOUT(shownDialog(window), ResultWaitMs);
                    ConfigDialog* confirm = shownDialog(window);
                    auto* apply = confirm->findChild<QPushButton*>(QStringLiteral("btnApply"));
                    QVERIFY(apply);
                    const int rows = confirm->table()->rowCount();
                    apply->click();
                    QTRY_COMPARE_WITH_TIMEOUT(window->statusBar()->currentMessage(),
                                              QStringLiteral("All %1 values took").arg(rows), ResultWaitMs);
                    windowOutcome = QString::number(rows);
                } else if (action == QLatin1String("get")) {
                    windowOutcome = QString::number(spin->value());
                } else if (action == QLatin1String("revert")) {
                    emit window->revertRequested();
                    QMessageBox* confirm = nullptr;
                    QTRY_VERIFY_WITH_TIMEOUT(confirm = window->findChild<QMessageBox*>(QStringLiteral("confirmRevert")),
                                             ResultWaitMs);
                    auto* revert = confirm->findChild<QPushButton*>(QStringLiteral("btnRevert"));
                    QVERIFY(revert);
                    revert->click();
                    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), ResultWaitMs);
                    windowOutcome = countIn(window->statusBar()->currentMessage());
                } else {
                    spin->setValue(NewRunCurrent);
                    QTRY_VERIFY_WITH_TIMEOUT(Journal::instance()->lastId() > journaled, ResultWaitMs);
                    if (action == QLatin1String("undo")) {
                        QVERIFY(waitForQuietLine(sim));
                        const int undone = Journal::instance()->lastId();
                        emit window->undoRequested();
                        QTRY_VERIFY_WITH_TIMEOUT(Journal::instance()->lastId() > undone, ResultWaitMs);
                    }
                    windowOutcome = Journal::instance()->entries().constLast().reportLine();
                }
                QVERIFY(waitForQuietLine(sim));
                windowRequests = actionRequests(parameterRequestsTo(sim.requestLog().mid(before), Address));
                // Once the values took, the page shown reads what the module holds now,
                // to show it: that is the window's, after the action.
                if (action == QLatin1String("apply") || action == QLatin1String("defaults") || action == QLatin1String("undo")
                    || action == QLatin1String("revert")) {
                    int lastWrite = windowRequests.size() - 1;
                    while (lastWrite >= 0 && !windowRequests.at(lastWrite).contains(QLatin1String(" command=5 "))
                           && !windowRequests.at(lastWrite).contains(QLatin1String(" command=8 ")))
                        --lastWrite;
                    windowRequests = windowRequests.mid(0, lastWrite + 2);
                }
                stepsDone = true;
            });
            HostSession session(options, false);
            QCOMPARE(session.run(), 0);
            QVERIFY(stepsDone);
        }
        QVERIFY(!windowRequests.isEmpty());

        // The command line, on the module at 5 alone, and on the whole line.
        HostProgram host(m_dir.filePath(tag + QStringLiteral("-cli.ini")));
        const QString oneSaved = m_dir.filePath(tag + QStringLiteral("-one.json"));
        const QString scanFolder = m_dir.filePath(tag + QStringLiteral("-scan"));
        QVERIFY(QDir().mkpath(scanFolder));
        const QMap<QString, QStringList> actionArguments = {
            {QStringLiteral("compare"), {QStringLiteral("--diff-config"), file}},
            {QStringLiteral("apply"), {QStringLiteral("--apply-config"), file}},
            {QStringLiteral("get"), {QStringLiteral("--get"), QStringLiteral("0.runCurrent")}},
            {QStringLiteral("set"), {QStringLiteral("--set"), setArgument}},
            {QStringLiteral("undo"), {QStringLiteral("--undo")}},
            {QStringLiteral("revert"), {QStringLiteral("--restore")}},
            {QStringLiteral("defaults"), {QStringLiteral("--apply-defaults")}},
        };
        struct Route
        {
            const char* name;
            QStringList arguments;
        };
        const QList<Route> routes = {
            {"one module", QStringList{QStringLiteral("--address"), QString::number(Address)} + quietReadings},
            {"whole line", HostProgram::scan(QStringLiteral("1-7"))},
        };
        for (const Route& route : routes) {
            ModuleSimProcess sim;
            QVERIFY2(sim.startBus(bus, simSwitches, &error), qPrintable(error));
            const bool wholeLine = route.arguments.contains(QStringLiteral("--scan"));
            // The change an undo takes back was made by a run before, the same way.
            if (action == QLatin1String("undo")) {
                const ProgramRun set = host.onLine(sim, route.arguments + actionArguments.value(QStringLiteral("set")));
                QVERIFY2(!set.crashed && set.exitCode == 0, qPrintable(set.err));
            }
            const QStringList arguments = route.arguments
                + (action != QLatin1String("save")  ? actionArguments.value(action)
                       : wholeLine                  ? QStringList{QStringLiteral("--save-config"), scanFolder}
                                                    : QStringList{QStringLiteral("--save-config"), oneSaved});
            const ProgramRun run = host.onLine(sim, arguments);
            QVERIFY2(!run.crashed, route.name);
            // A comparison that finds differences says so in its code.
            QVERIFY2(run.exitCode == (action == QLatin1String("compare") ? 3 : 0),
                     qPrintable(QStringLiteral("%1: exit code %2\n%3").arg(QLatin1String(route.name)).arg(run.exitCode).arg(run.err)));
            const QStringList requests = parameterRequestsTo(sim.requestLog(), Address);
            // Alone, the run reads the pages' values before a configuration action; the
            // action's requests end the run. On the whole line nothing else is asked of
            // the module.
            const QStringList own = single ? actionRequests(requests)
                : wholeLine                ? requests
                                           : QStringList(requests.mid(requests.size() - windowRequests.size()));
            QVERIFY2(own == windowRequests,
                     qPrintable(QStringLiteral("%1:\n%2\nwindow:\n%3")
                                    .arg(QLatin1String(route.name), requests.join(QLatin1Char('\n')),
                                         windowRequests.join(QLatin1Char('\n')))));
            // What each route reports of the module at 5.
            QStringList lines = run.outLines();
            if (wholeLine) {
                lines = lines.filter(QRegularExpression(QStringLiteral("^%1\t").arg(Address)));
                for (QString& line : lines)
                    line = line.section(QLatin1Char('\t'), 1);
            }
            QString outcome;
            if (action == QLatin1String("save")) {
                const QString saved = wholeLine ? QDir(scanFolder).filePath(QStringLiteral("Cedar-2-a5.json")) : oneSaved;
                outcome = savedValues(saved, &error).join(QLatin1Char(' '));
            } else if (action == QLatin1String("get")) {
                outcome = lines.value(0).section(QLatin1Char('\t'), 1);
            } else if (single) {
                outcome = lines.join(QLatin1Char('\n'));
            } else if (action == QLatin1String("revert")) {
                outcome = countIn(lines.join(QLatin1Char('\n')));
            } else {
                outcome = QString::number(lines.size());
            }
            QVERIFY2(outcome == windowOutcome,
                     qPrintable(QStringLiteral("%1: %2, window: %3\n%4")
                                    .arg(QLatin1String(route.name), outcome, windowOutcome, run.err)));
        }
        if (action == QLatin1String("compare") || action == QLatin1String("apply"))
            QCOMPARE(windowOutcome, QString::number(differing));
        // The two currents stored other than their defaults.
        if (action == QLatin1String("defaults"))
            QCOMPARE(windowOutcome, QStringLiteral("2"));
        // Every value Cedar-2 can store, of both axes.
        if (action == QLatin1String("revert"))
            QVERIFY2(windowOutcome.toInt() > 10, qPrintable(windowOutcome));
    }
};

QTEST_MAIN(tst_LineActions)
#include "tst_lineactions.moc"
