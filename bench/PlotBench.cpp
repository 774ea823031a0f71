#include "PlotBench.h"

#include "ReadingsPanel.h"
#include "ToolsInterface.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointF>
#include <QVector>

namespace PlotBench {

PairResult refresh(const PairPlan& plan)
{
    const qint64 stepMs = ToolsInterface::traceInterval();
    ReadingsPanel panel;
    panel.resize(900, 300);
    panel.show();
    int index[Readings];
    const char* units[Readings] = {"V", "A", "°C"};
    for (int r = 0; r < Readings; ++r) {
        ReadingLog::Reading reading;
        reading.role = QStringLiteral("reading%1").arg(r);
        reading.name = reading.role;
        reading.unit = QString::fromUtf8(units[r]);
        reading.factor = 0.1;
        index[r] = panel.addReading(reading);
    }
    panel.showAxis(0);
    // The raw values wander like the simulated module's, so the axes' ranges are those
    // of a real plot and rarely move.
    auto raw = [](qint64 step, int r) { return qint64(240 + (step * (r + 1)) % 13 - 6); };
    qint64 step = 0;
    for (; step < PointsPerReading; ++step) {
        for (int r = 0; r < Readings; ++r)
            panel.addSample(index[r], step * stepMs, raw(step, r));
    }

    QVector<QPointF> plain[Readings];
    for (QVector<QPointF>& v : plain)
        v.reserve(PointsPerReading * 4);
    qint64 plainStep = 0;
    for (; plainStep < PointsPerReading; ++plainStep) {
        for (int r = 0; r < Readings; ++r)
            plain[r].append(QPointF(double(plainStep * stepMs), double(raw(plainStep, r)) * 0.1));
    }

    const PairBench::Body floor = [&](BenchProbe& probe) {
        probe.start();
        for (int round = 0; round < RoundsPerIteration; ++round) {
            for (int r = 0; r < Readings; ++r)
                plain[r].append(QPointF(double(plainStep * stepMs), double(raw(plainStep, r)) * 0.1));
            ++plainStep;
            // Held at the plot's size, as the plot holds its window.
            if (plain[0].size() >= PointsPerReading * 4) {
                for (QVector<QPointF>& v : plain)
                    v.remove(0, v.size() - PointsPerReading);
            }
        }
        probe.stop();
    };
    const PairBench::Body subject = [&](BenchProbe& probe) {
        probe.start();
        for (int round = 0; round < RoundsPerIteration; ++round) {
            for (int r = 0; r < Readings; ++r)
                panel.addSample(index[r], step * stepMs, raw(step, r));
            ++step;
        }
        probe.stop();
        // Replotting leaves the chart's old line items to the event loop to delete, and
        // none runs here: without this they pile up, and the memory row's children start
        // with the bench's peak (see MemoryProbe).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    return PairBench::compare(QStringLiteral("plot-refresh"), floor, subject, plan);
}

} // namespace PlotBench
