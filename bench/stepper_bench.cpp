// Measures every page against the floor it cannot beat and prints one table of ratios.
// See "Benchmarks" in the README for what each line compares.

#include "BenchProbe.h"
#include "CallgrindCounts.h"
#include "FamilyBench.h"
#include "LinkBench.h"
#include "MemoryProbe.h"
#include "PairBench.h"
#include "PlotBench.h"
#include "RatioTable.h"
#include "StartBench.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

struct Plans
{
    PairPlan build{3, 21, 10, 3};
    PairPlan update{50, 21, 200, 50};
    PairPlan load{20, 21, 50, 20};
    PairPlan serial{5, 101, 2, 1};

    static Plans quick()
    {
        Plans p;
        p.build = {1, 1, 1, 1};
        p.update = {1, 1, 1, 1};
        p.load = {1, 1, 1, 1};
        p.serial = {1, 1, 1, 1};
        return p;
    }
};

struct Measured
{
    PairResult result;
    QString measure;
    std::optional<double> goal;
    QString note;
};

void say(const QString& text)
{
    QTextStream(stderr) << text << '\n';
}

RatioRow rowOf(const Measured& m, const QHash<QString, InstructionCounts>& counts)
{
    RatioRow row;
    row.measure = m.measure;
    row.goal = m.goal;
    row.note = m.note;
    const InstructionCounts c = counts.value(m.result.id);
    QStringList floor;
    QStringList subject;
    if (m.result.timed) {
        row.timeRatio = m.result.ratio;
        floor << RatioTable::duration(m.result.floorNs);
        subject << RatioTable::duration(m.result.subjectNs);
    }
    if (c.isComplete()) {
        row.instructionRatio = c.ratio();
        floor << RatioTable::instructions(c.floor);
        subject << RatioTable::instructions(c.subject);
    }
    row.floor = floor.join(QStringLiteral(", "));
    row.subject = subject.join(QStringLiteral(", "));
    return row;
}

// Peak memory of the same program with the largest module's pages shown and with no
// page built; the difference is what the pages cost. The host program when the build
// has one, else this program in the role of a small host.
RatioRow memoryRow(const FamilyModule& module, int runs)
{
    RatioRow row;
    row.measure = QStringLiteral("Memory, %1 shown").arg(module.name.isEmpty() ? QStringLiteral("no module")
                                                                                 : module.name);
    if (module.name.isEmpty()) {
        row.note = QStringLiteral("no page to show");
        return row;
    }
    const int pages = qMax(1, module.axes);
    const QString host = QStringLiteral(STEPPER_HOST_PROGRAM);
    const QTemporaryDir settings;
    QString program;
    QStringList withPages;
    QStringList withoutPages;
    QString who;
    if (!host.isEmpty()) {
        program = host;
        // --dump shows every page once, lets the event loop run, prints and exits.
        withPages = QStringList{QStringLiteral("--module"), module.path, QStringLiteral("--dump"),
                                QStringLiteral("--settings"), settings.filePath(QStringLiteral("host.ini"))};
        withoutPages = withPages + QStringList{QStringLiteral("--no-pages")};
        who = QStringLiteral("settings-host");
    } else {
        program = QCoreApplication::applicationFilePath();
        const auto probe = [&](int count) {
            return QStringList{QStringLiteral("--memory-probe"), QStringLiteral("%1:%2").arg(module.path).arg(count)};
        };
        withPages = probe(pages);
        withoutPages = probe(0);
        who = QStringLiteral("bench program, no host built");
    }
    QString error;
    const qint64 bare = MemoryProbe::medianPeakKib(program, withoutPages, runs, &error);
    const qint64 shown = bare < 0 ? -1 : MemoryProbe::medianPeakKib(program, withPages, runs, &error);
    if (shown < 0) {
        row.note = error;
        return row;
    }
    row.floor = QStringLiteral("no page: %1 MiB").arg(bare / 1024.0, 0, 'f', 1);
    row.subject = QStringLiteral("%1 pages: %2 MiB").arg(pages).arg(shown / 1024.0, 0, 'f', 1);
    row.note = QStringLiteral("%1 KiB per page (%2)").arg((shown - bare) / double(pages), 0, 'f', 0).arg(who);
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    // The bench measures work, not a screen: offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures each settings page against its floor."));
    parser.addHelpOption();
    const QCommandLineOption quick(QStringLiteral("quick"), QStringLiteral("One iteration of everything (proves it runs)."));
    const QCommandLineOption callgrind(QStringLiteral("callgrind"),
                                       QStringLiteral("Also count instructions in a second run under callgrind."));
    const QCommandLineOption countsOnly(QStringLiteral("counts-only"),
                                        QStringLiteral("Internal: the run under callgrind."));
    const QCommandLineOption memoryProbe(QStringLiteral("memory-probe"),
                                         QStringLiteral("Internal: show PAGES pages of a module and exit."),
                                         QStringLiteral("MODULE_FILE:PAGES"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Measures only these parts, comma-separated: pages, window, memory, "
                                                 "stall, larch, connect, dump, scan."),
                                  QStringLiteral("PARTS"));
    parser.addOptions({quick, callgrind, countsOnly, memoryProbe, only});
    parser.process(app);

    if (parser.isSet(memoryProbe)) {
        const QString probe = parser.value(memoryProbe);
        const int split = probe.lastIndexOf(QLatin1Char(':'));
        return MemoryProbe::showPages(probe.left(split), probe.mid(split + 1).toInt());
    }

    const bool counting = parser.isSet(countsOnly);
    if (counting && !BenchProbe::underCallgrind()) {
        say(QStringLiteral("--counts-only is for the run under callgrind"));
        return 2;
    }
    const Plans plans = parser.isSet(quick) ? Plans::quick() : Plans();
    const QStringList parts = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto measuring = [&parts](const char* part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };

    const QList<FamilyModule> modules = FamilyBench::discover(QStringLiteral(STEPPER_MODULES_DIR));
    QList<Measured> builds;
    QList<Measured> updates;
    QList<Measured> loads;
    QList<Measured> serialLoads;
    QList<RatioRow> pending;
    QList<FamilyModule> withPages;
    for (const FamilyModule& module : modules) {
        if (!measuring("pages") && !measuring("memory"))
            break;
        FamilyBench bench(module);
        QString reason;
        if (!bench.prepare(&reason)) {
            RatioRow row;
            row.measure = QStringLiteral("%1: all").arg(module.family);
            row.note = reason;
            pending.append(row);
            continue;
        }
        withPages.append(module);
        if (!measuring("pages"))
            continue;
        if (!counting)
            say(QStringLiteral("measuring %1 (%2, %3)").arg(module.family, module.name, bench.pageClass()));

        // Judged against the form with its editors: those are widgets any page that
        // binds them builds. The form alone is for the record.
        builds.append({bench.pageBuildOverEditors(plans.build),
                       QStringLiteral("Build %1 page, floor: form + its editors").arg(module.family), 1.2, {}});
        builds.append({bench.pageBuild(plans.build), QStringLiteral("  same, floor: form alone"), {}, {}});

        PairResult update;
        PairResult labelsOnly;
        if (bench.valueUpdate(plans.update, &update, &labelsOnly, &reason)) {
            updates.append({update, QStringLiteral("Update %1 run current").arg(module.family), 1.3, {}});
            updates.append({labelsOnly, QStringLiteral("  same, floor: labels alone"), {}, {}});
            PairResult slot;
            if (bench.slotUpdate(plans.update, &slot))
                updates.append({slot, QStringLiteral("  same, page slot alone"), {}, {}});
        } else {
            RatioRow row;
            row.measure = QStringLiteral("Update %1 run current").arg(module.family);
            row.note = reason;
            pending.append(row);
        }

        int reads = 0;
        const PairResult load = bench.valueLoad(plans.load, &reads);
        loads.append({load, QStringLiteral("Load %1 in-process, %2 reads").arg(module.family).arg(reads), {}, {}});

        // Instructions say nothing about waiting on a line: the serial load is timed only.
        if (!counting) {
            PairResult serial;
            const QString measure = QStringLiteral("Load %1 over pty").arg(module.family);
            if (bench.serialLoad(plans.serial, &serial, &reads, &reason)) {
                serialLoads.append({serial, QStringLiteral("%1, %2 reads").arg(measure).arg(reads), 1.2, {}});
            } else {
                RatioRow row;
                row.measure = measure;
                row.note = reason;
                pending.append(row);
            }
        }
    }

    // The readings plot takes one value per reading and round of trace reads.
    if (measuring("pages"))
        updates.append({PlotBench::refresh(plans.update),
                    QStringLiteral("Plot refresh, %1 readings of %2 points, %3 rounds")
                        .arg(PlotBench::Readings)
                        .arg(PlotBench::PointsPerReading)
                        .arg(PlotBench::RoundsPerIteration),
                    {}, {}});

    if (counting)
        return 0;

    QHash<QString, InstructionCounts> counts;
    QString countNote;
    if (parser.isSet(callgrind)) {
        say(QStringLiteral("counting instructions under callgrind (takes a few minutes)"));
        QStringList arguments{QStringLiteral("--counts-only")};
        if (parser.isSet(quick))
            arguments << QStringLiteral("--quick");
        QString error;
        counts = CallgrindCounts::run(QCoreApplication::applicationFilePath(), arguments, &error);
        countNote = error;
    }

    // The host program's own peak, read from its process as it ends (see MemoryProbe).
    RatioRow memory;
    if (measuring("memory"))
        memory = memoryRow(FamilyBench::largest(withPages), parser.isSet(quick) ? 1 : 3);

    // The host on a line, as a user meets it: its start, the window's longest wait, a
    // silent module given up, and connecting to a complete page on a slow line.
    const bool quickRun = parser.isSet(quick);
    const int hostRuns = quickRun ? 1 : 3;
    QList<RatioRow> linkRows;
    const FamilyModule maple = LinkBench::named(QStringLiteral("Maple-2"));
    if (measuring("window")) {
        say(QStringLiteral("measuring the start of the window with %1").arg(maple.name));
        linkRows.append(StartBench::windowUp(maple.name, quickRun ? 1 : 11));
    }
    const QStringList families = quickRun ? QStringList{QStringLiteral("Cedar-2")}
                                          : QStringList{QStringLiteral("Alder-2"), QStringLiteral("Birch-2"),
                                                        QStringLiteral("Cedar-2"), QStringLiteral("Hazel-2"),
                                                        QStringLiteral("Larch-2"), QStringLiteral("Maple-2")};
    const QList<int> bauds = quickRun ? QList<int>{115200} : QList<int>{115200, 9600};
    if (measuring("stall")) {
        say(QStringLiteral("measuring the window's longest wait on a line to %1").arg(maple.name));
        linkRows.append(LinkBench::guiStall(QStringLiteral("GUI stall, healthy"), maple.name, {}, 0, hostRuns));
        linkRows.append(LinkBench::guiStall(QStringLiteral("GUI stall, drop every 3"), maple.name,
                                            {QStringLiteral("--drop-every"), QStringLiteral("3")}, 0, hostRuns));
        linkRows.append(LinkBench::guiStall(QStringLiteral("GUI stall, silent after version"), maple.name,
                                            {QStringLiteral("--silent-after"), QStringLiteral("1")}, 0, hostRuns));
        for (const int baud : bauds) {
            for (const QString& name : families) {
                const FamilyModule module = LinkBench::named(name);
                say(QStringLiteral("measuring the window's longest wait on a line to %1 at %2 baud").arg(name).arg(baud));
                linkRows.append(LinkBench::guiStall(QStringLiteral("GUI stall, %1, %2").arg(module.family).arg(baud),
                                                    name, {}, baud, hostRuns));
            }
        }
    }
    if (measuring("larch")) {
        say(QStringLiteral("measuring the Larch page on a silent line"));
        linkRows.append(LinkBench::larchSilentLoad(LinkBench::named(QStringLiteral("Larch-2")), quickRun ? 1 : 3));
    }
    if (measuring("connect")) {
        // The floor's other half: a window drawn in this process, as the host's is here.
        const double windowPaintMs = StartBench::emptyWindowPaintMs(quickRun ? 1 : 5);
        for (const int baud : bauds) {
            for (const QString& name : families) {
                say(QStringLiteral("measuring a connect to %1 at %2 baud").arg(name).arg(baud));
                linkRows.append(LinkBench::connectToComplete(LinkBench::named(name), baud, windowPaintMs, hostRuns));
            }
        }
    }
    if (measuring("dump")) {
        say(QStringLiteral("measuring --dump of %1 on a silent line").arg(maple.name));
        linkRows.append(LinkBench::silentDump(maple));
    }
    if (measuring("scan")) {
        say(QStringLiteral("measuring scans of a line with three modules"));
        linkRows.append(LinkBench::scan(115200, quickRun ? 1 : 3));
        linkRows.append(LinkBench::scanFirstShown(115200, quickRun ? 1 : 5));
        linkRows.append(LinkBench::provisionLine(115200, quickRun ? 1 : 3));
    }

    RatioTable table;
    for (const QList<Measured>* section : {&builds, &updates, &loads, &serialLoads}) {
        for (const Measured& m : *section)
            table.add(rowOf(m, counts));
    }
    for (const RatioRow& row : qAsConst(linkRows))
        table.add(row);
    if (measuring("memory"))
        table.add(memory);
    for (const RatioRow& row : qAsConst(pending))
        table.add(row);

    QTextStream out(stdout);
    out << table.text();
    if (!countNote.isEmpty())
        out << "instruction counts: " << countNote << '\n';
    return 0;
}
