#include "AppSettings.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "HostProgram.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "ProgramRun.h"
#include "ReadingLog.h"
#include "ReadingRecorder.h"
#include "ReadingsPanel.h"
#include "ValueScale.h"

#include <QComboBox>
#include <QApplication>
#include <QWheelEvent>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QListWidget>
#include <QSettings>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <ctime>
#include <functional>

namespace {

const QString Voltage = QStringLiteral("clActualSupplyVoltage");
const QString Current = QStringLiteral("clActualSupplyCurrent");
const QString Temperature = QStringLiteral("clModuleTemperature");

// The simulated supply voltage of Maple-2 wanders 6 tenths of a volt around 24 V (its
// description's "live" entry); a value outside is not one the module gave.
constexpr int VoltageLowest = 240 - 6;
constexpr int VoltageHighest = 240 + 6;

// Fast enough that a test sees many rounds of reads in a moment.
constexpr int QuickTraceMs = 10;

// Long enough for a loaded machine to answer a healthy request well within it, so that
// only the requests the module leaves unanswered fail; short enough that a line losing
// every other answer still gets through the page's own reads to a few rounds of traces.
constexpr int LineTimeoutMs = 200;
// Long enough for a line that loses answers to get through the page's own reads and
// then a few rounds of traces: a lost answer costs about two timeouts.
const QString RecordSeconds = QStringLiteral("2");
// The traces of a recording are asked this often: many rounds within RecordSeconds.
const QString RecordTraceMs = QStringLiteral("100");

// The plot's default window, as the dock opens.
constexpr qint64 DefaultWindowMs = ReadingsPanel::DefaultWindowMs;

// Axis-parameter reads in module-sim's request log.
constexpr int GetAxisParameter = 6;

ReadingLog::Reading reading(int axis, const QString& role, const QString& unit, double factor)
{
    ReadingLog::Reading r;
    r.axis = axis;
    r.role = role;
    r.name = role;
    r.unit = unit;
    r.factor = factor;
    return r;
}

struct CsvRow
{
    qint64 timeMs = 0;
    int axis = 0;
    QString role;
    qint64 raw = 0;
    double value = 0.0;
    QString unit;
    QDateTime timeUtc;
};

QList<CsvRow> parseCsv(const QByteArray& csv, QString* header)
{
    QList<CsvRow> rows;
    const QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        *header = lines.first();
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(QLatin1Char(','));
        if (f.size() != 7)
            return {};
        rows.append({f.at(0).toLongLong(), f.at(1).toInt(), f.at(2), f.at(3).toLongLong(), f.at(4).toDouble(), f.at(5),
                     QDateTime::fromString(f.at(6), Qt::ISODateWithMs)});
    }
    return rows;
}

// Every text the chart drew: axis labels and titles, as the scene holds them once the
// chart was rendered.
QStringList drawnTexts(QtCharts::QChart* chart)
{
    QStringList texts;
    for (QGraphicsItem* item : chart->scene()->items()) {
        const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && text->isVisible())
            texts.append(text->toPlainText());
    }
    return texts;
}

// The texts the chart had to cut short: Qt Charts ends such a text with "...", or
// draws "..." alone where not one character fits.
QStringList elidedTexts(QtCharts::QChart* chart)
{
    return drawnTexts(chart).filter(QRegularExpression(QStringLiteral("\\.\\.\\.$")));
}

// The labels of a value axis as Qt Charts computes them from its range, its ticks and
// its label format, with the decimal point of the locale the chart writes numbers in.
QStringList valueAxisLabels(const QtCharts::QValueAxis* axis, const QLocale& locale)
{
    const QByteArray format = axis->labelFormat().toLatin1();
    QStringList labels;
    const int ticks = axis->tickCount();
    for (int i = 0; i < ticks; ++i) {
        const double value = axis->min() + (i * (axis->max() - axis->min()) / (ticks - 1));
        labels.append(QString::asprintf(format.constData(), value).replace(QLatin1Char('.'), locale.decimalPoint()));
    }
    return labels;
}

// The same for the clock: evenly spread times as local HH:mm:ss.
QStringList clockAxisLabels(const QtCharts::QDateTimeAxis* axis)
{
    QStringList labels;
    const qint64 from = axis->min().toMSecsSinceEpoch();
    const qint64 to = axis->max().toMSecsSinceEpoch();
    const int ticks = axis->tickCount();
    for (int i = 0; i < ticks; ++i)
        labels.append(QDateTime::fromMSecsSinceEpoch(from + i * (to - from) / (ticks - 1)).toString(axis->format()));
    return labels;
}

// What a reader must be able to read of the plot as its window draws it now (into an
// image, as on a screen): no label cut short, and every label of every value axis and of
// the clock drawn in full. Empty when so, else what is wrong.
QString unreadable(ReadingsPanel* panel)
{
    panel->window()->grab();
    QtCharts::QChart* chart = panel->chart();
    const QStringList texts = drawnTexts(chart);
    QStringList wrong;
    const QStringList cut = elidedTexts(chart);
    if (!cut.isEmpty())
        wrong.append(QStringLiteral("cut short: ") + cut.join(QLatin1Char('|')));
    QStringList expected;
    for (QtCharts::QAbstractAxis* axis : chart->axes()) {
        if (!axis->isVisible())
            continue;
        if (const auto* clock = qobject_cast<QtCharts::QDateTimeAxis*>(axis))
            expected += clockAxisLabels(clock);
        else if (axis != panel->shownTimeAxis())
            expected += valueAxisLabels(static_cast<QtCharts::QValueAxis*>(axis),
                                        chart->localizeNumbers() ? chart->locale() : QLocale::c());
    }
    for (const QString& label : qAsConst(expected)) {
        if (!texts.contains(label))
            wrong.append(QStringLiteral("not drawn: ") + label);
    }
    return wrong.join(QStringLiteral("; "));
}

// The same once the window has laid the plot out for what it holds: the labels of a
// range just set are placed, and room asked for, in the window's next turns.
QString unreadableOnceLaidOut(ReadingsPanel* panel)
{
    QString wrong;
    QTest::qWaitFor([&] {
        wrong = unreadable(panel);
        return wrong.isEmpty();
    });
    return wrong;
}

// The colour of every line on the chart by its legend name; a name drawn in more than
// one colour maps to an invalid colour.
QHash<QString, QColor> lineColours(QtCharts::QChart* chart)
{
    QHash<QString, QColor> colours;
    for (QtCharts::QAbstractSeries* series : chart->series()) {
        const auto* line = static_cast<QtCharts::QLineSeries*>(series);
        const auto it = colours.constFind(line->name());
        if (it == colours.constEnd())
            colours.insert(line->name(), line->pen().color());
        else if (*it != line->pen().color())
            colours.insert(line->name(), QColor());
    }
    return colours;
}

// The entries the legend shows.
QStringList legendEntries(QtCharts::QChart* chart)
{
    QStringList entries;
    for (QtCharts::QLegendMarker* marker : chart->legend()->markers()) {
        if (marker->isVisible())
            entries.append(marker->label());
    }
    return entries;
}

// The host's window on a module-sim line (or a simulated module), with the steps run in
// it once a module is shown. The line's module, or the bus's modules, as module-sim
// takes them.
struct WindowRun
{
    QString module;       // one module-sim module, e.g. "Maple-2"
    QString bus;          // or several, e.g. "Maple-2@1,Maple-2@5"
    bool simulated = false; // the host's own simulation of `module`, no line
    ModuleSimProcess sim;
    QTemporaryDir dir;

    bool run(const std::function<void(HostWindow*)>& steps, QString* error)
    {
        QStringList arguments{QStringLiteral("settings-host"), QStringLiteral("--settings"),
                              dir.filePath(QStringLiteral("s.ini"))};
        if (simulated) {
            arguments += {QStringLiteral("--module"), module};
        } else {
            const bool started = bus.isEmpty() ? sim.start(module, {}, error) : sim.startBus(bus, {}, error);
            if (!started)
                return false;
            arguments += {QStringLiteral("--port"), sim.devicePath(), QStringLiteral("--timeout-ms"),
                          QString::number(LineTimeoutMs)};
            if (bus.isEmpty())
                arguments += {QStringLiteral("--address"), QStringLiteral("1")};
            else
                arguments += HostProgram::scanRange();
        }
        HostOptions options;
        if (!options.parse(arguments, error))
            return false;
        // Every module of the bus found, the scan asks no further address.
        const int modules = bus.isEmpty() ? 1 : bus.count(QLatin1Char(',')) + 1;
        const HostWindowScenario scenario(
            [&](HostWindow* window) {
                QTRY_VERIFY_WITH_TIMEOUT(window->moduleCount() >= modules, 20000);
                auto* cancel = window->findChild<QPushButton*>(QStringLiteral("btnCancelScan"));
                if (cancel && cancel->isVisible())
                    cancel->click();
                QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), 10000);
                steps(window);
            },
            HostWindowScenario::Start::AtOnce);
        HostSession session(options, false);
        if (session.run() != 0) {
            *error = QStringLiteral("the host's run failed");
            return false;
        }
        return true;
    }
};

// Shows the window's module at that row of its list, as a click there does.
void chooseModule(HostWindow* window, int row)
{
    if (row <= 0)
        return;
    auto* list = window->findChild<QListWidget*>(QStringLiteral("listModules"));
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(list->count() > row, 10000);
    list->setCurrentRow(row);
    QTRY_VERIFY_WITH_TIMEOUT(window->currentModule() == row && window->currentPage(), 10000);
}

// Waits until the shown page's readings are on the chart, each in at least `points`
// points.
void waitForLines(HostWindow* window, int axis, int points)
{
    ReadingsPanel* panel = window->readingsPanel();
    for (const QString& role : {Voltage, Current, Temperature})
        QTRY_VERIFY_WITH_TIMEOUT(panel->shownPoints(axis, role) >= points, 15000);
}

// A time zone of its own for the test's process, put back when it ends.
class TimeZone
{
public:
    explicit TimeZone(const QByteArray& tz)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_before(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~TimeZone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_before;
};

// The settings store in a file of the test's, put back when it ends.
class SettingsIn
{
public:
    explicit SettingsIn(const QString& file)
        : m_before(AppSettings::storageFile())
    {
        AppSettings::setStorageFile(file);
    }
    ~SettingsIn() { AppSettings::setStorageFile(m_before); }

private:
    QString m_before;
};

} // namespace

// The plot of live readings and the recording of them: what they hold must be what the
// module gave, with a gap wherever nobody read.
class tst_Readings : public QObject
{
    Q_OBJECT

private:
    static QList<ToolsInterface*> addPages(PageFixture& f, HostWindow& window)
    {
        return addFixturePages(f, window);
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        ToolsInterface::setTraceInterval(QuickTraceMs);
    }
    void cleanup() { ToolsInterface::setTraceInterval(500); }

    void csvScalesByTheDescription_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("row");

        QTest::newRow("tenthsOfAVolt") << qint64(243) << 0.1 << "V" << "5,1,r,243,24.3,V";
        QTest::newRow("negativeTenths") << qint64(-5) << 0.1 << "A" << "5,1,r,-5,-0.5,A";
        QTest::newRow("wholeDegrees") << qint64(41) << 1.0 << QString::fromUtf8("°C")
                                      << QString::fromUtf8("5,1,r,41,41,°C");
        QTest::newRow("currentScaleFactor") << qint64(31) << 0.0234375 << "A" << "5,1,r,31,0.7265625,A";
        QTest::newRow("noUnit") << qint64(7) << 1.0 << "" << "5,1,r,7,7,";
        QTest::newRow("unitWithComma") << qint64(7) << 1.0 << "m,s" << "5,1,r,7,7,\"m,s\"";
    }

    void csvScalesByTheDescription()
    {
        QFETCH(qint64, raw);
        QFETCH(double, factor);
        QFETCH(QString, unit);
        QFETCH(QString, row);
        ReadingLog log;
        log.append(log.add(reading(1, QStringLiteral("r"), unit, factor)), 5, raw);
        // Started at the epoch: the wall-clock column is the time_ms after it.
        QCOMPARE(QString::fromUtf8(log.toCsv(0)),
                 QStringLiteral("time_ms,axis,role,raw,value,unit,time_utc\n") + row
                     + QStringLiteral(",1970-01-01T00:00:00.005Z\n"));
    }

    // A break starts a new stretch; old samples go, whole stretches first; the CSV puts
    // every reading's samples in one timeline.
    void logKeepsGapsAndForgetsOldSamples()
    {
        ReadingLog log;
        const int v = log.add(reading(0, Voltage, QStringLiteral("V"), 0.1));
        const int t = log.add(reading(0, Temperature, QString::fromUtf8("°C"), 1.0));
        QCOMPARE(log.add(reading(0, Voltage, QStringLiteral("V"), 0.1)), v);
        log.append(v, 0, 240);
        log.append(t, 1, 41);
        log.append(v, 100, 241);
        log.breakLine(v);
        log.append(v, 900, 242);
        log.append(v, 1000, 243);
        log.append(v, 950, 999); // older than the last: not a reading in order
        QCOMPARE(log.stretches(v).size(), 2);
        QCOMPARE(log.sampleCount(v), 4);

        QString header;
        const QList<CsvRow> rows = parseCsv(log.toCsv(0), &header);
        QCOMPARE(header, QStringLiteral("time_ms,axis,role,raw,value,unit,time_utc"));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(1).role, Temperature);
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows.at(i - 1).timeMs <= rows.at(i).timeMs);

        QVERIFY(log.dropBefore(950));
        QCOMPARE(log.stretches(v).size(), 1);
        QCOMPARE(log.sampleCount(v), 1);
        QCOMPARE(log.sampleCount(t), 0);
        // The stretch still growing went on; the temperature's went whole.
        QVERIFY(log.continuesLine(v));
        QVERIFY(!log.continuesLine(t));
        QVERIFY(!log.dropBefore(950));

        log.clear();
        QCOMPARE(log.sampleCount(v), 0);
        QCOMPARE(log.count(), 2);
    }

    // The plot follows the visible tab: the shown page's readings grow, a hidden page's
    // hold, and a page shown again goes on in a new line that starts after the gap.
    void plotFollowsTheVisiblePage()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Maple-2")));
        f.simulation()->setLiveFrozen(false);
        HostWindow window;
        const QList<ToolsInterface*> pages = addPages(f, window);
        window.resize(1000, 900);
        window.show();
        ReadingsPanel* panel = window.readingsPanel();
        auto* dock = window.findChild<QDockWidget*>(QStringLiteral("dockReadings"));
        QVERIFY(panel && dock);
        QVERIFY(dock->isHidden());

        window.activate();
        // The page traces: the panel opens by itself.
        QVERIFY(dock->isVisible());
        const ReadingLog& log = panel->log();
        QTRY_VERIFY(log.indexOf(0, Temperature) >= 0 && panel->shownPoints(0, Temperature) >= 20);
        for (const QString& role : {Voltage, Current, Temperature})
            QCOMPARE(panel->shownLines(0, role), 1);
        const int v0 = log.indexOf(0, Voltage);
        QCOMPARE(log.reading(v0).unit, QStringLiteral("V"));
        QCOMPARE(log.reading(v0).factor, 0.1);

        window.setCurrentIndex(1);
        const qint64 hiddenAt = panel->recorder()->elapsedMs();
        const int held = log.sampleCount(v0);
        QTRY_VERIFY(panel->shownPoints(1, Voltage) >= 20);
        QCOMPARE(log.sampleCount(v0), held);
        // What the chart shows is the visible page's readings only.
        QCOMPARE(panel->shownLines(0, Voltage), 0);

        const qint64 shownAt = panel->recorder()->elapsedMs();
        window.setCurrentIndex(0);
        QTRY_VERIFY(log.sampleCount(v0) >= held + 20);
        const QVector<ReadingLog::Stretch>& stretches = log.stretches(v0);
        QCOMPARE(stretches.size(), 2);
        QVERIFY(stretches.at(0).constLast().timeMs <= hiddenAt);
        QVERIFY(stretches.at(1).constFirst().timeMs >= shownAt);
        QCOMPARE(panel->shownLines(0, Voltage), 2);
        QCOMPARE(panel->shownPoints(0, Voltage), log.sampleCount(v0));

        const QString shot = qEnvironmentVariable("READINGS_SCREENSHOT");
        if (!shot.isEmpty()) {
            // A plot worth looking at: half a minute wide, so a few seconds fill it.
            panel->setWindowMs(30000);
            ToolsInterface::setTraceInterval(100);
            QTest::qWait(8000);
            QVERIFY(window.grab().save(shot, "PNG"));
        }
        window.close();
        window.removePages();
    }


    void valueScaleIsRound_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QStringList>("labels");

        QTest::newRow("voltsZeroTo48") << 0.0 << 48.0 << QStringList{"0", "20", "40", "60", "80"};
        QTest::newRow("temperatureMinus40To125") << -40.0 << 125.0 << QStringList{"-50", "0", "50", "100", "150"};
        QTest::newRow("supplyWander") << 23.4 << 24.6 << QStringList{"23.0", "23.5", "24.0", "24.5", "25.0"};
        QTest::newRow("singleValue") << 24.2 << 24.2 << QStringList{"22", "23", "24", "25", "26"};
        QTest::newRow("singleZero") << 0.0 << 0.0 << QStringList{"0.00", "0.25", "0.50", "0.75", "1.00"};
        QTest::newRow("currentAcrossZero") << -0.3 << 0.2 << QStringList{"-0.4", "-0.2", "0.0", "0.2", "0.4"};
        QTest::newRow("allBelowZero") << -12.0 << -3.0 << QStringList{"-12.5", "-10.0", "-7.5", "-5.0", "-2.5"};
        // No value yet: a plain scale, drawn by no axis until a value comes.
        QTest::newRow("noValue") << qQNaN() << qQNaN() << QStringList{"0", "1", "2", "3", "4"};
        QTest::newRow("endsOfADouble") << -1e308 << 1e308 << QStringList{"0", "1", "2", "3", "4"};
        QTest::newRow("tenthsOnALargeValue") << 12345.6 << 12345.9
                                             << QStringList{"12345.4", "12345.6", "12345.8", "12346.0", "12346.2"};
    }

    // Five round ticks that hold every value, with the digits their step needs: the
    // same number of ticks on every axis, and never a "-0.0".
    void valueScaleIsRound()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QStringList, labels);
        const ValueScale scale = ValueScale::fit(lo, hi);
        QCOMPARE(scale.labels(), labels);
        // A scale that cannot hold the values is the plain one.
        QVERIFY(scale.labels() == ValueScale::none().labels() || (scale.min <= lo && scale.max >= hi));
        for (const QString& label : scale.labels())
            QVERIFY2(!QRegularExpression(QStringLiteral("^-0(\\.0*)?$")).match(label).hasMatch(), qPrintable(label));
    }

    void noElidedTickLabel_data()
    {
        // Values as the module gives them, scaled; empty: no such reading on the page.
        QTest::addColumn<QList<double>>("volts");
        QTest::addColumn<QList<double>>("amps");
        QTest::addColumn<QList<double>>("degrees");
        // The module fell silent after the first half of the values, and came back.
        QTest::addColumn<bool>("silentSpell");
        QTest::addColumn<int>("timeAxis");

        const int clock = int(ReadingsPanel::TimeAxis::WallClock);
        const int sinceStart = int(ReadingsPanel::TimeAxis::SinceStart);
        QTest::newRow("voltsZeroTo48") << QList<double>{0, 12, 24, 36, 48} << QList<double>() << QList<double>()
                                       << false << clock;
        QTest::newRow("temperatureMinus40To125") << QList<double>() << QList<double>()
                                                 << QList<double>{-40, 0, 60, 125} << false << clock;
        QTest::newRow("singleValue") << QList<double>{24.2} << QList<double>() << QList<double>() << false << clock;
        QTest::newRow("singleZeroOnTheRight")
            << QList<double>{24.0} << QList<double>{0.0} << QList<double>() << false << clock;
        QTest::newRow("threeUnitsLeftAndRight") << QList<double>{23.4, 24.6} << QList<double>{0.5, 1.3}
                                                << QList<double>{38, 44} << false << clock;
        QTest::newRow("wideLabelsOnTheRight") << QList<double>{23.4, 24.6} << QList<double>{12345.6, 12345.9}
                                              << QList<double>{38, 44} << false << clock;
        QTest::newRow("currentAcrossZero") << QList<double>{24.0} << QList<double>{-0.3, 0.0, 0.2}
                                           << QList<double>{41} << false << sinceStart;
        // The ranges widen value by value once the module is back: every value moves the
        // axes again.
        QTest::newRow("afterSilentSpellWithGap")
            << QList<double>{24.0, 24.1, 23.9, 24.2, 22.1, 23.0, 25.5, 26.8, 21.7, 24.4}
            << QList<double>{0.9, 0.8, 1.0, 0.9, 0.1, 1.7, 2.2, 0.3, 3.9, 0.9}
            << QList<double>{41, 41, 42, 42, 35, 48, 52, 60, 61, 44} << true << clock;
    }

    // In the window at the size the host opens it, the Readings dock at its own size:
    // every tick label of every axis drawn in full, whatever the range.
    void noElidedTickLabel()
    {
        QFETCH(QList<double>, volts);
        QFETCH(QList<double>, amps);
        QFETCH(QList<double>, degrees);
        QFETCH(bool, silentSpell);
        QFETCH(int, timeAxis);
        QTemporaryDir dir;
        const SettingsIn settings(dir.filePath(QStringLiteral("s.ini")));
        HostWindow window;
        window.resize(window.sizeHint().expandedTo(QSize(960, 540))); // as HostSession does
        window.show();
        window.findChild<QDockWidget*>(QStringLiteral("dockReadings"))->show();
        ReadingsPanel* panel = window.readingsPanel();
        panel->setTimeAxis(ReadingsPanel::TimeAxis(timeAxis));
        panel->setModuleName(QStringLiteral("Maple-2 at 1"));
        panel->showAxis(0);
        struct Series
        {
            const QList<double>& values;
            ReadingLog::Reading reading;
        };
        const Series all[] = {{volts, reading(0, Voltage, QStringLiteral("V"), 0.1)},
                              {amps, reading(0, Current, QStringLiteral("A"), 0.1)},
                              {degrees, reading(0, Temperature, QString::fromUtf8("°C"), 1.0)}};
        // Every reading is known, as a page's traces are; one without values has no line
        // and no axis.
        for (const Series& series : all) {
            const int index = panel->addReading(series.reading);
            qint64 t = 0;
            for (int i = 0; i < series.values.size(); ++i) {
                if (silentSpell && i == series.values.size() / 2) {
                    panel->breakLine(index);
                    t += 20000;
                }
                panel->addSample(index, t, qRound64(series.values.at(i) / series.reading.factor));
                t += 500;
            }
        }
        const QString wrong = unreadableOnceLaidOut(panel);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The units' grid lines fall together: every value axis has the same ticks.
        for (QtCharts::QAbstractAxis* axis : panel->chart()->axes(Qt::Vertical))
            QCOMPARE(static_cast<QtCharts::QValueAxis*>(axis)->tickCount(), ValueScale::Ticks);
        for (const Series& series : all) {
            const QtCharts::QValueAxis* axis = panel->valueAxis(series.reading.unit);
            QCOMPARE(axis && axis->isVisible(), !series.values.isEmpty());
        }
        window.close();
    }

    // A German window writes the plot's figures as German does, "23,5" on the value
    // axes, each label drawn in full; the same window in English writes "23.5".
    void tickLabelsInTheUsersLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("label");
        QTest::newRow("german") << QLocale(QLocale::German, QLocale::Germany) << "23,5";
        QTest::newRow("english") << QLocale(QLocale::English, QLocale::UnitedStates) << "23.5";
    }

    void tickLabelsInTheUsersLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, label);
        QLocale::setDefault(locale);
        QTemporaryDir dir;
        const SettingsIn settings(dir.filePath(QStringLiteral("s.ini")));
        HostWindow window;
        window.resize(window.sizeHint().expandedTo(QSize(960, 540)));
        window.show();
        window.findChild<QDockWidget*>(QStringLiteral("dockReadings"))->show();
        ReadingsPanel* panel = window.readingsPanel();
        panel->setModuleName(QStringLiteral("Maple-2 at 1"));
        panel->showAxis(0);
        const int index = panel->addReading(reading(0, Voltage, QStringLiteral("V"), 0.1));
        panel->addSample(index, 0, 234);
        panel->addSample(index, 500, 246);
        const QString wrong = unreadableOnceLaidOut(panel);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        const QStringList drawn = drawnTexts(panel->chart());
        QVERIFY2(drawn.contains(label), qPrintable(drawn.join(QLatin1Char('|'))));
        window.close();
    }

    void colourFollowsTheReading_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("axis");

        QTest::newRow("axis1OfTheSameModule") << QString() << 0 << 1;
        QTest::newRow("axis0OfAnotherModule") << QStringLiteral("Maple-2@1,Maple-2@5") << 1 << 0;
    }

    // Supply voltage is drawn in one colour on axis 0 and 1 and on every module, and
    // every piece of its line in that colour; each reading in a colour of its own.
    void colourFollowsTheReading()
    {
        QFETCH(QString, bus);
        QFETCH(int, module);
        QFETCH(int, axis);
        WindowRun run;
        run.module = QStringLiteral("Maple-2");
        run.bus = bus;
        QHash<QString, QColor> first;
        QHash<QString, QColor> then;
        QString error;
        const bool ran = run.run(
            [&](HostWindow* window) {
                ReadingsPanel* panel = window->readingsPanel();
                // More points than one piece of a line holds: a line of two pieces.
                waitForLines(window, 0, 130);
                first = lineColours(panel->chart());
                chooseModule(window, module);
                window->setCurrentIndex(axis);
                waitForLines(window, axis, 130);
                then = lineColours(panel->chart());
            },
            &error);
        QVERIFY2(ran, qPrintable(error));
        QCOMPARE(first.size(), 3);
        QCOMPARE(then, first);
        QSet<QRgb> distinct;
        for (const QColor& colour : qAsConst(first)) {
            QVERIFY(colour.isValid());
            distinct.insert(colour.rgb());
        }
        QCOMPARE(distinct.size(), 3);
        QCOMPARE(first.value(QStringLiteral("Supply voltage (V)")), ReadingsPanel::colourOf(Voltage));
    }

    void titleNamesModuleAndAxis_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<bool>("simulated");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("axis");
        QTest::addColumn<QString>("title");

        QTest::newRow("moduleOnALine") << QString() << false << 0 << 0 << "Maple-2 at 1, axis 0";
        QTest::newRow("secondAxis") << QString() << false << 0 << 1 << "Maple-2 at 1, axis 1";
        QTest::newRow("secondModuleOnTheLine") << "Maple-2@1,Maple-2@5" << false << 1 << 0 << "Maple-2 at 5, axis 0";
        QTest::newRow("simulatedModule") << QString() << true << 0 << 1 << "Maple-2, axis 1";
    }

    // Whose readings the lines are: the module as the window names it (its title says
    // "Stepper settings – Maple-2 at 1") and the axis, once over the plot; the legend
    // names each reading with its unit.
    void titleNamesModuleAndAxis()
    {
        QFETCH(QString, bus);
        QFETCH(bool, simulated);
        QFETCH(int, module);
        QFETCH(int, axis);
        QFETCH(QString, title);
        WindowRun run;
        run.module = QStringLiteral("Maple-2");
        run.bus = bus;
        run.simulated = simulated;
        QString shownTitle;
        QString windowTitle;
        QStringList legend;
        QString error;
        const bool ran = run.run(
            [&](HostWindow* window) {
                chooseModule(window, module);
                window->setCurrentIndex(axis);
                waitForLines(window, axis, 3);
                shownTitle = window->readingsPanel()->chart()->title();
                windowTitle = window->windowTitle();
                legend = legendEntries(window->readingsPanel()->chart());
            },
            &error);
        QVERIFY2(ran, qPrintable(error));
        QCOMPARE(shownTitle, title);
        const QString moduleName = title.section(QStringLiteral(", axis"), 0, 0);
        QCOMPARE(windowTitle, QString::fromUtf8("Stepper settings – ") + moduleName);
        // In the page's own words.
        QCOMPARE(legend, QStringList({QStringLiteral("Supply voltage (V)"), QStringLiteral("DC current (A)"),
                                      QString::fromUtf8("Temperature (°C)")}));
    }

    void windowShowsEveryLabel_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<bool>("silentSpell");
        QTest::addColumn<QString>("shot");

        QTest::newRow("afterSilentSpell") << QString() << true << "readings-after-silence.png";
        QTest::newRow("twoModulesOnTheLine") << "Maple-2@1,Maple-2@5" << false << "readings-two-modules.png";
    }

    // The real window on a module-sim line: after the module was silent for a while and
    // came back, and with a second module shown, every label of the plot is drawn in
    // full. With READINGS_SHOTS set to a folder, the window is saved there as PNG, with
    // a plot half a minute wide and slower reads, worth looking at.
    void windowShowsEveryLabel()
    {
        QFETCH(QString, bus);
        QFETCH(bool, silentSpell);
        QFETCH(QString, shot);
        const QString shots = qEnvironmentVariable("READINGS_SHOTS");
        const int pace = shots.isEmpty() ? 1 : 10; // trace interval of 10 or 100 ms
        ToolsInterface::setTraceInterval(QuickTraceMs * pace);
        WindowRun run;
        run.module = QStringLiteral("Maple-2");
        run.bus = bus;
        QString wrong;
        QString error;
        const bool ran = run.run(
            [&](HostWindow* window) {
                ReadingsPanel* panel = window->readingsPanel();
                panel->setWindowMs(shots.isEmpty() ? DefaultWindowMs : 30000);
                chooseModule(window, bus.isEmpty() ? 0 : 1);
                waitForLines(window, 0, 40);
                if (silentSpell) {
                    const int failed = panel->recorder()->failedReads();
                    run.sim.setPaused(true);
                    QTRY_VERIFY_WITH_TIMEOUT(window->linkStateText().startsWith(QStringLiteral("Module not")), 10000);
                    // Silent for a few rounds of reads: a gap to see.
                    QTRY_VERIFY_WITH_TIMEOUT(panel->recorder()->failedReads() >= failed + 3 * pace, 30000);
                    run.sim.setPaused(false);
                    QTRY_VERIFY_WITH_TIMEOUT(window->linkStateText() == QStringLiteral("Connected"), 10000);
                    QTRY_VERIFY_WITH_TIMEOUT(panel->shownLines(0, Voltage) >= 2, 10000);
                }
                const int shown = panel->shownPoints(0, Voltage);
                QTRY_VERIFY_WITH_TIMEOUT(panel->shownPoints(0, Voltage) >= shown + 40, 15000);
                wrong = unreadableOnceLaidOut(panel);
                if (!shots.isEmpty())
                    QVERIFY(window->grab().save(QDir(shots).filePath(shot), "PNG"));
            },
            &error);
        QVERIFY2(ran, qPrintable(error));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // In the clock's mode a sample is drawn at the local time it was read, and the axis
    // says that time; since the start, at its seconds.
    void spanChosenByTheUser_data()
    {
        QTest::addColumn<qint64>("span");
        QTest::addColumn<qint64>("latestMs");
        QTest::addColumn<double>("from");     // the time axis's first second
        QTest::addColumn<double>("atMostTo"); // and at most its last
        // The first seconds fill the plot: it ends at the first round span that holds them.
        QTest::newRow("sinceStartEarly") << ReadingsPanel::SinceStartSpan << qint64(12000) << 0.0 << 25.0;
        QTest::newRow("sinceStartLater") << ReadingsPanel::SinceStartSpan << qint64(400000) << 0.0 << 600.0;
        // A span shorter than the recording scrolls with the latest value.
        QTest::newRow("oneMinute") << qint64(60000) << qint64(150000) << 90.0 << 170.0;
    }

    // The user chooses how much time the plot shows, and the next panel remembers it.
    void spanChosenByTheUser()
    {
        QFETCH(qint64, span);
        QFETCH(qint64, latestMs);
        QFETCH(double, from);
        QFETCH(double, atMostTo);
        QTemporaryDir dir;
        const SettingsIn settings(dir.filePath(QStringLiteral("s.ini")));
        {
            ReadingsPanel panel;
            panel.setTimeAxis(ReadingsPanel::TimeAxis::SinceStart);
            auto* choice = panel.findChild<QComboBox*>(QStringLiteral("comboSpan"));
            QVERIFY(choice);
            const int item = choice->findData(span);
            QVERIFY(item >= 0);
            choice->setCurrentIndex(item == 0 ? 1 : 0);
            choice->setCurrentIndex(item);
            const int index = panel.addReading(reading(0, Voltage, QStringLiteral("V"), 0.1));
            panel.showAxis(0);
            for (qint64 t = 0; t <= latestMs; t += 1000)
                panel.addSample(index, t, 240);
            auto* axis = qobject_cast<QtCharts::QValueAxis*>(panel.shownTimeAxis());
            QVERIFY(axis);
            QVERIFY2(qFuzzyCompare(axis->min() + 1.0, from + 1.0) || (from > 0.0 && axis->min() >= from),
                     qPrintable(QString::number(axis->min())));
            QVERIFY2(axis->max() >= double(latestMs) / 1000.0 && axis->max() <= atMostTo,
                     qPrintable(QString::number(axis->max())));
        }
        ReadingsPanel again;
        QCOMPARE(again.windowMs(), span);
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("comboSpan"))->currentData().toLongLong(), span);
    }

    // While paused, the wheel zooms the time axis about the pointer; resumed, the plot
    // shows the span chosen again. Running, the wheel leaves the time axis alone.
    void wheelZoomsWhilePaused()
    {
        QTemporaryDir dir;
        const SettingsIn settings(dir.filePath(QStringLiteral("s.ini")));
        ReadingsPanel panel;
        panel.resize(960, 320);
        panel.show();
        panel.setTimeAxis(ReadingsPanel::TimeAxis::SinceStart);
        panel.setWindowMs(60000);
        const int index = panel.addReading(reading(0, Voltage, QStringLiteral("V"), 0.1));
        panel.showAxis(0);
        for (qint64 t = 0; t <= 100000; t += 1000)
            panel.addSample(index, t, 240);
        auto* axis = qobject_cast<QtCharts::QValueAxis*>(panel.shownTimeAxis());
        QVERIFY(axis);
        const double span = axis->max() - axis->min();
        QWidget* viewport = panel.findChild<QtCharts::QChartView*>(QStringLiteral("chartReadings"))->viewport();
        const auto wheel = [viewport](int delta) {
            const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
            QWheelEvent event(middle, viewport->mapToGlobal(middle.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        wheel(120);
        QCOMPARE(axis->max() - axis->min(), span);

        panel.setPaused(true);
        wheel(120);
        wheel(120);
        QVERIFY2(axis->max() - axis->min() < span * 0.7, qPrintable(QString::number(axis->max() - axis->min())));
        QVERIFY(axis->min() > 100.0 - span && axis->max() <= 100.0 + span);
        panel.setPaused(false);
        QCOMPARE(axis->max() - axis->min(), span);
    }

    // A scale that serves one line takes its colour; one that two lines share does not.
    void scaleTakesItsLinesColour()
    {
        QTemporaryDir dir;
        const SettingsIn settings(dir.filePath(QStringLiteral("s.ini")));
        ReadingsPanel panel;
        const int volts = panel.addReading(reading(0, Voltage, QStringLiteral("V"), 0.1));
        const int amps = panel.addReading(reading(0, Current, QStringLiteral("A"), 0.1));
        const int alsoVolts = panel.addReading(reading(0, Temperature, QStringLiteral("V"), 0.1));
        panel.showAxis(0);
        panel.addSample(volts, 0, 240);
        panel.addSample(amps, 0, 17);
        QCOMPARE(panel.valueAxis(QStringLiteral("V"))->labelsColor(), ReadingsPanel::colourOf(Voltage));
        QCOMPARE(panel.valueAxis(QStringLiteral("A"))->labelsColor(), ReadingsPanel::colourOf(Current));
        panel.addSample(alsoVolts, 0, 30);
        QCOMPARE(panel.valueAxis(QStringLiteral("V"))->labelsColor(), panel.palette().color(QPalette::WindowText));
        QCOMPARE(panel.valueAxis(QStringLiteral("A"))->labelsColor(), ReadingsPanel::colourOf(Current));
    }

    void wallClockShowsLocalTime()
    {
        // Five and a half hours east of UTC, so local time is not UTC by chance.
        const TimeZone zone("XST-05:30");
        QTemporaryDir dir;
        const SettingsIn settings(dir.filePath(QStringLiteral("s.ini")));
        ReadingsPanel panel;
        panel.resize(960, 320);
        panel.show();
        panel.setTimeAxis(ReadingsPanel::TimeAxis::WallClock);
        panel.setWindowMs(60000);
        const int index = panel.addReading(reading(0, Voltage, QStringLiteral("V"), 0.1));
        panel.showAxis(0);
        // A sample read at the time of the second tick of the axis.
        auto* clock = qobject_cast<QtCharts::QDateTimeAxis*>(panel.shownTimeAxis());
        QVERIFY(clock);
        const qint64 epoch = panel.recorder()->startedAtMsSinceEpoch();
        const qint64 tickStep = (clock->max().toMSecsSinceEpoch() - clock->min().toMSecsSinceEpoch()) / (clock->tickCount() - 1);
        qint64 readAt = clock->min().toMSecsSinceEpoch();
        while (readAt < epoch)
            readAt += tickStep;
        panel.addSample(index, readAt - epoch, 240);
        QString wrong = unreadableOnceLaidOut(&panel);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        const auto* line = static_cast<QtCharts::QLineSeries*>(panel.chart()->series().first());
        QCOMPARE(qint64(line->at(0).x()), readAt);
        // The local time, worked out by hand: UTC and five and a half hours.
        const QString local =
            QDateTime::fromMSecsSinceEpoch(readAt, Qt::UTC).addSecs(5 * 3600 + 30 * 60).toString(QStringLiteral("HH:mm:ss"));
        QVERIFY2(drawnTexts(panel.chart()).contains(local),
                 qPrintable(local + QStringLiteral(" not in ") + drawnTexts(panel.chart()).join(QLatin1Char('|'))));
        QVERIFY(!drawnTexts(panel.chart())
                     .contains(QDateTime::fromMSecsSinceEpoch(readAt, Qt::UTC).toString(QStringLiteral("HH:mm:ss"))));

        // Since the start: the sample at its seconds, the axis in seconds.
        panel.setTimeAxis(ReadingsPanel::TimeAxis::SinceStart);
        wrong = unreadableOnceLaidOut(&panel);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        const auto* again = static_cast<QtCharts::QLineSeries*>(panel.chart()->series().first());
        QCOMPARE(again->at(0).x(), double(readAt - epoch) / 1000.0);
        QVERIFY(qobject_cast<QtCharts::QValueAxis*>(panel.shownTimeAxis()));
        QTRY_VERIFY2(drawnTexts(panel.chart()).contains(QStringLiteral("0 s")),
                     qPrintable(drawnTexts(panel.chart()).join(QLatin1Char('|'))));
        QVERIFY(!drawnTexts(panel.chart()).contains(local));
    }

    // The time axis chosen in the panel is the one the next panel shows, through the
    // settings file, until another is chosen.
    void timeAxisIsRemembered()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.ini"));
        const SettingsIn settings(file);
        const auto chosen = [](ReadingsPanel& panel) {
            return ReadingsPanel::TimeAxis(
                panel.findChild<QComboBox*>(QStringLiteral("comboTimeAxis"))->currentData().toInt());
        };
        const auto choose = [](ReadingsPanel& panel, ReadingsPanel::TimeAxis mode) {
            auto* combo = panel.findChild<QComboBox*>(QStringLiteral("comboTimeAxis"));
            combo->setCurrentIndex(combo->findData(int(mode)));
        };
        {
            ReadingsPanel panel;
            // Nothing chosen yet: the clock, as the messages beside the plot tell time.
            QCOMPARE(panel.timeAxis(), ReadingsPanel::TimeAxis::WallClock);
            QCOMPARE(chosen(panel), ReadingsPanel::TimeAxis::WallClock);
            choose(panel, ReadingsPanel::TimeAxis::SinceStart);
            QCOMPARE(panel.timeAxis(), ReadingsPanel::TimeAxis::SinceStart);
        }
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(ReadingsPanel::timeAxisKey()).toString(),
                 QStringLiteral("sinceStart"));
        {
            ReadingsPanel panel;
            QCOMPARE(panel.timeAxis(), ReadingsPanel::TimeAxis::SinceStart);
            QCOMPARE(chosen(panel), ReadingsPanel::TimeAxis::SinceStart);
            QVERIFY(qobject_cast<QtCharts::QValueAxis*>(panel.shownTimeAxis()));
            choose(panel, ReadingsPanel::TimeAxis::WallClock);
        }
        {
            ReadingsPanel panel;
            QCOMPARE(panel.timeAxis(), ReadingsPanel::TimeAxis::WallClock);
            QVERIFY(qobject_cast<QtCharts::QDateTimeAxis*>(panel.shownTimeAxis()));
        }
    }

    // A read that fails ends the line; no point stands for it.
    void failedReadLeavesAGap()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Maple-2")));
        f.simulation()->setLiveFrozen(false);
        HostWindow window;
        addPages(f, window);
        window.show();
        window.activate();
        ReadingsPanel* panel = window.readingsPanel();
        const ReadingLog& log = panel->log();
        QTRY_VERIFY(log.indexOf(0, Voltage) >= 0 && panel->shownPoints(0, Voltage) >= 5);
        const int v0 = log.indexOf(0, Voltage);

        f.simulation()->setSilent(true);
        QTRY_VERIFY(panel->recorder()->failedReads() >= 6);
        const int before = log.sampleCount(v0);
        f.simulation()->setSilent(false);
        QTRY_VERIFY(log.sampleCount(v0) >= before + 5);

        QCOMPARE(log.stretches(v0).size(), 2);
        QCOMPARE(panel->shownLines(0, Voltage), 2);
        for (const ReadingLog::Stretch& stretch : log.stretches(v0)) {
            for (const ReadingLog::Sample& s : stretch)
                QVERIFY2(s.raw >= VoltageLowest && s.raw <= VoltageHighest, qPrintable(QString::number(s.raw)));
        }
        for (QtCharts::QAbstractSeries* series : panel->chart()->series()) {
            for (const QPointF& p : static_cast<QtCharts::QLineSeries*>(series)->pointsVector())
                QVERIFY(p.y() != 0.0);
        }
        window.close();
        window.removePages();
    }

    // Paused, the plot holds while the readings are still logged; resumed, it shows them
    // all. Cleared, it starts again; saved, the file holds what the log holds.
    void pauseClearAndSave()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Maple-2")));
        f.simulation()->setLiveFrozen(false);
        HostWindow window;
        addPages(f, window);
        window.show();
        window.activate();
        ReadingsPanel* panel = window.readingsPanel();
        const ReadingLog& log = panel->log();
        QTRY_VERIFY(log.indexOf(0, Current) >= 0 && panel->shownPoints(0, Current) >= 5);
        const int c0 = log.indexOf(0, Current);

        panel->findChild<QPushButton*>(QStringLiteral("btnPauseReadings"))->click();
        QVERIFY(panel->isPaused());
        const int frozen = panel->shownPoints(0, Current);
        QTRY_VERIFY(log.sampleCount(c0) >= frozen + 10);
        QCOMPARE(panel->shownPoints(0, Current), frozen);

        panel->findChild<QPushButton*>(QStringLiteral("btnPauseReadings"))->click();
        QVERIFY(!panel->isPaused());
        QCOMPARE(panel->shownPoints(0, Current), log.sampleCount(c0));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("readings.csv"));
        QString error;
        window.close(); // no read comes between saving and counting
        QVERIFY2(panel->saveCsv(path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString header;
        const QList<CsvRow> rows = parseCsv(file.readAll(), &header);
        int currentRows = 0;
        for (const CsvRow& row : rows)
            currentRows += row.role == Current ? 1 : 0;
        QCOMPARE(currentRows, log.sampleCount(c0));
        QVERIFY(!panel->saveCsv(dir.path(), &error));
        QVERIFY(error.contains(QStringLiteral("could not be written")));

        panel->findChild<QPushButton*>(QStringLiteral("btnClearReadings"))->click();
        QCOMPARE(log.sampleCount(c0), 0);
        QCOMPARE(panel->shownLines(0, Current), 0);
        window.removePages();
    }

    // The plot keeps its window of time: older points go, the newest stay.
    void plotKeepsItsWindow()
    {
        ReadingsPanel panel;
        ReadingLog::Reading r = reading(0, Voltage, QStringLiteral("V"), 0.1);
        const ReadingLog& log = panel.log();
        const int index = panel.addReading(r);
        panel.showAxis(0);
        panel.setWindowMs(10000);
        for (qint64 t = 0; t <= 60000; t += 500)
            panel.addSample(index, t, 240);
        QVERIFY(panel.shownPoints(0, Voltage) > 0);
        // At most the window and the slack before a batch goes.
        QVERIFY(panel.shownPoints(0, Voltage) <= 10000 / 500 + 10000 / 10 / 500 + 1);
        QCOMPARE(panel.shownPoints(0, Voltage), log.sampleCount(index));
        QCOMPARE(log.stretches(index).constLast().constLast().timeMs, qint64(60000));
    }

    void recordCountsWhatWasRead_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("exitCode");

        QTest::newRow("healthy") << QStringList() << 0;
        // On a line that loses answers every read is in doubt, and counts only once a
        // second read agrees: readings that hold still are recorded, from fewer rows than
        // reads. A read without an answer is asked once more.
        QTest::newRow("dropsAnsweredOnRetry") << QStringList({"--frozen", "--drop-every", "4"}) << -1;
        // A drop followed by a spoiled reply (requests 4 and 5, 24 and 25, ...) is asked
        // again too.
        QTest::newRow("dropsAndSpoiledReplies")
            << QStringList({"--frozen", "--drop-every", "4", "--corrupt-every", "5"}) << -1;
        // A module that falls silent part-way: its reads fail for good, and say so.
        QTest::newRow("silentPartWay") << QStringList({"--frozen", "--silent-after", "60"}) << 2;
    }

    // --record over a real line: one row per read that brought a value, none for a read
    // that failed, as module-sim's log of the requests it answered says.
    void recordCountsWhatWasRead()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, exitCode);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Maple-2"), QStringList({"--log"}) + faults, &error), qPrintable(error));
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("readings.csv"));
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const ProgramRun run = ProgramRun::run(
            HostProgram::path(),
            {"--port", sim.devicePath(), "--timeout-ms", QString::number(LineTimeoutMs), "--settings",
             dir.filePath(QStringLiteral("s.ini")), "--record", csv, "--seconds", RecordSeconds,
             "--trace-interval-ms", RecordTraceMs});
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QVERIFY2(!run.crashed, qPrintable(run.err));
        // -1: 0 when every read of the readings was confirmed, 2 when some were not.
        QVERIFY2(run.exitCode == exitCode || (exitCode < 0 && (run.exitCode == 0 || run.exitCode == 2)),
                 qPrintable(run.err));
        QCOMPARE(run.err.contains(QStringLiteral("reads of the readings failed")), run.exitCode == 2);

        auto every = [&](const QString& option) {
            const int at = faults.indexOf(option);
            return at >= 0 ? faults.at(at + 1).toInt() : 0;
        };
        const int dropEvery = every(QStringLiteral("--drop-every"));
        const int corruptEvery = every(QStringLiteral("--corrupt-every"));
        // module-sim counts every frame it received, in the order of its log.
        const QStringList log = sim.requestLog();
        QHash<QString, int> answered;
        QHash<QString, int> unanswered;
        static const QRegularExpression read(
            QStringLiteral("command=%1 type=(\\d+) motor=(\\d+)").arg(GetAxisParameter));
        // Before the page is made, every parameter of its axis is read once (a retry
        // follows its request at once); those reads come before the page traces
        // anything, so they have no row. The page's own reads begin where a parameter
        // is asked for again.
        QSet<QString> madeWith;
        QString previous;
        bool pageMade = false;
        for (int i = 0; i < log.size(); ++i) {
            const int n = i + 1;
            const QRegularExpressionMatch m = read.match(log.at(i));
            if (!m.hasMatch())
                continue;
            const QString key = m.captured(2) + QLatin1Char('/') + m.captured(1);
            pageMade = pageMade || (madeWith.contains(key) && key != previous);
            previous = key;
            if (!pageMade) {
                madeWith.insert(key);
                continue;
            }
            const bool lost = (dropEvery && n % dropEvery == 0) || (corruptEvery && n % corruptEvery == 0);
            (lost ? unanswered : answered)[key] += 1;
        }

        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString header;
        const QList<CsvRow> rows = parseCsv(file.readAll(), &header);
        QCOMPARE(header, QStringLiteral("time_ms,axis,role,raw,value,unit,time_utc"));
        const QHash<QString, int> numbers{{Voltage, 150}, {Current, 151}, {Temperature, 152}};
        const QHash<QString, QString> units{{Voltage, "V"}, {Current, "A"}, {Temperature, QString::fromUtf8("°C")}};
        QHash<QString, int> rowsPerReading;
        qint64 lastTime = 0;
        for (const CsvRow& row : rows) {
            QVERIFY2(numbers.contains(row.role), qPrintable(row.role));
            QCOMPARE(row.axis, 0); // a first run opens at axis 0
            QCOMPARE(row.unit, units.value(row.role));
            QCOMPARE(row.value, row.raw * (row.role == Temperature ? 1.0 : 0.1));
            QVERIFY(row.timeMs >= lastTime);
            lastTime = row.timeMs;
            // The wall-clock time of the same moment: within the run, and the same
            // distance from time_ms on every row.
            QVERIFY2(row.timeUtc.isValid() && row.timeUtc.timeSpec() == Qt::UTC, qPrintable(row.role));
            QVERIFY(row.timeUtc >= before && row.timeUtc <= after);
            QCOMPARE(row.timeUtc.addMSecs(-row.timeMs), rows.first().timeUtc.addMSecs(-rows.first().timeMs));
            rowsPerReading[QStringLiteral("0/%1").arg(numbers.value(row.role))] += 1;
        }
        int failedOnTheWire = 0;
        for (const QString& role : numbers.keys()) {
            const QString key = QStringLiteral("0/%1").arg(numbers.value(role));
            // A row per read that brought a value; in doubt, a row takes two that agree,
            // and on a lossy line those take their time.
            const bool exact = faults.isEmpty();
            QVERIFY2(rowsPerReading.value(key) >= (exact ? 2 : 0), qPrintable(role));
            QVERIFY2(exact ? rowsPerReading.value(key) == answered.value(key)
                           : rowsPerReading.value(key) <= answered.value(key),
                     qPrintable(QStringLiteral("%1: %2 rows, %3 answered reads")
                                    .arg(role)
                                    .arg(rowsPerReading.value(key))
                                    .arg(answered.value(key))));
            failedOnTheWire += unanswered.value(key);
        }
        QCOMPARE(failedOnTheWire > 0, dropEvery > 0 || corruptEvery > 0);
        QVERIFY(!rows.isEmpty());
    }

    // --axis chooses the page recorded, whatever axis was shown last time.
    void recordTheAxisAskedFor()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("axis1.csv"));
        {
            QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Host/Modules/Maple-2/axis"), 0);
        }
        const ProgramRun run =
            ProgramRun::run(HostProgram::path(),
                            {"--module", "Maple-2", "--axis", "1", "--record", csv, "--seconds", "0.5", "--settings",
                             dir.filePath(QStringLiteral("s.ini"))});
        QVERIFY2(run.exitCode == 0 && !run.crashed, qPrintable(run.err));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString header;
        const QList<CsvRow> rows = parseCsv(file.readAll(), &header);
        QVERIFY(!rows.isEmpty());
        for (const CsvRow& row : rows) {
            QCOMPARE(row.axis, 1);
            QVERIFY(row.timeUtc.isValid());
        }
    }

    void recordRefusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("recordWithoutSeconds") << QStringList({"--record", "FILE"}) << "--record needs --seconds";
        QTest::newRow("secondsWithoutRecord") << QStringList({"--seconds", "2"}) << "--seconds needs --record";
        QTest::newRow("zeroSeconds") << QStringList({"--record", "FILE", "--seconds", "0"})
                                     << "expected a positive number of seconds";
        QTest::newRow("negativeSeconds") << QStringList({"--record", "FILE", "--seconds", "-3"})
                                         << "expected a positive number of seconds";
        QTest::newRow("secondsNotANumber") << QStringList({"--record", "FILE", "--seconds", "soon"})
                                           << "expected a positive number of seconds";
        QTest::newRow("fileInMissingFolder") << QStringList({"--record", "DIR/missing/r.csv", "--seconds", "1"})
                                             << "cannot be written";
        QTest::newRow("fileIsAFolder") << QStringList({"--record", "DIR", "--seconds", "1"}) << "cannot be written";
        QTest::newRow("pageWithoutReadings") << QStringList({"--module", "Cedar-2", "--record", "FILE", "--seconds",
                                                             "0.2"})
                                             << "traces no readings";
        QTest::newRow("axisTheModuleLacks") << QStringList({"--module", "Maple-2", "--axis", "2", "--record", "FILE",
                                                            "--seconds", "0.2"})
                                            << "--axis 2: module Maple-2 has axes 0 to 1";
    }

    // One line saying why, exit code 1, and no file.
    void recordRefusesWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r.csv"));
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), file);
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DIR")), dir.path());
        const ProgramRun run = ProgramRun::run(HostProgram::path(),
                                               arguments + QStringList({"--settings", dir.filePath("s.ini")}));
        QVERIFY2(!run.crashed, qPrintable(run.err));
        QCOMPARE(run.exitCode, 1);
        // Qt's own notes about the test machine's folders are not the program's to count.
        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .filter(QRegularExpression(QStringLiteral("^(?!.*QStandardPaths)")));
        QVERIFY2(lines.size() == 1 && lines.first().contains(message), qPrintable(run.err));
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_MAIN(tst_Readings)
#include "tst_readings.moc"
