#include "ReadingsPanel.h"

#include "ReadingRecorder.h"
#include "RegularFile.h"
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

// The time axis moves, and old points go, in steps of this share of the window, so
// that both cost one pass per step instead of one per value.
constexpr qint64 TrimSlackDivisor = 10;

// Points in one piece of a line. A new value costs time per point of the last piece
// and per piece on the chart; measured with the bench's plot row, 40 cost 10% more and
// 15 nearly twice as much, one piece of 600 half as much again.
constexpr int PiecePoints = 120;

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
    applyTimeRange();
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
    const int axis = page ? int(page->motorNumber()) : m_shownAxis;
    m_recorder->follow(page);
    showAxis(axis);
}

void ReadingsPanel::showAxis(int axis)
{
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
    m_windowMs = qMax<qint64>(1000, ms);
    scrollTo(m_latestMs);
}

void ReadingsPanel::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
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
    QString fault;
    if (!RegularFile::mayWrite(path, &fault)) {
        *error = tr("the readings could not be written to %1: %2").arg(QDir::toNativeSeparators(path), fault);
        return false;
    }
    QSaveFile file(path);
    const QByteArray csv = m_log.toCsv(m_recorder->startedAtMsSinceEpoch());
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
    for (const Piece& piece : m_plots.value(index).pieces)
        n += piece.series->count() - (piece.continues ? 1 : 0);
    return n;
}

int ReadingsPanel::shownLines(int axis, const QString& role) const
{
    int n = 0;
    for (const Piece& piece : m_plots.value(m_log.indexOf(axis, role)).pieces)
        n += piece.continues ? 0 : 1;
    return n;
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
        const qint64 oldest = m_log.oldestTimeMs();
        if (oldest >= 0 && oldest < m_latestMs - m_windowMs - slackMs())
            m_log.dropBefore(m_latestMs - m_windowMs);
        return;
    }
    if (isShown(index)) {
        Plot& plot = plotOf(index);
        QLineSeries* line = nullptr;
        if (plot.broken || plot.pieces.isEmpty())
            line = newPiece(index, plot, false);
        else if (plot.pieces.constLast().series->count() >= PiecePoints)
            line = newPiece(index, plot, true);
        else
            line = plot.pieces.constLast().series;
        plot.broken = false;
        const double value = m_log.value(index, raw);
        line->append(double(m_recorder->startedAtMsSinceEpoch() + timeMs), value);
        widen(m_log.reading(index).unit, value);
    }
    if (m_latestMs > m_viewEndMs)
        scrollTo(m_latestMs);
}

void ReadingsPanel::breakPlot(int index)
{
    const auto it = m_plots.find(index);
    if (it != m_plots.end())
        it->broken = true;
}

ReadingsPanel::Plot& ReadingsPanel::plotOf(int index)
{
    auto it = m_plots.find(index);
    if (it == m_plots.end()) {
        it = m_plots.insert(index, Plot());
        it->axis = unitAxis(m_log.reading(index).unit);
    }
    return *it;
}

QLineSeries* ReadingsPanel::newPiece(int index, Plot& plot, bool continues)
{
    const ReadingLog::Reading& reading = m_log.reading(index);
    auto* line = new QLineSeries;
    line->setName(reading.unit.isEmpty() ? reading.name : tr("%1 (%2)").arg(reading.name, reading.unit));
    QPen pen(Colours[index % int(sizeof(Colours) / sizeof(Colours[0]))]);
    pen.setWidthF(1.5);
    line->setPen(pen);
    if (continues && !plot.pieces.isEmpty()) {
        const QLineSeries* before = plot.pieces.constLast().series;
        line->append(before->at(before->count() - 1));
    }
    m_chart->addSeries(line);
    line->attachAxis(m_time);
    line->attachAxis(plot.axis);
    // One legend entry per reading, however many pieces its line is in.
    if (!plot.pieces.isEmpty()) {
        for (QLegendMarker* marker : m_chart->legend()->markers(line))
            marker->setVisible(false);
    }
    plot.pieces.append({line, continues && !plot.pieces.isEmpty()});
    return line;
}

void ReadingsPanel::removePieces(Plot& plot)
{
    for (const Piece& piece : qAsConst(plot.pieces)) {
        m_chart->removeSeries(piece.series);
        delete piece.series;
    }
    plot.pieces.clear();
}

void ReadingsPanel::replot(int index)
{
    Plot& plot = plotOf(index);
    removePieces(plot);
    const qint64 epoch = m_recorder->startedAtMsSinceEpoch();
    for (const ReadingLog::Stretch& stretch : m_log.stretches(index)) {
        for (int from = 0; from < stretch.size(); from += PiecePoints) {
            const bool continues = from > 0;
            QVector<QPointF> points;
            points.reserve(PiecePoints + 1);
            if (continues) {
                const ReadingLog::Sample& s = stretch.at(from - 1);
                points.append(QPointF(double(epoch + s.timeMs), m_log.value(index, s.raw)));
            }
            for (int i = from; i < qMin(from + PiecePoints, stretch.size()); ++i) {
                const ReadingLog::Sample& s = stretch.at(i);
                points.append(QPointF(double(epoch + s.timeMs), m_log.value(index, s.raw)));
            }
            QLineSeries* line = newPiece(index, plot, false);
            plot.pieces.last().continues = continues;
            line->replace(points);
        }
    }
    plot.broken = !m_log.continuesLine(index);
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
    const double margin = span > 0.0 ? span * RangeMargin : qMax(1.0, qAbs(range.hi) * RangeMargin);
    axis->setRange(range.lo - margin, range.hi + margin);
    // Round ticks read at a glance; the range only changes when a value leaves it.
    axis->applyNiceNumbers();
}

void ReadingsPanel::recomputeRanges()
{
    m_ranges.clear();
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
        }
    }
    for (auto it = m_unitAxes.cbegin(); it != m_unitAxes.cend(); ++it)
        applyRange(it.key());
}

void ReadingsPanel::trim(qint64 cutMs)
{
    if (!m_log.dropBefore(cutMs) || m_paused)
        return;
    // Once per step of the time axis: the shown lines are drawn afresh from the log.
    const QList<int> shown = m_plots.keys();
    for (const int index : shown)
        replot(index);
    recomputeRanges();
}

void ReadingsPanel::rebuild()
{
    m_chart->removeAllSeries();
    m_plots.clear();
    for (QValueAxis* axis : qAsConst(m_unitAxes))
        axis->setVisible(false);
    for (int index = 0; index < m_log.count(); ++index) {
        if (isShown(index) && m_log.sampleCount(index) > 0)
            replot(index);
    }
    recomputeRanges();
    applyTimeRange();
}

qint64 ReadingsPanel::slackMs() const
{
    return m_windowMs / TrimSlackDivisor;
}

void ReadingsPanel::scrollTo(qint64 latestMs)
{
    // The time axis moves in steps of the slack, not with every value: moving it lays
    // out the whole chart again, which costs far more than the new points.
    m_viewEndMs = qMax(m_windowMs, latestMs + slackMs());
    trim(m_viewEndMs - m_windowMs);
    applyTimeRange();
}

void ReadingsPanel::applyTimeRange()
{
    const qint64 epoch = m_recorder->startedAtMsSinceEpoch();
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(epoch + m_viewEndMs - m_windowMs),
                     QDateTime::fromMSecsSinceEpoch(epoch + m_viewEndMs));
}

