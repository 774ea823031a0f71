#include "LinkBench.h"

#include "AxisController.h"
#include "Command.h"
#include "CommandHandler.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "KAVIModuleInterface.h"
#include "KAVIParameter.h"
#include "ModuleDescription.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "PairBench.h"
#include "ProgramRun.h"
#include "LineScan.h"
#include "SerialLink.h"
#include "SerialTransport.h"
#include "ToolsInterface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <memory>

namespace {

const QString toolName = QStringLiteral("Settings");
// A host that has not got there by then never will; the bench goes on without it.
constexpr int RunLimitMs = 60000;
// The GUI stall rows: the heartbeat that finds the gaps, the longest gap allowed (under
// two frames at 60 Hz: a pause that a user moving the mouse or typing does not see), and
// how close to a page's own waited reads a gap that holds them must stay.
constexpr int HeartbeatMs = 5;
constexpr double StallGoalMs = 30.0;
constexpr double PageReadsGoal = 1.1;
// The module-sim side of every line here: readings that hold still, so that a page is
// complete once each value has been read, however long the run.
const QString frozen = QStringLiteral("--frozen");

using Key = QPair<int, int>; // motor, parameter number
using Ending = std::function<bool(ToolsInterface* page)>;

struct HostRun
{
    bool finished = false;
    QString error;
    double elapsedMs = 0.0;
    double windowMs = -1.0;
    double pageMs = -1.0; // axis 0's page put in its tab, before it was shown
    double longestGapMs = 0.0;
    double longestGapWithWindowMs = 0.0; // gaps that began once the window was there
    // Of the longest gap: how long the GUI thread ran, and how long it was ready to run
    // but waited for a core, which a host cannot help on a busy machine.
    double longestGapRunMs = 0.0;
    double longestGapQueuedMs = 0.0;
    // The most requests that the GUI thread waited for itself (a page's own, synchronous
    // reads) between two heartbeat ticks, and how many of them fell in the longest gap.
    int mostWaitedInAGap = 0;
    int waitedInLongestGap = 0;
    // Those requests, in order: the reads the page made itself, over the host's own.
    QList<Command> waitedRequests;
    QSet<Key> needed; // the readable parameters of the page's axis
    QStringList log; // module-sim's request lines at the end
};

// The calling thread's time on a core and time waiting for one, in nanoseconds, as the
// scheduler counts them; zeros where it does not say.
QPair<qint64, qint64> threadSchedule()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0};
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return {0, 0};
    return {fields.at(0).toLongLong(), fields.at(1).toLongLong()};
}

HostWindow* shownHostWindow()
{
    return HostWindowScenario::shownWindow();
}

// Every parameter of the axis that the module can be asked for. The host reads each of
// them before it makes the axis's page, so they, not the few the page binds, are what
// a complete page costs on the line.
QList<Model::KAVIParameter*> readableOf(ToolsInterface* page)
{
    QList<Model::KAVIParameter*> readable;
    KAVIModuleInterface* module = page->module();
    if (!module)
        return readable;
    for (Model::KAVIParameter* p : module->controller(page->motorNumber())->parameters()) {
        if (p->isAddressable() && p->description().isReadable())
            readable.append(p);
    }
    return readable;
}

QSet<Key> neededBy(ToolsInterface* page)
{
    QSet<Key> keys;
    for (Model::KAVIParameter* p : readableOf(page))
        keys.insert(Key(page->motorNumber(), p->description().number));
    return keys;
}

// The page is in its tab and every readable value of its axis came from the module. A
// page that reads its values itself has done so by now: it reads them while it is shown,
// which its tab does at once (see runHost).
bool pageComplete(ToolsInterface* page)
{
    for (Model::KAVIParameter* p : readableOf(page)) {
        if (!p->isValueKnown())
            return false;
    }
    return true;
}

// The line counts as not answering and none of the axis's reads, the host's or the
// page's own, is still waiting.
bool pageGaveUp(ToolsInterface* page)
{
    CommandHandler* handler = page->commandHandler();
    if (!handler || handler->health() != CommandHandler::Health::NotAnswering)
        return false;
    for (Model::KAVIParameter* p : readableOf(page)) {
        if (p->isRefreshing())
            return false;
    }
    return true;
}

// One host as the program runs it with a window, in this process, until ending says the
// shown page is where the measure ends. A heartbeat of tickMs on the GUI thread finds
// the window and times the gaps between its own ticks. The window's page for axis 0
// comes only once the host has read that axis; ending is checked when it comes, on
// every heartbeat, and on every answer on the line once the answer has been dealt with.
HostRun runHost(const QStringList& arguments, ModuleSimProcess* line, const Ending& ending, int tickMs)
{
    HostRun run;
    HostOptions options;
    if (!options.parse(QStringList{QStringLiteral("settings-host")} + arguments, &run.error))
        return run;

    QElapsedTimer clock;
    qint64 lastTickNs = 0;
    qint64 windowNs = -1;
    qint64 pageNs = -1;
    QPointer<HostWindow> window;
    QPointer<ToolsInterface> page;
    bool ended = false;

    int waitedSinceTick = 0;
    QPair<qint64, qint64> lastSchedule = threadSchedule();
    const auto noteGap = [&](qint64 now) {
        const double gap = double(now - lastTickNs) / 1e6;
        const QPair<qint64, qint64> schedule = threadSchedule();
        if (gap > run.longestGapMs) {
            run.longestGapMs = gap;
            run.longestGapRunMs = double(schedule.first - lastSchedule.first) / 1e6;
            run.longestGapQueuedMs = double(schedule.second - lastSchedule.second) / 1e6;
            run.waitedInLongestGap = waitedSinceTick;
        }
        run.mostWaitedInAGap = qMax(run.mostWaitedInAGap, waitedSinceTick);
        waitedSinceTick = 0;
        lastSchedule = schedule;
        if (windowNs >= 0)
            run.longestGapWithWindowMs = qMax(run.longestGapWithWindowMs, gap);
        lastTickNs = now;
    };
    const auto check = [&]() {
        if (ended || !page || !ending(page))
            return;
        ended = true;
        const qint64 now = clock.nsecsElapsed();
        noteGap(now);
        run.elapsedMs = double(now) / 1e6;
        run.finished = true;
        if (line)
            run.log = line->requestLog();
        run.needed = neededBy(page);
        QApplication::quit();
    };

    QObject context; // the connections to the host's window and handler go with it
    // The window says a tab came into view when a page takes the place of the line that
    // stood in its tab, before it shows that page.
    const auto takePage = [&]() {
        if (page || !window || !window->currentPage())
            return;
        page = window->currentPage();
        pageNs = clock.nsecsElapsed();
        // Queued: the answer's own work (the value known, the editor filled) comes first.
        if (CommandHandler* handler = page->commandHandler()) {
            QObject::connect(handler, &CommandHandler::exchanged, &context, check, Qt::QueuedConnection);
            // A waited request is announced on the thread that waited for it: this one.
            QObject::connect(handler, &CommandHandler::exchanged, &context,
                             [&](const Command& request, const Command&, bool waited) {
                                 if (!waited)
                                     return;
                                 ++waitedSinceTick;
                                 run.waitedRequests.append(request);
                             });
        }
    };
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, &context, [&]() {
        if (ended)
            return;
        noteGap(clock.nsecsElapsed());
        if (!window) {
            window = shownHostWindow();
            if (!window)
                return;
            windowNs = clock.nsecsElapsed();
            QObject::connect(window, &HostWindow::currentTabChanged, &context, takePage);
            // Queued: a page is shown, and reads what it reads itself, after the signal.
            QObject::connect(window, &HostWindow::currentTabChanged, &context, check, Qt::QueuedConnection);
        }
        takePage();
        check();
    });
    QTimer limit;
    QObject::connect(&limit, &QTimer::timeout, &context, [&]() {
        if (!ended) {
            ended = true;
            run.error = QStringLiteral("not there after %1 s").arg(RunLimitMs / 1000);
        }
        // Again until the host's own loop hears it: a nested loop may have taken the first.
        limit.setInterval(200);
        QApplication::quit();
    });

    clock.start();
    lastSchedule = threadSchedule();
    heartbeat.start(tickMs);
    limit.start(RunLimitMs);
    auto session = std::make_unique<HostSession>(options, false);
    const int code = session->run();
    heartbeat.stop();
    limit.stop();
    session.reset();
    // The host takes Ctrl+C for itself while it runs; the bench is stopped by it again.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (!run.finished && run.error.isEmpty())
        run.error = QStringLiteral("the host ended (exit code %1) before the page got there").arg(code);
    run.windowMs = windowNs < 0 ? -1.0 : double(windowNs) / 1e6;
    run.pageMs = pageNs < 0 ? -1.0 : double(pageNs) / 1e6;
    return run;
}

// The requests module-sim received, counted against the readable parameters of the axis.
struct WireCount
{
    int versions = 0;
    int untilComplete = -1; // requests up to the one that asked for the last needed value
    int repeats = 0;        // of those, reads of a parameter read before
    int others = 0;         // of those, requests for anything but the axis's parameters
    int byEnd = 0;          // requests by the time the page was seen complete
};

WireCount countWire(const QStringList& log, const QSet<Key>& needed)
{
    static const QRegularExpression fields(QStringLiteral("command=(\\d+) type=(\\d+) motor=(\\d+)"));
    WireCount count;
    QSet<Key> asked;
    QSet<Key> seenNeeded;
    for (const QString& line : log) {
        const QRegularExpressionMatch m = fields.match(line);
        const int command = m.hasMatch() ? m.captured(1).toInt() : -1;
        // The version request says which module is there; it reads no value of a page.
        if (command == Command::GetVersion) {
            ++count.versions;
            continue;
        }
        ++count.byEnd;
        if (count.untilComplete >= 0)
            continue;
        const Key key(m.captured(3).toInt(), m.captured(2).toInt());
        if (command != Command::GetAxisParameter) {
            ++count.others;
        } else if (asked.contains(key)) {
            ++count.repeats;
        } else {
            asked.insert(key);
            if (needed.contains(key))
                seenNeeded.insert(key);
            else
                ++count.others;
        }
        if (seenNeeded.size() == needed.size())
            count.untilComplete = count.byEnd;
    }
    return count;
}

Command versionRequest()
{
    Command request;
    request.setAddress(1);
    request.setCommand(Command::GetVersion);
    request.setType(1);
    return request;
}

Command runCurrentRead()
{
    Command request;
    request.setAddress(1);
    request.setCommand(Command::GetAxisParameter);
    request.setType(6);
    request.setMotorBank(0);
    request.setValue(0);
    return request;
}

// A module-sim line with a bare transport open on it: the floors' way to the modules, with
// nothing of the host between.
bool openBareLine(const QString& module, const QStringList& lineArguments, int baud, ModuleSimProcess* line,
                  SerialTransport* transport, QString* error)
{
    if (!line->start(module, lineArguments, error))
        return false;
    transport->setPortName(line->devicePath());
    transport->setBaudRate(baud);
    if (!transport->open()) {
        *error = transport->errorString();
        return false;
    }
    return true;
}

// The median time of one version request and its answer through a bare transport on a
// line with the same settings: what one value of a page costs at the least.
double bareRoundTripMs(const QString& module, const QStringList& lineArguments, int baud, int count, QString* error)
{
    ModuleSimProcess line;
    SerialTransport transport;
    if (!openBareLine(module, lineArguments, baud, &line, &transport, error))
        return -1.0;
    QVector<double> times;
    // The first pays for the line's set-up on both ends; it is not counted.
    for (int i = 0; i <= count; ++i) {
        Command reply;
        QElapsedTimer clock;
        clock.start();
        if (!transport.transact(versionRequest(), reply)) {
            *error = QStringLiteral("a bare version request failed: %1").arg(Command::statusText(reply.status()));
            return -1.0;
        }
        if (i > 0)
            times.append(double(clock.nsecsElapsed()) / 1e6);
    }
    return PairBench::median(times);
}

// The median time of the version request followed by a read of each of the keys and
// then the page's own requests, one after another through a bare transport on a line
// with the same settings: what connecting to a complete page costs on the line at the
// least.
double bareReadsMs(const QString& module, const QStringList& lineArguments, int baud, const QSet<Key>& keys,
                   const QList<Command>& pageOwn, int count, QString* error)
{
    ModuleSimProcess line;
    SerialTransport transport;
    if (!openBareLine(module, lineArguments, baud, &line, &transport, error))
        return -1.0;
    QVector<double> times;
    // The first pays for the line's set-up on both ends; it is not counted.
    for (int i = 0; i <= count; ++i) {
        Command reply;
        QElapsedTimer clock;
        clock.start();
        bool ok = transport.transact(versionRequest(), reply);
        for (const Key& key : keys) {
            Command read = runCurrentRead();
            read.setMotorBank(static_cast<unsigned char>(key.first));
            read.setType(static_cast<unsigned char>(key.second));
            ok = transport.transact(read, reply) && ok;
        }
        for (const Command& request : pageOwn)
            ok = transport.transact(request, reply) && ok;
        if (!ok) {
            *error = QStringLiteral("a bare read failed: %1").arg(Command::statusText(reply.status()));
            return -1.0;
        }
        if (i > 0)
            times.append(double(clock.nsecsElapsed()) / 1e6);
    }
    return PairBench::median(times);
}

QString ms(double milliseconds)
{
    return QStringLiteral("%1 ms").arg(milliseconds, 0, 'f', milliseconds < 10 ? 2 : 1);
}

} // namespace

FamilyModule LinkBench::named(const QString& name)
{
    FamilyModule m;
    QString error;
    const ModuleDescription d = ModuleDescription::load(PageFixture::modulePath(name), &error);
    m.name = name;
    m.path = PageFixture::modulePath(name);
    if (!d.isValid())
        return m;
    m.family = d.family();
    m.variant = d.variant();
    m.axes = d.axisCount();
    m.parameters = d.parameters().size();
    return m;
}

RatioRow LinkBench::guiStall(const QString& measure, const QString& module, const QStringList& faults, int baud,
                             int runs)
{
    RatioRow row;
    row.measure = measure;
    const bool silent = faults.contains(QStringLiteral("--silent-after"));
    QStringList lineArguments = faults + QStringList{frozen};
    QStringList speed;
    if (baud > 0) {
        lineArguments << QStringLiteral("--baud") << QString::number(baud) << QStringLiteral("--latency-ms")
                      << QStringLiteral("2");
        speed << QStringLiteral("--baud") << QString::number(baud);
    }
    double worst = -1.0;
    double worstWithWindow = 0.0;
    double worstRun = 0.0;
    double worstQueued = 0.0;
    int worstWaited = 0;
    int mostWaited = 0;
    QVector<double> ends;
    for (int i = 0; i < runs; ++i) {
        ModuleSimProcess line;
        QString error;
        if (!line.start(module, lineArguments, &error)) {
            row.note = error;
            return row;
        }
        const QTemporaryDir settings;
        // One module at a known address: a window without --address would scan the line.
        const HostRun run = runHost(QStringList{QStringLiteral("--port"), line.devicePath(), QStringLiteral("--address"),
                                                QStringLiteral("1"), QStringLiteral("--module"), module,
                                                QStringLiteral("--settings"),
                                                settings.filePath(QStringLiteral("host.ini"))}
                                        + speed,
                                    nullptr, silent ? Ending(pageGaveUp) : Ending(pageComplete), HeartbeatMs);
        if (!run.finished) {
            row.note = run.error;
            return row;
        }
        if (run.longestGapMs > worst) {
            worst = run.longestGapMs;
            worstWithWindow = run.longestGapWithWindowMs;
            worstRun = run.longestGapRunMs;
            worstQueued = run.longestGapQueuedMs;
            worstWaited = run.waitedInLongestGap;
        }
        mostWaited = qMax(mostWaited, run.mostWaitedInAGap);
        ends.append(run.elapsedMs);
    }
    QString detail = QStringLiteral("worst of %1: GUI thread ran %2, waited for a core %3; with the window up %4; "
                                    "%5 after %6")
                         .arg(runs)
                         .arg(ms(worstRun), ms(worstQueued), ms(worstWithWindow))
                         .arg(silent ? QStringLiteral("given up") : QStringLiteral("complete"))
                         .arg(ms(PairBench::median(ends)));
    row.subject = QStringLiteral("longest gap %1").arg(ms(worst));

    // A page that waits for its own reads on the GUI thread stops it for their round
    // trips at the least; where that is more than the goal, those reads are the floor.
    double pageReadsMs = 0.0;
    if (mostWaited > 0 && !silent) {
        QString error;
        const double roundTripMs = bareRoundTripMs(module, lineArguments, baud > 0 ? baud : SerialTransport::DefaultBaudRate, 9, &error);
        if (roundTripMs <= 0) {
            row.note = error;
            return row;
        }
        pageReadsMs = roundTripMs * mostWaited;
        detail += QStringLiteral("; %1 of the page's own waited reads in the longest gap").arg(worstWaited);
        if (pageReadsMs * PageReadsGoal > StallGoalMs) {
            row.floor = QStringLiteral("page's own reads: %1 x %2 = %3")
                            .arg(mostWaited)
                            .arg(ms(roundTripMs), ms(pageReadsMs));
            row.timeRatio = worst / pageReadsMs;
            row.goal = PageReadsGoal;
            row.note = detail;
            return row;
        }
    }
    row.absolute = worst;
    row.goal = StallGoalMs;
    row.unit = QStringLiteral("ms");
    row.floor = QStringLiteral("%1 ms heartbeat").arg(HeartbeatMs);
    row.note = detail;
    return row;
}

RatioRow LinkBench::larchSilentLoad(const FamilyModule& larch, int rounds)
{
    RatioRow row;
    row.measure = QStringLiteral("Larch load on a silent line");
    row.goal = 1.0;
    PageFixture fixture;
    QString error;
    ToolsInterface* root = fixture.root(&error);
    const ModuleDescription description = ModuleDescription::load(larch.path, &error);
    if (!root || !description.isValid()) {
        row.note = error;
        return row;
    }
    const QStringList faults{QStringLiteral("--silent-after"), QStringLiteral("1"), frozen};
    const int timeoutMs = SerialTransport::DefaultTimeoutMs;
    bool failed = false;
    int gaveUp = 0;
    int loads = 0;

    // Each turn gets a module that has just answered its version request and nothing since.
    const auto floor = [&](BenchProbe& probe) {
        ModuleSimProcess line;
        SerialTransport transport;
        Command reply;
        if (!line.start(larch.path, faults, &error)) {
            failed = true;
            return;
        }
        transport.setPortName(line.devicePath());
        transport.setTimeout(timeoutMs);
        if (!transport.open() || !transport.transact(versionRequest(), reply)) {
            error = QStringLiteral("bare line: %1").arg(transport.errorString());
            failed = true;
            return;
        }
        probe.start();
        for (int i = 0; i < 3; ++i)
            transport.transact(runCurrentRead(), reply);
        probe.stop();
    };
    const auto subject = [&](BenchProbe& probe) {
        ModuleSimProcess line;
        if (!line.start(larch.path, faults, &error)) {
            failed = true;
            return;
        }
        SerialTransport transport;
        transport.setPortName(line.devicePath());
        transport.setTimeout(timeoutMs);
        if (!transport.open()) {
            error = transport.errorString();
            failed = true;
            return;
        }
        // As the host's line sets it up: served on a thread of its own, and a page's
        // request waits at most as long as SerialLink lets it.
        CommandHandler handler(&transport);
        handler.serveOnOwnThread(&transport);
        handler.setWaitLimit(2 * (6 * timeoutMs + 100));
        Command reply;
        if (!handler.request(versionRequest(), reply)) {
            error = QStringLiteral("no version answer on the line");
            failed = true;
            return;
        }
        KAVIModuleInterface module(description, &handler, 1);
        root->isUsableForVariant(description.variant());
        std::unique_ptr<ToolsInterface> page(root->clone(toolName, 0, &module));
        probe.start();
        page->showPlugin();
        probe.stop();
        ++loads;
        if (handler.health() == CommandHandler::Health::NotAnswering)
            ++gaveUp;
        page.reset();
    };
    const PairResult result = PairBench::compare(QStringLiteral("silent/Larch"), floor, subject, {0, rounds, 1, 1});
    if (failed) {
        row.note = error;
        return row;
    }
    row.floor = QStringLiteral("3 failed reads: %1").arg(RatioTable::duration(result.floorNs));
    row.subject = RatioTable::duration(result.subjectNs);
    row.timeRatio = result.ratio;
    row.note = QStringLiteral("%1 ms timeout; not answering after %2 of %3 loads").arg(timeoutMs).arg(gaveUp).arg(loads);
    return row;
}

QList<RatioRow> LinkBench::connectToComplete(const FamilyModule& module, int baud, double windowPaintMs, int runs)
{
    RatioRow timeRow;
    timeRow.measure = QStringLiteral("Connect to complete page, %1, %2").arg(module.family).arg(baud);
    timeRow.goal = 1.2;
    RatioRow wireRow;
    wireRow.measure = QStringLiteral("  same, requests on the wire");
    wireRow.goal = 1.1;

    const QStringList lineArguments{QStringLiteral("--baud"), QString::number(baud), QStringLiteral("--latency-ms"),
                                    QStringLiteral("2"), frozen};
    QString error;
    QVector<double> times;
    QVector<double> windows;
    QVector<double> pages;
    QVector<double> gaps;
    int needed = 0;
    QSet<Key> neededKeys;
    QList<Command> pageOwn;
    WireCount worst;
    for (int i = 0; i < runs; ++i) {
        ModuleSimProcess line;
        if (!line.start(module.name, lineArguments + QStringList{QStringLiteral("--log")}, &error)) {
            timeRow.note = error;
            return {timeRow};
        }
        const QTemporaryDir settings;
        const HostRun run = runHost({QStringLiteral("--port"), line.devicePath(), QStringLiteral("--address"),
                                     QStringLiteral("1"), QStringLiteral("--module"), module.name,
                                     QStringLiteral("--baud"), QString::number(baud),
                                     QStringLiteral("--settings"), settings.filePath(QStringLiteral("host.ini"))},
                                    &line, pageComplete, 1);
        if (!run.finished) {
            timeRow.note = run.error;
            return {timeRow};
        }
        times.append(run.elapsedMs);
        windows.append(run.windowMs);
        pages.append(run.pageMs);
        gaps.append(run.longestGapMs);
        needed = run.needed.size();
        neededKeys = run.needed;
        // A page that reads its values itself on show does so after the host read them:
        // those requests are the page's own work on the line, and the floor sends them too.
        if (run.waitedRequests.size() > pageOwn.size())
            pageOwn = run.waitedRequests;
        if (needed == 0) {
            timeRow.note = QStringLiteral("axis 0 of %1 has no readable parameter").arg(module.name);
            return {timeRow};
        }
        const WireCount count = countWire(run.log, run.needed);
        if (count.untilComplete < 0) {
            timeRow.note = QStringLiteral("module-sim's log lacks a read of a readable parameter of axis 0");
            return {timeRow};
        }
        if (count.untilComplete > worst.untilComplete)
            worst = count;
    }

    // The window can be drawn while the module answers: the longer of the two is the
    // least a complete page can take.
    const double readsMs = bareReadsMs(module.name, lineArguments, baud, neededKeys, pageOwn, 9, &error);
    if (readsMs <= 0) {
        timeRow.note = error;
        return {timeRow};
    }
    const double floorMs = qMax(readsMs, windowPaintMs);
    const double subjectMs = PairBench::median(times);
    const QString pageReads = pageOwn.isEmpty() ? QString() : QStringLiteral(" + %1 page's own").arg(pageOwn.size());
    timeRow.floor = QStringLiteral("%1 (window %2, 1 + %3 reads%4 %5)")
                        .arg(ms(floorMs), ms(windowPaintMs))
                        .arg(needed)
                        .arg(pageReads, ms(readsMs));
    timeRow.subject = ms(subjectMs);
    timeRow.timeRatio = subjectMs / floorMs;
    // Where the time goes: the host's start up to its window, then the axis's reads up
    // to the page taking its tab; what is left after that is the page's own show,
    // with whatever it reads itself.
    timeRow.note = QStringLiteral("median of %1; window up at %2; page made at %3; longest GUI gap %4")
                       .arg(runs)
                       .arg(ms(PairBench::median(windows)), ms(PairBench::median(pages)),
                            ms(PairBench::median(gaps)));

    wireRow.floor = QStringLiteral("%1 parameters").arg(needed);
    wireRow.subject = QStringLiteral("%1 requests").arg(worst.untilComplete);
    wireRow.absolute = double(worst.untilComplete) / needed;
    QStringList parts;
    parts << QStringLiteral("ratio %1").arg(*wireRow.absolute, 0, 'f', 2);
    if (worst.repeats)
        parts << QStringLiteral("%1 read again").arg(worst.repeats);
    if (worst.others)
        parts << QStringLiteral("%1 not of the axis").arg(worst.others);
    parts << QStringLiteral("%1 by the time it showed").arg(worst.byEnd);
    parts << QStringLiteral("version request not counted");
    wireRow.note = parts.join(QStringLiteral("; "));
    return {timeRow, wireRow};
}

RatioRow LinkBench::silentDump(const FamilyModule& module)
{
    RatioRow row;
    row.measure = QStringLiteral("Dump %1, silent after version").arg(module.name);
    const QString host = QStringLiteral(STEPPER_HOST_PROGRAM);
    if (host.isEmpty()) {
        row.note = QStringLiteral("no host program in this build");
        return row;
    }
    ModuleSimProcess line;
    QString error;
    if (!line.start(module.name, {QStringLiteral("--silent-after"), QStringLiteral("1")}, &error)) {
        row.note = error;
        return row;
    }
    const QTemporaryDir settings;
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = ProgramRun::run(host, {QStringLiteral("--port"), line.devicePath(), QStringLiteral("--module"),
                                                  module.name, QStringLiteral("--dump"), QStringLiteral("--settings"),
                                                  settings.filePath(QStringLiteral("host.ini"))});
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    row.subject = QStringLiteral("wall %1").arg(ms(wallMs));
    const QString said = run.err.trimmed().split(QLatin1Char('\n')).last();
    row.note = run.crashed ? QStringLiteral("crashed") : QStringLiteral("exit %1: %2").arg(run.exitCode).arg(said);
    return row;
}

QList<RatioRow> LinkBench::scan(int baud, int rounds)
{
    RatioRow row;
    row.measure = QStringLiteral("Scan, 255 addresses, %1").arg(baud);
    row.goal = 1.1;
    RatioRow once;
    once.measure = QStringLiteral("  same, floor: one try each, no quiet wait");
    const QStringList bus = {QStringLiteral("--bus"), QStringLiteral("Cedar-2@1,Maple-2@5,Larch-2@7"),
                             QStringLiteral("--baud"), QString::number(baud)};
    ModuleSimProcess line;
    QString error;
    if (!line.start(QString(), bus, &error)) {
        row.note = error;
        return {row};
    }
    const int timeoutMs = SerialLink::defaultScanTimeout(baud);
    QVector<double> scans;
    QVector<double> bares;
    QVector<double> singles;
    int found = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            SerialLink link(line.devicePath(), baud, 0, 1);
            if (!link.open(&error)) {
                row.note = error;
                return {row};
            }
            QElapsedTimer clock;
            clock.start();
            // The bench is the program here: its own loop waits for the scan.
            LineScan scan(&link, timeoutMs);
            QEventLoop loop;
            QObject::connect(&scan, &Job::result, &loop, &QEventLoop::quit);
            scan.start();
            if (scan.isRunning())
                loop.exec();
            found = scan.found().size();
            scans.append(double(clock.nsecsElapsed()));
        }
        for (const bool settle : {true, false}) {
            SerialTransport transport;
            transport.setPortName(line.devicePath());
            transport.setBaudRate(baud);
            transport.setTimeout(timeoutMs);
            transport.setSettleAfterFailure(settle);
            if (!transport.open()) {
                row.note = transport.errorString();
                return {row};
            }
            QElapsedTimer clock;
            clock.start();
            for (int address = AddressRange::Lowest; address <= AddressRange::Highest; ++address) {
                Command request = versionRequest();
                request.setAddress(static_cast<unsigned char>(address));
                Command reply;
                transport.transact(request, reply);
            }
            (settle ? bares : singles).append(double(clock.nsecsElapsed()));
        }
    }
    const double scanNs = PairBench::median(scans);
    const double bareNs = PairBench::median(bares);
    const double singleNs = PairBench::median(singles);
    row.floor = QStringLiteral("255 bare: %1").arg(RatioTable::duration(bareNs));
    row.subject = RatioTable::duration(scanNs);
    row.timeRatio = scanNs / bareNs;
    row.note = QStringLiteral("median of %1; %2 ms per address; %3 modules found").arg(rounds).arg(timeoutMs).arg(found);
    once.floor = QStringLiteral("255 bare: %1").arg(RatioTable::duration(singleNs));
    once.subject = row.subject;
    once.timeRatio = scanNs / singleNs;
    once.note = QStringLiteral("report: an empty address is asked twice, as a dropped request must be");
    return {row, once};
}

namespace {

// A configuration of Cedar-2 in which every writable value differs from the module's own:
// the file a simulated module saves, each value moved one step within its range.
bool writeDifferingConfig(const QString& host, const QString& path, QString* error)
{
    const QTemporaryDir settings;
    const ProgramRun saved = ProgramRun::run(host, {QStringLiteral("--module"), QStringLiteral("Cedar-2"),
                                                    QStringLiteral("--save-config"), path, QStringLiteral("--settings"),
                                                    settings.filePath(QStringLiteral("host.ini"))});
    QFile file(path);
    if (saved.exitCode != 0 || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("--save-config: %1").arg(saved.err.trimmed());
        return false;
    }
    QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QString why;
    const ModuleDescription description = ModuleDescription::load(PageFixture::modulePath(QStringLiteral("Cedar-2")), &why);
    QJsonArray axes = config.value(QStringLiteral("axes")).toArray();
    for (int a = 0; a < axes.size(); ++a) {
        QJsonObject axis = axes.at(a).toObject();
        QJsonArray parameters = axis.value(QStringLiteral("parameters")).toArray();
        for (int p = 0; p < parameters.size(); ++p) {
            QJsonObject parameter = parameters.at(p).toObject();
            const int number = parameter.value(QStringLiteral("number")).toInt();
            const qint64 value = parameter.value(QStringLiteral("value")).toVariant().toLongLong();
            for (const Parameter& d : description.parameters()) {
                if (d.number == number)
                    parameter.insert(QStringLiteral("value"), value < d.maximum ? value + 1 : value - 1);
            }
            parameters.replace(p, parameter);
        }
        axis.insert(QStringLiteral("parameters"), parameters);
        axes.replace(a, axis);
    }
    config.insert(QStringLiteral("axes"), axes);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(config).toJson()) < 0) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// A request as module-sim logs it: "request address=A command=C type=T motor=M value=V".
bool parseLoggedRequest(const QString& line, Command* request)
{
    static const QRegularExpression pattern(
        QStringLiteral("^request address=(\\d+) command=(\\d+) type=(\\d+) motor=(\\d+) value=(-?\\d+)$"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return false;
    request->setAddress(static_cast<unsigned char>(m.captured(1).toInt()));
    request->setCommand(static_cast<unsigned char>(m.captured(2).toInt()));
    request->setType(static_cast<unsigned short>(m.captured(3).toInt()));
    request->setMotorBank(static_cast<unsigned char>(m.captured(4).toInt()));
    request->setValue(m.captured(5).toInt());
    return true;
}

// What a replay of a run's requests sent, and how many of them went unanswered though
// a module is at their address.
struct LineReplay
{
    int requests = 0;
    int writes = 0;
    int unanswerable = 0; // to addresses where no module is: the scan's empty ones
    int lost = 0;
};

// The requests of module-sim's log sent again, one after another, through a bare
// transport, with no wait that the run did not have. A request to an address where no
// module is went unanswered in the run too, which waited the scan's wait for it: so does
// the replay. Every other request was answered, and its timeout is a limit, never a
// wait. Nothing waits for a quiet line or reads again to confirm: the run's own repeats
// and read-backs are in the log and are sent as the requests they are.
LineReplay replayLog(const QStringList& log, const QSet<int>& present, int scanTimeoutMs, SerialTransport* transport)
{
    const int usualTimeoutMs = transport->timeout();
    transport->setSettleAfterFailure(false);
    LineReplay replay;
    for (const QString& entry : log) {
        Command request;
        if (!parseLoggedRequest(entry, &request))
            continue;
        const bool answered = present.contains(request.address());
        transport->setTimeout(answered ? usualTimeoutMs : scanTimeoutMs);
        Command reply;
        if (!transport->transact(request, reply) && answered)
            ++replay.lost;
        ++replay.requests;
        replay.unanswerable += answered ? 0 : 1;
        replay.writes += request.command() == Command::SetAxisParameter ? 1 : 0;
    }
    transport->setTimeout(usualTimeoutMs);
    return replay;
}

// A program run to its end while module-sim's log is read as it grows: a log left in
// its pipe fills it, and module-sim then stops answering until someone reads it.
ProgramRun runReadingLog(const QString& program, const QStringList& arguments, ModuleSimProcess* line)
{
    // Often enough that a pipe of 64 KiB, some 1200 request lines, never fills.
    constexpr std::chrono::milliseconds ReadEvery{50};
    std::future<ProgramRun> run = std::async(std::launch::async, [&]() { return ProgramRun::run(program, arguments); });
    while (run.wait_for(ReadEvery) != std::future_status::ready)
        line->requestLog();
    return run.get();
}

} // namespace

RatioRow LinkBench::provisionLine(int baud, int rounds)
{
    RatioRow row;
    row.measure = QStringLiteral("Provision a line, 8 x Cedar-2, %1").arg(baud);
    row.goal = 1.2;
    row.floorBounds = true;
    const QString host = QStringLiteral(STEPPER_HOST_PROGRAM);
    const QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("differing.json"));
    QString error;
    if (!writeDifferingConfig(host, config, &error)) {
        row.note = error;
        return row;
    }
    QStringList stations;
    QSet<int> present;
    for (int address = 1; address <= 8; ++address) {
        stations << QStringLiteral("Cedar-2@%1").arg(address);
        present.insert(address);
    }
    const QStringList bus = {QStringLiteral("--bus"), stations.join(QLatin1Char(',')), QStringLiteral("--baud"),
                             QString::number(baud)};
    const int scanTimeoutMs = SerialLink::defaultScanTimeout(baud);
    QVector<double> ratios;
    QVector<double> subjects;
    QVector<double> floors;
    LineReplay replay;
    for (int round = 0; round < qMax(1, rounds); ++round) {
        QStringList log;
        {
            ModuleSimProcess line;
            if (!line.start(QString(), bus + QStringList{QStringLiteral("--log")}, &error)) {
                row.note = error;
                return row;
            }
            QElapsedTimer clock;
            clock.start();
            const ProgramRun run = runReadingLog(
                host, {QStringLiteral("--port"), line.devicePath(), QStringLiteral("--baud"), QString::number(baud),
                       QStringLiteral("--scan"), QStringLiteral("--apply-config"), config, QStringLiteral("--settings"),
                       dir.filePath(QStringLiteral("host.ini"))},
                &line);
            subjects.append(double(clock.nsecsElapsed()) / 1e6);
            if (run.crashed || run.exitCode != 0) {
                row.note = QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err.trimmed());
                return row;
            }
            log = line.requestLog();
        }
        // On a fresh line of the same modules, which logs nothing: nobody would read it.
        ModuleSimProcess line;
        SerialTransport transport;
        if (!openBareLine(QString(), bus, baud, &line, &transport, &error)) {
            row.note = error;
            return row;
        }
        QElapsedTimer clock;
        clock.start();
        replay = replayLog(log, present, scanTimeoutMs, &transport);
        floors.append(double(clock.nsecsElapsed()) / 1e6);
        ratios.append(subjects.last() / floors.last());
    }
    row.floor = QStringLiteral("%1 bare: %2").arg(replay.requests).arg(ms(PairBench::median(floors)));
    row.subject = ms(PairBench::median(subjects));
    row.timeRatio = PairBench::median(ratios);
    QStringList notes{QStringLiteral("median of %1").arg(ratios.size()),
                      QStringLiteral("%1 writes").arg(replay.writes),
                      QStringLiteral("%1 to empty addresses at %2 ms").arg(replay.unanswerable).arg(scanTimeoutMs),
                      QStringLiteral("whole program run")};
    if (replay.lost > 0)
        notes << QStringLiteral("%1 answered in the run but not in the replay").arg(replay.lost);
    row.note = notes.join(QStringLiteral("; "));
    return row;
}

RatioRow LinkBench::scanFirstShown(int baud, int rounds)
{
    RatioRow row;
    row.measure = QStringLiteral("Scan, first module shown, %1").arg(baud);
    row.goal = 1.2;
    const QStringList bus = {QStringLiteral("--bus"), QStringLiteral("Cedar-2@1,Maple-2@5,Larch-2@7"),
                             QStringLiteral("--baud"), QString::number(baud), QStringLiteral("--latency-ms"),
                             QStringLiteral("2"), frozen};
    QString error;
    QVector<double> floors;
    QVector<double> subjects;
    QVector<double> ratios;
    QVector<double> windows;
    const auto once = [&](bool scanning) {
        ModuleSimProcess line;
        if (!line.start(QString(), bus, &error))
            return -1.0;
        const QTemporaryDir settings;
        QStringList arguments{QStringLiteral("--port"), line.devicePath(), QStringLiteral("--baud"),
                              QString::number(baud), QStringLiteral("--settings"),
                              settings.filePath(QStringLiteral("host.ini"))};
        if (!scanning)
            arguments << QStringLiteral("--address") << QStringLiteral("1");
        const HostRun run = runHost(arguments, nullptr, pageComplete, 1);
        if (!run.finished) {
            error = QStringLiteral("%1: %2").arg(scanning ? QStringLiteral("scan") : QStringLiteral("--address 1"),
                                                 run.error);
            return -1.0;
        }
        if (scanning)
            windows.append(run.windowMs);
        return run.elapsedMs;
    };
    for (int round = 0; round < qMax(1, rounds); ++round) {
        double floorMs = -1.0;
        double subjectMs = -1.0;
        // Each goes first in every other round, as in PairBench.
        if (round % 2 == 0) {
            floorMs = once(false);
            subjectMs = floorMs < 0 ? -1.0 : once(true);
        } else {
            subjectMs = once(true);
            floorMs = subjectMs < 0 ? -1.0 : once(false);
        }
        if (floorMs < 0 || subjectMs < 0) {
            row.note = error;
            return row;
        }
        floors.append(floorMs);
        subjects.append(subjectMs);
        ratios.append(subjectMs / floorMs);
    }
    row.floor = QStringLiteral("--address 1: %1").arg(ms(PairBench::median(floors)));
    row.subject = ms(PairBench::median(subjects));
    row.timeRatio = PairBench::median(ratios);
    row.note = QStringLiteral("median of %1; modules at 1, 5, 7; Cedar-2 at 1 complete; window up at %2")
                   .arg(floors.size())
                   .arg(ms(PairBench::median(windows)));
    return row;
}
