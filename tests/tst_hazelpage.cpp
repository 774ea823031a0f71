/*
 * Drives the Hazel stepper settings page, loaded as a plugin through PageFixture, over simulated
 * modules and test description files. The tests check the form's layout and texts, and the current
 * conversion shown in the display labels and exported as IRun and IHold. They also check how the
 * two jumper buttons appear for each firmware, and how their state reaches the settings store when
 * the page is destroyed and comes back per axis. The common sequence is: load a module, create a
 * page for an axis, set simulated module values, then read labels, buttons, exports or stored
 * settings.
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

// The exact rich-text tool tip that both jumper buttons must carry, compared as a whole string.
const char* const jumperTip =
    R"(<html><head/><body><table border="1" style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; color:0;" cellspacing="0" cellpadding="0"><tr><td width="333" bgcolor="#ffff00" style=" padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;"><p align="center"><span style=" font-family:'ManualOffice'; font-weight:600; background-color:#ffff00;">CAUTION</span></p></td></tr><tr><td bgcolor="#ffffff" style=" padding-left:0; padding-right:0; padding-top:0; padding-bottom:0;"><p align="center"><span style=" font-style:italic;">Do not remove / install jumpers while module is powered-on!</span></p></td></tr></table></body></html>)";

// Full path of a module description file in the test data.
QString testModule(const char* file) { return PageFixture::dataPath(QLatin1String(file)); }

// The jumper button for the first pair. It is null when the page has removed it for the loaded
// firmware.
QPushButton* firstButton(QWidget* page)
{
    return page->findChild<QPushButton*>(QStringLiteral("cbJumperSettings"));
}

// The jumper button for the second pair, labelled "Pin 3-4". It exists only for firmware with two
// pairs.
QPushButton* secondButton(QWidget* page)
{
    return page->findChild<QPushButton*>(QStringLiteral("cbJumperSettings_2"));
}

QString stored(const QString& group, const char* key)
{
    return AppSettings().value(group + QLatin1Char('/') + QLatin1String(key), QStringLiteral("<none>")).toString();
}

// Writes a setting under group/key directly, so that restoring can be tested without a page having
// saved it.
void store(const QString& group, const char* key, bool value)
{
    AppSettings().setValue(group + QLatin1Char('/') + QLatin1String(key), value);
}

} // namespace

// The Hazel page through the loaded plugin, over simulated modules.
class tst_HazelPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    // Pins the form down object by object: size, grid cells, creation order, texts, style sheets,
    // and the jumper buttons' initial state and icon.
    void formLayout()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Hazel-2-Tern")));
        ToolsInterface* page = f.createPage(0);
        FormChecks::verifyPage(page, "StepperSettingsHazel", QSize(633, 352));
        // Stops here because the later checks dereference widgets found by name.
        if (QTest::currentTestFailed())
            return;

        // Each cell reads "row,column rowspan x colspan". Only the second jumper button spans two
        // columns.
        const struct { const char* name; const char* cell; } cells[] = {
            {"lblInt", "0,1 1x1"}, {"lblPeak", "0,2 1x1"}, {"lblRMS", "0,3 1x1"},
            {"lblRunCurrent", "1,0 1x1"}, {"editRunCurrent", "1,1 1x1"}, {"dispRunCurrent", "1,2 1x1"},
            {"dispRunRMS", "1,3 1x1"}, {"lblStandbyCurrent", "2,0 1x1"}, {"editStandbyCurrent", "2,1 1x1"},
            {"dispStandbyCurrent", "2,2 1x1"}, {"dispStandbyRMS", "2,3 1x1"}, {"lblBoostCurrent", "3,0 1x1"},
            {"editBoostCurrent", "3,1 1x1"}, {"dispBoostCurrent", "3,2 1x1"}, {"dispBoostRMS", "3,3 1x1"},
            {"lblSettingDelay", "4,0 1x1"}, {"editSettingDelay", "4,1 1x1"}, {"lblJumperSettings", "5,0 1x1"},
            {"cbJumperSettings", "5,1 1x1"}, {"cbJumperSettings_2", "5,2 1x2"}, {"lblVsense", "6,0 1x1"},
            {"editVsense", "6,1 1x1"},
        };
        for (const auto& cell : cells)
            QCOMPARE(PageFixture::gridCell(page, cell.name), QLatin1String(cell.cell));
        auto* grid = page->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
        // Row 7 holds only a vertically expanding spacer, which takes up the spare height below
        // the editors.
        QVERIFY(grid && grid->itemAtPosition(7, 1) && grid->itemAtPosition(7, 1)->spacerItem());
        QCOMPARE(grid->itemAtPosition(7, 1)->spacerItem()->sizeHint(), QSize(20, 40));
        QCOMPARE(grid->itemAtPosition(7, 1)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

        // Creation order is focus order: the jumper buttons come before the editors.
        auto* current = page->findChild<QGroupBox*>(QStringLiteral("grpCurrent"));
        QCOMPARE(PageFixture::childWidgetNames(current),
                 QStringList({"lblRunCurrent", "lblPeak", "lblRMS", "lblStandbyCurrent", "dispRunCurrent",
                              "dispRunRMS", "dispBoostCurrent", "lblSettingDelay", "dispStandbyRMS",
                              "lblBoostCurrent", "dispStandbyCurrent", "lblInt", "dispBoostRMS",
                              "lblJumperSettings", "lblVsense", "cbJumperSettings", "cbJumperSettings_2",
                              "editRunCurrent", "editStandbyCurrent", "editBoostCurrent", "editSettingDelay",
                              "editVsense"}));
        // The spacer is also the grid's item at index 7, so exactly seven items were added to the
        // grid before it.
        QCOMPARE(grid->itemAt(7)->spacerItem(), grid->itemAtPosition(7, 1)->spacerItem());
        QCOMPARE(current->title(), QStringLiteral("Motor current"));
        QVERIFY(current->isEnabled());
        QVERIFY(!current->autoFillBackground());
        // The group box's style sheet is what styles the jumper buttons, which carry none of their
        // own.
        QCOMPARE(current->styleSheet(), QStringLiteral("QPushButton{border: 2px inset navy;  background-color: white; "
                                                       "color:navy; padding: 5px}"));

        auto* switches = page->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
        QStringList switchItems;
        for (int i = 0; i < switches->count(); ++i)
            switchItems << switches->itemAt(i)->widget()->objectName();
        // Each switch label comes right before its editor. The swap and soft-stop editors have no
        // label.
        QCOMPARE(switchItems, QStringList({"label", "editLeftSwitchEnOrPolar", "label_2", "editRightSwitchEnOrPolar",
                                           "editSwapSwitches", "editSoftStop"}));
        QCOMPARE(FormChecks::labelText(page, "label"), QStringLiteral("Left limit switch"));
        QCOMPARE(FormChecks::labelText(page, "label_2"), QStringLiteral("Right limit switch"));
        QCOMPARE(page->findChild<QGroupBox*>(QStringLiteral("grpEndSwitches"))->title(), QStringLiteral("Limit switches"));
        auto* right = page->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_3"));
        QCOMPARE(right->itemAt(1)->widget()->objectName(), QStringLiteral("grpMicrosteps"));
        QCOMPARE(FormChecks::labelText(page, "lblMicrosteps"), QStringLiteral("Microsteps:"));
        QCOMPARE(FormChecks::labelText(page, "lblJumperSettings"), QStringLiteral("Jumper settings:"));
        QCOMPARE(FormChecks::labelText(page, "lblVsense"), QStringLiteral("Vsense setting:"));
        // lblVsense keeps no style sheet of its own.
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblVsense"))->styleSheet(), QString());

        FormChecks::verifyDisplayLabels(page, 6);
        // The page computes nothing until a value, a vsense change or a jumper arrives.
        for (auto* disp : page->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^disp"))))
            QCOMPARE(disp->text(), QStringLiteral("0"));
        // No exports either, because nothing has been computed yet.
        QVERIFY(page->exportedValues().isEmpty());

        QPushButton* first = firstButton(page);
        QPushButton* second = secondButton(page);
        for (QPushButton* button : {first, second}) {
            QCOMPARE(button->toolTip(), QString::fromUtf8(jumperTip));
            QCOMPARE(button->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
            QCOMPARE(button->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
            QCOMPARE(button->iconSize(), QSize(42, 42));
            QVERIFY(button->isCheckable());
            QVERIFY(!button->isChecked());
            // On both buttons, dpIgnIcon is set to true and dpIgnCol is left unset.
            QCOMPARE(button->property("dpIgnIcon"), QVariant(true));
            QVERIFY(!button->property("dpIgnCol").isValid());
            QVERIFY(button->styleSheet().isEmpty());
        }
        QVERIFY(first->isEnabled());
        // The second button starts disabled. The restore test shows it is enabled only while the
        // first pair is closed.
        QVERIFY(!second->isEnabled());
        QCOMPARE(first->text(), QStringLiteral("Both open"));
        // The second button's text puts its pins on a line of their own, above the state.
        QCOMPARE(second->text(), QStringLiteral("Pin 3-4\nBoth open"));
        // One icon serves both buttons, with the host's two jumper pictures.
        QCOMPARE(first->icon().cacheKey(), second->icon().cacheKey());
        // The Off and On pixmaps are the open and closed pictures, and they must differ.
        const QImage open = first->icon().pixmap(42, 42, QIcon::Normal, QIcon::Off).toImage();
        const QImage closed = first->icon().pixmap(42, 42, QIcon::Normal, QIcon::On).toImage();
        QVERIFY(!open.isNull() && !closed.isNull());
        QVERIFY(open != closed);
    }

    // Installs a MarkingTranslator for the page's context. The expected texts show translated
    // strings wrapped in angle brackets, so a text without brackets did not go through
    // translation.
    void translatedTexts()
    {
        MarkingTranslator translator("StepperSettingsHazel");
        QVERIFY(QCoreApplication::installTranslator(&translator));
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Hazel-2-Tern")));
        ToolsInterface* page = f.createPage(0);

        // Even the window title is translated, which makes its form name appear bracketed.
        QCOMPARE(page->windowTitle(), QStringLiteral("<Form>"));
        QCOMPARE(FormChecks::labelText(page, "lblVsense"), QStringLiteral("<Vsense setting:>"));
        QCOMPARE(FormChecks::labelText(page, "dispBoostRMS"), QStringLiteral("<0>"));
        QCOMPARE(secondButton(page)->text(), QStringLiteral("<Pin 3-4\nBoth open>"));
        // The tool tip is translated as a whole, HTML included, hence the doubled bracket at its
        // start.
        QVERIFY(secondButton(page)->toolTip().startsWith(QLatin1String("<<html>")));
        // Style sheets are not passed through translation.
        QCOMPARE(page->findChild<QGroupBox*>(QStringLiteral("grpCurrent"))->styleSheet().left(12),
                 QStringLiteral("QPushButton{"));
        // The first button's state texts stay as they are.
        firstButton(page)->click();
        // The first button's state text, set after a click, stays unbracketed, unlike the second
        // button's text.
        QCOMPARE(firstButton(page)->text(), QStringLiteral("Both closed"));
        // Removed so that the translator does not carry over into later test functions.
        QCoreApplication::removeTranslator(&translator);
    }

    // Each row gives a description file, how many jumper pairs to close, the vsense value and the
    // raw current. It also gives the expected peak and RMS labels and the exported number, which
    // matches the RMS value.
    void conversion_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("jumpersClosed");
        QTest::addColumn<int>("vsense");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QString>("rms");
        QTest::addColumn<double>("exported");

        const QString stepped = testModule("hazel-sixteenth-step8.json");
        const QString thrush = testModule("hazel-thrush-sixteenth.json");
        const QString plover = testModule("hazel-plover-sixteenth.json");
        const QString tern = testModule("hazel-tern-sixteenth.json");
        // Step 8, 1/16 A per unit: the current-scale index counts from 0.
        QTest::newRow("zeroShowsOneStep") << stepped << 0 << 0 << 0 << "0.50" << "0.35" << 0.3535533845424652;
        // The raw value picks a step index by whole division: 7 / 8 is 0, so 7 shows the same 0.50
        // as 0.
        QTest::newRow("sevenStaysInFirstStep") << stepped << 0 << 0 << 7 << "0.50" << "0.35" << 0.3535533845424652;
        // Index 1 gives (1 + 1) * 8 / 16 = 1.00 A peak. RMS is the peak divided by the square root
        // of 2, which gives 0.71.
        QTest::newRow("eightIsSecondStep") << stepped << 0 << 0 << 8 << "1.00" << "0.71" << 0.7071067690849304;
        // 17 / 8 is 2, so the peak is (2 + 1) * 8 / 16 = 1.50.
        QTest::newRow("seventeenIsThirdStep") << stepped << 0 << 0 << 17 << "1.50" << "1.06" << 1.0606601238250732;
        // vsense 1 lowers the same raw 8 from 1.00 to 0.53.
        QTest::newRow("vsenseLowDivides") << stepped << 0 << 1 << 8 << "0.53" << "0.38" << 0.3761206269264221;
        // Only vsense 1 lowers the current; vsense 2 gives the same 1.00 as 0.
        QTest::newRow("vsenseTwoDoesNot") << stepped << 0 << 2 << 8 << "1.00" << "0.71" << 0.7071067690849304;
        // A step of 0 is treated as 1: (15 + 1) * 1 / 16 = 1.00.
        QTest::newRow("zeroStepActsAsOne") << testModule("hazel-zero-step.json") << 0 << 0 << 15 << "1.00" << "0.71"
                                           << 0.7071067690849304;

        // Step 1: raw 15 is 1 A with the jumpers open.
        QTest::newRow("thrushOpen") << thrush << 0 << 0 << 15 << "1.00" << "0.71" << 0.7071067690849304;
        // Closing the first pair on Thrush turns 1.00 into 2.80.
        QTest::newRow("thrushClosed") << thrush << 1 << 0 << 15 << "2.80" << "1.98" << 1.9798989295959473;
        // Even raw 0 counts as one step: 1 / 16 A times 2.80 is shown as 0.17.
        QTest::newRow("thrushClosedZeroIsOneStep") << thrush << 1 << 0 << 0 << "0.17" << "0.12" << 0.1237436830997467;
        // Plover's closed pair turns 1.00 into 3.09.
        QTest::newRow("ploverClosed") << plover << 1 << 0 << 15 << "3.09" << "2.18" << 2.184959888458252;
        // Tern's first pair alone gives the same 3.09 as Plover.
        QTest::newRow("ternFirstClosed") << tern << 1 << 0 << 15 << "3.09" << "2.18" << 2.184959888458252;
        // Both pairs on Tern turn 1.00 into 5.18.
        QTest::newRow("ternBothClosed") << tern << 2 << 0 << 15 << "5.18" << "3.66" << 3.6628129482269287;
        // The vsense division comes first; the jumper factor scales its result.
        QTest::newRow("thrushClosedVsenseLow") << thrush << 1 << 1 << 15 << "1.49" << "1.05" << 1.0531376600265503;
        // vsense first and then both pairs: about 0.53 times 5.18, shown as 2.76.
        QTest::newRow("ternBothClosedVsenseLow") << tern << 2 << 1 << 15 << "2.76" << "1.95" << 1.9483048915863037;
    }

    void conversion()
    {
        QFETCH(QString, module);
        QFETCH(int, jumpersClosed);
        QFETCH(int, vsense);
        QFETCH(int, raw);
        QFETCH(QString, peak);
        QFETCH(QString, rms);
        QFETCH(double, exported);

        PageFixture f;
        QString error;
        QVERIFY2(f.loadModule(module, &error), qPrintable(error));
        ToolsInterface* page = f.createPage(0);
        QVERIFY(page);
        // vsense is set before any current value, so the first conversion already uses it.
        f.setModuleValue(0, QStringLiteral("vsense"), vsense);
        if (jumpersClosed >= 1)
            firstButton(page)->click();
        // Closing the first pair enables the second button, and its text follows its checked
        // state.
        if (jumpersClosed >= 2) {
            QVERIFY(secondButton(page)->isEnabled());
            secondButton(page)->click();
            QCOMPARE(secondButton(page)->text(), QStringLiteral("Pin 3-4\nBoth closed"));
        }
        // Created after vsense and the jumper clicks, so only exports caused by the current values
        // below are counted.
        QSignalSpy exports(page, &PluginInterface::valueExported);
        f.setModuleValue(0, QStringLiteral("runCurrent"), raw);
        // One export per run current change, named IRun, carrying the RMS value.
        QCOMPARE(exports.count(), 1);
        QCOMPARE(exports.at(0).at(0).toString(), QStringLiteral("IRun"));
        QCOMPARE(exports.at(0).at(1).toDouble(), exported);
        // The standby current goes out as IHold with the same conversion.
        f.setModuleValue(0, QStringLiteral("standbyCurrent"), raw);
        QCOMPARE(exports.count(), 2);
        QCOMPARE(exports.at(1).at(0).toString(), QStringLiteral("IHold"));
        QCOMPARE(exports.at(1).at(1).toDouble(), exported);
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), peak);
        QCOMPARE(FormChecks::labelText(page, "dispRunRMS"), rms);
        QCOMPARE(FormChecks::labelText(page, "dispStandbyCurrent"), peak);
        QCOMPARE(FormChecks::labelText(page, "dispStandbyRMS"), rms);
        // A boost of 0 shows 0.00 rather than a first step, so only positive raw values share the
        // run row's expectations. Boost changes add no export.
        if (raw > 0) {
            f.setModuleValue(0, QStringLiteral("boostCurrent"), raw);
            QCOMPARE(FormChecks::labelText(page, "dispBoostCurrent"), peak);
            QCOMPARE(FormChecks::labelText(page, "dispBoostRMS"), rms);
            QCOMPARE(exports.count(), 2);
        }
    }

    // Boost row cases: zero and negative raw values show no current at all, while positive values
    // follow the same step rule as the run row.
    void boostRow_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QString>("rms");
        QTest::newRow("zeroIsNoCurrent") << 0 << "0.00" << "0.00";
        QTest::newRow("negativeIsNoCurrent") << -8 << "0.00" << "0.00";
        QTest::newRow("oneIsFirstStep") << 1 << "0.50" << "0.35";
        QTest::newRow("eightIsSecondStep") << 8 << "1.00" << "0.71";
    }

    void boostRow()
    {
        QFETCH(int, raw);
        QFETCH(QString, peak);
        QFETCH(QString, rms);

        PageFixture f;
        QVERIFY(f.loadModule(testModule("hazel-sixteenth-step8.json")));
        // Starts the boost at 24, a value used in no row, so each row's value differs from the one
        // the page first saw.
        f.setModuleValue(0, QStringLiteral("boostCurrent"), 24);
        ToolsInterface* page = f.createPage(0);
        QSignalSpy exports(page, &PluginInterface::valueExported);
        f.setModuleValue(0, QStringLiteral("boostCurrent"), raw);
        QCOMPARE(FormChecks::labelText(page, "dispBoostCurrent"), peak);
        QCOMPARE(FormChecks::labelText(page, "dispBoostRMS"), rms);
        // The boost current is shown, never published.
        QCOMPARE(exports.count(), 0);
    }

    // Which jumper buttons each firmware keeps: one pair for Thrush and Plover, two for Tern, none
    // for other firmware.
    void jumperButtonsPerFirmware_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::newRow("thrush") << "Hazel-2-Thrush" << true << false;
        QTest::newRow("plover") << "Hazel-1-Plover" << true << false;
        QTest::newRow("tern") << "Hazel-2-Tern" << true << true;
        QTest::newRow("otherFirmware") << "Hazel-2" << false << false;
    }

    void jumperButtonsPerFirmware()
    {
        QFETCH(QString, module);
        QFETCH(bool, first);
        QFETCH(bool, second);

        PageFixture f;
        QVERIFY(f.loadModule(module));
        ToolsInterface* page = f.createPage(0);
        // Taken now, because the page is destroyed before the stored settings are read.
        const QString group = PageFixture::pageSettingsGroup(page);
        // Removed widgets go with the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The jumper label is kept or removed together with the first button.
        QCOMPARE(firstButton(page) != nullptr, first);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblJumperSettings")) != nullptr, first);
        QCOMPARE(secondButton(page) != nullptr, second);
        if (second) {
            // The second pair without the first changes nothing.
            secondButton(page)->setEnabled(true);
            // Enabled by hand and clicked while the first pair is open: the second pair alone must
            // leave the converted value unchanged.
            secondButton(page)->click();
            f.setModuleValue(0, QStringLiteral("runCurrent"), 127);
            QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("1.40"));
        }
        // Destroying the page is what writes its settings.
        f.destroyPage();
        // Only a page with jumpers keeps anything, and only the first button's state.
        QCOMPARE(QFile::exists(f.settingsFile()), first);
        // A page with the first button stores its state there, here still false.
        QCOMPARE(stored(group, "cbJumperSettings"), first ? QStringLiteral("false") : QStringLiteral("<none>"));
        // No key for the second button in this case.
        QCOMPARE(stored(group, "cbJumperSettings_2"), QStringLiteral("<none>"));
    }

    void jumperStateSavedAtDestruction()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Hazel-2-Tern")));
        // Axis 1, whose settings group differs from axis 0's.
        ToolsInterface* page = f.createPage(1);
        const QString group = PageFixture::pageSettingsGroup(page);
        // The page key holds slashes, which must not produce nested groups.
        QVERIFY(page->key().contains(QLatin1Char('/')));
        firstButton(page)->click();
        secondButton(page)->click();
        // Nothing is written while the page runs.
        QVERIFY(!QFile::exists(f.settingsFile()));

        // After clicks on both buttons, only the first button's key is written.
        f.destroyPage();
        QCOMPARE(stored(group, "cbJumperSettings"), QStringLiteral("true"));
        QCOMPARE(stored(group, "cbJumperSettings_2"), QStringLiteral("<none>"));
        // The key's "/" do not nest: the page's state sits in one group below "Tools".
        AppSettings settings;
        settings.beginGroup(QStringLiteral("Tools"));
        // The group is "Tools/" followed by one group name, so mid(6) is that name, and it must be
        // the only child.
        QCOMPARE(settings.childGroups(), QStringList{group.mid(6)});
    }

    void restoreDoesNotEnableSecondButton()
    {
        PageFixture f;
        QVERIFY(f.loadModule(testModule("hazel-tern-sixteenth.json")));
        // Raw 15 is known before the page exists, so the restore has a value to convert.
        f.setModuleValue(0, QStringLiteral("runCurrent"), 15);
        // A first page serves only to learn the settings group. The two stores below then set both
        // buttons to closed.
        const QString group = PageFixture::pageSettingsGroup(f.createPage(0));
        f.destroyPage();
        store(group, "cbJumperSettings", true);
        store(group, "cbJumperSettings_2", true);

        ToolsInterface* page = f.createPage(0);
        QPushButton* first = firstButton(page);
        QPushButton* second = secondButton(page);
        QVERIFY(first->isChecked());
        QCOMPARE(first->text(), QStringLiteral("Both closed"));
        QVERIFY(second->isChecked());
        // Restored as checked, but kept disabled, and its text is not updated to "Both closed".
        QVERIFY(!second->isEnabled());
        QCOMPARE(second->text(), QStringLiteral("Pin 3-4\nBoth open"));
        // The restore computed the rows once, with the first pair's factor only.
        QCOMPARE(page->exportedValues().size(), 2);
        // 1.00 times the first pair's factor gives 3.09, as in conversion's ternFirstClosed row.
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("3.09"));

        // Opening the first pair disables the second and keeps its state.
        first->click();
        QVERIFY(!second->isEnabled());
        QVERIFY(second->isChecked());
        // Back to the 1.00 without any jumper factor.
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("1.00"));

        // Closing it recomputes before the second button is enabled again ...
        first->click();
        QVERIFY(second->isEnabled());
        // Still 3.09, because the recomputation ran before the second button counted again.
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("3.09"));
        // ... so only the next recomputation counts both pairs.
        f.setModuleValue(0, QStringLiteral("runCurrent"), 15);
        // The same raw 15 now gives the both-pairs value of 5.18.
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("5.18"));

        // A host that disables the whole page does not change the jumper setting.
        page->setEnabled(false);
        f.setModuleValue(0, QStringLiteral("runCurrent"), 15);
        // Disabling the whole page leaves the second button counting.
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("5.18"));
        page->setEnabled(true);

        f.destroyPage();
        QCOMPARE(stored(group, "cbJumperSettings"), QStringLiteral("true"));
        // Both restored states are written back on destruction.
        QCOMPARE(stored(group, "cbJumperSettings_2"), QStringLiteral("true"));
    }

    void restoredStateIsPerAxis()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Hazel-2-Thrush")));
        // Pages for two axes of one module use distinct settings groups.
        const QString axis0 = PageFixture::pageSettingsGroup(f.createPage(0));
        const QString axis1 = PageFixture::pageSettingsGroup(f.createPage(1));
        QVERIFY(axis0 != axis1);
        f.destroyPage();
        // Only axis 1 gets a stored closed jumper.
        store(axis1, "cbJumperSettings", true);

        ToolsInterface* page = f.createPage(0);
        QVERIFY(!firstButton(page)->isChecked());
        // Axis 0 restores nothing and therefore computes nothing on creation.
        QVERIFY(page->exportedValues().isEmpty());
        page = f.createPage(1);
        QVERIFY(firstButton(page)->isChecked());
        QCOMPARE(firstButton(page)->text(), QStringLiteral("Both closed"));
        // The restore on axis 1 computed the rows once, exporting IRun and IHold.
        QCOMPARE(page->exportedValues().size(), 2);
    }

    void storedStateIgnoredWithoutJumpers()
    {
        PageFixture f;
        // Hazel-2 firmware has no jumper buttons.
        QVERIFY(f.loadModule(QStringLiteral("Hazel-2")));
        const QString group = PageFixture::pageSettingsGroup(f.createPage(0));
        f.destroyPage();
        store(group, "cbJumperSettings", true);

        ToolsInterface* page = f.createPage(0);
        // The stored true is not applied, and nothing is computed on creation.
        QVERIFY(page->exportedValues().isEmpty());
        f.setModuleValue(0, QStringLiteral("vsense"), 0);
        // A later vsense value computes the rows as usual.
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), QStringLiteral("1.49"));
        f.destroyPage();
        // The page wrote nothing on destruction; only the key stored by the test remains.
        QCOMPARE(AppSettings().allKeys(), QStringList{group + QStringLiteral("/cbJumperSettings")});
    }

    // hidden lists the widgets the page must hide, and unbound lists the editors left without a
    // parameter. Everything else in the checked list must be visible, and every other editor must
    // be bound.
    void missingParameters_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("unbound");
        QTest::addColumn<QString>("runPeak");
        QTest::addColumn<QString>("boostPeak");

        // All parameters are present, so nothing is hidden and every editor is bound.
        QTest::newRow("complete") << "Hazel-2" << QStringList() << QStringList() << "1.49" << "0.00";
        QTest::newRow("noBoostHidesNothing") << "Hazel-1-NoBoost" << QStringList() << QStringList{"editBoostCurrent"}
                                             << "1.49" << "0.00";
        QTest::newRow("noVsenseHidesOnlyItsLabel") << "Hazel-1-NoVsense" << QStringList{"lblVsense"}
                                                   << QStringList{"editVsense"} << "1.49" << "0.00";
        // Without microsteps the whole group goes, not just its editor.
        QTest::newRow("noMicrostepsHidesGroup") << "Hazel-1-NoMicrosteps" << QStringList{"grpMicrosteps"}
                                                << QStringList{"editMicrostepResolution"} << "1.49" << "0.00";
        // Without a run current the factor stays 1.0, and the unknown raw 0 is one step of 8.
        QTest::newRow("noRunCurrentHidesNothing") << "Hazel-1-NoRunCurrent" << QStringList()
                                                  << QStringList{"editRunCurrent"} << "8.00" << "0.00";
    }

    void missingParameters()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, unbound);
        QFETCH(QString, runPeak);
        QFETCH(QString, boostPeak);

        PageFixture f;
        QVERIFY(f.loadModule(module));
        ToolsInterface* page = f.createPage(0);
        const QStringList all{"grpCurrent", "editRunCurrent", "editStandbyCurrent", "editBoostCurrent",
                              "lblBoostCurrent", "dispBoostCurrent", "dispBoostRMS", "lblVsense", "editVsense",
                              "grpMicrosteps", "grpEndSwitches"};
        for (const QString& name : all) {
            // Every checked widget must still exist, even when hidden.
            QWidget* w = page->findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            QVERIFY2(w->isHidden() == hidden.contains(name), qPrintable(name));
        }
        for (auto* w : page->findChildren<XmlParameterWidget*>())
            QVERIFY2(w->isBound() != unbound.contains(w->objectName()), qPrintable(w->objectName()));
        // Every recomputation fills all rows from the last known values, bound or not.
        page->showPlugin();
        // showPlugin triggers a recomputation, so the rows show values although none arrived.
        QCOMPARE(FormChecks::labelText(page, "dispRunCurrent"), runPeak);
        QCOMPARE(FormChecks::labelText(page, "dispBoostCurrent"), boostPeak);
    }
};

// Runs as a full application, since the page builds widgets and icons.
QTEST_MAIN(tst_HazelPage)
#include "tst_hazelpage.moc"
