#include "HostProgram.h"
#include "AxisController.h"
#include "ModuleSimProcess.h"
#include "ProgramRun.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The host program as a user runs it: a separate process, its exit code, what it
// prints and the files it writes.
class tst_HostProgram : public QObject
{
    Q_OBJECT

private:
    using Run = ProgramRun;

    static Run run(const QStringList& arguments, const QString& workingDir = QString(),
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        return ProgramRun::run(HostProgram::path(), arguments, workingDir, environment);
    }

    static QJsonObject dump(const QStringList& arguments)
    {
        const Run r = run(QStringList{QStringLiteral("--dump")} + arguments);
        if (r.crashed || r.exitCode != 0) {
            qWarning().noquote() << "dump failed:" << r.err;
            return QJsonObject();
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        if (error.error != QJsonParseError::NoError)
            qWarning().noquote() << "dump is no JSON:" << error.errorString();
        return doc.object();
    }

    static QString dataPath(const QString& name)
    {
        return QDir(QStringLiteral(STEPPER_TEST_DATA_DIR)).absoluteFilePath(name);
    }

    // The program's complaints: its lines on standard error, less Qt's own notes about
    // the test machine's runtime folder.
    static QStringList complaints(const Run& r)
    {
        QStringList lines;
        for (const QString& line : r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.contains(QLatin1String("QStandardPaths")))
                lines << line;
        }
        return lines;
    }

    // A run whose standard output goes to a device that takes no byte.
    static Run runIntoFullDevice(const QStringList& arguments)
    {
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(HostProgram::path(), arguments);
        Run result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitCode();
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void dumpOfCedarModuleWithValuesSet()
    {
        QTemporaryDir dir;
        const QStringList args{"--module", "Cedar-2", "--settings", dir.filePath("s.ini"),
                               "--set", "0.runCurrent=100", "--set", "0.vsense=1", "--set", "1.standbyCurrent=100"};
        const Run raw = run(QStringList{"--dump"} + args);
        QCOMPARE(raw.exitCode, 0);
        // Full precision: the shortest form would be 0.0109375.
        QVERIFY(raw.out.contains("\"formatFactor\": 0.010937499999999999"));

        const QJsonObject d = QJsonDocument::fromJson(raw.out).object();
        QCOMPARE(d.value("module").toString(), QStringLiteral("Cedar-2"));
        QCOMPARE(d.value("firmware").toString(), QStringLiteral("Cedar"));
        // A simulated module answers its description's version.
        QCOMPARE(d.value("firmwareVersionText").toString(), QStringLiteral("1.32"));
        QCOMPARE(d.value("variant").toInt(), 66);
        QCOMPARE(d.value("variantPage").toString(), QStringLiteral("Cedar"));
        QCOMPARE(d.value("tool").toString(), QStringLiteral("StepperCedar"));
        const QJsonArray pages = d.value("pages").toArray();
        QCOMPARE(pages.size(), 2);

        const QJsonObject p0 = pages.at(0).toObject();
        QCOMPARE(p0.value("axis").toInt(), 0);
        QCOMPARE(p0.value("class").toString(), QStringLiteral("StepperSettingsCedar"));
        QCOMPARE(p0.value("key").toString(), QStringLiteral("Cedar-2/1/Settings/0"));
        QCOMPARE(p0.value("settingsGroup").toString(),
                 QStringLiteral("Tools/Cedar-2") + QChar(0x313) + "1" + QChar(0x313) + "Settings" + QChar(0x313)
                     + "0/");

        const QJsonObject parameters = p0.value("parameters").toObject();
        QCOMPARE(parameters.keys().size(), Model::AxisController::roleNames().size());
        const QJsonObject run0 = parameters.value("runCurrent").toObject();
        QCOMPARE(run0.value("exists").toBool(), true);
        QCOMPARE(run0.value("value").toInt(), 100);
        QCOMPARE(run0.value("maximum").toInt(), 255);
        QCOMPARE(run0.value("formatFactor").toDouble(), 0.0109375);
        QCOMPARE(parameters.value("boostCurrent").toObject().value("exists").toBool(), false);

        const QJsonObject descriptions = p0.value("descriptions").toObject();
        const QJsonObject stepping = descriptions.value("byName").toObject().value("CurrentStepping").toObject();
        QCOMPARE(stepping.value("maximum").toInt(), 8);
        QCOMPARE(stepping.value("access").toString(), QStringLiteral("r"));
        QCOMPARE(descriptions.value("byNumber").toObject().value("211").toObject(), stepping);
        QVERIFY(!descriptions.value("byNumber").toObject().contains("200"));

        // What the page shows for run current 100 at the low sense range: one step of
        // 8 above index 12, divided by 1.88.
        const QJsonObject widgets = p0.value("widgets").toObject();
        QCOMPARE(widgets.value("dispRunCurrent").toObject().value("text").toString(), QStringLiteral("0.61"));
        QCOMPARE(widgets.value("dispRunRMS").toObject().value("text").toString(), QStringLiteral("0.43"));
        const QJsonObject edit = widgets.value("editRunCurrent").toObject();
        QCOMPARE(edit.value("class").toString(), QStringLiteral("XmlParameterWidget"));
        QCOMPARE(edit.value("value").toInt(), 100);
        QCOMPARE(edit.value("visible").toBool(), true);
        QCOMPARE(widgets.value("editVsense").toObject().value("value").toInt(), 1);
        const QJsonObject label = widgets.value("lblRMS").toObject();
        QCOMPARE(label.value("text").toString(), QStringLiteral("RMS [A]"));
        QVERIFY(!label.contains("value") && !label.contains("checked") && !label.contains("index"));
        for (const QString& name : widgets.keys())
            QVERIFY2(!name.startsWith("qt_"), qPrintable(name));

        const QJsonArray exports = p0.value("exports").toArray();
        QVERIFY(!exports.isEmpty());
        QJsonObject lastRun;
        for (const QJsonValue& e : exports) {
            if (e.toObject().value("key").toString() == QLatin1String("IRun"))
                lastRun = e.toObject();
        }
        QVERIFY(qAbs(lastRun.value("value").toDouble() - 0.42783721) < 1e-6);
        QVERIFY(p0.value("messages").toArray().isEmpty());

        // The other axis keeps its own values.
        const QJsonObject w1 = pages.at(1).toObject().value("widgets").toObject();
        QCOMPARE(w1.value("dispStandbyCurrent").toObject().value("text").toString(), QStringLiteral("1.14"));
        QCOMPARE(w1.value("dispRunCurrent").toObject().value("text").toString(), QStringLiteral("1.49"));
    }

    void dumpShowsHiddenWidgets()
    {
        QTemporaryDir dir;
        const QJsonObject d = dump({"--module", "Cedar-1-NoVsense", "--settings", dir.filePath("s.ini")});
        const QJsonObject lbl = d.value("pages").toArray().at(0).toObject().value("widgets").toObject().value(
            "lblVsense").toObject();
        QCOMPARE(lbl.value("hidden").toBool(), true);
        QCOMPARE(lbl.value("visible").toBool(), false);
        const QJsonObject edit = d.value("pages").toArray().at(0).toObject().value("widgets").toObject().value(
            "editVsense").toObject();
        QVERIFY2(!edit.contains("value"), "an unbound widget shows no value");
    }

    void noPagesBuildsNone()
    {
        // The bench's baseline: same module and window, no page.
        QTemporaryDir dir;
        const QJsonObject d = dump({"--module", "Maple-2", "--no-pages", "--settings", dir.filePath("s.ini")});
        QCOMPARE(d.value("module").toString(), QStringLiteral("Maple-2"));
        QCOMPARE(d.value("pages").toArray().size(), 0);
    }

    void quitsOnFirstPaint()
    {
        // The bench times the start by this line; a window that never paints, or a
        // program that stays after it, would hang the bench instead of timing it.
        QTemporaryDir dir;
        const Run r = run({"--module", "Maple-2", "--quit-on-first-paint", "--settings", dir.filePath("s.ini")});
        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("painted\n"));
    }

    void everyModuleListsAndDumps()
    {
        const Run list = run({"--list-modules"});
        QCOMPARE(list.exitCode, 0);
        const QStringList lines = QString::fromUtf8(list.out).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.contains(QStringLiteral("Cedar-2\tCedar\t66\t2")));
        QTemporaryDir dir;
        for (const QString& line : lines) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 4);
            const QJsonObject d = dump({"--module", fields.at(0), "--settings", dir.filePath("s.ini")});
            QVERIFY2(d.value("module").toString() == fields.at(0), qPrintable(line));
            QCOMPARE(d.value("variant").toInt(), fields.at(2).toInt());
            QCOMPARE(d.value("pages").toArray().size(), fields.at(3).toInt());
        }
    }

    void defaultModuleIsTheRichestMaple()
    {
        QTemporaryDir dir;
        const QJsonObject d = dump({"--settings", dir.filePath("s.ini")});
        QCOMPARE(d.value("tool").toString(), QStringLiteral("StepperMaple"));
        const QJsonObject parameters =
            d.value("pages").toArray().at(0).toObject().value("parameters").toObject();
        QVERIFY(parameters.value("clActualSupplyVoltage").toObject().value("exists").toBool());
        QVERIFY(parameters.value("boostCurrent").toObject().value("exists").toBool());
    }

    void clicksReachTheModule()
    {
        QTemporaryDir dir;
        // Clicked twice on axis 0 (back to off), once on axis 1.
        const QJsonObject d = dump({"--module", "Cedar-2", "--settings", dir.filePath("s.ini"), "--click",
                                    "0.editLeftSwitchDisable", "--click", "1.editLeftSwitchDisable", "--click",
                                    "0.editLeftSwitchDisable"});
        const QJsonArray pages = d.value("pages").toArray();
        QCOMPARE(pages.size(), 2);
        for (int axis = 0; axis < 2; ++axis) {
            const QJsonObject page = pages.at(axis).toObject();
            const int expected = axis == 1 ? 1 : 0;
            QCOMPARE(page.value("parameters").toObject().value("leftSwitchDisable").toObject().value("value").toInt(),
                     expected);
            QCOMPARE(page.value("widgets").toObject().value("editLeftSwitchDisable").toObject().value("value").toInt(),
                     expected);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString none = QDir::temp().filePath("no-such-folder-of-plugins");
        QTest::newRow("missingPluginFolder") << QStringList{"--plugin-dir", none} << "plugin folder " + none;
        QTest::newRow("libraryIsNoPlugin") << QStringList{"--plugin-dir", QStringLiteral(STEPPER_TEST_DATA_DIR)}
                                           << "not-a-plugin.so";
        QTest::newRow("unknownModule") << QStringList{"--module", "NoSuchModule"}
                                       << "unknown module \"NoSuchModule\"";
        QTest::newRow("malformedDescriptionFile") << QStringList{"--module", dataPath("broken-truncated.json")}
                                                  << dataPath("broken-truncated.json") + ": not valid JSON";
        QTest::newRow("malformedDescriptionInFolder")
            << QStringList{"--modules-dir", QStringLiteral(STEPPER_TEST_DATA_DIR), "--module", "broken-range"}
            << dataPath("broken-range.json") + ": parameter";
        QTest::newRow("unservedVariant") << QStringList{"--module", dataPath("unserved-variant.json")}
                                         << "does not serve module Unserved-1: its variant is 12";
        QTest::newRow("setUnknownRole") << QStringList{"--module", "Cedar-2", "--set", "0.noSuchRole=1"}
                                        << "\"noSuchRole\" is no controller role";
        QTest::newRow("setRoleTheModuleLacks") << QStringList{"--module", "Cedar-2", "--set", "0.boostCurrent=1"}
                                               << "module Cedar-2 has no parameter \"boostCurrent\"";
        QTest::newRow("setOutOfRange") << QStringList{"--module", "Cedar-2", "--set", "1.runCurrent=256"}
                                       << "runCurrent must be from 0 to 255";
        QTest::newRow("setNotANumber") << QStringList{"--module", "Cedar-2", "--set", "0.runCurrent=lots"}
                                       << "expected AXIS.ROLE=VALUE";
        QTest::newRow("clickUnknownObject") << QStringList{"--module", "Cedar-2", "--click", "0.cbNothing"}
                                            << "has no widget \"cbNothing\"";
        QTest::newRow("clickLabel") << QStringList{"--module", "Cedar-2", "--click", "0.lblRMS"}
                                    << "\"lblRMS\" is a QLabel, not a button or check box";
        QTest::newRow("clickAxisBeyondModule") << QStringList{"--module", "Cedar-2", "--click", "2.editSwapLimitSwitches"}
                                               << "module Cedar-2 has no axis 2";
        QTest::newRow("unknownOption") << QStringList{"--frobnicate"} << "frobnicate";
        // Someone who forgot --port is not told that a simulated module took the values.
        QTest::newRow("applyWithoutTarget") << QStringList{"--apply-config", dataPath("config-maple2.json")}
                                            << "--apply-config writes to a module: name it with --port";
        QTest::newRow("setWithoutTarget") << QStringList{"--set", "0.runCurrent=1"}
                                          << "--set writes to a module: name it with --port";
        // An option of one value given twice is refused, not settled by the last one.
        QTest::newRow("saveConfigTwice") << QStringList{"--module", "Cedar-2", "--save-config", "a.json", "--save-config", "b.json"}
                                         << "--save-config takes one value, not several: \"a.json\", \"b.json\"";
        QTest::newRow("portTwice") << QStringList{"--port", "/dev/null", "--port=/dev/no-such-line"}
                                   << "--port takes one value, not several: \"/dev/null\", \"/dev/no-such-line\"";
        QTest::newRow("moduleTwice") << QStringList{"--module", "Cedar-2", "--module", "Maple-2"}
                                     << "--module takes one value, not several";
        // The test gives its own --settings after this one.
        QTest::newRow("settingsTwice") << QStringList{"--settings", "other.ini"} << "--settings takes one value, not several";
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString settings = dir.filePath("s.ini");
        const Run r = run(arguments + QStringList{"--dump", "--settings", settings});
        QVERIFY2(!r.crashed, qPrintable(r.err));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), r.out.constData());
        // A refused run stores nothing.
        QVERIFY(!QFile::exists(settings));
    }

    void outputThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("dump") << QStringList{"--module", "Cedar-2", "--dump"}
                              << "the dump could not be written to standard output";
        QTest::newRow("moduleList") << QStringList{"--list-modules"} << "the list could not be written to standard output";
        QTest::newRow("screenshotPaths") << QStringList{"--module", "Cedar-2", "--screenshot", "SHOTS"}
                                         << "the path of screenshot";
        QTest::newRow("help") << QStringList{"--help"} << "standard output could not be written";
        QTest::newRow("version") << QStringList{"--version"} << "standard output could not be written";
    }

    void outputThatCannotBeWritten()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no device that refuses every write");
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        arguments.replaceInStrings(QStringLiteral("SHOTS"), dir.filePath("shots"));
        const Run r = runIntoFullDevice(arguments + QStringList{"--settings", dir.filePath("s.ini")});
        QVERIFY2(!r.crashed, qPrintable(r.err));
        QCOMPARE(r.exitCode, 1);
        const QStringList lines = complaints(r);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(message), qPrintable(lines.first()));
    }

    void oneLinePerFailure_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("message");
        // A device that is no serial line, and a line that goes away after the version
        // request and two reads.
        QTest::newRow("portIsNoLine") << QStringList() << "/dev/null" << "Cannot open /dev/null";
        QTest::newRow("lineLostMidway") << QStringList{"--close-after", "3"} << "" << "was lost";
    }

    void oneLinePerFailure()
    {
        QFETCH(QStringList, faults);
        QFETCH(QString, device);
        QFETCH(QString, message);
        ModuleSimProcess sim;
        if (device.isEmpty()) {
            QString error;
            QVERIFY2(sim.start(QStringLiteral("Cedar-2"), faults, &error), qPrintable(error));
            device = sim.devicePath();
        }
        QTemporaryDir dir;
        const Run r = run({"--port", device, "--module", "Cedar-2", "--dump", "--settings", dir.filePath("s.ini")});
        QVERIFY2(!r.crashed, qPrintable(r.err));
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        // Said once: the library hands its reason up, the program prints it.
        const QStringList lines = complaints(r);
        QVERIFY2(lines.size() == 1 && lines.first().contains(message), qPrintable(lines.join('\n')));
        QCOMPARE(r.err.count(device), 1);
    }

    void listingRefusesForgedNames()
    {
        const Run r = run({"--list-modules", "--modules-dir", QStringLiteral(STEPPER_TEST_DATA_DIR)});
        QCOMPARE(r.exitCode, 0);
        const QStringList rows = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        QVERIFY(rows.contains(QStringLiteral("Cedar-Sixteenth\tCedar\t66\t1")));
        for (const QString& row : rows)
            QVERIFY2(row.split('\t').size() == 4 && !row.contains(QLatin1String("Fake")), qPrintable(row));
        for (const char* file : {"broken-name-control.json", "broken-family-control.json", "broken-firmware-control.json"})
            QCOMPARE(r.err.count(QLatin1String(file)), 1);
    }

    void settingsFileComments_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("commentLine") << "settings-comment-line.ini" << "has a \";\" comment on line 1";
        QTest::newRow("commentAfterValue") << "settings-comment-after-value.ini" << "has a \";\" comment on line 2";
        // Quoted, a ";" is part of the value, and QSettings writes it back.
        QTest::newRow("semicolonInQuotedValue") << "settings-semicolon-quoted.ini" << "";
    }

    void settingsFileComments()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString copy = dir.filePath(file);
        QVERIFY(QFile::copy(dataPath(file), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
        QFile original(dataPath(file));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();

        const Run r = run({"--module", "Cedar-2", "--settings", copy, "--dump"});
        QFile after(copy);
        QVERIFY(after.open(QIODevice::ReadOnly));
        if (refusal.isEmpty()) {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(QSettings(copy, QSettings::IniFormat).value("Notes/why").toString(),
                     QStringLiteral("tuned; do not change"));
            return;
        }
        QCOMPARE(r.exitCode, 1);
        const QStringList lines = complaints(r);
        QVERIFY2(lines.size() == 1 && lines.first().contains(file) && lines.first().contains(refusal),
                 qPrintable(r.err));
        QCOMPARE(after.readAll(), before);
    }

    void settingsFileRoundTrip()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("portable/host.ini");
        const QString otherGroup = QStringLiteral("Tools/Alder-1") + QChar(0x313) + "1" + QChar(0x313) + "Settings"
            + QChar(0x313) + "0";
        {
            QSettings seed(file, QSettings::IniFormat);
            seed.setValue(otherGroup + "/cbJumperSettings", true);
        }
        // The user's own store must stay untouched while another file is in use.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));

        // A click brings axis 1 forward; the host remembers it in the given file.
        Run r = run({"--module", "Cedar-2", "--settings", file, "--click", "1.editSwapLimitSwitches", "--dump"},
                    QString(), env);
        QCOMPARE(r.exitCode, 0);
        {
            QSettings stored(file, QSettings::IniFormat);
            QCOMPARE(stored.value("Host/Modules/Cedar-2/axis").toInt(), 1);
            QCOMPARE(stored.value(otherGroup + "/cbJumperSettings").toBool(), true);
        }
        // Read back on the next run: it starts on axis 1 and so keeps it.
        r = run({"--module", "Cedar-2", "--settings", file, "--dump"}, QString(), env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("Host/Modules/Cedar-2/axis").toInt(), 1);
        QVERIFY(!QDir(dir.filePath("config")).exists());

        // Without the option, the user's store is the one written.
        r = run({"--module", "Cedar-2", "--dump"}, QString(), env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFile::exists(dir.filePath("config/settings-host/settings.ini")));
    }

    void brokenSettingsFileIsRefusedAndKept()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("broken.ini");
        QVERIFY(QFile::copy(dataPath("broken-settings.ini"), file));
        QFile original(dataPath("broken-settings.ini"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();

        const Run r = run({"--module", "Cedar-2", "--settings", file, "--dump"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("broken.ini") && r.err.contains("not a settings file"), qPrintable(r.err));
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void screenshotsOnePerAxis()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("shots");
        const Run r = run({"--module", "Cedar-2", "--settings", dir.filePath("s.ini"), "--screenshot", folder});
        QCOMPARE(r.exitCode, 0);
        const QStringList paths = QString::fromLocal8Bit(r.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(paths, QStringList({QDir(folder).filePath("Cedar-2-axis0.png"),
                                     QDir(folder).filePath("Cedar-2-axis1.png")}));
        for (const QString& path : paths) {
            const QImage image(path);
            QVERIFY2(!image.isNull() && image.width() >= 600 && image.height() >= 300, qPrintable(path));
        }
    }

    void withoutDisplayWritesScreenshots()
    {
        // The platform of the tests is offscreen: plain start-up must end, not wait
        // for a window nobody can see.
        QTemporaryDir dir;
        const Run r = run({"--module", "Cedar-1-NoStep", "--settings", dir.filePath("s.ini")}, dir.path());
        QCOMPARE(r.exitCode, 0);
        const QString folder = QDir(dir.path()).filePath("screenshots");
        QVERIFY2(QString::fromLocal8Bit(r.out).contains(folder), r.out.constData());
        QVERIFY(QFile::exists(QDir(folder).filePath("Cedar-1-NoStep-axis0.png")));
    }
};

QTEST_MAIN(tst_HostProgram)
#include "tst_hostprogram.moc"
