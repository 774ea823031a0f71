#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "ProgramRun.h"
#include "ReadingLog.h"
#include "ReadingRecorder.h"
#include "ReadingsPanel.h"

#include <QDockWidget>
#include <QFile>
#include <QSettings>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtTest>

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
const QString RecordSeconds = QStringLiteral("8");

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
        // A read without an answer is asked once more; the second answer counts.
        QTest::newRow("dropsAnsweredOnRetry") << QStringList({"--drop-every", "4"}) << 0;
        // A drop followed by a spoiled reply (requests 4 and 5, 24 and 25, ...) fails the
        // read for good; the page's own reads take the first 30 or so requests.
        QTest::newRow("dropsAndSpoiledReplies") << QStringList({"--drop-every", "4", "--corrupt-every", "5"}) << 2;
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
            QStringLiteral(STEPPER_HOST_PROGRAM),
            {"--port", sim.devicePath(), "--timeout-ms", QString::number(LineTimeoutMs), "--settings",
             dir.filePath(QStringLiteral("s.ini")), "--record", csv, "--seconds", RecordSeconds});
        const QDateTime after = QDateTime::currentDateTimeUtc();
        QVERIFY2(!run.crashed, qPrintable(run.err));
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        QCOMPARE(run.err.contains(QStringLiteral("reads of the readings failed")), exitCode == 2);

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
            QVERIFY2(rowsPerReading.value(key) >= 2, qPrintable(role));
            QVERIFY2(rowsPerReading.value(key) == answered.value(key),
                     qPrintable(QStringLiteral("%1: %2 rows, %3 answered reads")
                                    .arg(role)
                                    .arg(rowsPerReading.value(key))
                                    .arg(answered.value(key))));
            failedOnTheWire += unanswered.value(key);
        }
        QCOMPARE(failedOnTheWire > 0, !faults.isEmpty());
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
            ProgramRun::run(QStringLiteral(STEPPER_HOST_PROGRAM),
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
        const ProgramRun run = ProgramRun::run(QStringLiteral(STEPPER_HOST_PROGRAM),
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
