/*
 * Qt Test suite that builds the Maple settings page from a simulated module through PageFixture
 * and checks its layout, translated texts, parameter bindings, current conversion and export, live
 * supply readings, and the tracing that starts and stops as the page is shown and hidden. Each
 * test slot makes its own PageFixture, loads a module description, creates the page for an axis
 * and drives it by writing module values or simulated stored values. The data-driven checks come
 * as pairs, where the "_data" slot fills the rows its namesake fetches. The suite shares two
 * settings: initTestCase sets a short trace interval once, and init resets the default locale
 * before every test.
 */
#include "FormChecks.h"
#include "MarkingTranslator.h"
#include "PageFixture.h"

#include "XmlParameterWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// One expected grid placement: a widget's object name and the row, column and spans that
// QGridLayout::getItemPosition must report for it.
struct Cell
{
    const char* name;
    int row;
    int column;
    int rowSpan;
    int columnSpan;
};

} // namespace

// The Maple page through the loaded plugin, over a simulated module.
class tst_MaplePage : public QObject
{
    Q_OBJECT

private:
    // Shorthand for the label text lookup, so the many comparisons below stay on one line.
    static QString text(QWidget* page, const QString& name) { return FormChecks::labelText(page, name); }
    // Module description used by most tests; per the conversion rows it has 1/100 A per raw unit
    // and a step of 8.
    static QString hundredth() { return PageFixture::dataPath(QStringLiteral("maple-hundredth.json")); }

    // Checks a grid in three ways: its item count, each listed widget's parent and position, and
    // that the parent's widget children were created in exactly the listed order. Qt Test macros
    // return only from this helper on failure, so the calling test goes on with its next check.
    static void compareCells(QWidget* page, const char* gridName, const QList<Cell>& cells)
    {
        auto* grid = page->findChild<QGridLayout*>(QLatin1String(gridName));
        QVERIFY2(grid, gridName);
        // For "gridLayout" the two extra items are the spacers that formLayout checks at row 2,
        // columns 4 and 6; they have no Cell entry.
        QCOMPARE(grid->count(), cells.size() + (qstrcmp(gridName, "gridLayout") == 0 ? 2 : 0));
        QStringList created;
        // QObject::children() keeps creation order; layouts and other non-widget children are
        // skipped so only widgets are compared with the list.
        for (QObject* child : grid->parentWidget()->children()) {
            if (child->isWidgetType())
                created << child->objectName();
        }
        QStringList expected;
        for (const Cell& cell : cells) {
            expected << QLatin1String(cell.name);
            QWidget* w = page->findChild<QWidget*>(QLatin1String(cell.name));
            QVERIFY2(w, cell.name);
            QCOMPARE(w->parentWidget(), grid->parentWidget());
            // These starting values match no real placement, so a widget that is missing from this
            // grid cannot pass because of leftover values.
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}),
                     QList<int>({cell.row, cell.column, cell.rowSpan, cell.columnSpan}));
        }
        // Widgets are created in the order of the grid's items, which is also the focus order.
        QCOMPARE(created, expected);
    }

private slots:
    // Set once for the whole suite; later waits are written as multiples of this interval, so they
    // shrink or grow with it.
    void initTestCase() { ToolsInterface::setTraceInterval(5); }
    // The C locale makes every formatted number use a point, as in the expected "1.04" and
    // "24.3V".
    void init() { QLocale::setDefault(QLocale::c()); }

    // Checks the page's structure: the tab widget, the three grids cell by cell, the spacers, the
    // display label count and the editors' size policies.
    void formLayout()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        ToolsInterface* page = f.createPage(0);
        FormChecks::verifyPage(page, "StepperSettingsMaple", QSize(450, 208));
        // Failures inside verifyPage return only from that helper; stopping here keeps the checks
        // below from dereferencing widgets that were never found.
        if (QTest::currentTestFailed())
            return;

        auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QVERIFY(tabs);
        QCOMPARE(page->layout()->objectName(), QStringLiteral("horizontalLayout"));
        QCOMPARE(page->layout()->indexOf(tabs), 0);
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->currentIndex(), 0);
        const QStringList names{"tabGeneral", "tabOpenLoop", "tabChopper"};
        const QStringList titles{"General", "Open loop", "Chopper"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), names.at(i));
            // Each tab page must be a plain QWidget, not a subclass.
            QCOMPARE(tabs->widget(i)->metaObject()->className(), "QWidget");
            QCOMPARE(tabs->tabText(i), titles.at(i));
        }

        compareCells(page, "gridLayout_2",
                     {{"lblRunCurrent_2", 0, 0, 1, 1}, {"editRunCurrent", 0, 1, 1, 1}, {"lblRunCurrent_3", 0, 2, 1, 1},
                      {"dispRunCurrent", 0, 3, 1, 1}, {"lblRunCurrent_4", 0, 4, 1, 1}, {"dispRunRMS", 0, 5, 1, 1},
                      {"editLeftSwitchDisable", 1, 0, 1, 3}, {"editRightSwitchDisable", 2, 0, 1, 3},
                      {"lblRunCurrent_5", 3, 0, 1, 1}, {"dispSupplyVoltage", 3, 1, 1, 1},
                      {"lblRunCurrent_6", 4, 0, 1, 1}, {"dispSupplyCurrent", 4, 1, 1, 1},
                      {"lblRunCurrent_7", 5, 0, 1, 1}, {"dispTemperature", 5, 1, 1, 1}});
        compareCells(page, "gridLayout",
                     {{"lblStandbyCurrent", 0, 0, 1, 2}, {"editStandbyCurrent", 0, 2, 1, 1},
                      {"lblRunCurrent_8", 0, 3, 1, 1}, {"dispStandbyCurrent", 0, 4, 1, 1},
                      {"lblRunCurrent_9", 0, 5, 1, 1}, {"dispStandbyRMS", 0, 6, 1, 1},
                      {"lblBoostCurrent", 1, 0, 1, 2}, {"editBoostCurrent", 1, 2, 1, 1},
                      {"lblRunCurrent_10", 1, 3, 1, 1}, {"dispBoostCurrent", 1, 4, 1, 1},
                      {"lblRunCurrent_11", 1, 5, 1, 1}, {"dispBoostRMS", 1, 6, 1, 1},
                      {"lblSettingDelay", 2, 0, 1, 2}, {"editPowerDownDelay", 2, 2, 1, 1},
                      {"lblMicrosteps", 3, 0, 1, 1}, {"editMicrostepResolution", 3, 1, 1, 2}});
        compareCells(page, "gridLayout_3",
                     {{"lblBlankTime", 0, 0, 1, 1}, {"editBlankTime", 0, 1, 1, 1},
                      {"lblHysteresisDecrement", 0, 2, 1, 1}, {"editHysteresisDecrement", 0, 3, 1, 1},
                      {"lblMode", 1, 0, 1, 1}, {"editMode", 1, 1, 1, 1}, {"lblHysteresisEnd", 1, 2, 1, 1},
                      {"editHysteresisEnd", 1, 3, 1, 1}, {"lblSlopeHighSide", 2, 0, 1, 1},
                      {"editSlopeHighSide", 2, 1, 1, 1}, {"lblHysteresisStart", 2, 2, 1, 1},
                      {"editHysteresisStart", 2, 3, 1, 1}, {"lblSlopeLowSide", 3, 0, 1, 1},
                      {"editSlopeLowSide", 3, 1, 1, 1}, {"lblOffTime", 3, 2, 1, 1}, {"editOffTime", 3, 3, 1, 1}});

        // The two spacers keep the delay row's empty columns as wide as the amperes.
        auto* openLoop = page->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
        // The delay row fills only columns 0 to 2, so spacers stand in columns 4 and 6, the
        // columns where the rows above hold their ampere displays.
        for (int column : {4, 6}) {
            QLayoutItem* item = openLoop->itemAtPosition(2, column);
            QVERIFY(item && item->spacerItem());
            QCOMPARE(item->sizeHint(), QSize(40, 20));
            QCOMPARE(item->spacerItem()->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
            QCOMPARE(item->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        }

        // Nine display labels: the run, standby and boost peak and RMS displays plus the supply
        // voltage, supply current and temperature.
        FormChecks::verifyDisplayLabels(page, 9);

        // Only the editors named here get their size policies checked; the rest keep whatever the
        // form gives them.
        const QMap<QString, QPair<QSizePolicy::Policy, QSizePolicy::Policy>> policies{
            {"editPowerDownDelay", {QSizePolicy::Preferred, QSizePolicy::Fixed}},
            {"editMicrostepResolution", {QSizePolicy::Preferred, QSizePolicy::Fixed}},
            {"editBlankTime", {QSizePolicy::Minimum, QSizePolicy::Fixed}},
            {"editMode", {QSizePolicy::Minimum, QSizePolicy::Fixed}},
            {"editSlopeHighSide", {QSizePolicy::Minimum, QSizePolicy::Fixed}},
            {"editSlopeLowSide", {QSizePolicy::Minimum, QSizePolicy::Fixed}},
            {"editHysteresisDecrement", {QSizePolicy::Minimum, QSizePolicy::Preferred}},
            {"editHysteresisEnd", {QSizePolicy::Minimum, QSizePolicy::Preferred}},
            {"editHysteresisStart", {QSizePolicy::Minimum, QSizePolicy::Preferred}},
            {"editOffTime", {QSizePolicy::Minimum, QSizePolicy::Preferred}},
        };
        for (auto it = policies.cbegin(); it != policies.cend(); ++it) {
            auto* edit = page->findChild<XmlParameterWidget*>(it.key());
            QVERIFY2(edit, qPrintable(it.key()));
            QCOMPARE(edit->sizePolicy().horizontalPolicy(), it.value().first);
            QCOMPARE(edit->sizePolicy().verticalPolicy(), it.value().second);
        }
    }

    // The expected strings show each translated text wrapped in angle brackets, while the display
    // labels, which start at "0", come out unchanged.
    void textsAreTranslatedExceptTheZeros()
    {
        MarkingTranslator translator("StepperSettingsMaple");
        QCoreApplication::installTranslator(&translator);
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Maple-1-Basic")));
        ToolsInterface* page = f.createPage(0);
        // Removed right after the page is built and before the local translator is destroyed; the
        // assertions check only texts set while it was installed.
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(page->windowTitle(), QStringLiteral("<Form>"));
        QCOMPARE(page->findChild<QTabWidget*>()->tabText(1), QStringLiteral("<Open loop>"));
        QCOMPARE(text(page, "lblRunCurrent_2"), QStringLiteral("<Run current [int]:>"));
        QCOMPARE(text(page, "lblRunCurrent_7"), QStringLiteral("<Temperature:>"));
        QCOMPARE(text(page, "lblHysteresisDecrement"), QStringLiteral("<Hysteresis decrement:>"));
        QCOMPARE(text(page, "dispTemperature"), QStringLiteral("0"));
        QCOMPARE(text(page, "dispBoostRMS"), QStringLiteral("0"));
    }

    void bindings()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        ToolsInterface* page = f.createPage(0);
        // Editor object name mapped to the module parameter it must edit and the display mode it
        // must use; verifyBindings compares all fifteen.
        const QMap<QString, QPair<QString, int>> bound{
            {"editLeftSwitchDisable", {"leftSwitchDisable", DisplayFlags}},
            {"editRightSwitchDisable", {"rightSwitchDisable", DisplayFlags}},
            {"editMicrostepResolution", {"microstepResolution", DisplayList}},
            {"editPowerDownDelay", {"powerDownDelay", DisplayDefault}},
            {"editBlankTime", {"blankTime", DisplayDefault}},
            {"editOffTime", {"offTime", DisplayDefault}},
            {"editMode", {"chopperMode", DisplayDefault}},
            {"editSlopeHighSide", {"slopeHighSide", DisplayDefault}},
            {"editSlopeLowSide", {"slopeLowSide", DisplayDefault}},
            {"editHysteresisDecrement", {"hysteresisDecrement", DisplayDefault}},
            {"editHysteresisEnd", {"hysteresisEnd", DisplayDefault}},
            {"editHysteresisStart", {"hysteresisStart", DisplayDefault}},
            {"editRunCurrent", {"runCurrent", DisplayDefault}},
            {"editStandbyCurrent", {"standbyCurrent", DisplayDefault}},
            {"editBoostCurrent", {"boostCurrent", DisplayDefault}},
        };
        FormChecks::verifyBindings(page, bound);
        // The host filled the editors from the module when the page was built.
        QCOMPARE(page->findChild<XmlParameterWidget*>(QStringLiteral("editHysteresisStart"))->shownValue(), 4);

        // editor() gives the inner input widget; for the off time it has to be a QSpinBox, or the
        // test fails at the next line.
        auto* spin = qobject_cast<QSpinBox*>(page->findChild<XmlParameterWidget*>(QStringLiteral("editOffTime"))->editor());
        QVERIFY(spin);
        // Changing the spin box must write straight through to the module of axis 0.
        spin->setValue(9);
        QCOMPARE(f.moduleValue(0, QStringLiteral("offTime")), 9);
    }

    // Each row gives a raw current, the expected peak and RMS texts, the RMS value as exported,
    // and separate boost texts, because a raw boost of zero shows 0.00 instead of the first step.
    void conversion_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QString>("rms");
        QTest::addColumn<double>("exported");
        QTest::addColumn<QString>("boostPeak");
        QTest::addColumn<QString>("boostRms");

        const QString unit = PageFixture::dataPath(QStringLiteral("maple-unit-nostep.json"));
        const QString zeroStep = PageFixture::dataPath(QStringLiteral("maple-hundredth-zerostep.json"));
        // Step 8, 1/100 A per unit: a raw value stands for the top of its step.
        QTest::newRow("insideStepShowsItsTop") << hundredth() << 100 << "1.04" << "0.74" << 0.7353910207748413
                                               << "1.04" << "0.74";
        // Raw 0 lies in the first step, 0 to 7, whose top is 8 units: 0.08 A peak and 0.08 / √2 ≈
        // 0.057 A RMS. Boost shows 0.00 instead.
        QTest::newRow("zeroShowsFirstStep") << hundredth() << 0 << "0.08" << "0.06" << 0.05656854063272476
                                            << "0.00" << "0.00";
        QTest::newRow("sevenStaysInFirstStep") << hundredth() << 7 << "0.08" << "0.06" << 0.05656854063272476
                                               << "0.08" << "0.06";
        // Raw 255: (255 / 8 + 1) × 8 = 32 × 8 = 256 units, so 2.56 A peak and 2.56 / √2 ≈ 1.81 A
        // RMS.
        QTest::newRow("fullScale") << hundredth() << 255 << "2.56" << "1.81" << 1.8101933002471924 << "2.56"
                                   << "1.81";
        // Without a step and with one ampere per unit, raw 0 still stands for one unit: 1.00 A
        // peak, 0.71 A RMS.
        QTest::newRow("noStepZeroIsOneUnit") << unit << 0 << "1.00" << "0.71" << 0.7071067690849304 << "0.00"
                                             << "0.00";
        // A step of zero behaves like a step of one, so raw 100 becomes (100 + 1) × 0.01 = 1.01 A.
        QTest::newRow("zeroStepActsAsOne") << zeroStep << 100 << "1.01" << "0.71" << 0.7141778469085693 << "1.01"
                                           << "0.71";
    }

    // Writes the same raw value to the run, standby and boost currents in turn and checks each
    // pair of displays plus what the page exported.
    void conversion()
    {
        QFETCH(QString, module);
        QFETCH(int, raw);
        QFETCH(QString, peak);
        QFETCH(QString, rms);
        QFETCH(double, exported);
        QFETCH(QString, boostPeak);
        QFETCH(QString, boostRms);

        PageFixture f;
        QString error;
        QVERIFY2(f.loadModule(module, &error), qPrintable(error));
        ToolsInterface* page = f.createPage(0);
        QVERIFY(page);
        // The spy is attached after the page is built, so it counts only exports caused by the
        // three writes below.
        QSignalSpy exports(page, &PluginInterface::valueExported);

        f.setModuleValue(0, QStringLiteral("runCurrent"), raw);
        QCOMPARE(text(page, "dispRunCurrent"), peak);
        QCOMPARE(text(page, "dispRunRMS"), rms);
        f.setModuleValue(0, QStringLiteral("standbyCurrent"), raw);
        QCOMPARE(text(page, "dispStandbyCurrent"), peak);
        QCOMPARE(text(page, "dispStandbyRMS"), rms);
        f.setModuleValue(0, QStringLiteral("boostCurrent"), raw);
        QCOMPARE(text(page, "dispBoostCurrent"), boostPeak);
        QCOMPARE(text(page, "dispBoostRMS"), boostRms);

        // Run, then standby; boost is never published. The value is the RMS in single
        // precision, widened.
        QCOMPARE(exports.count(), 2);
        QCOMPARE(exports.at(0).at(0).toString(), QStringLiteral("IRun"));
        QCOMPARE(exports.at(1).at(0).toString(), QStringLiteral("IHold"));
        for (const auto& e : exports) {
            // The exported value has to be a double, not a float or a string.
            QCOMPARE(e.at(1).userType(), int(QMetaType::Double));
            QCOMPARE(e.at(1).toDouble(), exported);
        }
    }

    // Checks that by the time valueExported is emitted, the run current labels already show the
    // new value.
    void exportFollowsTheLabels()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        ToolsInterface* page = f.createPage(0);
        // Creating the page exports nothing by itself.
        QVERIFY(page->exportedValues().isEmpty());
        QStringList seen;
        // The lambda reads the labels during the emission; page is the context object, so the
        // connection is removed along with the page.
        connect(page, &PluginInterface::valueExported, page, [&seen, page]() {
            seen << text(page, QStringLiteral("dispRunCurrent")) << text(page, QStringLiteral("dispRunRMS"));
        });
        f.setModuleValue(0, QStringLiteral("runCurrent"), 100);
        // One emission gives one pair: raw 100 gives 1.04 A peak and 0.74 A RMS, as in the first
        // conversion row.
        QCOMPARE(seen, QStringList({"1.04", "0.74"}));
    }

    // Voltage and current arrive in tenths and always show one decimal plus a unit; temperature
    // shows whole degrees and °C. Negative values keep their sign, so -5 becomes "-0.5V".
    void liveReadings_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");

        QTest::newRow("voltageTenths") << "clActualSupplyVoltage" << 243 << "dispSupplyVoltage" << "24.3V";
        QTest::newRow("voltageBelowOne") << "clActualSupplyVoltage" << 5 << "dispSupplyVoltage" << "0.5V";
        QTest::newRow("voltageWholeKeepsZero") << "clActualSupplyVoltage" << 120 << "dispSupplyVoltage" << "12.0V";
        QTest::newRow("voltageZero") << "clActualSupplyVoltage" << 0 << "dispSupplyVoltage" << "0.0V";
        QTest::newRow("currentTenths") << "clActualSupplyCurrent" << 17 << "dispSupplyCurrent" << "1.7A";
        QTest::newRow("temperature") << "clModuleTemperature" << 37 << "dispTemperature" << QString::fromUtf8("37°C");
        QTest::newRow("negativeVoltageIsANumber") << "clActualSupplyVoltage" << -5 << "dispSupplyVoltage" << "-0.5V";
        QTest::newRow("negativeVoltageWhole") << "clActualSupplyVoltage" << -243 << "dispSupplyVoltage" << "-24.3V";
        QTest::newRow("negativeCurrent") << "clActualSupplyCurrent" << -17 << "dispSupplyCurrent" << "-1.7A";
        QTest::newRow("frostTemperature") << "clModuleTemperature" << -12 << "dispTemperature"
                                          << QString::fromUtf8("-12°C");
    }

    void liveReadings()
    {
        QFETCH(QString, role);
        QFETCH(int, raw);
        QFETCH(QString, label);
        QFETCH(QString, expected);

        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        ToolsInterface* page = f.createPage(0);
        // Before any reading arrives, the label shows a bare "0".
        QCOMPARE(text(page, label), QStringLiteral("0"));
        // Writing the value directly updates the label without showing the page or starting
        // traces.
        f.setModuleValue(0, role, raw);
        QCOMPARE(text(page, label), expected);
    }

    // With the basic module, exactly the four boost widgets are hidden, the boost editor stays
    // unbound, and the current step equals one raw unit.
    void moduleWithoutBoostReadingsOrStep()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Maple-1-Basic")));
        ToolsInterface* page = f.createPage(0);
        const QStringList hidden{"editBoostCurrent", "lblBoostCurrent", "dispBoostCurrent", "dispBoostRMS"};
        auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        for (int i = 0; i < tabs->count(); ++i) {
            // findChildren searches every level, so every widget on every tab is checked for its
            // visibility.
            for (QWidget* w : tabs->widget(i)->findChildren<QWidget*>())
                QVERIFY2(w->isHidden() == hidden.contains(w->objectName()), qPrintable(w->objectName()));
        }
        QVERIFY(!page->findChild<XmlParameterWidget*>(QStringLiteral("editBoostCurrent"))->isBound());

        // Each raw unit is its own step: 10 units of 0.0234375 A.
        f.setModuleValue(0, QStringLiteral("runCurrent"), 9);
        QCOMPARE(text(page, "dispRunCurrent"), QStringLiteral("0.23"));

        // The readings are still asked for; they simply never arrive.
        page->showPlugin();
        // All three readings are traced even though this module never delivers them.
        QCOMPARE(page->traces().size(), 3);
        QTest::qWait(10 * ToolsInterface::traceInterval());
        for (const char* name : {"dispSupplyVoltage", "dispSupplyCurrent", "dispTemperature"})
            QCOMPARE(text(page, name), QStringLiteral("0"));
        // Hiding the page ends the tracing that showPlugin started.
        page->hidePlugin();
    }

    // Tracing must start with showPlugin and stop with hidePlugin, and values read while hidden
    // must not reach the labels.
    void tracesRunOnlyWhileShown()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        ToolsInterface* page = f.createPage(0);
        Model::AxisController* c = f.controller(0);
        QVERIFY(!page->isTracing());
        QVERIFY(page->traces().isEmpty());

        page->showPlugin();
        // The order of the traces is fixed: voltage, current, temperature.
        QCOMPARE(page->traces(), QList<XmlParameterInterface*>({c->clActualSupplyVoltage.xmlParameter(),
                                                                c->clActualSupplyCurrent.xmlParameter(),
                                                                c->clModuleTemperature.xmlParameter()}));
        QVERIFY(page->isTracing());
        f.simulation()->setStoredValue(0, 150, 243);
        f.simulation()->setStoredValue(0, 151, 17);
        f.simulation()->setStoredValue(0, 152, 37);
        // QTRY_COMPARE keeps polling until the trace has delivered the value or the timeout
        // passes.
        QTRY_COMPARE(text(page, "dispSupplyVoltage"), QStringLiteral("24.3V"));
        QTRY_COMPARE(text(page, "dispSupplyCurrent"), QStringLiteral("1.7A"));
        QTRY_COMPARE(text(page, "dispTemperature"), QString::fromUtf8("37°C"));

        page->hidePlugin();
        QVERIFY(!page->isTracing());
        QVERIFY(page->traces().isEmpty());
        f.simulation()->setStoredValue(0, 150, 120);
        f.simulation()->setStoredValue(0, 6, 100);
        // Twenty intervals give traces ample time to run; the old voltage has to remain.
        QTest::qWait(20 * ToolsInterface::traceInterval());
        QCOMPARE(text(page, "dispSupplyVoltage"), QStringLiteral("24.3V"));

        // Shown again: the bound parameters are read at once, the readings follow the traces.
        QSignalSpy exports(page, &PluginInterface::valueExported);
        page->showPlugin();
        QCOMPARE(text(page, "dispRunCurrent"), QStringLiteral("1.04"));
        // Showing the page again reads the bound parameters, which may export more than once.
        QVERIFY(exports.count() >= 1);
        QCOMPARE(page->traces().size(), 3);
        // The voltage written while the page was hidden arrives only after tracing resumes.
        QTRY_COMPARE(text(page, "dispSupplyVoltage"), QStringLiteral("12.0V"));
        page->hidePlugin();
    }

    // Uses the second axis of a two-axis module with live values unfrozen, so the simulation keeps
    // changing the readings.
    void simulatedReadingsMove()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Maple-2")));
        f.simulation()->setLiveFrozen(false);
        ToolsInterface* page = f.createPage(1);
        page->showPlugin();
        // Waits for a first real reading, known by its unit suffix, before taking a current sample
        // to compare against.
        QTRY_VERIFY(text(page, "dispSupplyVoltage").endsWith(QLatin1Char('V')));
        const QString first = text(page, "dispSupplyCurrent");
        QTRY_VERIFY(text(page, "dispSupplyCurrent") != first);
        page->hidePlugin();

        // A plausible supply: about 24 V, a few hundred milliamperes to an ampere and a half,
        // a warm module.
        const double volts = text(page, "dispSupplyVoltage").chopped(1).toDouble();
        QVERIFY2(volts >= 23.0 && volts <= 25.0, qPrintable(text(page, "dispSupplyVoltage")));
        const double amperes = text(page, "dispSupplyCurrent").chopped(1).toDouble();
        QVERIFY2(amperes >= 0.0 && amperes <= 1.5, qPrintable(text(page, "dispSupplyCurrent")));
        const int degrees = text(page, "dispTemperature").chopped(2).toInt();
        QVERIFY2(degrees >= 30 && degrees <= 50, qPrintable(text(page, "dispTemperature")));
    }
};

// QTEST_MAIN supplies main() and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_MaplePage)
#include "tst_maplepage.moc"
