/*
 * Plots the logged readings of one axis against time, over a window of time that scrolls with the
 * newest sample, using Qt Charts. The recorder writes samples into m_log and signals each one.
 * plotSample() appends the sample to the reading's last line series, or starts a new series after
 * a break. Each stretch of a reading is one series; they share one colour and one legend entry.
 * Readings with the same unit share one value axis, whose range widens as values arrive and is
 * recomputed after old points are trimmed. While paused, only the log is kept, within bounds;
 * resuming, clearing or showing another axis rebuilds every series from the log.
 */
#include "ReadingsPanel.h"

#include "ReadingRecorder.h"
#include "ToolsInterface.h"

#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {

// Old points go in batches, once they are this share of the window past it, so that
// dropping them costs one pass per batch instead of one per value.
constexpr qint64 TrimSlackDivisor = 10;

// Distinct on light and dark backgrounds, and told apart by most colour-blind eyes
// (Okabe and Ito's palette).
const QColor Colours[] = {QColor(0, 114, 178), QColor(213, 94, 0), QColor(0, 158, 115),
                          QColor(204, 121, 167), QColor(230, 159, 0), QColor(86, 180, 233)};

// Room above and below the highest and lowest value, so a line never runs along the
// frame.
constexpr double RangeMargin = 0.05;

} // namespace

ReadingsPanel::ReadingsPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("readingsPanel"));
    // The recorder writes into this panel's own m_log, so the log the plot reads is the one being
    // filled.
    m_recorder = new ReadingRecorder(&m_log, this);
    connect(m_recorder, &ReadingRecorder::sampleAdded, this, &ReadingsPanel::plotSample);
    connect(m_recorder, &ReadingRecorder::lineBroken, this, &ReadingsPanel::breakPlot);
    connect(m_recorder, &ReadingRecorder::tracingChanged, this, &ReadingsPanel::tracingChanged);

    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_time = new QDateTimeAxis;
    m_time->setFormat(QStringLiteral("hh:mm:ss"));
    m_time->setTickCount(6);
    m_chart->addAxis(m_time, Qt::AlignBottom);
    // The time axis gets a range before any sample, ending at the elapsed time or at the window
    // length, whichever is later.
    scrollTo(m_recorder->elapsedMs());
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("chartReadings"));
    m_view->setRenderHint(QPainter::Antialiasing);
    // Room for the axes' labels and the legend under the plot.
    m_view->setMinimumHeight(260);
    buildControls();
}

ReadingsPanel::~ReadingsPanel()
{
    // The recorder lets go of the parameters before the chart goes.
    m_recorder->follow(nullptr);
}

void ReadingsPanel::buildControls()
{
    m_pause = new QPushButton(tr("Pause"), this);
    m_pause->setObjectName(QStringLiteral("btnPauseReadings"));
    m_pause->setCheckable(true);
    connect(m_pause, &QPushButton::toggled, this, &ReadingsPanel::setPaused);
    auto* clearButton = new QPushButton(tr("Clear"), this);
    clearButton->setObjectName(QStringLiteral("btnClearReadings"));
    connect(clearButton, &QPushButton::clicked, this, &ReadingsPanel::clear);
    auto* save = new QPushButton(tr("Save as CSV…"), this);
    save->setObjectName(QStringLiteral("btnSaveReadings"));
    connect(save, &QPushButton::clicked, this, &ReadingsPanel::saveAs);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addWidget(clearButton);
    buttons->addWidget(save);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);
}

ReadingsPanel* ReadingsPanel::addDockTo(QMainWindow* window)
{
    auto* dock = new QDockWidget(tr("Readings"), window);
    dock->setObjectName(QStringLiteral("dockReadings"));
    auto* panel = new ReadingsPanel(dock);
    dock->setWidget(panel);
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();
    QMenu* view = window->menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("menuView"));
    QAction* toggle = dock->toggleViewAction();
    toggle->setObjectName(QStringLiteral("actionShowReadings"));
    view->addAction(toggle);
    // Offered once; after that, whether it shows is the user's choice.
    auto offered = std::make_shared<bool>(false);
    connect(panel, &ReadingsPanel::tracingChanged, dock, [dock, offered](bool tracing) {
        if (tracing && !*offered) {
            *offered = true;
            dock->show();
        }
    });
    return panel;
}

void ReadingsPanel::follow(ToolsInterface* page)
{
    // A null page stops the recording but keeps the shown axis, so the plotted history stays.
    const int axis = page ? int(page->motorNumber()) : m_shownAxis;
    m_recorder->follow(page);
    showAxis(axis);
}

void ReadingsPanel::showAxis(int axis)
{
    // Moving to a page of the same axis keeps the plot as it is.
    if (axis == m_shownAxis)
        return;
    m_shownAxis = axis;
    rebuild();
}

int ReadingsPanel::addReading(const ReadingLog::Reading& reading)
{
    return m_log.add(reading);
}

void ReadingsPanel::addSample(int index, qint64 timeMs, qint64 raw)
{
    m_log.append(index, timeMs, raw);
    plotSample(index, timeMs, raw);
}

void ReadingsPanel::setWindowMs(qint64 ms)
{
    // The window is never shorter than one second. Shortening it trims and scrolls at once.
    m_windowMs = qMax<qint64>(1000, ms);
    trim(m_latestMs);
    scrollTo(m_latestMs);
}

void ReadingsPanel::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    // setChecked() emits toggled, which calls back in here; the check at the top ends that second
    // call.
    if (m_pause->isChecked() != paused)
        m_pause->setChecked(paused);
    m_pause->setText(paused ? tr("Resume") : tr("Pause"));
    // The log went on meanwhile; the plot catches up in one go.
    if (!paused)
        rebuild();
}

void ReadingsPanel::clear()
{
    m_log.clear();
    rebuild();
}

bool ReadingsPanel::saveCsv(const QString& path, QString* error) const
{
    // QSaveFile replaces the file only on commit(), so a write that fails leaves any earlier file
    // as it was.
    QSaveFile file(path);
    const QByteArray csv = m_log.toCsv();
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        *error = tr("the readings could not be written to %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

void ReadingsPanel::saveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save readings"), QString(),
                                                      tr("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (saveCsv(path, &error))
        emit statusMessage(tr("Readings saved to %1").arg(QDir::toNativeSeparators(path)));
    else
        emit statusMessage(error);
}

int ReadingsPanel::shownPoints(int axis, const QString& role) const
{
    const int index = m_log.indexOf(axis, role);
    int n = 0;
    // A reading with no plot yields an empty Plot and counts 0.
    for (const QLineSeries* line : m_plots.value(index).lines)
        n += line->count();
    return n;
}

int ReadingsPanel::shownLines(int axis, const QString& role) const
{
    return m_plots.value(m_log.indexOf(axis, role)).lines.size();
}

bool ReadingsPanel::isShown(int index) const
{
    return m_log.reading(index).axis == m_shownAxis;
}

void ReadingsPanel::plotSample(int index, qint64 timeMs, qint64 raw)
{
    m_latestMs = qMax(m_latestMs, timeMs);
    if (m_paused) {
        // The log must not grow without end while nobody looks.
        if (m_log.oldestTimeMs() >= 0 && m_log.oldestTimeMs() < m_latestMs - m_windowMs - m_windowMs / TrimSlackDivisor)
            m_log.dropBefore(m_latestMs - m_windowMs);
        return;
    }
    if (!isShown(index))
        return;
    Plot& plot = plotOf(index);
    // After a break, or for a reading's first sample, a new series starts so the gap is not
    // bridged.
    QLineSeries* line = plot.broken || plot.lines.isEmpty() ? newLine(index, plot) : plot.lines.constLast();
    plot.broken = false;
    const double value = m_log.value(index, raw);
    // X values are milliseconds since the epoch, as QDateTimeAxis expects, found by adding the
    // recorder's start time.
    line->append(double(m_recorder->startedAtMsSinceEpoch() + timeMs), value);
    if (m_oldestShownMs < 0)
        m_oldestShownMs = timeMs;
    widen(m_log.reading(index).unit, value);
    // The same slack as while paused, so the trimming and the recompute that follows it happen
    // once per batch.
    if (m_oldestShownMs < m_latestMs - m_windowMs - m_windowMs / TrimSlackDivisor)
        trim(m_latestMs);
    scrollTo(m_latestMs);
}

void ReadingsPanel::breakPlot(int index)
{
    const auto it = m_plots.find(index);
    // A reading with no plot yet starts a new line anyway.
    if (it != m_plots.end())
        it->broken = true;
}

ReadingsPanel::Plot& ReadingsPanel::plotOf(int index)
{
    auto it = m_plots.find(index);
    if (it == m_plots.end()) {
        it = m_plots.insert(index, Plot());
        // The value axis is chosen by unit when the reading is first plotted.
        it->axis = unitAxis(m_log.reading(index).unit);
    }
    return *it;
}

QLineSeries* ReadingsPanel::newLine(int index, Plot& plot)
{
    const ReadingLog::Reading& reading = m_log.reading(index);
    auto* line = new QLineSeries;
    line->setName(reading.unit.isEmpty() ? reading.name : tr("%1 (%2)").arg(reading.name, reading.unit));
    // Colours repeat by reading index: index 7 takes the second of the six.
    QPen pen(Colours[index % int(sizeof(Colours) / sizeof(Colours[0]))]);
    pen.setWidthF(1.5);
    line->setPen(pen);
    m_chart->addSeries(line);
    line->attachAxis(m_time);
    line->attachAxis(plot.axis);
    plot.lines.append(line);
    updateLegend();
    return line;
}

QValueAxis* ReadingsPanel::unitAxis(const QString& unit)
{
    auto it = m_unitAxes.find(unit);
    if (it != m_unitAxes.end()) {
        (*it)->setVisible(true);
        return *it;
    }
    auto* axis = new QValueAxis;
    axis->setTitleText(unit);
    axis->setLabelFormat(QStringLiteral("%g"));
    // Units take turns left and right, so each axis stays next to the lines it scales.
    m_chart->addAxis(axis, m_unitAxes.size() % 2 ? Qt::AlignRight : Qt::AlignLeft);
    m_unitAxes.insert(unit, axis);
    return axis;
}

void ReadingsPanel::widen(const QString& unit, double value)
{
    Range& range = m_ranges[unit];
    if (!range.empty && value >= range.lo && value <= range.hi)
        return;
    range.lo = range.empty ? value : qMin(range.lo, value);
    range.hi = range.empty ? value : qMax(range.hi, value);
    range.empty = false;
    applyRange(unit);
}

void ReadingsPanel::applyRange(const QString& unit)
{
    QValueAxis* axis = m_unitAxes.value(unit);
    const Range range = m_ranges.value(unit);
    if (!axis || range.empty)
        return;
    const double span = range.hi - range.lo;
    // Example: values 0 to 100 give a margin of 5 and a range of -5 to 105. A flat line at 0 gets
    // a margin of 1, and one at 200 gets 10.
    const double margin = span > 0.0 ? span * RangeMargin : qMax(1.0, qAbs(range.hi) * RangeMargin);
    axis->setRange(range.lo - margin, range.hi + margin);
    // Round ticks read at a glance; the range only changes when a value leaves it.
    axis->applyNiceNumbers();
}

void ReadingsPanel::recomputeRanges()
{
    m_ranges.clear();
    m_oldestShownMs = -1;
    for (int index = 0; index < m_log.count(); ++index) {
        if (!isShown(index))
            continue;
        Range& range = m_ranges[m_log.reading(index).unit];
        for (const ReadingLog::Stretch& stretch : m_log.stretches(index)) {
            for (const ReadingLog::Sample& s : stretch) {
                const double v = m_log.value(index, s.raw);
                range.lo = range.empty ? v : qMin(range.lo, v);
                range.hi = range.empty ? v : qMax(range.hi, v);
                range.empty = false;
            }
            // The oldest shown time is found again too, since the trim triggers in plotSample()
            // compare it with the window.
            if (!stretch.isEmpty() && (m_oldestShownMs < 0 || stretch.constFirst().timeMs < m_oldestShownMs))
                m_oldestShownMs = stretch.constFirst().timeMs;
        }
    }
    // A unit with no shown values keeps an empty range, and applyRange() leaves its axis alone.
    for (auto it = m_unitAxes.cbegin(); it != m_unitAxes.cend(); ++it)
        applyRange(it.key());
}

void ReadingsPanel::trim(qint64 latestMs)
{
    // dropBefore() tells whether anything went. A paused plot stays as it is, because resuming
    // rebuilds it.
    if (!m_log.dropBefore(latestMs - m_windowMs) || m_paused)
        return;
    const qint64 epoch = m_recorder->startedAtMsSinceEpoch();
    for (auto it = m_plots.begin(); it != m_plots.end(); ++it) {
        const QVector<ReadingLog::Stretch>& stretches = m_log.stretches(it.key());
        // Whole lines at the front went; of the first one left only its start did.
        while (it->lines.size() > stretches.size()) {
            QLineSeries* gone = it->lines.takeFirst();
            m_chart->removeSeries(gone);
            delete gone;
        }
        if (!it->lines.isEmpty()) {
            QVector<QPointF> points;
            points.reserve(stretches.constFirst().size());
            for (const ReadingLog::Sample& s : stretches.constFirst())
                points.append(QPointF(double(epoch + s.timeMs), m_log.value(it.key(), s.raw)));
            it->lines.first()->replace(points);
        }
        // The next sample starts a new line unless the log says the last stretch still goes on.
        it->broken = !m_log.continuesLine(it.key());
    }
    updateLegend();
    recomputeRanges();
}

void ReadingsPanel::rebuild()
{
    m_chart->removeAllSeries();
    // Plots go but ranges stay until recomputeRanges(). Only units that still have shown readings
    // get their axes back through unitAxis().
    m_plots.clear();
    for (QValueAxis* axis : qAsConst(m_unitAxes))
        axis->setVisible(false);
    const qint64 epoch = m_recorder->startedAtMsSinceEpoch();
    for (int index = 0; index < m_log.count(); ++index) {
        if (!isShown(index))
            continue;
        Plot& plot = plotOf(index);
        for (const ReadingLog::Stretch& stretch : m_log.stretches(index)) {
            QVector<QPointF> points;
            points.reserve(stretch.size());
            for (const ReadingLog::Sample& s : stretch)
                points.append(QPointF(double(epoch + s.timeMs), m_log.value(index, s.raw)));
            newLine(index, plot)->replace(points);
        }
        plot.broken = !m_log.continuesLine(index);
    }
    recomputeRanges();
    scrollTo(m_latestMs);
}

void ReadingsPanel::scrollTo(qint64 latestMs)
{
    const qint64 epoch = m_recorder->startedAtMsSinceEpoch();
    // Until one window has passed, the axis shows the first window from the start. Example: with a
    // 60000 ms window, at 20000 ms it shows 0 to 60000, and at 90000 ms it shows 30000 to 90000.
    const qint64 end = epoch + qMax(latestMs, m_windowMs);
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(end - m_windowMs), QDateTime::fromMSecsSinceEpoch(end));
}

void ReadingsPanel::updateLegend()
{
    // One entry per reading, however many pieces its line is in.
    for (const Plot& plot : qAsConst(m_plots)) {
        for (int i = 0; i < plot.lines.size(); ++i) {
            for (QLegendMarker* marker : m_chart->legend()->markers(plot.lines.at(i)))
                marker->setVisible(i == 0);
        }
    }
}
