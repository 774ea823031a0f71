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

#include <algorithm>

#include <cstdio>

namespace {

// Repetition settings for each kind of pair measurement, given as PairPlan's four fields; the
// defaults are the full run.
struct Plans
{
    PairPlan build{3, 21, 10, 3};
    PairPlan update{50, 21, 200, 50};
    PairPlan load{20, 21, 50, 20};
    PairPlan serial{5, 101, 2, 1};

    // Every plan set to ones: the single pass that --quick asks for to prove the bench runs.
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

// A pair result waiting for the table, with its row label, optional goal and note. It becomes a
// row only after the callgrind counts, if any, have come back.
struct Measured
{
    PairResult result;
    QString measure;
    std::optional<double> goal;
    QString note;
};

void say(const QString& text)
{
    // Progress goes to stderr so that stdout carries only the finished table.
    QTextStream(stderr) << text << '\n';
}

// Fills the time part when the result was timed and the instruction part when the counts for its
// id are complete; floor and subject text join whichever parts exist with ", ". A result whose id
// is not in counts gets a default-constructed InstructionCounts from QHash::value.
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

// Peak memory of the host program with the largest module's pages shown and with no
// page built; the difference is what the pages cost. Runs take turns, the order
// alternating, each with settings of its own, so that none starts from what an earlier
// one saved. The second row says what a page's memory is made of, by difference between
// the stages of the bench's own probe program (MemoryProbe::Stage).
QList<RatioRow> memoryRows(const FamilyModule& module, int runs)
{
    RatioRow row;
    row.measure = QStringLiteral("Memory, %1 shown").arg(module.name.isEmpty() ? QStringLiteral("no module")
                                                                                 : module.name);
    RatioRow parts;
    parts.measure = QStringLiteral("  made of, per page");
    // Without a module there is nothing to show, so only the main row is returned, holding this
    // note.
    if (module.name.isEmpty()) {
        row.note = QStringLiteral("no page to show");
        return {row};
    }
    // At least one page, so the per-page divisions below never divide by zero.
    const int pages = qMax(1, module.axes);
    const QString host = QStringLiteral(STEPPER_HOST_PROGRAM);
    const QString bench = QCoreApplication::applicationFilePath();
    const QTemporaryDir dir;
    const QString plan = dir.filePath(QStringLiteral("plan.json"));
    QString error;
    FamilyBench family(module);
    if (!family.prepare(&error)
        || !MemoryProbe::writePlan(plan, module.path, pages, family.pageClass(), family.boundEditors(), &error)) {
        row.note = error;
        return {row};
    }
    // Arguments that rerun this program as a memory probe up to one stage; main splits the
    // "STAGE:FILE" value at its first colon.
    const auto probe = [&](MemoryProbe::Stage stage) {
        return QStringList{QStringLiteral("--memory-probe"),
                           QStringLiteral("%1:%2").arg(MemoryProbe::stageName(stage), plan)};
    };

    QString who = QStringLiteral("settings-host");
    QVector<double> bares;
    QVector<double> showns;
    QVector<double> perPage;
    for (int run = 0; run < qMax(1, runs); ++run) {
        qint64 peaks[2] = {-1, -1}; // without pages, with them
        for (int turn = 0; turn < 2; ++turn) {
            // Run 0 measures without pages and then with them; run 1 goes the other way round, and
            // so on. peaks is indexed by withPages, so the turn order does not change where a
            // value lands.
            const int withPages = (run + turn) % 2;
            QStringList arguments;
            QString program = host;
            // A fresh settings directory for each turn, so no run starts from what an earlier one
            // saved.
            const QTemporaryDir settings;
            if (!host.isEmpty()) {
                // --dump shows every page once, lets the event loop run, prints and exits.
                arguments = QStringList{QStringLiteral("--module"), module.path, QStringLiteral("--dump"),
                                        QStringLiteral("--settings"), settings.filePath(QStringLiteral("host.ini"))};
                if (!withPages)
                    arguments << QStringLiteral("--no-pages");
            } else {
                program = bench;
                who = QStringLiteral("bench program, no host built");
                arguments = probe(withPages ? MemoryProbe::Stage::Plotted : MemoryProbe::Stage::Window);
            }
            peaks[withPages] = MemoryProbe::peakKib(program, arguments, &error);
            // Any failed run ends the measurement with just the main row, holding the reason; the
            // parts row is left out.
            if (peaks[withPages] < 0) {
                row.note = error;
                return {row};
            }
        }
        bares.append(double(peaks[0]));
        showns.append(double(peaks[1]));
        // A per-run difference per page: peaks of 80000 and 92000 KiB over 2 pages give 6000 KiB.
        perPage.append(double(peaks[1] - peaks[0]) / pages);
    }
    const double bare = PairBench::median(bares);
    const double shown = PairBench::median(showns);
    // Sorted so that first and last give the smallest and largest per-run figure for the note's
    // range.
    std::sort(perPage.begin(), perPage.end());
    row.floor = QStringLiteral("no page: %1 MiB").arg(bare / 1024.0, 0, 'f', 1);
    row.subject = QStringLiteral("%1 pages: %2 MiB").arg(pages).arg(shown / 1024.0, 0, 'f', 1);
    // The headline per-page figure comes from the difference of the two medians, not from the
    // median of the per-run figures.
    row.note = QStringLiteral("%1 KiB per page (%2; median of %3, runs %4 to %5)")
                   .arg((shown - bare) / pages, 0, 'f', 0)
                   .arg(who)
                   .arg(bares.size())
                   .arg(perPage.first(), 0, 'f', 0)
                   .arg(perPage.last(), 0, 'f', 0);

    QVector<double> stages;
    // Each stage from Window to Plotted, in enum order, gets its median peak over runs from the
    // probe program.
    for (int stage = int(MemoryProbe::Stage::Window); stage <= int(MemoryProbe::Stage::Plotted); ++stage) {
        const qint64 peak = MemoryProbe::medianPeakKib(bench, probe(MemoryProbe::Stage(stage)), runs, &error);
        // A probe failure keeps the finished main row and returns the parts row carrying the
        // reason.
        if (peak < 0) {
            parts.note = error;
            return {row, parts};
        }
        stages.append(double(peak));
    }
    // The rise between two stages divided by pages; stages is indexed by each stage's int value.
    const auto share = [&](MemoryProbe::Stage from, MemoryProbe::Stage to) {
        return QStringLiteral("%1 KiB").arg((stages.at(int(to)) - stages.at(int(from))) / pages, 0, 'f', 0);
    };
    using Stage = MemoryProbe::Stage;
    parts.floor = QStringLiteral("probe, no page: %1 MiB").arg(stages.at(int(Stage::Window)) / 1024.0, 0, 'f', 1);
    parts.subject = QStringLiteral("probe, %1 shown: %2 MiB").arg(pages).arg(stages.at(int(Stage::Plotted)) / 1024.0, 0, 'f', 1);
    // The probe's own per-page figure from Window to Plotted; subtracted from the host's per-page
    // figure, it gives the "not split" remainder in the note.
    const double probedPerPage = (stages.at(int(Stage::Plotted)) - stages.at(int(Stage::Window))) / pages;
    parts.note = QStringLiteral("form %1; its editors %2; page object, bindings and first fill %3; shown and drawn %4; "
                                "readings plot %5; all %6 (bench probe, median of %7 each); not split: %8 KiB of "
                                "the host's")
                     .arg(share(Stage::Window, Stage::Forms), share(Stage::Forms, Stage::Editors),
                          share(Stage::Editors, Stage::Pages), share(Stage::Pages, Stage::Shown),
                          share(Stage::Shown, Stage::Plotted), share(Stage::Window, Stage::Plotted))
                     .arg(qMax(1, runs))
                     .arg((shown - bare) / pages - probedPerPage, 0, 'f', 0);
    return {row, parts};
}

} // namespace

int main(int argc, char* argv[])
{
    // The bench measures work, not a screen: offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The default locale is fixed to C, so any formatting that follows it reads the same on every
    // machine.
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
                                         QStringLiteral("Internal: build what the plan in FILE says up to STAGE "
                                                        "and exit."),
                                         QStringLiteral("STAGE:FILE"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Measures only these parts, comma-separated: pages, window, memory, "
                                                 "stall, larch, connect, dump, scan."),
                                  QStringLiteral("PARTS"));
    parser.addOptions({quick, callgrind, countsOnly, memoryProbe, only});
    parser.process(app);

    // Internal mode: build up to one stage and exit before any bench work. "S:F" splits into stage
    // "S" and file "F"; with no colon, indexOf gives -1, and both halves get the whole value.
    if (parser.isSet(memoryProbe)) {
        const QString probe = parser.value(memoryProbe);
        const int split = probe.indexOf(QLatin1Char(':'));
        return MemoryProbe::probe(probe.left(split), probe.mid(split + 1));
    }

    const bool counting = parser.isSet(countsOnly);
    // --counts-only is the child run that CallgrindCounts starts below; outside callgrind it exits
    // with 2.
    if (counting && !BenchProbe::underCallgrind()) {
        say(QStringLiteral("--counts-only is for the run under callgrind"));
        return 2;
    }
    const Plans plans = parser.isSet(quick) ? Plans::quick() : Plans();
    // Empty parts are skipped, so a missing or empty --only leaves the list empty, and measuring()
    // then says yes to every part.
    const QStringList parts = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto measuring = [&parts](const char* part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };

    const QList<FamilyModule> modules = FamilyBench::discover(QStringLiteral(STEPPER_MODULES_DIR));
    QList<Measured> builds;
    QList<Measured> updates;
    QList<Measured> loads;
    QList<Measured> serialLoads;
    // Rows that carry only a reason, with no measurement; they are added to the table last.
    QList<RatioRow> pending;
    QList<FamilyModule> withPages;
    for (const FamilyModule& module : modules) {
        // Page preparation serves only the pages and memory parts; with neither asked for, no
        // module is visited.
        if (!measuring("pages") && !measuring("memory"))
            break;
        FamilyBench bench(module);
        QString reason;
        // A module that cannot be prepared gets one "all" row with the reason and is left out of
        // every later measurement.
        if (!bench.prepare(&reason)) {
            RatioRow row;
            row.measure = QStringLiteral("%1: all").arg(module.family);
            row.note = reason;
            pending.append(row);
            continue;
        }
        // Collected even when only memory is measured, since memoryRows picks the largest of these
        // modules.
        withPages.append(module);
        if (!measuring("pages"))
            continue;
        if (!counting)
            say(QStringLiteral("measuring %1 (%2, %3)").arg(module.family, module.name, bench.pageClass()));

        // Judged against the form with its editors: those are widgets any page that
        // binds them builds. The form alone is for the record.
        builds.append({bench.pageBuildOverEditors(plans.build),
                       QStringLiteral("Build %1 page, floor: form + its editors").arg(module.family), 1.2, {}});
        // Sub-rows like this one carry no goal.
        builds.append({bench.pageBuild(plans.build), QStringLiteral("  same, floor: form alone"), {}, {}});

        PairResult update;
        PairResult labelsOnly;
        // valueUpdate fills two results at once; the slot-only row is added only when slotUpdate
        // succeeds, and nothing is recorded when it does not.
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
        // reads is filled here for the label and overwritten by serialLoad below.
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

    // The counting child ends here without printing a table; its measurement work is what
    // callgrind counts, and the parent reads the counts.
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
        // Reruns this same program with --counts-only, and --quick when it was given, so the
        // counts match the plans just timed.
        counts = CallgrindCounts::run(QCoreApplication::applicationFilePath(), arguments, &error);
        // Holds any error from the callgrind run; it is printed under the table.
        countNote = error;
    }

    // The host program's own peak, read from its process as it ends (see MemoryProbe).
    QList<RatioRow> memory;
    if (measuring("memory"))
        memory = memoryRows(FamilyBench::largest(withPages), parser.isSet(quick) ? 1 : 5);

    // The host on a line, as a user meets it: its start, the window's longest wait, a
    // silent module given up, and connecting to a complete page on a slow line.
    const bool quickRun = parser.isSet(quick);
    const int hostRuns = quickRun ? 1 : 3;
    QList<RatioRow> linkRows;
    // The host measurements below all use this one module, except the per-family stall and connect
    // rows.
    const FamilyModule maple = LinkBench::named(QStringLiteral("Maple-2"));
    if (measuring("window")) {
        say(QStringLiteral("measuring the start of the window with %1").arg(maple.name));
        // 11 rounds, or 1 under --quick; windowUp always adds its warm-up round.
        linkRows.append(StartBench::windowUp(maple.name, quickRun ? 1 : 11));
    }
    const QStringList families = quickRun ? QStringList{QStringLiteral("Cedar-2")}
                                          : QStringList{QStringLiteral("Alder-2"), QStringLiteral("Birch-2"),
                                                        QStringLiteral("Cedar-2"), QStringLiteral("Hazel-2"),
                                                        QStringLiteral("Larch-2"), QStringLiteral("Maple-2")};
    // Each family is measured at every baud here in both the stall and connect parts: 12 runs of
    // each in a full run, 1 under --quick.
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
    // Table order: builds, updates, loads, serial loads, then host rows, memory, and rows that
    // hold only a reason.
    for (const QList<Measured>* section : {&builds, &updates, &loads, &serialLoads}) {
        for (const Measured& m : *section)
            table.add(rowOf(m, counts));
    }
    for (const RatioRow& row : qAsConst(linkRows))
        table.add(row);
    for (const RatioRow& row : qAsConst(memory))
        table.add(row);
    for (const RatioRow& row : qAsConst(pending))
        table.add(row);

    QTextStream out(stdout);
    out << table.text();
    // An empty note means no count error was reported, or that callgrind was not asked for.
    if (!countNote.isEmpty())
        out << "instruction counts: " << countNote << '\n';
    return 0;
}
