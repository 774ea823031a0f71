#include "ReadingsPanel.h"

#include "AppSettings.h"
#include "FileChooser.h"
#include "ReadingRecorder.h"
#include "RegularFile.h"
#include "ToolsInterface.h"
#include "ValueScale.h"

#include <QComboBox>
#include <QSet>
#include <cmath>
#include <QWheelEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QtMath>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

using namespace QtCharts;

namespace {

// Labels on the time axis: with more, the clock's would crowd at the dock's usual
// width.
constexpr int TimeTicks = 6;

// The time axis moves, and old points go, in steps of the time between two of its ticks,
// so that both cost one pass per step instead of one per value, and the ticks stay on
// round times.
constexpr qint64 TrimSlackDivisor = TimeTicks - 1;

// Points in one piece of a line. A new value costs time per point of the last piece
// and per piece on the chart; measured with the bench's plot row, 40 cost 10% more and
// 15 nearly twice as much, one piece of 600 half as much again.
constexpr int PiecePoints = 120;

// The least a plot since the start shows: a few trace intervals.
constexpr qint64 MinimumSinceStartMs = 10 * 1000;

// What one notch of the wheel in leaves of the time shown, and the least it shows.
constexpr double ZoomPerNotch = 0.8;
constexpr double MinimumZoomMs = 1000.0;

// Distinct on light and dark backgrounds, and told apart by most colour-blind eyes
// (Okabe and Ito's palette).
const QColor Colours[] = {QColor(0, 114, 178), QColor(213, 94, 0), QColor(0, 158, 115),
                          QColor(204, 121, 167), QColor(230, 159, 0), QColor(86, 180, 233)};
constexpr int ColourCount = int(sizeof(Colours) / sizeof(Colours[0]));

// The readings the pages trace, each with a colour of its own; any other reading gets
// one of the rest by its role.
int colourIndexOf(const QString& role)
{
    static const QHash<QString, int> known{{QStringLiteral("clActualSupplyVoltage"), 0},
                                           {QStringLiteral("clActualSupplyCurrent"), 1},
                                           {QStringLiteral("clModuleTemperature"), 2}};
    const auto it = known.constFind(role);
    if (it != known.constEnd())
        return *it;
    // The same number in every run: not qHash, whose seed may change.
    uint sum = 0;
    for (const QChar c : role)
        sum = sum * 31u + c.unicode();
    const int rest = ColourCount - known.size();
    return known.size() + int(sum % uint(rest));
}

// The clock on the time axis: hours of the 24-hour day, whatever the locale.
const QString ClockFormat = QStringLiteral("HH:mm:ss");
// Steps between the time axis's ticks in seconds since the start: round to a reader.
constexpr double ElapsedSteps[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200};

// Qt Charts gives its vertical axes together at most this share of the chart's width,
// and cuts their labels short beyond it.
constexpr double AxesWidthShare = 0.4;
// Room around an axis's labels and title that Qt Charts adds, in pixels, with some to
// spare.
constexpr qreal AxisPadding = 20.0;

// Room around a legend entry's marker and label that Qt Charts adds, in pixels, with
// some to spare.
constexpr qreal LegendPadding = 20.0;

// The settings store's words for the time axis.
const QString WallClockSetting = QStringLiteral("clock");
const QString SinceStartSetting = QStringLiteral("sinceStart");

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
    // Tick labels as the user's language writes a figure: its decimal point, and no group
    // separator, as a figure is not an amount.
    QLocale figures;
    figures.setNumberOptions(figures.numberOptions() | QLocale::OmitGroupSeparator);
    m_chart->setLocale(figures);
    m_chart->setLocalizeNumbers(true);
    // The title names whose readings these are: as plain as the labels, so it takes no
    // more height than a line of them.
    QFont titleFont = m_chart->legend()->font();
    titleFont.setBold(true);
    m_chart->setTitleFont(titleFont);
    m_clock = new QDateTimeAxis;
    m_clock->setFormat(ClockFormat);
    m_clock->setTickCount(TimeTicks);
    m_chart->addAxis(m_clock, Qt::AlignBottom);
    m_elapsed = new QValueAxis;
    m_elapsed->setTickType(QValueAxis::TicksDynamic);
    m_elapsed->setTickAnchor(0.0);
    m_chart->addAxis(m_elapsed, Qt::AlignBottom);
    m_timeAxis = AppSettings().value(timeAxisKey()).toString() == SinceStartSetting ? TimeAxis::SinceStart
                                                                                    : TimeAxis::WallClock;
    m_clock->setVisible(m_timeAxis == TimeAxis::WallClock);
    m_elapsed->setVisible(m_timeAxis == TimeAxis::SinceStart);
    m_windowMs = qMax<qint64>(SinceStartSpan, AppSettings().value(spanKey(), SinceStartSpan).toLongLong());
    scrollTo(0);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("chartReadings"));
    m_view->setRenderHint(QPainter::Antialiasing);
    // Room for the axes' labels and the legend under the plot; fitRoom() asks for more
    // where the labels need it.
    m_view->setMinimumHeight(260);
    connect(m_chart, &QChart::plotAreaChanged, this, &ReadingsPanel::requestFit);
    m_view->viewport()->installEventFilter(this);
    buildControls();
    retitle();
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

    m_timeChoice = new QComboBox(this);
    m_timeChoice->setObjectName(QStringLiteral("comboTimeAxis"));
    m_timeChoice->addItem(tr("Local time"), int(TimeAxis::WallClock));
    m_timeChoice->addItem(tr("Seconds since start"), int(TimeAxis::SinceStart));
    m_timeChoice->setCurrentIndex(m_timeChoice->findData(int(m_timeAxis)));
    connect(m_timeChoice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { setTimeAxis(TimeAxis(m_timeChoice->itemData(index).toInt())); });
    auto* timeLabel = new QLabel(tr("&Time axis:"), this);
    timeLabel->setBuddy(m_timeChoice);

    m_spanChoice = new QComboBox(this);
    m_spanChoice->setObjectName(QStringLiteral("comboSpan"));
    m_spanChoice->addItem(tr("Since start"), SinceStartSpan);
    for (const int minutes : {1, 5, 10, 30})
        m_spanChoice->addItem(tr("%n minute(s)", nullptr, minutes), qint64(minutes) * 60 * 1000);
    const int remembered = m_spanChoice->findData(m_windowMs);
    m_spanChoice->setCurrentIndex(remembered >= 0 ? remembered : 0);
    connect(m_spanChoice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { setSpan(m_spanChoice->itemData(index).toLongLong()); });
    auto* spanLabel = new QLabel(tr("&Span:"), this);
    spanLabel->setBuddy(m_spanChoice);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addWidget(clearButton);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(spanLabel);
    buttons->addWidget(m_spanChoice);
    buttons->addWidget(timeLabel);
    buttons->addWidget(m_timeChoice);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);
}

ReadingsPanel* ReadingsPanel::addDockTo(QMainWindow* window, QMenu* view)
{
    auto* dock = new QDockWidget(tr("Readings"), window);
    dock->setObjectName(QStringLiteral("dockReadings"));
    auto* panel = new ReadingsPanel(dock);
    dock->setWidget(panel);
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();
    QAction* toggle = dock->toggleViewAction();
    toggle->setObjectName(QStringLiteral("actionShowReadings"));
    toggle->setText(tr("&Readings"));
    toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The dock names its action after its title whenever that changes.
    connect(dock, &QDockWidget::windowTitleChanged, toggle, [toggle]() { toggle->setText(tr("&Readings")); });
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
    retitle();
    rebuild();
}

void ReadingsPanel::setModuleName(const QString& name)
{
    if (name == m_moduleName)
        return;
    m_moduleName = name;
    retitle();
}

void ReadingsPanel::retitle()
{
    // Every line is of the one module and axis: said once, over the plot, rather than
    // in every entry of the legend.
    if (m_shownAxis < 0)
        m_chart->setTitle(m_moduleName);
    else if (m_moduleName.isEmpty())
        m_chart->setTitle(tr("Axis %1").arg(m_shownAxis));
    else
        m_chart->setTitle(tr("%1, axis %2").arg(m_moduleName).arg(m_shownAxis));
}

QString ReadingsPanel::timeAxisKey()
{
    return QStringLiteral("Host/Readings/timeAxis");
}

void ReadingsPanel::setTimeAxis(TimeAxis mode)
{
    if (mode != m_timeAxis) {
        m_timeAxis = mode;
        AppSettings().setValue(timeAxisKey(), mode == TimeAxis::SinceStart ? SinceStartSetting : WallClockSetting);
        m_clock->setVisible(mode == TimeAxis::WallClock);
        m_elapsed->setVisible(mode == TimeAxis::SinceStart);
        // The lines are drawn afresh against the other axis.
        scrollTo(m_latestMs);
        rebuild();
    }
    const int choice = m_timeChoice->findData(int(mode));
    if (m_timeChoice->currentIndex() != choice)
        m_timeChoice->setCurrentIndex(choice);
}

QAbstractAxis* ReadingsPanel::shownTimeAxis() const
{
    if (m_timeAxis == TimeAxis::WallClock)
        return m_clock;
    return m_elapsed;
}

QColor ReadingsPanel::colourOf(const QString& role)
{
    return Colours[colourIndexOf(role)];
}

double ReadingsPanel::timeX(qint64 timeMs) const
{
    if (m_timeAxis == TimeAxis::WallClock)
        return double(m_recorder->startedAtMsSinceEpoch() + timeMs);
    return double(timeMs) / 1000.0;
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

void ReadingsPanel::breakLine(int index)
{
    m_log.breakLine(index);
    breakPlot(index);
}

void ReadingsPanel::setWindowMs(qint64 ms)
{
    m_windowMs = ms <= SinceStartSpan ? SinceStartSpan : qMax<qint64>(1000, ms);
    scrollTo(m_latestMs);
    // What the log still holds of the time now in view is drawn again.
    rebuild();
}

void ReadingsPanel::setSpan(qint64 ms)
{
    setWindowMs(ms);
    AppSettings().setValue(spanKey(), m_windowMs);
    const int choice = m_spanChoice->findData(m_windowMs);
    if (choice >= 0 && m_spanChoice->currentIndex() != choice)
        m_spanChoice->setCurrentIndex(choice);
}

QString ReadingsPanel::spanKey()
{
    return QStringLiteral("Host/Readings/spanMs");
}

void ReadingsPanel::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (m_pause->isChecked() != paused)
        m_pause->setChecked(paused);
    m_pause->setText(paused ? tr("Resume") : tr("Pause"));
    // The log went on meanwhile; the plot catches up in one go, over the span chosen
    // (a zoom while paused is let go of).
    if (!paused) {
        scrollTo(m_latestMs);
        rebuild();
    }
}

bool ReadingsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // While paused the wheel zooms the time axis about the pointer, to look closer at
    // what was held; running, the plot follows the readings and the wheel scrolls the dock.
    if (m_paused && watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        zoomTime(wheel->angleDelta().y(), wheel->position());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ReadingsPanel::zoomTime(int wheelDelta, const QPointF& at)
{
    if (wheelDelta == 0)
        return;
    // A notch in (120 eighths of a degree) shows four fifths of the time; out, the reverse.
    const double factor = std::pow(ZoomPerNotch, double(wheelDelta) / 120.0);
    const QRectF area = m_chart->plotArea();
    const double x = m_view->mapToScene(at.toPoint()).x();
    const double share = area.width() > 0.0 ? qBound(0.0, (x - area.left()) / area.width(), 1.0) : 0.5;
    double lo = 0.0;
    double hi = 0.0;
    if (m_timeAxis == TimeAxis::WallClock) {
        lo = double(m_clock->min().toMSecsSinceEpoch());
        hi = double(m_clock->max().toMSecsSinceEpoch());
    } else {
        lo = m_elapsed->min() * 1000.0;
        hi = m_elapsed->max() * 1000.0;
    }
    const double centre = lo + share * (hi - lo);
    const double newLo = centre - (centre - lo) * factor;
    const double newHi = centre + (hi - centre) * factor;
    if (newHi - newLo < MinimumZoomMs)
        return;
    if (m_timeAxis == TimeAxis::WallClock)
        m_clock->setRange(QDateTime::fromMSecsSinceEpoch(qint64(newLo)), QDateTime::fromMSecsSinceEpoch(qint64(newHi)));
    else
        m_elapsed->setRange(newLo / 1000.0, newHi / 1000.0);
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
    FileChooser::choose(this, FileChooser::Purpose::Save, tr("Save readings"), tr("CSV files (*.csv);;All files (*)"),
                        [this](const QString& path) {
                            QString error;
                            if (saveCsv(path, &error))
                                emit statusMessage(tr("Readings saved to %1").arg(QDir::toNativeSeparators(path)));
                            else
                                emit statusMessage(error);
                        });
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
        if (m_windowMs > SinceStartSpan && oldest >= 0 && oldest < m_latestMs - m_windowMs - slackMs())
            m_log.dropBefore(m_latestMs - m_windowMs);
        return;
    }
    if (isShown(index) && !m_plots.contains(index) && hasPlotAfter(index)) {
        // A reading whose first value came after a later one's: drawn afresh, so the
        // legend lists the readings in the order the page traces them.
        rebuild();
    } else if (isShown(index)) {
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
        line->append(timeX(timeMs), value);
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
    // Every piece of a line, on whatever axis or module, in its reading's colour.
    QPen pen(colourOf(reading.role));
    pen.setWidthF(1.5);
    line->setPen(pen);
    if (continues && !plot.pieces.isEmpty()) {
        const QLineSeries* before = plot.pieces.constLast().series;
        line->append(before->at(before->count() - 1));
    }
    m_chart->addSeries(line);
    line->attachAxis(shownTimeAxis());
    line->attachAxis(plot.axis);
    // One legend entry per reading, however many pieces its line is in.
    if (!plot.pieces.isEmpty()) {
        for (QLegendMarker* marker : m_chart->legend()->markers(line))
            marker->setVisible(false);
    } else {
        requestFit();
    }
    plot.pieces.append({line, continues && !plot.pieces.isEmpty()});
    if (plot.pieces.size() == 1)
        colourScale(plot.axis);
    return line;
}

void ReadingsPanel::colourScale(QValueAxis* axis)
{
    // A scale that serves one reading takes its line's colour, so the eye finds which
    // scale a line is read on; one that several share stays neutral.
    QSet<QRgb> colours;
    for (auto it = m_plots.constBegin(); it != m_plots.constEnd(); ++it) {
        if (it->axis == axis && !it->pieces.isEmpty())
            colours.insert(it->pieces.constFirst().series->pen().color().rgb());
    }
    const QColor colour = colours.size() == 1 ? QColor(*colours.constBegin()) : palette().color(QPalette::WindowText);
    axis->setLabelsColor(colour);
    axis->setTitleBrush(colour);
    axis->setLinePenColor(colour);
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
    for (const ReadingLog::Stretch& stretch : m_log.stretches(index)) {
        for (int from = 0; from < stretch.size(); from += PiecePoints) {
            const bool continues = from > 0;
            QVector<QPointF> points;
            points.reserve(PiecePoints + 1);
            if (continues) {
                const ReadingLog::Sample& s = stretch.at(from - 1);
                points.append(QPointF(timeX(s.timeMs), m_log.value(index, s.raw)));
            }
            for (int i = from; i < qMin(from + PiecePoints, stretch.size()); ++i) {
                const ReadingLog::Sample& s = stretch.at(i);
                points.append(QPointF(timeX(s.timeMs), m_log.value(index, s.raw)));
            }
            QLineSeries* line = newPiece(index, plot, false);
            plot.pieces.last().continues = continues;
            line->replace(points);
        }
    }
    plot.broken = !m_log.continuesLine(index);
}

bool ReadingsPanel::hasPlotAfter(int index) const
{
    for (auto it = m_plots.cbegin(); it != m_plots.cend(); ++it) {
        if (it.key() > index)
            return true;
    }
    return false;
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
    // The same number of ticks on every unit's axis: their grid lines fall together.
    axis->setTickCount(ValueScale::Ticks);
    const ValueScale none = ValueScale::none();
    axis->setRange(none.min, none.max);
    axis->setLabelFormat(none.labelFormat());
    // Units take turns left and right in the order the readings came (as the page
    // traces them), so each axis stays next to the lines it scales and on the same
    // side whichever reading's value comes first.
    QStringList units;
    for (int i = 0; i < m_log.count(); ++i) {
        if (!units.contains(m_log.reading(i).unit))
            units.append(m_log.reading(i).unit);
    }
    m_chart->addAxis(axis, units.indexOf(unit) % 2 ? Qt::AlignRight : Qt::AlignLeft);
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
    // Round ticks read at a glance, with the digits their step needs; the range only
    // changes when a value leaves it. (QValueAxis::applyNiceNumbers() would change the
    // number of ticks with the range, so grids would part and labels crowd.)
    const ValueScale scale = ValueScale::fit(range.lo, range.hi);
    m_scales.insert(unit, scale);
    axis->setLabelFormat(scale.labelFormat());
    axis->setRange(scale.min, scale.max);
    requestFit();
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
    // In the order the readings came, as the legend lists them.
    QList<int> shown = m_plots.keys();
    std::sort(shown.begin(), shown.end());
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
    return qMax<qint64>(1000, shownSpanMs() / TrimSlackDivisor);
}

qint64 ReadingsPanel::shownSpanMs() const
{
    return m_windowMs > SinceStartSpan ? m_windowMs : m_viewEndMs;
}

void ReadingsPanel::scrollTo(qint64 latestMs)
{
    // The time axis moves in steps of the slack, not with every value: moving it lays
    // out the whole chart again, which costs far more than the new points. Its end is
    // a whole number of steps on the clock shown, so the ticks fall on round times
    // (whole minutes in the default window).
    if (m_windowMs == SinceStartSpan) {
        // From the start to the first round span that holds the latest value: the axis
        // grows in steps, so the chart is laid out again now and then, not with every
        // value, and the first seconds fill the plot.
        qint64 end = MinimumSinceStartMs;
        for (const double step : ElapsedSteps) {
            end = qMax(end, qint64(step * 1000.0) * (TimeTicks - 1));
            if (end >= latestMs)
                break;
        }
        while (end < latestMs)
            end *= 2;
        m_viewEndMs = end;
        applyTimeRange();
        return;
    }
    const qint64 slack = slackMs();
    const qint64 origin = m_timeAxis == TimeAxis::WallClock ? m_recorder->startedAtMsSinceEpoch() : 0;
    // At first the window starts at the step the recording started in, so the first
    // values are on the plot; then its end is the first step after the latest value.
    const qint64 first = origin / slack * slack + m_windowMs;
    const qint64 latest = (origin + latestMs) / slack * slack + slack;
    m_viewEndMs = qMax(first, latest) - origin;
    trim(m_viewEndMs - m_windowMs);
    applyTimeRange();
}

void ReadingsPanel::applyTimeRange()
{
    const qint64 fromMs = m_viewEndMs - shownSpanMs();
    if (m_timeAxis == TimeAxis::WallClock) {
        const qint64 epoch = m_recorder->startedAtMsSinceEpoch();
        m_clock->setRange(QDateTime::fromMSecsSinceEpoch(epoch + fromMs),
                          QDateTime::fromMSecsSinceEpoch(epoch + m_viewEndMs));
        return;
    }
    // A round step that gives at most as many labels as the clock's.
    const double windowSeconds = double(shownSpanMs()) / 1000.0;
    double step = ElapsedSteps[sizeof(ElapsedSteps) / sizeof(ElapsedSteps[0]) - 1];
    for (const double candidate : ElapsedSteps) {
        if (candidate * (TimeTicks - 1) >= windowSeconds) {
            step = candidate;
            break;
        }
    }
    m_elapsed->setTickInterval(step);
    m_elapsed->setLabelFormat(step < 1.0 ? QStringLiteral("%.1f s") : QStringLiteral("%.0f s"));
    m_elapsed->setRange(double(fromMs) / 1000.0, double(m_viewEndMs) / 1000.0);
}

void ReadingsPanel::requestFit()
{
    // Once the chart has laid itself out: in the same pass, a new minimum size would
    // lay it out again within it.
    if (m_fitRequested)
        return;
    m_fitRequested = true;
    QMetaObject::invokeMethod(this, &ReadingsPanel::fitRoom, Qt::QueuedConnection);
}

void ReadingsPanel::fitRoom()
{
    // Qt Charts cuts a text short rather than make room for it: the value axes' labels
    // when the axes get less than their share of the chart's width, or when the plot is
    // too low for a label at every tick, and the legend's entries when one row cannot
    // hold them all. The view asks the dock for what they need, measured with the
    // texts they show now.
    m_fitRequested = false;
    int leftAxes = 0;
    int rightAxes = 0;
    qreal left = 0.0;
    qreal right = 0.0;
    qreal labelHeight = 0.0;
    for (auto it = m_unitAxes.cbegin(); it != m_unitAxes.cend(); ++it) {
        const QValueAxis* axis = *it;
        if (!axis->isVisible())
            continue;
        const QFontMetricsF labels(axis->labelsFont());
        labelHeight = qMax(labelHeight, labels.height());
        qreal widest = 0.0;
        for (const QString& label : m_scales.value(it.key(), ValueScale::none()).labels(m_chart->locale()))
            widest = qMax(widest, labels.horizontalAdvance(label));
        const qreal width = widest + QFontMetricsF(axis->titleFont()).height() + AxisPadding;
        if (axis->alignment() == Qt::AlignRight) {
            right += width;
            ++rightAxes;
        } else {
            left += width;
            ++leftAxes;
        }
    }
    const int axes = leftAxes + rightAxes;
    if (axes == 0)
        return;
    const QFontMetricsF legend(m_chart->legend()->font());
    qreal chartWidth = 2.0 * LegendPadding;
    for (QLegendMarker* marker : m_chart->legend()->markers()) {
        if (marker->isVisible())
            chartWidth += legend.horizontalAdvance(marker->label()) + legend.height() + LegendPadding;
    }
    // Qt Charts shares the width out among the axes by their number on each side.
    if (leftAxes > 0)
        chartWidth = qMax(chartWidth, left * axes / (AxesWidthShare * leftAxes));
    if (rightAxes > 0)
        chartWidth = qMax(chartWidth, right * axes / (AxesWidthShare * rightAxes));
    const int viewWidth = qCeil(chartWidth + m_chart->margins().left() + m_chart->margins().right());
    if (viewWidth > m_view->minimumWidth())
        m_view->setMinimumWidth(viewWidth);
    // A label's height between every two ticks, so none overlaps the next.
    const qreal plotHeight = (ValueScale::Ticks - 1) * (labelHeight + 2.0);
    const qreal missing = plotHeight - m_chart->plotArea().height();
    if (missing > 0.0)
        m_view->setMinimumHeight(qMax(m_view->minimumHeight(), m_view->height() + qCeil(missing)));
}

