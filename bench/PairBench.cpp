#include "PairBench.h"

#include <QVector>

#include <algorithm>

namespace {

qint64 runBatch(const PairBench::Body& body, int count)
{
    BenchProbe probe;
    for (int i = 0; i < count; ++i)
        body(probe);
    return probe.elapsedNs();
}

} // namespace

double PairBench::median(QVector<double> values)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

PairResult PairBench::compare(const QString& id, const Body& floor, const Body& subject, const PairPlan& plan)
{
    PairResult result;
    result.id = id;

    // Outside callgrind's collection: the probe toggles it only inside a counted batch,
    // and the dump below starts each count from zero.
    runBatch(floor, plan.warmup);
    runBatch(subject, plan.warmup);

    if (BenchProbe::underCallgrind()) {
        const int n = std::max(1, plan.countBatch);
        BenchProbe::dumpCounts(QByteArrayLiteral("discard"));
        runBatch(floor, n);
        BenchProbe::dumpCounts(QStringLiteral("%1|floor|%2").arg(id).arg(n).toUtf8());
        runBatch(subject, n);
        BenchProbe::dumpCounts(QStringLiteral("%1|subject|%2").arg(id).arg(n).toUtf8());
        return result;
    }

    const int batch = std::max(1, plan.batch);
    QVector<double> floorTimes;
    QVector<double> subjectTimes;
    QVector<double> ratios;
    for (int round = 0; round < std::max(1, plan.rounds); ++round) {
        // Each side goes first in every other round, so neither always inherits a warm
        // or a cold cache from the other.
        qint64 floorNs = 0;
        qint64 subjectNs = 0;
        if (round % 2 == 0) {
            floorNs = runBatch(floor, batch);
            subjectNs = runBatch(subject, batch);
        } else {
            subjectNs = runBatch(subject, batch);
            floorNs = runBatch(floor, batch);
        }
        floorTimes.append(double(floorNs) / batch);
        subjectTimes.append(double(subjectNs) / batch);
        if (floorNs > 0)
            ratios.append(double(subjectNs) / double(floorNs));
    }
    result.timed = true;
    result.floorNs = median(floorTimes);
    result.subjectNs = median(subjectTimes);
    result.ratio = median(ratios);
    return result;
}
