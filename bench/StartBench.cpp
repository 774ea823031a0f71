/*
 * Times a program from its start until it reports its window's first paint, and sets the host
 * program against an empty-window program from those times. timeToPaintMs starts one child, reads
 * its standard output until the line "painted" arrives, and only then waits for the child to end,
 * so shutdown stays outside the measured time. windowUp calls it for both programs in alternating
 * order over several rounds, after one uncounted warm-up round, and reports medians through
 * PairBench::median. emptyWindowPaintMs instead builds a window of the host's size inside this
 * process and times it to FirstPaintWatch's painted signal.
 */
#include "StartBench.h"

#include "FirstPaintWatch.h"
#include "PairBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QSize>
#include <QVector>

namespace {

// A start that has not painted by then never will; the bench goes on without it.
constexpr int StartLimitMs = 30000;
// The host's window is at least this big (HostSession::start); so is the empty one.
const QSize HostWindowSize(960, 540);

} // namespace

double StartBench::timeToPaintMs(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    // Only standard output carries the line looked for; standard error is discarded.
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // The clock starts before start(), so creating the process counts toward the time.
    clock.start();
    process.start(program, arguments, QIODevice::ReadOnly);
    QByteArray said;
    double ms = -1.0;
    while (clock.elapsed() < StartLimitMs) {
        // Each wait gets only what is left of the 30 s limit. A false return (timeout, or the
        // child ending without more output) leaves ms at -1.
        if (!process.waitForReadyRead(int(StartLimitMs - clock.elapsed())))
            break;
        // Output is gathered across reads because the line may arrive split between two chunks.
        said += process.readAllStandardOutput();
        if (said.contains("painted\n")) {
            // nsecsElapsed keeps sub-millisecond detail: 123456789 ns gives 123.456789 ms.
            ms = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (ms < 0) {
        *error = QStringLiteral("%1 never said it painted").arg(program);
        // error must point to a string. On either failure the child is killed and reaped, so no
        // process outlives the call.
        process.kill();
        process.waitForFinished();
        return -1.0;
    }
    // A paint time counts only if the child then exits normally with code 0 within another 30 s.
    if (!process.waitForFinished(StartLimitMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = QStringLiteral("%1 did not end well after its first paint").arg(program);
        process.kill();
        process.waitForFinished();
        return -1.0;
    }
    return ms;
}

RatioRow StartBench::windowUp(const QString& module, int rounds)
{
    RatioRow row;
    row.measure = QStringLiteral("Window up, %1").arg(module);
    row.goal = 1.2;
    const QString host = QStringLiteral(STEPPER_HOST_PROGRAM);
    const QString empty = QStringLiteral(STEPPER_EMPTY_WINDOW_PROGRAM);
    // Without a host program, the row carries only this note and no times.
    if (host.isEmpty()) {
        row.note = QStringLiteral("no host program in this build");
        return row;
    }
    // One settings directory serves every round and is removed when the call returns.
    const QTemporaryDir settings;
    const QStringList hostArguments{QStringLiteral("--module"), module, QStringLiteral("--quit-on-first-paint"),
                                    QStringLiteral("--settings"), settings.filePath(QStringLiteral("host.ini"))};
    QString error;
    QVector<double> floors;
    QVector<double> subjects;
    QVector<double> ratios;
    // One uncounted turn each first: the programs' files come into the page cache.
    for (int round = -1; round < qMax(1, rounds); ++round) {
        double floorMs = -1.0;
        double subjectMs = -1.0;
        // Each goes first in every other round, as in PairBench.
        if (round % 2 == 0) {
            floorMs = timeToPaintMs(empty, {}, &error);
            // If the first start fails, the second is skipped, and the failure check below reports
            // the first one's reason.
            subjectMs = floorMs < 0 ? -1.0 : timeToPaintMs(host, hostArguments, &error);
        } else {
            subjectMs = timeToPaintMs(host, hostArguments, &error);
            floorMs = subjectMs < 0 ? -1.0 : timeToPaintMs(empty, {}, &error);
        }
        if (floorMs < 0 || subjectMs < 0) {
            // Any failed start abandons the whole row; no medians are built from a partial set.
            row.note = error;
            return row;
        }
        if (round < 0)
            continue;
        floors.append(floorMs);
        subjects.append(subjectMs);
        // Ratios are taken per round and their median reported, so a round that was slow for both
        // programs moves the ratio little.
        ratios.append(subjectMs / floorMs);
    }
    row.floor = QStringLiteral("empty QMainWindow: %1 ms").arg(PairBench::median(floors), 0, 'f', 1);
    row.subject = QStringLiteral("%1 ms").arg(PairBench::median(subjects), 0, 'f', 1);
    row.timeRatio = PairBench::median(ratios);
    row.note = QStringLiteral("median of %1; process start to first paint; settings-host --module %2")
                   .arg(floors.size())
                   .arg(module);
    return row;
}

double StartBench::emptyWindowPaintMs(int tries)
{
    QVector<double> times;
    for (int i = 0; i < qMax(1, tries); ++i) {
        QElapsedTimer clock;
        // The clock starts before the window is constructed, so construction, resize and show all
        // count.
        clock.start();
        double paintedMs = -1.0;
        {
            QMainWindow window;
            window.resize(HostWindowSize);
            auto* watch = new FirstPaintWatch(&window);
            QObject::connect(watch, &FirstPaintWatch::painted,
                             [&]() { paintedMs = double(clock.nsecsElapsed()) / 1e6; });
            window.show();
            // WaitForMoreEvents blocks until an event arrives, so the loop does not spin; the 30 s
            // limit is checked only between event batches.
            while (paintedMs < 0 && clock.elapsed() < StartLimitMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // One try that never painted makes the whole result -1, and the times already taken are
        // dropped.
        if (paintedMs < 0)
            return -1.0;
        times.append(paintedMs);
    }
    return PairBench::median(times);
}
