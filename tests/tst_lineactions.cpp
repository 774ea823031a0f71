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

#include <QAbstractButton>
#include <QAction>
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
#include <QRegularExpression>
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

// The status bar as the user reads it: the passing message and every field and button
// in view, with the text each shows (elided where the bar is short of room).
QString statusBarText(HostWindow* window)
{
    // As it is painted: the bar laid out anew for a field whose text changed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList shown;
    if (!window->statusBar()->currentMessage().isEmpty())
        shown.append(window->statusBar()->currentMessage());
    for (QWidget* widget : window->statusBar()->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            shown.append(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown.append(button->text());
    }
    return shown.join(QStringLiteral(" | "));
}

// The Messages list's lines, without their time.
QStringList messageLines(HostWindow* window)
{
    QStringList lines;
    auto* list = window->findChild<QListWidget*>(QStringLiteral("listMessages"));
    for (int row = 0; list && row < list->count(); ++row)
        lines.append(list->item(row)->text().section(QStringLiteral("  "), 1));
    return lines;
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
                return QStringList(QSet<QString>(own.cbegin(), own.cend()).values());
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
                QSpinBox* spin = HostWindowScenario::runCurrentEditor(window);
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

    void dialogsNameBothModules_data()
    {
        QTest::addColumn<int>("shown"); // row of the module list: 0 the module at 1, 1 the one at 5
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("firmwareVersion"); // the file's
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("notSaid");
        const QString from = QStringLiteral("(saved from Cedar-2 at 1 on ");
        QTest::newRow("applyToAnother") << 1 << "apply" << 132
                                        << QStringList{from, "To Cedar-2 at 5",
                                                       "Warning: the file was saved from the module at address 1, not from "
                                                       "this one at 5."}
                                        << QStringList{"firmware"};
        QTest::newRow("compareWithItsOwn") << 0 << "compare" << 132 << QStringList{from, "Compared with Cedar-2 at 1"}
                                           << QStringList{"Warning"};
        QTest::newRow("otherFirmware") << 0 << "compare" << 140
                                       << QStringList{"Warning: the file was saved from firmware 1.40; Cedar-2 at 1 has "
                                                      "firmware 1.32."}
                                       << QStringList{"address"};
    }

    // The Apply and Compare dialogs say which module the file was saved from, and when,
    // and which module it is compared with or written to; they warn where the file was
    // saved from a module at another address or with other firmware.
    void dialogsNameBothModules()
    {
        QFETCH(int, shown);
        QFETCH(QString, action);
        QFETCH(int, firmwareVersion);
        QFETCH(QStringList, said);
        QFETCH(QStringList, notSaid);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QFile in(PageFixture::dataPath(QStringLiteral("config-cedar2.json")));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QJsonObject config = QJsonDocument::fromJson(in.readAll()).object();
        QJsonObject module = config.value(QStringLiteral("module")).toObject();
        module.insert(QStringLiteral("firmwareVersion"), firmwareVersion);
        config.insert(QStringLiteral("module"), module);
        const QString file = m_dir.filePath(tag + QStringLiteral(".json"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(config).toJson());
        out.close();

        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(QStringLiteral("Cedar-2@1,Cedar-2@5"), {"--frozen"}, &error), qPrintable(error));
        HostOptions options;
        QVERIFY2(options.parse(HostProgram::windowOnLine(sim, m_dir.filePath(tag + QStringLiteral(".ini")),
                                                         QStringLiteral("1-5")),
                               &error),
                 qPrintable(error));
        bool stepsDone = false;
        const HostWindowScenario scenario([&](HostWindow* window) {
            QVERIFY(HostWindowScenario::showModule(window, shown, ResultWaitMs));
            if (action == QLatin1String("apply"))
                emit window->applyConfigRequested(file);
            else
                emit window->compareConfigRequested(file);
            QTRY_VERIFY_WITH_TIMEOUT(shownDialog(window), ResultWaitMs);
            const QString summary = shownDialog(window)->summary();
            for (const QString& text : said)
                QVERIFY2(summary.contains(text), qPrintable(summary));
            for (const QString& text : notSaid)
                QVERIFY2(!summary.contains(text), qPrintable(summary));
            QVERIFY2(summary.contains(QDir::toNativeSeparators(file)), qPrintable(summary));
            shownDialog(window)->reject();
            stepsDone = true;
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QVERIFY(stepsDone);
    }

    void statusBarSaysWhatHappened_data()
    {
        QTest::addColumn<QStringList>("steps");
        // In the status bar's visible text after the last step, and not.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("gone");
        // In a line the last step added to the Messages list; empty: it adds none.
        QTest::addColumn<QString>("logged");

        const QString connected5 = QStringLiteral("Cedar-2 at 5: Connected");
        const QString edited = QStringLiteral("Cedar-2 at 5, axis 0: Run current 128 \u2192 150 written");
        const QString reading = QStringLiteral("Reading the values of");
        QTest::newRow("connect") << QStringList() << QStringList{"Cedar-2 at 1: Connected", "3 module(s) found on "}
                                 << QStringList{"Not connected"} << "Maple-2 at 7: connected, firmware Maple";
        // Switching is no news of the line: nothing logged; the scan's count was said of it.
        QTest::newRow("switch") << QStringList{"module5"} << QStringList{connected5}
                                << QStringList{"module(s) found", "Cedar-2 at 1"} << QString();
        QTest::newRow("edit") << QStringList{"module5", "edit"} << QStringList{edited, connected5} << QStringList()
                              << QString();
        QTest::newRow("save") << QStringList{"module5", "save"} << QStringList{"Saved ", connected5}
                              << QStringList{reading, edited} << QString();
        QTest::newRow("compare") << QStringList{"module5", "compare"}
                                 << QStringList{"Cedar-2 at 5: 6 of ", " values differ from ", connected5}
                                 << QStringList{reading} << QString();
        QTest::newRow("apply") << QStringList{"module5", "apply"} << QStringList{"All 6 values took", connected5}
                               << QStringList{reading, "Writing the configuration"} << QString();
        QTest::newRow("undo") << QStringList{"module5", "edit", "undo"}
                              << QStringList{"Undone: Run current of axis 0 is 128 again", connected5}
                              << QStringList{edited, "Undoing"} << QString();
        QTest::newRow("silent") << QStringList{"module5", "silent"}
                                << QStringList{"Cedar-2 at 5: Module not answering since "}
                                << QStringList{connected5, "Reconnect"} << "Cedar-2 at 5: Module not answering since ";
        QTest::newRow("answeringAgain") << QStringList{"module5", "silent", "answering"} << QStringList{connected5}
                                        << QStringList{"not answering"} << "Cedar-2 at 5: answering again";
        // Straight after the scan: its count goes with the line.
        QTest::newRow("lineLost") << QStringList{"lost"} << QStringList{": Line lost", "Reconnect"}
                                  << QStringList{"module(s) found", "Connected"} << "was lost";
        QTest::newRow("disconnect") << QStringList{"module5", "disconnect"}
                                    << QStringList{"Disconnected", "Not connected"}
                                    << QStringList{"Cedar-2 at 5", "Reconnect"} << QString();
    }

    // What the status bar shows after each thing the user does or the line does, read as
    // the user reads it; the Messages list names a module or the line in every line and
    // hears only of what happened.
    void statusBarSaysWhatHappened()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, gone);
        QFETCH(QString, logged);

        const QString bus = QStringLiteral("Cedar-2@1,Cedar-2@5,Maple-2@7");
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(bus, {"--frozen"}, &error), qPrintable(error));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        HostOptions options;
        QVERIFY2(options.parse(HostProgram::windowOnLine(sim, m_dir.filePath(tag + QStringLiteral("-status.ini")),
                                                         QStringLiteral("1-7")),
                               &error),
                 qPrintable(error));
        const QString config = configFor(QStringLiteral("Cedar-2")).first;

        bool stepsDone = false;
        QString said;
        QStringList messages;
        int messagesBefore = 0;
        const HostWindowScenario scenario([&](HostWindow* window) {
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage() && !window->linkStateText().isEmpty(), ResultWaitMs);
            auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progressConfig"));
            QVERIFY(progress);
            for (const QString& step : qAsConst(steps)) {
                messagesBefore = messageLines(window).size();
                if (step == QLatin1String("module5")) {
                    QVERIFY(HostWindowScenario::showModule(window, 1, ResultWaitMs));
                    QTRY_VERIFY_WITH_TIMEOUT(window->currentPage()->isEnabled(), ResultWaitMs);
                } else if (step == QLatin1String("edit")) {
                    QSpinBox* editor = HostWindowScenario::runCurrentEditor(window);
                    QVERIFY(editor);
                    QTRY_VERIFY_WITH_TIMEOUT(editor->isEnabled() && editor->value() == 128, ResultWaitMs);
                    const int mark = Journal::instance()->lastId();
                    editor->setValue(150);
                    QTRY_VERIFY_WITH_TIMEOUT(Journal::instance()->lastId() > mark, ResultWaitMs);
                } else if (step == QLatin1String("save")) {
                    emit window->saveConfigRequested(m_dir.filePath(tag + QStringLiteral(".json")));
                    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), ResultWaitMs);
                } else if (step == QLatin1String("compare")) {
                    emit window->compareConfigRequested(config);
                    QTRY_VERIFY_WITH_TIMEOUT(shownDialog(window), ResultWaitMs);
                } else if (step == QLatin1String("apply")) {
                    emit window->applyConfigRequested(config);
                    QTRY_VERIFY_WITH_TIMEOUT(shownDialog(window), ResultWaitMs);
                    auto* apply = shownDialog(window)->findChild<QPushButton*>(QStringLiteral("btnApply"));
                    QVERIFY(apply);
                    apply->click();
                    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible() && !shownDialog(window), ResultWaitMs);
                } else if (step == QLatin1String("undo")) {
                    window->findChild<QAction*>(QStringLiteral("actionUndo"))->trigger();
                    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), ResultWaitMs);
                } else if (step == QLatin1String("silent")) {
                    sim.setPaused(true);
                    // The second page is read as it is shown: the module is found silent.
                    window->setCurrentIndex(1);
                    QTRY_VERIFY_WITH_TIMEOUT(window->linkStateText().startsWith(QStringLiteral("Module not")),
                                             ResultWaitMs);
                } else if (step == QLatin1String("answering")) {
                    sim.setPaused(false);
                    QTRY_COMPARE_WITH_TIMEOUT(window->linkStateText(), QStringLiteral("Connected"), ResultWaitMs);
                } else if (step == QLatin1String("lost")) {
                    sim.stop();
                    window->setCurrentIndex(1);
                    QTRY_VERIFY_WITH_TIMEOUT(window->isDisconnected(), ResultWaitMs);
                } else if (step == QLatin1String("disconnect")) {
                    emit window->disconnectRequested();
                    QTRY_COMPARE_WITH_TIMEOUT(window->moduleCount(), 0, ResultWaitMs);
                } else {
                    QFAIL(qPrintable(step));
                }
            }
            said = statusBarText(window);
            messages = messageLines(window);
            stepsDone = true;
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QVERIFY(stepsDone);
        for (const QString& text : qAsConst(shown))
            QVERIFY2(said.contains(text), qPrintable(QStringLiteral("'%1' not in: %2").arg(text, said)));
        for (const QString& text : qAsConst(gone))
            QVERIFY2(!said.contains(text), qPrintable(QStringLiteral("'%1' still in: %2").arg(text, said)));

        const QString list = messages.join(QLatin1Char('\n'));
        const QStringList added = messages.mid(messagesBefore);
        if (logged.isEmpty())
            QVERIFY2(added.isEmpty(), qPrintable(list));
        else
            QVERIFY2(added.filter(logged).size() == 1, qPrintable(list));
        // Each says which module, or which line, it is about.
        const QRegularExpression named(QStringLiteral("^(Cedar-2 at [15]|Maple-2 at 7)[:,] |^the line .* was lost"));
        for (const QString& line : messages)
            QVERIFY2(named.match(line).hasMatch(), qPrintable(list));
        // Every module connected once, whatever was shown.
        QCOMPARE(messages.filter(QStringLiteral(": connected, firmware")).size(), 3);
    }
};

QTEST_MAIN(tst_LineActions)
#include "tst_lineactions.moc"
