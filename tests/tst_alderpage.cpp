/*
 * Drives the Alder stepper page the way the host does, through PageFixture. Each test loads a
 * module description, either by name or from a test data file, seeds parameter values in the
 * simulation and creates the page for one axis. It then checks widgets, shown amperes, exported
 * values or the settings file. The conversion rows trace how a raw current becomes peak and RMS
 * amperes for each firmware family, with vsense and the jumper button as further inputs. The
 * jumper tests show that its state reaches the settings file only when the page is destroyed, in
 * one group per page key, and only on firmware that shows the jumper.
 */
#include "AppSettings.h"
#include "FormChecks.h"
#include "MarkingTranslator.h"
#include "PageFixture.h"
#include "XmlParameterWidget.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The exact tooltip the jumper button must carry. formLayout compares all of it; translatedTexts
// checks only its wrapped start.
const char* const jumperTip =
    R"(<html><head/><body><table border="1" style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; color:0;" cellspacing="0" cellpadding="0"><tr><td width="333" bgcolor="#ffff00" style=" padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;"><p align="center"><span style=" font-family:'ManualOffice'; font-weight:600; background-color:#ffff00;">CAUTION</span></p></td></tr><tr><td bgcolor="#ffffff" style=" padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;"><p align="center"><span style=" font-style:italic;">Do not remove / install jumpers while module is powered-on!</span></p></td></tr></table></body></html>)";

// Description files from the test data folder. The conversion rows show how each one counts raw
// values; sixteenthStep8, for example, counts in steps of 8.
QString egret255() { return PageFixture::dataPath(QStringLiteral("alder-egret-255.json")); }
QString robin255() { return PageFixture::dataPath(QStringLiteral("alder-robin-255.json")); }
QString sixteenth() { return PageFixture::dataPath(QStringLiteral("alder-sixteenth.json")); }
QString sixteenthStep8() { return PageFixture::dataPath(QStringLiteral("alder-sixteenth-step8.json")); }

// Returns null on pages that have no jumper row, which jumperRowOnlyOnEgretAndRobin relies on.
QPushButton* jumperButton(QWidget* page)
{
    return page->findChild<QPushButton*>(QStringLiteral("cbJumperSettings"));
}

} // namespace

// The Alder page through the loaded plugin, over simulated modules.
class tst_AlderPage : public QObject
{
    Q_OBJECT

private slots:
    // Every ampere is compared as text with a '.' decimal point, so each test starts from the C
    // locale whatever the machine's own locale is.
    void init() { QLocale::setDefault(QLocale::c()); }

    void formLayout()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Alder-2-Egret")));
        ToolsInterface* page = f.createPage(0);
        // Checks the form class and the page size first. On a wrong form the cell checks below
        // would only pile up failures, hence the early return.
        FormChecks::verifyPage(page, "StepperSettingsAlder", QSize(566, 277));
        if (QTest::currentTestFailed())
            return;

        // Expected grid cells as "row,column rowSpan x columnSpan". The jumper button and the
        // Vsense editor span the three value columns; every other widget takes one cell.
        const struct { const char* name; const char* cell; } cells[] = {
            {"lblInt", "0,1 1x1"}, {"lblPeak", "0,2 1x1"}, {"lblRMS", "0,3 1x1"},
            {"lblRunCurrent", "1,0 1x1"}, {"editRunCurrent", "1,1 1x1"}, {"dispRunCurrent", "1,2 1x1"},
            {"dispRunRMS", "1,3 1x1"}, {"lblStandbyCurrent", "2,0 1x1"}, {"editStandbyCurrent", "2,1 1x1"},
            {"dispStandbyCurrent", "2,2 1x1"}, {"dispStandbyRMS", "2,3 1x1"}, {"lblBoostCurrent", "3,0 1x1"},
            {"editBoostCurrent", "3,1 1x1"}, {"dispBoostCurrent", "3,2 1x1"}, {"dispBoostRMS", "3,3 1x1"},
            {"lblJumperSettings", "4,0 1x1"}, {"cbJumperSettings", "4,1 1x3"}, {"lblVsense", "5,0 1x1"},
            {"editVsense", "5,1 1x3"}, {"lblSettingDelay", "6,0 1x1"}, {"editSettingDelay", "6,1 1x1"},
        };
        for (const auto& cell : cells)
            QCOMPARE(PageFixture::gridCell(page, cell.name), QLatin1String(cell.cell));
        auto* grid = page->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
        // A vertical spacer in row 7, below the last filled row, keeps the rows packed at the top
        // of the group.
        QVERIFY(grid && grid->itemAtPosition(7, 1) && grid->itemAtPosition(7, 1)->spacerItem());
        QCOMPARE(grid->itemAtPosition(7, 1)->spacerItem()->sizeHint(), QSize(20, 40));
        QCOMPARE(grid->itemAtPosition(7, 1)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

        // The group's child widgets must also have been created in the grid's order, row by row,
        // left to right.
        QCOMPARE(PageFixture::childWidgetNames(page->findChild<QGroupBox*>(QStringLiteral("grpCurrent"))),
                 QStringList({"lblInt", "lblPeak", "lblRMS", "lblRunCurrent", "editRunCurrent", "dispRunCurrent",
                              "dispRunRMS", "lblStandbyCurrent", "editStandbyCurrent", "dispStandbyCurrent",
                              "dispStandbyRMS", "lblBoostCurrent", "editBoostCurrent", "dispBoostCurrent",
                              "dispBoostRMS", "lblJumperSettings", "cbJumperSettings", "lblVsense", "editVsense",
                              "lblSettingDelay", "editSettingDelay"}));

        // The right-hand column, top to bottom.
        auto* right = page->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_3"));
        // Beyond the grid, the page's two other groups must sit in the right-hand column in this
        // order, each with its own contents in order.
        QVERIFY(right);
        QCOMPARE(right->itemAt(0)->widget()->objectName(), QStringLiteral("grpEndSwitches"));
        QCOMPARE(right->itemAt(1)->widget()->objectName(), QStringLiteral("grpMicrosteps"));
        auto* switches = page->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
        QCOMPARE(switches->itemAt(0)->widget()->objectName(), QStringLiteral("editLeftSwitchDisable"));
        QCOMPARE(switches->itemAt(1)->widget()->objectName(), QStringLiteral("editRightSwitchDisable"));
        auto* micro = page->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_2"));
        QCOMPARE(micro->itemAt(0)->layout()->objectName(), QStringLiteral("horizontalLayout"));
        QCOMPARE(micro->itemAt(1)->widget()->objectName(), QStringLiteral("editInterpolation"));
        // Each group box is a direct child of the page and is not nested inside another group.
        for (const char* title : {"grpCurrent", "grpEndSwitches", "grpMicrosteps"})
            QVERIFY(page->findChild<QGroupBox*>(QLatin1String(title))->parent() == page);
        QCOMPARE(page->findChild<QGroupBox*>(QStringLiteral("grpCurrent"))->title(), QStringLiteral("Motor current"));
        QCOMPARE(FormChecks::labelText(page, "lblVsense"), QStringLiteral("Vsense:"));
        QCOMPARE(FormChecks::labelText(page, "lblJumperSettings"), QStringLiteral("Jumper setting:"));
        QCOMPARE(FormChecks::labelText(page, "lblMicrosteps"), QStringLiteral("Microsteps:"));

        // Six display labels: peak and RMS for the run, standby and boost rows.
        FormChecks::verifyDisplayLabels(page, 6);

        auto* label = page->findChild<QLabel*>(QStringLiteral("lblJumperSettings"));
        QCOMPARE(label->styleSheet(), QStringLiteral("color: navy"));
        QVERIFY(label->toolTip().isEmpty());
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblVsense"))->styleSheet(), QStringLiteral("color: navy"));

        // A new page on Egret starts with the jumpers open, so the button is unchecked and reads
        // "Both open".
        QPushButton* button = jumperButton(page);
        QCOMPARE(button->text(), QStringLiteral("Both open"));
        QCOMPARE(button->toolTip(), QString::fromUtf8(jumperTip));
        QCOMPARE(button->styleSheet(), QStringLiteral("QPushButton{border: 2px inset navy;  background-color: white; "
                                                      "color:navy; padding: 1px}"));
        QCOMPARE(button->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
        QCOMPARE(button->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
        QCOMPARE(button->iconSize(), QSize(42, 42));
        QVERIFY(button->isCheckable());
        QVERIFY(!button->isChecked());
        // Both jumper pictures come from the host's resources.
        const QImage open = button->icon().pixmap(42, 42, QIcon::Normal, QIcon::Off).toImage();
        // Both the Off and the On pixmap must load and differ, so the checked button shows a
        // different picture from the unchecked one.
        const QImage closed = button->icon().pixmap(42, 42, QIcon::Normal, QIcon::On).toImage();
        QVERIFY(!open.isNull());
        QVERIFY(!closed.isNull());
        QVERIFY(open != closed);
        QCOMPARE(button->property("dpIgnIcon"), QVariant(true));
        QCOMPARE(button->property("dpIgnCol"), QVariant(true));
    }

    void translatedTexts()
    {
        // MarkingTranslator wraps each text of the named context in angle brackets, as the
        // expectations below show. It is removed as soon as the page exists, so every wrapped text
        // proves the page translated it while being built.
        MarkingTranslator translator("StepperSettingsAlder");
        QVERIFY(QCoreApplication::installTranslator(&translator));
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Alder-2-Egret")));
        ToolsInterface* page = f.createPage(0);
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(page->windowTitle(), QStringLiteral("<Form>"));
        QCOMPARE(page->findChild<QGroupBox*>(QStringLiteral("grpMicrosteps"))->title(),
                 QStringLiteral("<Microstep resolution>"));
        QCOMPARE(FormChecks::labelText(page, "lblRunCurrent"), QStringLiteral("<Run current:>"));
        QVERIFY(jumperButton(page)->toolTip().startsWith(QLatin1String("<<html>")));
        QCOMPARE(jumperButton(page)->text(), QStringLiteral("<Both open>"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblVsense"))->styleSheet(), QStringLiteral("color: navy"));
        // Style sheets are not run through the translator, and neither is the label's navy colour
        // above.
        QCOMPARE(jumperButton(page)->styleSheet().left(12), QStringLiteral("QPushButton{"));
    }

    // Columns: description file, whether the test closes the jumper, vsense, one raw value used
    // for all three currents, the expected peak and RMS text, and the value exported for IRun and
    // IHold.
    void conversion_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("vsense");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QString>("rms");
        QTest::addColumn<double>("exported");

        // Modules of no listed firmware: quantised to the step, range given by vsense.
        QTest::newRow("vsenseLowPlainFactor") << sixteenth() << false << 1 << 15 << "1.00" << "0.71" << 0.7071067690849304;
        // These rows fit peak = (raw / step + 1) × step / 16. With step 1 and vsense 1, raw 15
        // gives 16 / 16 = 1.00 A, and RMS is 1.00 / √2 = 0.71. vsense 0 multiplies by 310/165 ≈
        // 1.879, so the same raw value shows 1.88 peak and 1.33 RMS.
        QTest::newRow("vsenseHighScalesUp") << sixteenth() << false << 0 << 15 << "1.88" << "1.33" << 1.3285036087036133;
        // With step 8, raw 17 lies in the third step: (17 / 8 + 1) × 8 = 24, and 24 / 16 = 1.50,
        // so the value rounds up to its step's top.
        QTest::newRow("stepEightRoundsUp") << sixteenthStep8() << false << 1 << 17 << "1.50" << "1.06"
                                           << 1.0606601238250732;
        // Raw 0 still counts one whole step: 8 / 16 = 0.50, never 0.00.
        QTest::newRow("zeroShowsOneStep") << sixteenthStep8() << false << 1 << 0 << "0.50" << "0.35"
                                          << 0.3535533845424652;
        // A step of 0 counts as 1, so this row matches the step-1 row above.
        QTest::newRow("zeroStepActsAsOne") << PageFixture::dataPath(QStringLiteral("alder-zero-step.json")) << false
                                           << 1 << 15 << "1.00" << "0.71" << 0.7071067690849304;

        // Robin and Egret: 32 sense-voltage steps over the resistor the jumpers select.
        QTest::newRow("robinOpen") << robin255() << false << 0 << 255 << "1.41" << "1.00" << 0.99637770652771;
        // Closing the jumper triples the open value here, 1.41 to 4.23. vsense 1 then scales both
        // by 165/310: 1.41 → 0.75 and 4.23 → 2.25.
        QTest::newRow("robinClosed") << robin255() << true << 0 << 255 << "4.23" << "2.99" << 2.98913311958313;
        QTest::newRow("robinOpenVsenseLow") << robin255() << false << 1 << 255 << "0.75" << "0.53" << 0.5303300619125366;
        QTest::newRow("robinClosedVsenseLow") << robin255() << true << 1 << 255 << "2.25" << "1.59"
                                              << 1.5909903049468994;
        // Raw 0 to 7 all fall in the first of 32 steps, 4.23 / 32 ≈ 0.13. Raw 8 begins the second
        // step, ≈ 0.26.
        QTest::newRow("robinZeroIsFirstStep") << robin255() << true << 0 << 0 << "0.13" << "0.09" << 0.09341040998697281;
        QTest::newRow("robinSevenIsFirstStep") << robin255() << true << 0 << 7 << "0.13" << "0.09"
                                               << 0.09341040998697281;
        QTest::newRow("robinEightIsSecondStep") << robin255() << true << 0 << 8 << "0.26" << "0.19"
                                                << 0.18682081997394562;
        QTest::newRow("egretOpen") << egret255() << false << 0 << 255 << "0.38" << "0.27" << 0.267320841550827;
        QTest::newRow("egretClosed") << egret255() << true << 0 << 255 << "1.53" << "1.08" << 1.0791841745376587;
        // Raw 248 = 31 × 8 begins step 32, the top step, so it shows the same 0.38 as 255. Raw 247
        // falls in step 31: 0.38 × 31 / 32 ≈ 0.37.
        QTest::newRow("egretTopStepStartsAt248") << egret255() << false << 0 << 248 << "0.38" << "0.27"
                                                 << 0.267320841550827;
        QTest::newRow("egretBelowTopStep") << egret255() << false << 0 << 247 << "0.37" << "0.26" << 0.2589670717716217;

        // The plain factor, no step and no vsense range.
        for (const char* firmware : {"Wren", "Lark", "Finch", "Heron", "Crane"}) {
            // One row per listed firmware, named after it by the format string. On these, raw 0
            // shows 0.00, with no first-step minimum.
            QTest::addRow("%sZeroIsZero", firmware) << PageFixture::modulePath(QStringLiteral("Alder-1-") + firmware)
                                                    << false << 0 << 0 << "0.00" << "0.00" << 0.0;
        }
        // Crane keeps raw 7 as it is instead of rounding it up to a step, so it shows a non-zero
        // 0.30.
        QTest::newRow("craneNotQuantised") << PageFixture::modulePath(QStringLiteral("Alder-1-Crane")) << false << 0 << 7
                                           << "0.30" << "0.21" << 0.21268446743488312;
        // Lark at vsense 0 and Heron at vsense 1 both skip the 310/165 scaling that the step-based
        // rows apply at vsense 0.
        QTest::newRow("larkIgnoresVsense") << PageFixture::modulePath(QStringLiteral("Alder-1-Lark")) << false << 0 << 128
                                           << "1.40" << "0.99" << 0.9899494647979736;
        QTest::newRow("heronIgnoresVsenseLow") << PageFixture::modulePath(QStringLiteral("Alder-1-Heron")) << false << 1
                                               << 128 << "1.00" << "0.71" << 0.7071067690849304;
    }

    // Seeds vsense and the three currents before the page exists, so the page's constructor
    // computes from these values. Closed rows then click the jumper. The click recomputes the rows
    // and publishes IRun and IHold again, which is the two exports counted.
    void conversion()
    {
        QFETCH(QString, module);
        QFETCH(bool, closed);
        QFETCH(int, vsense);
        QFETCH(int, raw);
        QFETCH(QString, peak);
        QFETCH(QString, rms);
        QFETCH(double, exported);

        PageFixture f;
        QString error;
        QVERIFY2(f.loadModule(module, &error), qPrintable(error));
        f.setModuleValue(0, QStringLiteral("vsense"), vsense);
        f.setModuleValue(0, QStringLiteral("runCurrent"), raw);
        f.setModuleValue(0, QStringLiteral("standbyCurrent"), raw);
        f.setModuleValue(0, QStringLiteral("boostCurrent"), raw);
        ToolsInterface* page = f.createPage(0);
        QVERIFY(page);
        if (closed) {
            QSignalSpy exports(page, &PluginInterface::valueExported);
            jumperButton(page)->click();
            QCOMPARE(exports.count(), 2);
            QCOMPARE(jumperButton(page)->text(), QStringLiteral("Both closed"));
        }
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), peak);
        QCOMPARE(FormChecks::labelText(page, "dispRunRMS"), rms);
        QCOMPARE(FormChecks::labelText(page, "dispStandbyCurrent"), peak);
        QCOMPARE(FormChecks::labelText(page, "dispStandbyRMS"), rms);
        QCOMPARE(FormChecks::labelText(page, "dispBoostCurrent"), peak);
        QCOMPARE(FormChecks::labelText(page, "dispBoostRMS"), rms);
        // The exported RMS is the single-precision value, widened.
        QCOMPARE(PageFixture::lastExport(page, QStringLiteral("IRun")), exported);
        // The standby current had the same raw value, so its exported RMS must match the run
        // current's value exactly.
        QCOMPARE(PageFixture::lastExport(page, QStringLiteral("IHold")), exported);
    }

    // The spy is attached after construction, so it counts only exports caused by later parameter
    // updates.
    void updatesFollowTheirParameter()
    {
        PageFixture f;
        QVERIFY(f.loadModule(sixteenthStep8()));
        f.setModuleValue(0, QStringLiteral("vsense"), 1);
        ToolsInterface* page = f.createPage(0);
        QSignalSpy exports(page, &PluginInterface::valueExported);

        // The boost current is shown but never published.
        f.setModuleValue(0, QStringLiteral("boostCurrent"), 17);
        QCOMPARE(FormChecks::labelText(page, "dispBoostCurrent"), QStringLiteral("1.50"));
        QCOMPARE(FormChecks::labelText(page, "dispBoostRMS"), QStringLiteral("1.06"));
        QCOMPARE(exports.count(), 0);

        // With step 8, standby raw 8 gives (8 / 8 + 1) × 8 / 16 = 1.00. It publishes IHold once,
        // carried as a double.
        f.setModuleValue(0, QStringLiteral("standbyCurrent"), 8);
        QCOMPARE(exports.count(), 1);
        QCOMPARE(exports.at(0).at(0).toString(), QStringLiteral("IHold"));
        QCOMPARE(exports.at(0).at(1).userType(), int(QMetaType::Double));
        QCOMPARE(FormChecks::labelText(page, "dispStandbyCurrent"), QStringLiteral("1.00"));

        // A new vsense value recomputes all three rows and publishes run, then standby.
        exports.clear();
        // The standby row above becomes 1.00 × 310/165 = 1.88, and boost 1.50 × 310/165 ≈ 2.82.
        f.setModuleValue(0, QStringLiteral("vsense"), 0);
        QCOMPARE(exports.count(), 2);
        QCOMPARE(exports.at(0).at(0).toString(), QStringLiteral("IRun"));
        QCOMPARE(exports.at(1).at(0).toString(), QStringLiteral("IHold"));
        QCOMPARE(FormChecks::labelText(page, "dispStandbyCurrent"), QStringLiteral("1.88"));
        QCOMPARE(FormChecks::labelText(page, "dispBoostCurrent"), QStringLiteral("2.82"));
    }

    // Modules are loaded by name. Columns: widgets expected hidden, editors expected unbound, and
    // the expected run peak. Every row keeps the same run peak, so hiding a parameter never
    // changes the others' conversion.
    void missingParameters_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("unbound");
        QTest::addColumn<QString>("runPeak");

        // With every parameter present, nothing is hidden and every editor is bound.
        QTest::newRow("complete") << "Alder-2" << QStringList() << QStringList() << "2.79";
        QTest::newRow("noBoostHidesItsRow") << "Alder-1-NoBoost"
                                            << QStringList{"editBoostCurrent", "lblBoostCurrent", "dispBoostCurrent",
                                                           "dispBoostRMS"}
                                            << QStringList{"editBoostCurrent"} << "2.79";
        // The conversion still reads the absent vsense, whose value is 0.
        QTest::newRow("noVsenseHidesOnlyItsLabel") << "Alder-1-NoVsense" << QStringList{"lblVsense"}
                                                   << QStringList{"editVsense"} << "2.79";
        QTest::newRow("noMicrostepsHidesGroup") << "Alder-1-NoMicrosteps" << QStringList{"grpMicrosteps"}
                                                << QStringList{"editMicrostepResolution"} << "2.79";
        // Without a run current the factor stays 1.0: raw 0 is one step of 8, times 310/165.
        QTest::newRow("noRunCurrentHidesCurrentGroup") << "Alder-1-NoRunCurrent" << QStringList{"grpCurrent"}
                                                       << QStringList{"editRunCurrent"} << "15.03";
    }

    // Each listed widget must be hidden exactly when its row names it. grpEndSwitches and the
    // standby editor are never hidden in these rows, so they check that nothing extra is hidden.
    void missingParameters()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, unbound);
        QFETCH(QString, runPeak);

        PageFixture f;
        QVERIFY(f.loadModule(module));
        ToolsInterface* page = f.createPage(0);
        const QStringList all{"grpCurrent", "editBoostCurrent", "lblBoostCurrent", "dispBoostCurrent", "dispBoostRMS",
                              "lblVsense", "editVsense", "grpMicrosteps", "editRunCurrent", "editStandbyCurrent",
                              "grpEndSwitches"};
        for (const QString& name : all) {
            QWidget* w = page->findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            QVERIFY2(w->isHidden() == hidden.contains(name), qPrintable(name));
        }
        // Every parameter editor on the page must be bound, except those the row lists as unbound.
        for (auto* w : page->findChildren<XmlParameterWidget*>())
            QVERIFY2(w->isBound() != unbound.contains(w->objectName()), qPrintable(w->objectName()));
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), runPeak);
        // Hidden or not, every row is filled from the parameter's last known value.
        QVERIFY(FormChecks::labelText(page, "dispBoostCurrent").contains(QLatin1Char('.')));
        // With a non-zero factor the ampere headers and displays stay enabled, unlike in
        // zeroFactorGreysOutAmperes.
        for (const char* name : {"lblPeak", "lblRMS", "dispRunCurrent", "dispBoostRMS"})
            QVERIFY2(page->findChild<QLabel*>(QLatin1String(name))->isEnabled(), name);
    }

    // A factor of 0 makes amperes meaningless. The peak and RMS headers and all six displays are
    // disabled, while the raw-value header lblInt stays enabled. Raw 200 still shows 0.00 and
    // exports 0.
    void zeroFactorGreysOutAmperes()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(QStringLiteral("alder-zero-factor.json"))));
        f.setModuleValue(0, QStringLiteral("runCurrent"), 200);
        ToolsInterface* page = f.createPage(0);
        for (const char* name : {"lblPeak", "lblRMS", "dispRunCurrent", "dispRunRMS", "dispStandbyCurrent",
                                 "dispStandbyRMS", "dispBoostCurrent", "dispBoostRMS"})
            QVERIFY2(!page->findChild<QLabel*>(QLatin1String(name))->isEnabled(), name);
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("lblInt"))->isEnabled());
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("0.00"));
        QCOMPARE(PageFixture::lastExport(page, QStringLiteral("IRun")), 0.0);
    }

    void jumperRowOnlyOnEgretAndRobin_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("hasJumper");
        QTest::newRow("egret") << "Alder-2-Egret" << true;
        QTest::newRow("robin") << "Alder-2-Robin" << true;
        QTest::newRow("otherFirmware") << "Alder-2" << false;
        QTest::newRow("wren") << "Alder-1-Wren" << false;
    }

    // On any firmware other than Egret and Robin, the page removes the jumper button and its
    // label.
    void jumperRowOnlyOnEgretAndRobin()
    {
        QFETCH(QString, module);
        QFETCH(bool, hasJumper);

        PageFixture f;
        QVERIFY(f.loadModule(module));
        ToolsInterface* page = f.createPage(0);
        // Removed widgets go with the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(jumperButton(page) != nullptr, hasJumper);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblJumperSettings")) != nullptr, hasJumper);
        // Destroying the page is what writes settings, so the file's presence shows whether the
        // page had any state to keep.
        f.destroyPage();
        // Only a page with a jumper keeps anything in the settings.
        QCOMPARE(QFile::exists(f.settingsFile()), hasJumper);
    }

    // Axis 1's page key holds a '/', which shows how the settings group treats such a key.
    void jumperStateSavedAtDestruction()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Alder-2-Egret")));
        ToolsInterface* page = f.createPage(1);
        const QString group = PageFixture::pageSettingsGroup(page);
        QVERIFY(page->key().contains(QLatin1Char('/')));
        jumperButton(page)->click();
        // Nothing is written while the page runs.
        QVERIFY(!QFile::exists(f.settingsFile()));

        f.destroyPage();
        QVERIFY(QFile::exists(f.settingsFile()));
        AppSettings stored;
        // One click closed the jumpers, so the stored state is true.
        QCOMPARE(stored.value(group + QStringLiteral("/cbJumperSettings")), QVariant(true));
        // The key's "/" do not nest: the page's state sits in one group below "Tools".
        stored.beginGroup(QStringLiteral("Tools"));
        // group.mid(6) drops the leading "Tools/", so below Tools there is one group named after
        // the whole key. The single key overall means the page stores nothing else.
        QCOMPARE(stored.childGroups(), QStringList{group.mid(6)});
        QCOMPARE(stored.allKeys().size(), 1);
    }

    // The first page writes false when destroyed. The test then overwrites it with true, so the
    // second page must read its state from the file.
    void jumperStateRestoredPerPage()
    {
        PageFixture f;
        QVERIFY(f.loadModule(robin255()));
        f.setModuleValue(0, QStringLiteral("runCurrent"), 255);
        ToolsInterface* page = f.createPage(0);
        const QString group = PageFixture::pageSettingsGroup(page);
        f.destroyPage();
        {
            AppSettings stored;
            QCOMPARE(stored.value(group + QStringLiteral("/cbJumperSettings")), QVariant(false));
            stored.setValue(group + QStringLiteral("/cbJumperSettings"), true);
        }

        // The restored closed state acts in full: the button is checked and renamed, and the
        // amperes match the robinClosed conversion row.
        page = f.createPage(0);
        QVERIFY(jumperButton(page)->isChecked());
        QCOMPARE(jumperButton(page)->text(), QStringLiteral("Both closed"));
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("4.23"));
        QCOMPARE(PageFixture::lastExport(page, QStringLiteral("IRun")), 2.98913311958313);

        // Opening it again is remembered as well.
        jumperButton(page)->click();
        // Opening the jumpers recomputes the row back to the open value, 1.41.
        QCOMPARE(jumperButton(page)->text(), QStringLiteral("Both open"));
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("1.41"));
        f.destroyPage();
        // The open state is written over the stored true when the page goes.
        QCOMPARE(AppSettings().value(group + QStringLiteral("/cbJumperSettings")), QVariant(false));
    }

    // Each axis has its own settings group. Only axis 1's group is set true, so only its page may
    // start checked.
    void jumperStateIsPerAxis()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Alder-2-Robin")));
        const QString axis0 = PageFixture::pageSettingsGroup(f.createPage(0));
        const QString axis1 = PageFixture::pageSettingsGroup(f.createPage(1));
        QVERIFY(axis0 != axis1);
        f.destroyPage();
        AppSettings().setValue(axis1 + QStringLiteral("/cbJumperSettings"), true);

        QVERIFY(!jumperButton(f.createPage(0))->isChecked());
        QVERIFY(jumperButton(f.createPage(1))->isChecked());
    }

    // Alder-2 has no jumper. A stored true must neither change its amperes nor be removed or
    // rewritten when the page goes.
    void storedStateIgnoredWithoutJumper()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Alder-2")));
        f.setModuleValue(0, QStringLiteral("vsense"), 1);
        ToolsInterface* page = f.createPage(0);
        const QString group = PageFixture::pageSettingsGroup(page);
        const QString before = FormChecks::labelText(page, "dispRunCurrent");
        f.destroyPage();
        AppSettings().setValue(group + QStringLiteral("/cbJumperSettings"), true);

        page = f.createPage(0);
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), before);
        f.destroyPage();
        AppSettings stored;
        // The only key left is the one the test wrote, which shows the page neither wrote nor
        // removed anything.
        QCOMPARE(stored.allKeys(), QStringList{group + QStringLiteral("/cbJumperSettings")});
        QCOMPARE(stored.value(group + QStringLiteral("/cbJumperSettings")), QVariant(true));
    }

    // setStoredValue changes the simulation directly and skips the model. The label keeps its old
    // text until showPlugin reads the module again. Stored 31 then shows 2.00, twice the 1.00 that
    // raw 15 gives in the conversion rows.
    void showPluginReadsTheModule()
    {
        PageFixture f;
        QVERIFY(f.loadModule(sixteenth()));
        f.setModuleValue(0, QStringLiteral("vsense"), 1);
        ToolsInterface* page = f.createPage(0);
        f.simulation()->setStoredValue(0, 6, 31);
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("8.06"));
        page->showPlugin();
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("2.00"));
    }
};

// Builds the application and runs every private slot as a test, with init before each one.
QTEST_MAIN(tst_AlderPage)
#include "tst_alderpage.moc"
