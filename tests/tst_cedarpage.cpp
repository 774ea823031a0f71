/*
 * Qt Test cases for the Cedar settings page built by the plugin for axis 0 of a simulated module.
 * Each test makes its own PageFixture and loads a module description or data file. It sets module
 * values before or after createPage, then reads the display labels through FormChecks::labelText
 * and the IRun/IHold values the page exports. The page is expected to turn each raw current into a
 * peak and an RMS figure in amperes. It must redo that whenever the module, the user or showPlugin
 * changes an input.
 */
#include "FormChecks.h"
#include "PageFixture.h"
#include "XmlParameterWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

// The Cedar page through the loaded plugin, over a simulated module.
class tst_CedarPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so labels formatted through the default locale match the dot-decimal
    // strings compared below.
    void init() { QLocale::setDefault(QLocale::c()); }

    void formLayout()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        ToolsInterface* page = f.createPage(0);
        QVERIFY(page);
        QCOMPARE(page->metaObject()->className(), "StepperSettingsCedar");
        QCOMPARE(page->objectName(), QStringLiteral("StepperSettingsCedar"));
        QCOMPARE(page->windowTitle(), QStringLiteral("Form"));

        auto* grid = page->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
        QVERIFY(grid);
        // Row 0 holds the column headings and column 0 the row labels; every widget must fill
        // exactly one cell.
        const struct { const char* name; int row; int column; } cells[] = {
            {"lblInt", 0, 1}, {"lblPeak", 0, 2}, {"lblRMS", 0, 3},
            {"lblRunCurrent", 1, 0}, {"editRunCurrent", 1, 1}, {"dispRunCurrent", 1, 2}, {"dispRunRMS", 1, 3},
            {"lblStandbyCurrent", 2, 0}, {"editStandbyCurrent", 2, 1}, {"dispStandbyCurrent", 2, 2},
            {"dispStandbyRMS", 2, 3}, {"lblVsense", 3, 0}, {"editVsense", 3, 1},
        };
        for (const auto& cell : cells) {
            QWidget* w = page->findChild<QWidget*>(QLatin1String(cell.name));
            QVERIFY2(w, cell.name);
            // Preset to values no real cell has, so a widget missing from the grid cannot pass by
            // chance.
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(row, cell.row);
            QCOMPARE(column, cell.column);
            QCOMPARE(rowSpan, 1);
            QCOMPARE(columnSpan, 1);
        }

        // The form creates its current widgets in a fixed order; focus follows it.
        QStringList created;
        // children() keeps creation order; isWidgetType drops the layout objects that are also
        // children of the group box.
        for (QObject* child : page->findChild<QGroupBox*>(QStringLiteral("grpCurrent"))->children()) {
            if (child->isWidgetType())
                created << child->objectName();
        }
        QCOMPARE(created, QStringList({"dispRunRMS", "dispStandbyCurrent", "editRunCurrent", "editVsense",
                                       "editStandbyCurrent", "lblVsense", "lblPeak", "lblRMS", "lblStandbyCurrent",
                                       "lblRunCurrent", "dispStandbyRMS", "dispRunCurrent", "lblInt"}));

        FormChecks::verifyDisplayLabels(page, 4);
        // A failed check inside a helper returns only from the helper, so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(page->findChild<QGroupBox*>(QStringLiteral("grpEndSwitches"))->title(), QStringLiteral("Limit switches"));
        QCOMPARE(page->findChild<QGroupBox*>(QStringLiteral("grpMicrosteps"))->title(),
                 QStringLiteral("Microstep resolution"));
        QCOMPARE(FormChecks::labelText(page, "lblVsense"), QStringLiteral("Vsense setting:"));
    }

    void conversion_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("vsense");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QString>("rms");
        QTest::addColumn<double>("exported");

        // The same Cedar data with and without a current-scale step, used to show how the step
        // changes the figure.
        const QString stepped = PageFixture::dataPath(QStringLiteral("cedar-sixteenth.json"));
        const QString unstepped = PageFixture::dataPath(QStringLiteral("cedar-sixteenth-nostep.json"));
        // Step 8, 1/16 A per unit: the current-scale index counts from 0.
        QTest::newRow("zeroShowsOneStep") << stepped << 0 << 0 << "0.50" << "0.35" << 0.3535533845424652;
        // 7 / 8 = 0, so still index 0: (0 + 1) × 8 units / 16 = 0.50 A peak, and 0.50 / √2 = 0.35
        // RMS.
        QTest::newRow("sevenStaysInFirstStep") << stepped << 7 << 0 << "0.50" << "0.35" << 0.3535533845424652;
        QTest::newRow("eightIsSecondStep") << stepped << 8 << 0 << "1.00" << "0.71" << 0.7071067690849304;
        // 255 / 8 = 31, so (31 + 1) × 8 = 256 units, which is 16.00 A peak and 16 / √2 = 11.31
        // RMS.
        QTest::newRow("fullScale") << stepped << 255 << 0 << "16.00" << "11.31" << 11.313708305358887;
        // With vsense 1 the same raw 8 gives 0.53 instead of 1.00; vsense 2 below leaves it
        // unchanged.
        QTest::newRow("vsenseOneDivides") << stepped << 8 << 1 << "0.53" << "0.38" << 0.37612062692642212;
        QTest::newRow("vsenseTwoDoesNot") << stepped << 8 << 2 << "1.00" << "0.71" << 0.7071067690849304;
        // Without a step every unit counts: raw 15 is 16 units, or 1.00 A.
        QTest::newRow("noStepCountsEveryUnit") << unstepped << 15 << 0 << "1.00" << "0.71" << 0.7071067690849304;
        QTest::newRow("zeroStepActsAsOne") << PageFixture::modulePath(QStringLiteral("Cedar-1-ZeroStep")) << 127 << 0
                                           << "1.40" << "0.99" << 0.98994946479797363;
    }

    void conversion()
    {
        QFETCH(QString, module);
        QFETCH(int, raw);
        QFETCH(int, vsense);
        QFETCH(QString, peak);
        QFETCH(QString, rms);
        QFETCH(double, exported);

        PageFixture f;
        QString error;
        QVERIFY2(f.loadModule(module, &error), qPrintable(error));
        // Values are set before the page exists, so the page reads them while it is built.
        f.setModuleValue(0, QStringLiteral("vsense"), vsense);
        f.setModuleValue(0, QStringLiteral("runCurrent"), raw);
        f.setModuleValue(0, QStringLiteral("standbyCurrent"), raw);
        ToolsInterface* page = f.createPage(0);
        QVERIFY(page);
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), peak);
        QCOMPARE(FormChecks::labelText(page, "dispRunRMS"), rms);
        QCOMPARE(FormChecks::labelText(page, "dispStandbyCurrent"), peak);
        QCOMPARE(FormChecks::labelText(page, "dispStandbyRMS"), rms);
        // The exported RMS is the single-precision value, widened.
        QCOMPARE(PageFixture::lastExport(page, QStringLiteral("IRun")), exported);
        // Run and standby get the same raw value, so both rows and both exports must agree.
        QCOMPARE(PageFixture::lastExport(page, QStringLiteral("IHold")), exported);
    }

    // Building the page exports exactly two values, IRun first and then IHold, each as a double.
    void constructionExportsRunThenHoldOnce()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(QStringLiteral("cedar-sixteenth.json"))));
        ToolsInterface* page = f.createPage(0);
        const auto& exports = page->exportedValues();
        QCOMPARE(exports.size(), 2);
        QCOMPARE(exports.at(0).key, QStringLiteral("IRun"));
        QCOMPARE(exports.at(1).key, QStringLiteral("IHold"));
        QCOMPARE(exports.at(0).value.userType(), int(QMetaType::Double));
    }

    void vsenseChangeRecomputesBothRows()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(QStringLiteral("cedar-sixteenth.json"))));
        f.setModuleValue(0, QStringLiteral("runCurrent"), 8);
        f.setModuleValue(0, QStringLiteral("standbyCurrent"), 0);
        ToolsInterface* page = f.createPage(0);
        // The spy is attached after construction, so the two construction exports are not counted.
        QSignalSpy spy(page, &PluginInterface::valueExported);
        QCOMPARE(spy.count(), 0);

        // A vsense change alone must recompute both rows. Standby raw 0 is 0.50 A before, and 0.50
        // × 0.53 / 1.00 gives 0.27 peak and 0.19 RMS.
        f.setModuleValue(0, QStringLiteral("vsense"), 1);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("IRun"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("IHold"));
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("0.53"));
        QCOMPARE(FormChecks::labelText(page, "dispStandbyCurrent"), QStringLiteral("0.27"));
        QCOMPARE(FormChecks::labelText(page, "dispStandbyRMS"), QStringLiteral("0.19"));
    }

    void missingParameters_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("unbound");

        QTest::newRow("complete") << "Cedar-2" << QStringList() << QStringList();
        QTest::newRow("noVsenseHidesOnlyItsLabel") << "Cedar-1-NoVsense" << QStringList{"lblVsense"}
                                                  << QStringList{"editVsense"};
        QTest::newRow("noMicrostepsHidesGroup") << "Cedar-1-NoMicrosteps" << QStringList{"grpMicrosteps"}
                                               << QStringList{"editMicrostepResolution"};
        QTest::newRow("noRunCurrentLeavesEditUnbound") << "Cedar-1-NoRunCurrent" << QStringList()
                                                      << QStringList{"editRunCurrent"};
    }

    // Every named widget must exist even when its parameter is absent; only its visibility and
    // binding differ.
    void missingParameters()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, unbound);

        PageFixture f;
        QVERIFY(f.loadModule(module));
        ToolsInterface* page = f.createPage(0);
        const QStringList all{"lblVsense", "editVsense", "grpMicrosteps", "grpCurrent", "editRunCurrent",
                              "editStandbyCurrent", "grpEndSwitches"};
        for (const QString& name : all) {
            QWidget* w = page->findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            // isHidden tracks the widget's own flag, so a widget inside a hidden group still reads
            // as shown.
            QCOMPARE(w->isHidden(), hidden.contains(name));
        }
        for (auto* w : page->findChildren<XmlParameterWidget*>())
            QVERIFY2(w->isBound() != unbound.contains(w->objectName()), qPrintable(w->objectName()));
    }

    void absentRunCurrentStillExportsOnce()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-1-NoRunCurrent")));
        ToolsInterface* page = f.createPage(0);
        // The factor stays 1.0 and the unknown raw value 0 is one step of 8.
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("8.00"));
        QCOMPARE(FormChecks::labelText(page, "dispRunRMS"), QStringLiteral("5.66"));
        // Counts IRun entries so a second export at construction would fail the test.
        int runExports = 0;
        for (const auto& e : page->exportedValues())
            runExports += e.key == QLatin1String("IRun");
        QCOMPARE(runExports, 1);
    }

    void userEditIsWrittenToModule()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(QStringLiteral("cedar-sixteenth.json"))));
        ToolsInterface* page = f.createPage(0);
        // The fixture is not asked for any value here; the spin box is found through the page's
        // bound editor.
        auto* edit = page->findChild<XmlParameterWidget*>(QStringLiteral("editRunCurrent"));
        auto* spin = qobject_cast<QSpinBox*>(edit->editor());
        QVERIFY(spin);
        QSignalSpy exports(page, &PluginInterface::valueExported);
        // Changing the editor must write the module value and export IRun once. Raw 15 is (15 / 8
        // + 1) × 8 = 16 units, or 1.00 A, and 1.00 / √2 as a float is 0.70710677.
        spin->setValue(15);
        QCOMPARE(f.moduleValue(0, QStringLiteral("runCurrent")), 15);
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("1.00"));
        QCOMPARE(exports.count(), 1);
        QCOMPARE(exports.at(0).at(1).toDouble(), 0.7071067690849304);

        auto* vsense = qobject_cast<QComboBox*>(page->findChild<XmlParameterWidget*>(QStringLiteral("editVsense"))->editor());
        QVERIFY(vsense);
        // setCurrentIndex does not emit QComboBox::activated, which Qt sends only for user
        // choices, so the test emits it to act as the user.
        vsense->setCurrentIndex(1);
        emit vsense->activated(1);
        QCOMPARE(f.moduleValue(0, QStringLiteral("vsense")), 1);
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("0.53"));
    }

    void showPluginReadsTheModule()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(QStringLiteral("cedar-sixteenth.json"))));
        ToolsInterface* page = f.createPage(0);
        // The module changed behind the host's back; showing the page reads it again.
        f.simulation()->setStoredValue(0, 6, 255);
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("8.50"));
        // showPlugin rereads the module; 255 gives 16.00 A, as in the fullScale row, and the spin
        // box follows.
        page->showPlugin();
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("16.00"));
        auto* spin = qobject_cast<QSpinBox*>(page->findChild<XmlParameterWidget*>(QStringLiteral("editRunCurrent"))->editor());
        QCOMPARE(spin->value(), 255);
    }
};

// QTEST_MAIN supplies main, which runs the private slots in order with init before each. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_CedarPage)
#include "tst_cedarpage.moc"
