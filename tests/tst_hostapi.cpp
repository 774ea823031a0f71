/*
 * Tests the host layer the stepper pages are built on; each test loads a module description into a
 * simulated module through PageFixture. Requests pass through the fixture's command handler to the
 * simulation, which answers with status codes. The module model holds one controller per axis,
 * with parameters taken from the description. XmlParameterWidget ties an editor to a parameter
 * through a ToolsInterface: initWidgetParameters binds it, user edits are written and
 * readUsedParameters refreshes shown values. Traces poll parameters on a timer, exports and
 * messages go out through the ToolsBus instance, and AppSettings keeps the settings file.
 */
#include "PageFixture.h"

#include "AppSettings.h"
#include "Command.h"
#include "ToolsBus.h"
#include "XmlParameterWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <limits>

// The host layer the pages stand on: simulated module, command channel, module model,
// bound widgets, traces and the settings store.
class tst_HostApi : public QObject
{
    Q_OBJECT

private:
    // A request to address 1, with motor bank 0 and value 0 by default, which suits reads of axis
    // 0.
    static Command request(unsigned char command, unsigned short type, int value = 0, unsigned char motor = 0)
    {
        Command c;
        c.setAddress(1);
        c.setCommand(command);
        c.setType(type);
        c.setMotorBank(motor);
        c.setValue(value);
        return c;
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    // Each row sends one command to a Cedar-2 simulation and expects a status and the run current
    // afterwards. 100 means success, and every refused request leaves the default 128 in place.
    void simulatedModuleStatuses_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("motor");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("stored"); // run current afterwards

        // Command 6 reads and command 5 writes; type 6 is the run current.
        QTest::newRow("readKnown") << 6 << 6 << 0 << 0 << 100 << 128;
        QTest::newRow("writeInRange") << 5 << 6 << 200 << 0 << 100 << 200;
        // 255, the top of the range, is accepted.
        QTest::newRow("writeAtMaximum") << 5 << 6 << 255 << 0 << 100 << 255;
        // Status 3 marks a parameter or an axis the module does not have.
        QTest::newRow("unknownParameter") << 6 << 77 << 0 << 0 << 3 << 128;
        QTest::newRow("unknownAxis") << 6 << 6 << 0 << 5 << 3 << 128;
        // Status 4 marks a value one beyond either end of 0..255.
        QTest::newRow("aboveRange") << 5 << 6 << 256 << 0 << 4 << 128;
        QTest::newRow("belowRange") << 5 << 6 << -1 << 0 << 4 << 128;
        // Status 6: parameter 211 can be read but not written.
        QTest::newRow("readOnly") << 5 << 211 << 4 << 0 << 6 << 128;
        // Status 2 marks a command number the simulation does not know.
        QTest::newRow("unknownCommand") << 99 << 6 << 0 << 0 << 2 << 128;
    }

    void simulatedModuleStatuses()
    {
        QFETCH(int, command);
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(int, motor);
        QFETCH(int, status);
        QFETCH(int, stored);

        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        Command reply;
        const bool ok = f.handler()->request(request(command, type, value, motor), reply);
        QCOMPARE(reply.status(), status);
        // request returns true only for status 100.
        QCOMPARE(ok, status == 100);
        QCOMPARE(f.moduleValue(0, QStringLiteral("runCurrent")), stored);
    }

    void versionRequest()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        Command reply;
        // Command 136 with type 1 asks for the version.
        QVERIFY(f.handler()->request(request(136, 1), reply));
        // The value packs the module type into its upper 16 bits and the firmware version into the
        // lower 16. For example, 0x04d2010a would be type 1234, version 266.
        QCOMPARE(reply.value() >> 16, f.module()->description().moduleType());
        QCOMPARE(reply.value() & 0xffff, f.module()->description().firmwareVersion());
    }

    void silentModuleFailsWithoutChangingValues()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        Model::KAVIParameter& run = f.controller()->runCurrent;
        QCOMPARE(run.lastKnownValue(), 128);
        // A silent simulation sends no reply at all.
        f.simulation()->setSilent(true);

        Command reply;
        // The reply is preset to success and 42, to show that a failed request resets it.
        reply.setStatus(Command::StatusOk);
        reply.setValue(42);
        QVERIFY(!f.handler()->request(request(6, 6), reply));
        QVERIFY(reply.status() != 100);
        QCOMPARE(reply.value(), 0); // nothing left over from before the request

        QSignalSpy changed(&run, &Model::AbstractParameter::valueChanged);
        bool ok = true;
        // The last known 128 is still returned, with ok false to say that it was not read now.
        QCOMPARE(run.value(&ok), 128);
        QVERIFY(!ok);
        // A write without an answer fails and changes neither the last known value nor emits
        // valueChanged.
        QVERIFY(!run.setValue(50));
        QCOMPARE(run.lastKnownValue(), 128);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!run.lastError().isEmpty());
    }

    void noTransportIsDisconnected()
    {
        // A handler with nothing to send through answers with StatusDisconnected.
        CommandHandler handler;
        Command reply;
        QVERIFY(!handler.request(request(6, 6), reply));
        QCOMPARE(reply.status(), int(Command::StatusDisconnected));
    }

    void modelFollowsTheDescription()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-1-NoVsense")));
        Model::AxisController* axis = f.controller(0);
        // The role list and each axis's parameter list both have 27 entries, whether or not the
        // description has each parameter.
        QCOMPARE(Model::AxisController::roleNames().size(), 27);
        QCOMPARE(axis->parameters().size(), 27);
        QVERIFY(axis->runCurrent.exists());
        QCOMPARE(axis->runCurrent.maximum(), 255);
        // The run current's maximum and scale come from the description file.
        QCOMPARE(axis->runCurrent.formatFactor(), 0.0109375);
        // NoVsense lacks vsense, and this description has no boost current either.
        QVERIFY(!axis->vsense.exists());
        QVERIFY(!axis->boostCurrent.exists());

        // Parameters can also be looked up by axis name and parameter name, or by number, straight
        // from the description.
        const Parameter stepping = f.module()->getParameter(f.module()->axisName(0), QStringLiteral("CurrentStepping"));
        QVERIFY(stepping.exists);
        QCOMPARE(stepping.maximum, 8);
        QCOMPARE(stepping.access, QStringLiteral("r"));
        // Number 179 and axis 9 are absent, which lookup reports through exists being false.
        QVERIFY(!f.module()->getParameterByNumber(f.module()->axisName(0), 179).exists);
        QVERIFY(!f.module()->getParameterByNumber(QStringLiteral("Axis 9"), 6).exists);

        // An axis the module lacks has a controller on which nothing exists.
        Model::AxisController* missing = f.module()->controller(7);
        // Axis 7 still yields a controller object.
        QVERIFY(missing);
        QVERIFY(!missing->runCurrent.exists());
        bool ok = true;
        // Reading a parameter that does not exist reports ok false.
        missing->runCurrent.value(&ok);
        QVERIFY(!ok);
    }

    // Each row names a broken description and a phrase that the load error must contain.
    void brokenDescriptions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncatedJson") << "broken-truncated.json" << "not valid JSON";
        QTest::newRow("unknownRole") << "broken-unknown-role.json" << "unknown role \"runCurent\"";
        // A parameter number may occur only once in a description.
        QTest::newRow("numberTwice") << "broken-duplicate-number.json" << "number 6 given twice";
        QTest::newRow("minAboveMax") << "broken-range.json" << "\"min\" is above \"max\"";
        QTest::newRow("noAxes") << "broken-no-axes.json" << "\"axes\" is missing";
        QTest::newRow("defaultOutOfRange") << "broken-default.json" << "\"default\" must be a whole number from 0 to 255";
        // A file that cannot be read fails the same way as a broken one.
        QTest::newRow("missingFile") << "no-such-module.json" << "cannot be read";
        // A request carries the parameter number in one byte.
        QTest::newRow("numberBeyondFrameByte") << "broken-number-beyond-frame.json"
                                               << "parameter 1 (runCurrent): \"number\" must be a whole number from 0 to 255";
        // A list too long to build is refused, and the error states its entry count.
        QTest::newRow("listSpanningAllOfInt") << "broken-list-too-long.json"
                                              << "parameter 1 (microstepResolution): a list of 2147483648 entries";
        // Names stand on a line of their own in listings: no line break, tab, carriage
        // return or direction override may forge another.
        QTest::newRow("lineBreakAndTabsInName") << "broken-name-control.json" << "\"name\" must not hold control";
        QTest::newRow("carriageReturnInFamily") << "broken-family-control.json" << "\"family\" must not hold control";
        // A value is shown in its unit as raw times formatFactor: a scale written into
        // the unit would show a delay of 50 as "50 10 ms".
        QTest::newRow("scaleInUnit") << "broken-unit-with-scale.json"
                                     << "parameter 1 (powerDownDelay): \"unit\" must be a plain unit";
        QTest::newRow("unitWithZeroFactor") << "broken-unit-zero-factor.json"
                                            << "\"formatFactor\" must be above 0 for a parameter with a unit";
        QTest::newRow("directionOverrideInFirmware") << "broken-firmware-control.json"
                                                     << "\"firmware\" must not hold control";
        // Whether the program offers a module is no matter of guessing from a text.
        QTest::newRow("testOnlyAsText") << "broken-test-only.json" << "\"testOnly\" must be true or false";
    }

    void brokenDescriptions()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        PageFixture f;
        // A good module is loaded first, so the failed load can be shown to leave it in place.
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        QString error;
        QVERIFY(!f.loadModule(PageFixture::dataPath(file), &error));
        // The error must name both the file and the reason.
        QVERIFY2(error.contains(file) && error.contains(reason), qPrintable(error));
        // The module that was loaded before stays as it was.
        QCOMPARE(f.module()->name(), QStringLiteral("Cedar-2"));
    }

    // Descriptions at the edges that must load. listEntries -1 means no list editor is checked.
    void descriptionEdgesLoad_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("listEntries");
        // A minimal one-axis description, with %1 as the name and %2 as the parameter list.
        const QString head = QStringLiteral("{\"name\": \"%1\", \"family\": \"Cedar\", \"firmware\": \"Cedar\", "
                                            "\"variant\": 66, \"axes\": 1, \"parameters\": [%2]}");
        // 255 is the highest number a one-byte frame field holds, and it is accepted.
        QTest::newRow("lastNumberTheFrameCarries")
            << head.arg("Edge-1", "{\"role\": \"runCurrent\", \"number\": 255, \"min\": 0, \"max\": 255}") << -1;
        // From -2147483648 to -2147482625 is 1024 values, all of which are built.
        QTest::newRow("listAtTheBoundFromTheBottomOfInt")
            << head.arg("Edge-2", "{\"role\": \"microstepResolution\", \"number\": 140, \"type\": \"list\", "
                                  "\"min\": -2147483648, \"max\": -2147482625}")
            << 1024;
        // Built in 64 bits, a list ending at the top of int stops there.
        QTest::newRow("shortListEndingAtTheTopOfInt")
            << head.arg("Edge-3", "{\"role\": \"microstepResolution\", \"number\": 140, \"type\": \"list\", "
                                  "\"min\": 2147483640, \"max\": 2147483647}")
            << 8;
        // An int parameter shown as a list gets the first entries only.
        QTest::newRow("wideIntShownAsList")
            << head.arg("Edge-4", "{\"role\": \"microstepResolution\", \"number\": 140, \"min\": 2147482600, "
                                  "\"max\": 2147483647}")
            << 1024;
        // Letters beyond ASCII are allowed in a name.
        QTest::newRow("lettersBeyondAsciiInName")
            << head.arg(QStringLiteral("Zeder-\u00DF-\u03A9"), "{\"role\": \"runCurrent\", \"number\": 6}") << -1;
    }

    void descriptionEdgesLoad()
    {
        QFETCH(QString, json);
        QFETCH(int, listEntries);
        QString error;
        const ModuleDescription d = ModuleDescription::fromJson(json.toUtf8(), QStringLiteral("edge"), &error);
        QVERIFY2(d.isValid(), qPrintable(error));
        // Rows without a list count stop once the load succeeds.
        if (listEntries < 0)
            return;
        // The bound editor builds every entry and none past the range.
        KAVIModuleInterface module(d, nullptr, 1);
        // A tool on a module built straight from the JSON, without a fixture.
        ToolsInterface tool(QStringLiteral("t"), QStringLiteral("Settings"), 66, 0, &module, QString());
        auto* widget = new XmlParameterWidget(&tool);
        tool.addWidgetParameter(widget, &module.controller(0)->microstepResolution, DisplayList);
        auto* combo = qobject_cast<QComboBox*>(widget->editor());
        QVERIFY(combo);
        // The wide int row spans 1048 values, yet it yields 1024 entries, the same count as the
        // 1024-value list.
        QCOMPARE(combo->count(), listEntries);
        const Parameter& p = d.parameters().first();
        QCOMPARE(combo->itemData(0).toLongLong(), qint64(p.minimum));
        // Computed in qint64, because min + count - 1 near the top of int would overflow an int.
        QCOMPARE(combo->itemData(listEntries - 1).toLongLong(), qint64(p.minimum) + listEntries - 1);
        // The last entry never passes the range maximum.
        QVERIFY(combo->itemData(listEntries - 1).toLongLong() <= p.maximum);
    }

    void everyShippedDescriptionLoads()
    {
        // Every description file in STEPPER_MODULES_DIR; the list must not be empty.
        const QStringList files = ModuleDescription::descriptionFiles(QStringLiteral(STEPPER_MODULES_DIR));
        QVERIFY(!files.isEmpty());
        for (const QString& file : files) {
            QString error;
            const ModuleDescription d = ModuleDescription::load(file, &error);
            QVERIFY2(d.isValid(), qPrintable(error));
            // Each file is named after the module it describes.
            QVERIFY2(QFileInfo(file).completeBaseName() == d.name(), qPrintable(file));
        }
    }

    // The display type picks the editor class.
    void widgetKinds_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("editorClass");
        QTest::newRow("defaultIsSpinBox") << "runCurrent" << int(DisplayDefault) << "QSpinBox";
        QTest::newRow("flagsIsCheckBox") << "leftSwitchDisable" << int(DisplayFlags) << "QCheckBox";
        QTest::newRow("listIsComboBox") << "microstepResolution" << int(DisplayList) << "QComboBox";
    }

    void widgetKinds()
    {
        QFETCH(QString, role);
        QFETCH(int, type);
        QFETCH(QString, editorClass);
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        ToolsInterface tool(QStringLiteral("t"), QStringLiteral("Settings"), 68, 0, f.module(), QString());
        auto* widget = new XmlParameterWidget(&tool);
        tool.addWidgetParameter(widget, f.controller()->parameter(role), DisplayType(type));
        // Binds the widget and fills it from the parameter.
        tool.initWidgetParameters();
        QVERIFY(widget->isBound());
        QCOMPARE(QString::fromLatin1(widget->editor()->metaObject()->className()), editorClass);
        bool shown = false;
        // The bound editor shows the last known value, and shown reports that it has one.
        QCOMPARE(widget->shownValue(&shown), f.controller()->parameter(role)->lastKnownValue());
        QVERIFY(shown);
        if (auto* spin = qobject_cast<QSpinBox*>(widget->editor())) {
            QCOMPARE(spin->minimum(), 0);
            // The spin box range is the description's 0..255.
            QCOMPARE(spin->maximum(), 255);
        }
        if (auto* combo = qobject_cast<QComboBox*>(widget->editor())) {
            QCOMPARE(combo->count(), 9);
            // Nine choices, 0..8, the last of which is 256 microsteps.
            QCOMPARE(combo->itemText(8), QStringLiteral("256 microsteps"));
        }
    }

    // A spin box writes its number out only when it changes or is shown: an editor on a tab
    // not yet shown must still say what the user will see there.
    void editorTextBeforeItIsShown_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zeroTheSpinBoxStartsAt") << "runCurrent" << int(DisplayDefault) << 0 << "0";
        QTest::newRow("numberInSpinBox") << "runCurrent" << int(DisplayDefault) << 77 << "77";
        QTest::newRow("firstChoiceInList") << "microstepResolution" << int(DisplayList) << 0 << "full step";
        QTest::newRow("choiceInList") << "microstepResolution" << int(DisplayList) << 4 << "16 microsteps";
    }

    void editorTextBeforeItIsShown()
    {
        QFETCH(QString, role);
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, text);
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        // Set in the simulation before the tool exists, so the first read brings it in.
        f.setModuleValue(0, role, value);
        ToolsInterface tool(QStringLiteral("t"), QStringLiteral("Settings"), 66, 0, f.module(), QString());
        auto* widget = new XmlParameterWidget(&tool);
        tool.addWidgetParameter(widget, f.controller()->parameter(role), DisplayType(type));
        tool.initWidgetParameters();
        // The widget was never shown, and its editor text must be right anyway.
        QVERIFY(!widget->isVisible());
        // Confirms the parameter holds the stored value before the text is checked.
        QCOMPARE(f.controller()->parameter(role)->lastKnownValue(), qint64(value));
        if (auto* spin = qobject_cast<QSpinBox*>(widget->editor()))
            QCOMPARE(spin->text(), text);
        else if (auto* combo = qobject_cast<QComboBox*>(widget->editor()))
            QCOMPARE(combo->currentText(), text);
        else
            QFAIL("no editor with a text");
    }

    void bindingWritesEditsAndShowsModuleValues()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        ToolsInterface tool(QStringLiteral("t"), QStringLiteral("Settings"), 68, 0, f.module(), QString());
        auto* run = new XmlParameterWidget(&tool);
        auto* flag = new XmlParameterWidget(&tool);
        tool.addWidgetParameter(run, &f.controller()->runCurrent, DisplayDefault);
        tool.addWidgetParameter(flag, &f.controller()->leftSwitchDisable, DisplayFlags);
        tool.initWidgetParameters();
        auto* spin = qobject_cast<QSpinBox*>(run->editor());
        auto* check = qobject_cast<QCheckBox*>(flag->editor());
        // Counts every request sent from here on.
        QSignalSpy requests(f.handler(), &CommandHandler::requestSent);

        // User edits go to the module.
        spin->setValue(77);
        // One edit leads to one write.
        QCOMPARE(f.moduleValue(0, QStringLiteral("runCurrent")), 77);
        check->click();
        QCOMPARE(f.moduleValue(0, QStringLiteral("leftSwitchDisable")), 1);
        QCOMPARE(requests.count(), 2);

        // Module values reach the widget and are not written back.
        f.simulation()->setStoredValue(0, 6, 12);
        // Reads each bound parameter: two requests, both command 6, and none of them writes 12
        // back.
        tool.readUsedParameters();
        QCOMPARE(spin->value(), 12);
        const int reads = requests.count();
        QCOMPARE(reads, 4); // two reads, no write
        for (int i = 2; i < reads; ++i)
            QCOMPARE(requests.at(i).at(0).value<Command>().command(), (unsigned char)6);
    }

    void refusedWriteShowsTheModuleValue()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        ToolsInterface tool(QStringLiteral("t"), QStringLiteral("Settings"), 68, 0, f.module(), QString());
        auto* run = new XmlParameterWidget(&tool);
        tool.addWidgetParameter(run, &f.controller()->runCurrent, DisplayDefault);
        tool.initWidgetParameters();
        auto* spin = qobject_cast<QSpinBox*>(run->editor());
        QSignalSpy failed(&tool, &ToolsInterface::parameterWriteFailed);
        QSignalSpy status(ToolsBus::instance(), &ToolsBus::statusMessage);

        // The module moved on to 90 and then stops answering.
        f.simulation()->setStoredValue(0, 6, 90);
        f.simulation()->setSilent(true);
        // This write gets no answer.
        spin->setValue(10);
        // One failure signal naming the role, and one status message on the bus.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("runCurrent"));
        QCOMPARE(status.count(), 1);
        // Neither the refused 10 nor the 128 last read: the module said nothing.
        bool shown = true;
        run->shownValue(&shown);
        QVERIFY(!shown);
        QVERIFY(spin->text().isEmpty());
        // The editor goes blank and disabled, and its tool tip says there was no answer.
        QVERIFY(!spin->isEnabled());
        QVERIFY2(spin->toolTip().contains(QStringLiteral("no answer")), qPrintable(spin->toolTip()));
        // The model no longer claims to know the value.
        QVERIFY(!f.controller()->runCurrent.isValueKnown());

        f.simulation()->setSilent(false);
        // A successful read restores the value, the text and the enabled state.
        tool.readUsedParameters();
        QCOMPARE(run->shownValue(&shown), qint64(90));
        QVERIFY(shown && spin->isEnabled());
        QCOMPARE(spin->text(), QStringLiteral("90"));
        // The tool tip no longer says why there was no value.
        QVERIFY2(!spin->toolTip().contains(QStringLiteral("No value")), qPrintable(spin->toolTip()));
        // The refused 10 was never written.
        QCOMPARE(f.moduleValue(0, QStringLiteral("runCurrent")), 90);
    }

    // Values the module holds outside the description's range. The editor must show them as they
    // are, with a note in its tool tip and one status message; an empty note marks an in-range
    // value.
    void moduleValueOutsideTheDescription_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("note"); // empty: the value is inside the range
        // Cedar-2: currents 0..255, flags 0..1, microsteps 0..8 by choice.
        QTest::newRow("runCurrentAboveMaximum") << "runCurrent" << int(DisplayDefault) << 100000 << "100000"
                                                << "The module holds 100000, outside 0..255";
        QTest::newRow("standbyBelowMinimum") << "standbyCurrent" << int(DisplayDefault) << -5 << "-5"
                                             << "The module holds -5, outside 0..255";
        QTest::newRow("topOfInt") << "runCurrent" << int(DisplayDefault) << std::numeric_limits<int>::max()
                                  << "2147483647" << "The module holds 2147483647, outside 0..255";
        // A list without an entry for the value shows no entry rather than another one.
        QTest::newRow("listValueWithoutChoice") << "microstepResolution" << int(DisplayList) << 12 << ""
                                                << "The module holds 12, outside 0..8";
        // A flag shows any non-zero value as checked, yet 5 is still reported as out of range.
        QTest::newRow("flagAboveOne") << "leftSwitchDisable" << int(DisplayFlags) << 5 << "checked"
                                      << "The module holds 5, outside 0..1";
        // Both edges of a range are inside it; one past each is not.
        QTest::newRow("atMaximum") << "runCurrent" << int(DisplayDefault) << 255 << "255" << "";
        QTest::newRow("atMinimum") << "runCurrent" << int(DisplayDefault) << 0 << "0" << "";
        QTest::newRow("onePastMaximum") << "runCurrent" << int(DisplayDefault) << 256 << "256"
                                        << "The module holds 256, outside 0..255";
        QTest::newRow("oneBelowMinimum") << "runCurrent" << int(DisplayDefault) << -1 << "-1"
                                         << "The module holds -1, outside 0..255";
        // 8 is the last valid choice and has an entry.
        QTest::newRow("lastChoice") << "microstepResolution" << int(DisplayList) << 8 << "256 microsteps" << "";
    }

    void moduleValueOutsideTheDescription()
    {
        QFETCH(QString, role);
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(QString, note);
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        ToolsInterface tool(QStringLiteral("t"), QStringLiteral("Settings"), 66, 0, f.module(), QString());
        auto* widget = new XmlParameterWidget(&tool);
        Model::KAVIParameter* parameter = f.controller()->parameter(role);
        tool.addWidgetParameter(widget, parameter, DisplayType(type));
        tool.initWidgetParameters();
        // Kept so that the parameter can be put back in range at the end.
        const qint64 before = parameter->lastKnownValue();
        QVERIFY(!widget->showsValueOutOfRange());
        QSignalSpy status(ToolsBus::instance(), &ToolsBus::statusMessage);
        QSignalSpy requests(f.handler(), &CommandHandler::requestSent);

        // Reads the editor's shown state as text, whatever the editor's class.
        auto editorText = [widget]() {
            if (auto* spin = qobject_cast<QSpinBox*>(widget->editor()))
                return spin->text();
            if (auto* check = qobject_cast<QCheckBox*>(widget->editor()))
                return QString::fromLatin1(check->isChecked() ? "checked" : "unchecked");
            return qobject_cast<QComboBox*>(widget->editor())->currentText();
        };

        // The simulation holds the value under the parameter's number, not its role.
        f.simulation()->setStoredValue(0, parameter->description().number, value);
        tool.readUsedParameters();
        QCOMPARE(editorText(), shown);
        if (note.isEmpty()) {
            QVERIFY(!widget->showsValueOutOfRange());
            QVERIFY(!widget->editor()->toolTip().contains(QStringLiteral("The module holds")));
            QCOMPARE(status.count(), 0);
            QCOMPARE(widget->shownValue(), qint64(value));
            return;
        }
        QVERIFY(widget->showsValueOutOfRange());
        QVERIFY2(widget->editor()->toolTip().contains(note), qPrintable(widget->editor()->toolTip()));
        QCOMPARE(status.count(), 1);
        // The bus message reads "role: note".
        QCOMPARE(status.at(0).at(1).toString(), role + QStringLiteral(": ") + note);
        // Only read, never written back; the same value read again is no news.
        tool.readUsedParameters();
        QCOMPARE(status.count(), 1);
        for (const QList<QVariant>& request : qAsConst(requests))
            QCOMPARE(request.at(0).value<Command>().command(), (unsigned char)Command::GetAxisParameter);
        // The simulation still holds the out-of-range value.
        QCOMPARE(f.moduleValue(0, role), value);

        // Back in range, the flag and the note go.
        f.simulation()->setStoredValue(0, parameter->description().number, int(before));
        tool.readUsedParameters();
        QVERIFY(!widget->showsValueOutOfRange());
        QVERIFY(!widget->editor()->toolTip().contains(QStringLiteral("The module holds")));
        QCOMPARE(widget->shownValue(), before);
        // The spin box range is back at 0..255, not widened by the value it showed.
        if (auto* spin = qobject_cast<QSpinBox*>(widget->editor()))
            QCOMPARE(qMakePair(spin->minimum(), spin->maximum()), qMakePair(0, 255));
    }

    // Stepping a spin box that shows an out-of-range value lands on the nearest end of the range:
    // 100000 down to 255, -5 up to 0.
    void userEditFromAnOutOfRangeValueKeepsToTheRange_data()
    {
        QTest::addColumn<int>("moduleValue");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("written");
        QTest::newRow("downFromAbove") << 100000 << -1 << 255;
        QTest::newRow("upFromBelow") << -5 << 1 << 0;
    }

    void userEditFromAnOutOfRangeValueKeepsToTheRange()
    {
        QFETCH(int, moduleValue);
        QFETCH(int, steps);
        QFETCH(int, written);
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        ToolsInterface tool(QStringLiteral("t"), QStringLiteral("Settings"), 66, 0, f.module(), QString());
        auto* widget = new XmlParameterWidget(&tool);
        tool.addWidgetParameter(widget, &f.controller()->runCurrent, DisplayDefault);
        tool.initWidgetParameters();
        f.simulation()->setStoredValue(0, 6, moduleValue);
        tool.readUsedParameters();
        auto* spin = qobject_cast<QSpinBox*>(widget->editor());
        QCOMPARE(spin->value(), moduleValue);

        // stepBy counts as a user edit, so its result is written to the module.
        spin->stepBy(steps);
        QCOMPARE(f.moduleValue(0, QStringLiteral("runCurrent")), written);
        QCOMPARE(spin->value(), written);
        QCOMPARE(qMakePair(spin->minimum(), spin->maximum()), qMakePair(0, 255));
        // After the write the value is in range, so the out-of-range flag is cleared.
        QVERIFY(!widget->showsValueOutOfRange());
    }

    void tracesPollOnlyWhileActive()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        // The interval is static, so it applies to every tool created afterwards. A short interval
        // lets polling run many times within the waits below.
        ToolsInterface::setTraceInterval(5);
        // Held in a unique_ptr so that reset can destroy the tool mid-test.
        auto tool = std::make_unique<ToolsInterface>(QStringLiteral("t"), QStringLiteral("Settings"), 68, 0,
                                                     f.module(), QString());
        Model::KAVIParameter& run = f.controller()->runCurrent;
        QSignalSpy changed(&run, &Model::AbstractParameter::valueChanged);
        QVERIFY(!tool->isTracing());

        // Adding a trace starts polling.
        tool->addTrace(run.xmlParameter());
        QVERIFY(tool->isTracing());
        f.simulation()->setStoredValue(0, 6, 33);
        // Waits until polling has delivered at least two changes, the last of which carries 33.
        QTRY_VERIFY(changed.count() >= 2);
        QCOMPARE(changed.last().at(0).toLongLong(), 33);

        tool->removeAllTraces();
        QVERIFY(!tool->isTracing());
        changed.clear();
        // No more changes arrive once all traces are removed.
        QTest::qWait(50);
        QCOMPARE(changed.count(), 0);

        // Traces end with the page.
        tool->addTrace(run.xmlParameter());
        // Destroying the tool ends the trace it still had.
        tool.reset();
        changed.clear();
        QTest::qWait(50);
        QCOMPARE(changed.count(), 0);
    }

    void settingsFileRoundTrip()
    {
        PageFixture f;
        {
            // Scoped so that this AppSettings is destroyed before the file is checked and read
            // again.
            AppSettings settings;
            QCOMPARE(settings.fileName(), f.settingsFile());
            // A group name with a combining character and a trailing slash must survive the round
            // trip through the file.
            settings.beginGroup(QStringLiteral("Tools/a") + QChar(0x0313) + QStringLiteral("b/"));
            settings.setValue(QStringLiteral("cbJumperSettings"), true);
            settings.endGroup();
        }
        QVERIFY(QFileInfo::exists(f.settingsFile()));
        AppSettings again;
        QCOMPARE(again.value(QStringLiteral("Tools/a") + QChar(0x0313) + QStringLiteral("b/cbJumperSettings")).toBool(),
                 true);
    }

    void exportsAndMessagesAreRecordedAndPublished()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        // Axis 1, so the exported value carries 1.
        ToolsInterface tool(QStringLiteral("t"), QStringLiteral("Settings"), 68, 1, f.module(), QString());
        QSignalSpy exported(ToolsBus::instance(), &ToolsBus::valueExported);
        QSignalSpy messages(ToolsBus::instance(), &ToolsBus::messageSent);
        tool.exportValue(&ExportTypes::IHold, QVariant(0.25));
        tool.sendMessageToToolsPlugin(tool.key(), tool.toolsType(), 15, QStringLiteral("R: 3"));
        QCOMPARE(exported.count(), 1);
        // The bus arguments are the axis at index 1, the export name at 2 and the value at 3.
        QCOMPARE(exported.at(0).at(1).toInt(), 1);
        QCOMPARE(exported.at(0).at(2).toString(), QStringLiteral("IHold"));
        QCOMPARE(exported.at(0).at(3).toDouble(), 0.25);
        QCOMPARE(messages.count(), 1);
        // The message text is the fourth argument.
        QCOMPARE(messages.at(0).at(3).toString(), QStringLiteral("R: 3"));
        // The tool also keeps its own record of exports and messages.
        QCOMPARE(tool.exportedValues().size(), 1);
        QCOMPARE(tool.sentMessages().size(), 1);
        // The key joins the module name, the tool name and numbers with slashes.
        QCOMPARE(tool.key(), QStringLiteral("Cedar-2/1/t/1"));
    }
};

// Runs as a full application, since the widgets need one.
QTEST_MAIN(tst_HostApi)
#include "tst_hostapi.moc"
