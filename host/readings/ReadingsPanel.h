#pragma once

#include "ReadingLog.h"
#include "ValueScale.h"

#include <QColor>
#include <QHash>
#include <QVector>
#include <QWidget>

class QComboBox;
class QDockWidget;
class QMainWindow;
class QMenu;
class QPushButton;
class ReadingRecorder;
class ToolsInterface;

namespace QtCharts {
class QAbstractAxis;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
}

// The live readings of the shown page as a plot over the last minutes: one line per
// reading, on an axis of its unit, broken wherever the reading was not read. It can be
// paused, cleared and saved as CSV. The data lives in a ReadingLog; the chart only
// shows it, and takes each new value by appending one point.
//
// A reading has the same colour whatever the axis or module (chosen by its role), the
// chart's title names the module and axis the lines belong to, every unit's axis has
// round ticks at the same heights with labels in full, and the time axis shows the
// local clock or the time since the start, as the user chose last.
class ReadingsPanel : public QWidget
{
    Q_OBJECT
public:
    // Five minutes: long enough to see a supply sag and recover, short enough that the
    // plot stays readable at the trace interval.
    static constexpr qint64 DefaultWindowMs = 5 * 60 * 1000;
    // The span that shows everything since the recording started, growing with it.
    static constexpr qint64 SinceStartSpan = 0;

    // What the time axis counts in.
    enum class TimeAxis
    {
        WallClock, // the local clock, HH:mm:ss
        SinceStart // seconds since the panel started recording, as time_ms in the CSV
    };

    explicit ReadingsPanel(QWidget* parent = nullptr);
    ~ReadingsPanel() override;

    // Puts a panel in a dock of the window, with an entry in its View menu to show it again.
    // The dock opens by itself the first time the shown page traces anything.
    static ReadingsPanel* addDockTo(QMainWindow* window, QMenu* view);

    // Plots this page's traces from now on; null plots none.
    void follow(ToolsInterface* page);

    // How much time the plot shows: SinceStartSpan, or a span that scrolls once the
    // recording is longer. The user's choice (setSpan) is remembered in the settings store.
    qint64 windowMs() const { return m_windowMs; }
    void setWindowMs(qint64 ms);
    void setSpan(qint64 ms);
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    void clear();
    bool saveCsv(const QString& path, QString* error) const;

    TimeAxis timeAxis() const { return m_timeAxis; }
    // Shows the time that way from now on, and remembers it in the settings store.
    void setTimeAxis(TimeAxis mode);
    // Where the settings store keeps the choice.
    static QString timeAxisKey();

    // The module whose readings are shown, as the window names it ("Maple-2 at 1"); the
    // chart's title says it with the axis. Empty: a title with the axis alone.
    void setModuleName(const QString& name);
    QString moduleName() const { return m_moduleName; }

    // The colour of a reading's line, the same on every axis and module.
    static QColor colourOf(const QString& role);

    const ReadingLog& log() const { return m_log; }
    ReadingRecorder* recorder() const { return m_recorder; }
    QtCharts::QChart* chart() const { return m_chart; }
    QtCharts::QChartView* chartView() const { return m_view; }
    // The axis of that unit's values, null until a reading of it was shown.
    QtCharts::QValueAxis* valueAxis(const QString& unit) const { return m_unitAxes.value(unit); }
    // The time axis shown now: a QDateTimeAxis for the clock, a QValueAxis in seconds.
    QtCharts::QAbstractAxis* shownTimeAxis() const;
    // What the chart holds of a reading: its points, and the separate lines they form.
    int shownPoints(int axis, const QString& role) const;
    int shownLines(int axis, const QString& role) const;

    // Which axis's readings the chart shows; follow() sets it to the page's.
    void showAxis(int axis);
    // A reading and its values from elsewhere than a page, such as the bench's.
    int addReading(const ReadingLog::Reading& reading);
    void addSample(int index, qint64 timeMs, qint64 raw);
    // The reading was not read for a while: its next value starts a line of its own.
    void breakLine(int index);

signals:
    void statusMessage(const QString& text);
    void tracingChanged(bool tracing);

private:
    // A line is drawn in pieces of a bounded number of points: a new value redraws
    // only the last piece, not the whole line. A piece that continues the one before
    // starts with that one's last point, so the line shows no seam.
    struct Piece
    {
        QtCharts::QLineSeries* series = nullptr;
        bool continues = false;
    };
    struct Plot
    {
        QVector<Piece> pieces;
        QtCharts::QValueAxis* axis = nullptr;
        bool broken = true;
    };
    struct Range
    {
        double lo = 0.0;
        double hi = 0.0;
        bool empty = true;
    };

    // Puts on the chart a value the log already holds.
    void plotSample(int index, qint64 timeMs, qint64 raw);
    void buildControls();
    void saveAs();
    void rebuild();
    void trim(qint64 cutMs);
    qint64 slackMs() const;
    // The time the plot shows now.
    qint64 shownSpanMs() const;
    static QString spanKey();
    void colourScale(QtCharts::QValueAxis* axis);
    void zoomTime(int wheelDelta, const QPointF& at);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void applyTimeRange();
    bool isShown(int index) const;
    Plot& plotOf(int index);
    bool hasPlotAfter(int index) const;
    QtCharts::QLineSeries* newPiece(int index, Plot& plot, bool continues);
    void replot(int index);
    void removePieces(Plot& plot);
    QtCharts::QValueAxis* unitAxis(const QString& unit);
    void widen(const QString& unit, double value);
    void applyRange(const QString& unit);
    void recomputeRanges();
    void scrollTo(qint64 latestMs);
    void breakPlot(int index);
    double timeX(qint64 timeMs) const;
    void retitle();
    void requestFit();
    void fitRoom();

    ReadingLog m_log;
    ReadingRecorder* m_recorder = nullptr;
    QtCharts::QChart* m_chart = nullptr;
    QtCharts::QChartView* m_view = nullptr;
    QtCharts::QDateTimeAxis* m_clock = nullptr;
    QtCharts::QValueAxis* m_elapsed = nullptr;
    QPushButton* m_pause = nullptr;
    QComboBox* m_spanChoice = nullptr;
    QComboBox* m_timeChoice = nullptr;
    QHash<int, Plot> m_plots;
    QHash<QString, QtCharts::QValueAxis*> m_unitAxes;
    QHash<QString, Range> m_ranges;
    // What each unit's axis shows now.
    QHash<QString, ValueScale> m_scales;
    QString m_moduleName;
    TimeAxis m_timeAxis = TimeAxis::WallClock;
    int m_shownAxis = -1;
    qint64 m_windowMs = SinceStartSpan;
    qint64 m_latestMs = 0;
    qint64 m_viewEndMs = DefaultWindowMs;
    bool m_paused = false;
    bool m_fitRequested = false;
};
