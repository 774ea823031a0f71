/*
 * Drives the Larch stepper settings page, built by PageFixture over a simulated module, and checks
 * four things: its form, its texts, the requests it sends on the command channel and the currents
 * it publishes. Each test loads a module description, may preset values in the simulation, creates
 * the page for one motor and calls showPlugin to make it read the module. A QSignalSpy on the
 * handler's requestSent records reads and writes, and a spy on valueExported records published
 * values. The static helpers reduce those spies to commands, (parameter, value) pairs or keys.
 * Spies are mostly attached after createPage or after a first show, so only the traffic of the
 * step under test is counted.
 */
#include "FormChecks.h"
#include "MarkingTranslator.h"
#include "PageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

using Write = QPair<int, int>; // parameter number, value

// Data file resolved through PageFixture::dataPath. The conversion rows describe it as step 8 at
// 1/16 A per unit, and most current checks below use it.
const QString sixteenth = QStringLiteral("larch-sixteenth.json");

} // namespace

// The Larch page through the loaded plugin, over a simulated module. This page talks to
// the module itself, so the tests watch the requests on the command channel.
class tst_LarchPage : public QObject
{
    Q_OBJECT

private:
    // Looks up a named descendant of the page. qFatal stops the whole run rather than failing one
    // test, so a renamed widget is reported by name instead of surfacing later as a null
    // dereference.
    template <typename T>
    static T* child(QWidget* page, const QString& name)
    {
        T* w = page->findChild<T*>(name);
        if (!w)
            qFatal("no %s", qPrintable(name));
        return w;
    }
    // Reads a label's text through FormChecks, by object name.
    static QString text(QWidget* page, const char* name) { return FormChecks::labelText(page, QLatin1String(name)); }
    // Keeps, in send order, the commands whose command code matches. Each requestSent emission
    // carries the Command as its first argument.
    static QList<Command> requests(const QSignalSpy& spy, int command)
    {
        QList<Command> list;
        for (const QList<QVariant>& args : spy) {
            const Command c = args.at(0).value<Command>();
            if (c.command() == command)
                list << c;
        }
        return list;
    }
    // Turns only the SetAxisParameter requests into (type, value) pairs, where type is the
    // parameter number. A test can then compare the whole write sequence in one QCOMPARE while
    // reads are ignored.
    static QList<Write> writes(const QSignalSpy& spy)
    {
        QList<Write> list;
        for (const Command& c : requests(spy, Command::SetAxisParameter))
            list << Write(c.type(), c.value());
        return list;
    }
    // Collects the first argument of each valueExported emission, in order. Tests read the
    // exported value straight from the spy where they need it.
    static QStringList exportKeys(const QSignalSpy& spy)
    {
        QStringList keys;
        for (const QList<QVariant>& args : spy)
            keys << args.at(0).toString();
        return keys;
    }
    // A name ending in .json is resolved as a data file; any other name is passed to loadModule
    // unchanged. Returns an empty string on success, otherwise the loader's message, or a generic
    // one when the loader left it empty. Data-driven tests can then report the failure through
    // QVERIFY2.
    static QString fixture(PageFixture& f, const QString& module)
    {
        QString error;
        const QString path = module.endsWith(QLatin1String(".json")) ? PageFixture::dataPath(module) : module;
        if (!f.loadModule(path, &error))
            return error.isEmpty() ? QStringLiteral("cannot load %1").arg(module) : error;
        return QString();
    }

private slots:
    // Every test uses the C locale, so formatted currents such as "1.00" use a dot whatever the
    // machine's locale is.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Pins the built form to a fixed widget tree: grid cells, nested layouts, creation order,
    // initial contents and the page's own slots.
    void formLayout()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Larch-2")));
        ToolsInterface* page = f.createPage(0);
        FormChecks::verifyPage(page, "StepperSettingsLarch", QSize(566, 201));
        // verifyPage records its failures without returning from this function, so the remaining
        // checks are skipped to avoid a cascade of follow-on failures.
        if (QTest::currentTestFailed())
            return;

        auto* grid = child<QGridLayout>(page, QStringLiteral("gridLayout"));
        // Expected cell of each grid widget. Row 0 holds the three headings from column 1 on; rows
        // 1 to 3 hold label, edit and two displays; row 4 holds the delay and its unit label; row
        // 5 holds Vsense.
        const struct { const char* name; int row; int column; } cells[] = {
            {"lblInt", 0, 1}, {"lblPeak", 0, 2}, {"lblRMS", 0, 3},
            {"lblRunCurrent", 1, 0}, {"editRunCurrent", 1, 1}, {"dispRunCurrent", 1, 2}, {"dispRunRMS", 1, 3},
            {"lblStandbyCurrent", 2, 0}, {"editStandbyCurrent", 2, 1}, {"dispStandbyCurrent", 2, 2},
            {"dispStandbyRMS", 2, 3},
            {"lblBoostCurrent", 3, 0}, {"editBoostCurrent", 3, 1}, {"dispBoostCurrent", 3, 2}, {"dispBoostRMS", 3, 3},
            {"lblSettingDelay", 4, 0}, {"editSettingDelay", 4, 1}, {"lbl10ms", 4, 2},
            {"lblVsense", 5, 0}, {"cbVsense", 5, 1},
        };
        // The counts are equal, so the grid holds exactly these twenty widgets and nothing else.
        QCOMPARE(grid->count(), int(sizeof cells / sizeof cells[0]));
        for (const auto& cell : cells) {
            QWidget* w = child<QWidget>(page, QLatin1String(cell.name));
            const int index = grid->indexOf(w);
            QVERIFY2(index >= 0, cell.name);
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            // The four numbers are compared as one list, so a mismatch prints all of them at once.
            // Every widget spans a single cell.
            QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({cell.row, cell.column, 1, 1}));
            QCOMPARE(grid->itemAt(index)->alignment(), Qt::Alignment());
            QCOMPARE(w->parentWidget()->objectName(), QStringLiteral("grpCurrent"));
        }

        // Creation order, which keyboard focus follows.
        QStringList created;
        // children() returns objects in insertion order, which gives the creation order.
        // Non-widget children, such as the group's layout, are skipped.
        for (QObject* c : child<QGroupBox>(page, QStringLiteral("grpCurrent"))->children()) {
            if (c->isWidgetType())
                created << c->objectName();
        }
        QCOMPARE(created, QStringList({"lblPeak", "dispStandbyCurrent", "lblRunCurrent", "lblStandbyCurrent",
                                       "lblVsense", "dispRunCurrent", "dispRunRMS", "editRunCurrent", "lblInt",
                                       "dispBoostCurrent", "lblSettingDelay", "cbVsense", "editSettingDelay",
                                       "editBoostCurrent", "lblBoostCurrent", "editStandbyCurrent", "lbl10ms",
                                       "dispBoostRMS", "dispStandbyRMS", "lblRMS"}));

        // The outer row puts grpCurrent beside verticalLayout_3. That nested column stacks the
        // limit-switch group above the microstep group.
        auto* outer = child<QHBoxLayout>(page, QStringLiteral("horizontalLayout_2"));
        QCOMPARE(outer->count(), 2);
        QCOMPARE(outer->itemAt(0)->widget()->objectName(), QStringLiteral("grpCurrent"));
        QCOMPARE(outer->itemAt(1)->layout()->objectName(), QStringLiteral("verticalLayout_3"));
        auto* column = child<QVBoxLayout>(page, QStringLiteral("verticalLayout_3"));
        QCOMPARE(column->itemAt(0)->widget()->objectName(), QStringLiteral("grpEndSwitches"));
        QCOMPARE(column->itemAt(1)->widget()->objectName(), QStringLiteral("grpMicrosteps"));
        auto* switches = child<QVBoxLayout>(page, QStringLiteral("verticalLayout"));
        QCOMPARE(switches->itemAt(0)->widget()->objectName(), QStringLiteral("checkLeftSwitchDisable"));
        QCOMPARE(switches->itemAt(1)->widget()->objectName(), QStringLiteral("checkRightSwitchDisable"));
        auto* microsteps = child<QHBoxLayout>(page, QStringLiteral("horizontalLayout"));
        QCOMPARE(microsteps->itemAt(0)->widget()->objectName(), QStringLiteral("lblMicrosteps"));
        QCOMPARE(microsteps->itemAt(1)->widget()->objectName(), QStringLiteral("cbMicrostepResolution"));
        QCOMPARE(child<QLabel>(page, QStringLiteral("lblMicrosteps"))->parentWidget()->objectName(),
                 QStringLiteral("grpMicrosteps"));

        // Six display labels, all showing 0 until a load computes a current.
        FormChecks::verifyDisplayLabels(page, 6);
        for (const char* name : {"dispRunCurrent", "dispRunRMS", "dispStandbyCurrent", "dispStandbyRMS",
                                 "dispBoostCurrent", "dispBoostRMS"})
            QCOMPARE(text(page, name), QStringLiteral("0"));
        // The delay edit allows the full 0..65535 range that its AP 214 tool tip names.
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editSettingDelay"))->maximum(), 65535);
        QStringList microstepItems;
        auto* cbMicrosteps = child<QComboBox>(page, QStringLiteral("cbMicrostepResolution"));
        for (int i = 0; i < cbMicrosteps->count(); ++i)
            microstepItems << cbMicrosteps->itemText(i);
        // Nine powers of two, so an item's index is its exponent: index 8 is 256. The page writes
        // the index, not the text (see userEditsAreWritten).
        QCOMPARE(microstepItems, QStringList({"1", "2", "4", "8", "16", "32", "64", "128", "256"}));
        QCOMPARE(cbMicrosteps->currentIndex(), 0);
        QCOMPARE(cbMicrosteps->toolTip(), QStringLiteral("AP 140 (0..8)"));
        auto* cbVsense = child<QComboBox>(page, QStringLiteral("cbVsense"));
        QCOMPARE(cbVsense->count(), 2);
        QCOMPARE(cbVsense->itemText(0), QStringLiteral("low"));
        QCOMPARE(cbVsense->itemText(1), QStringLiteral("high"));

        // The eight slots are found by name when the form is built.
        const QMetaObject* meta = page->metaObject();
        QStringList slotNames;
        // Starting at methodOffset skips inherited methods, so the list holds only the page
        // class's own. The comparison fixes both the set and the declaration order of the eight
        // auto-connected slots. Any further slot, signal or invokable in the class would break it.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            slotNames << QString::fromLatin1(meta->method(i).methodSignature());
        QCOMPARE(slotNames, QStringList({"on_editRunCurrent_valueChanged(int)", "on_editStandbyCurrent_valueChanged(int)",
                                     "on_editBoostCurrent_valueChanged(int)", "on_editSettingDelay_valueChanged(int)",
                                     "on_checkLeftSwitchDisable_clicked(bool)",
                                     "on_checkRightSwitchDisable_clicked(bool)",
                                     "on_cbMicrostepResolution_currentIndexChanged(int)",
                                     "on_cbVsense_currentIndexChanged(int)"}));
    }

    void textsAndTranslation()
    {
        // A fixture of its own, so the translator cannot leak into another test's page.
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Larch-2")));
        MarkingTranslator translator("StepperSettingsLarch");
        // The translator is installed only while the page is built, so only strings translated
        // during construction come back marked. The expected texts show the mark as angle brackets
        // around the source text.
        QCoreApplication::installTranslator(&translator);
        ToolsInterface* page = f.createPage(0);
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(page->windowTitle(), QStringLiteral("<Form>"));
        QCOMPARE(child<QGroupBox>(page, QStringLiteral("grpCurrent"))->title(), QStringLiteral("<Motor current>"));
        QCOMPARE(child<QGroupBox>(page, QStringLiteral("grpEndSwitches"))->title(), QStringLiteral("<Limit switches>"));
        QCOMPARE(child<QGroupBox>(page, QStringLiteral("grpMicrosteps"))->title(),
                 QStringLiteral("<Microstep resolution>"));
        const struct { const char* name; const char* text; } labels[] = {
            {"lblInt", "[int]"}, {"lblPeak", "peak [A]"}, {"lblRMS", "RMS [A]"}, {"lblRunCurrent", "Run current:"},
            {"lblStandbyCurrent", "Standby current:"}, {"lblBoostCurrent", "Boost current:"},
            {"lblSettingDelay", "Power down delay:"}, {"lbl10ms", "*10ms"}, {"lblVsense", "Vsense:"},
            {"lblMicrosteps", "Microsteps:"}, {"dispRunCurrent", "0"},
        };
        // Includes dispRunCurrent's initial "0", which is therefore a translated string as well.
        for (const auto& l : labels)
            QCOMPARE(text(page, l.name), QStringLiteral("<%1>").arg(QLatin1String(l.text)));
        auto* left = child<QCheckBox>(page, QStringLiteral("checkLeftSwitchDisable"));
        auto* right = child<QCheckBox>(page, QStringLiteral("checkRightSwitchDisable"));
        QCOMPARE(left->text(), QStringLiteral("<Left limit switch disable>"));
        QCOMPARE(left->toolTip(), QStringLiteral("<AP 13 (0..1)>"));
        QCOMPARE(right->text(), QStringLiteral("<Right limit switch disable>"));
        QCOMPARE(right->toolTip(), QStringLiteral("<AP 12 (0..1)>"));

        // Set by the form outside translation, or by the constructor: never translated.
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editSettingDelay"))->toolTip(),
                 QStringLiteral("AP 214 (0..65535)"));
        // The current edit's tool tip is composed from the description's maximum. Like the
        // delay's, it carries no brackets.
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editRunCurrent"))->toolTip(), QStringLiteral("AP 6 (0..255)"));
        QCOMPARE(child<QComboBox>(page, QStringLiteral("cbVsense"))->toolTip(), QStringLiteral("AP 179 (0..1)"));
        // Item texts of cbVsense stay unmarked even though the page was built under the
        // translator.
        QCOMPARE(child<QComboBox>(page, QStringLiteral("cbVsense"))->itemText(1), QStringLiteral("high"));
    }

    // Each row gives a module and what its description should make of the form: the maximum of the
    // three currents, whether Vsense and its label show, whether the combo is enabled, and its
    // tool tip. A module without Vsense or with a read-only one gets an empty tool tip.
    void descriptionsShapeTheForm_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("csMax");
        QTest::addColumn<bool>("vsenseShown");
        QTest::addColumn<bool>("vsenseEnabled");
        QTest::addColumn<QString>("vsenseToolTip");

        QTest::newRow("complete") << "Larch-2" << 255 << true << true << "AP 179 (0..1)";
        QTest::newRow("noVsenseHidesBoth") << "Larch-1-NoVsense" << 255 << false << true << "";
        QTest::newRow("readOnlyVsenseDisabled") << "Larch-1-ReadOnlyVsense" << 255 << true << false << "";
        // The nostep data file limits the current edits to 127 instead of 255.
        QTest::newRow("otherMaximum") << "larch-sixteenth-nostep.json" << 127 << true << true << "AP 179 (0..1)";
    }

    void descriptionsShapeTheForm()
    {
        QFETCH(QString, module);
        QFETCH(int, csMax);
        QFETCH(bool, vsenseShown);
        QFETCH(bool, vsenseEnabled);
        QFETCH(QString, vsenseToolTip);

        PageFixture f;
        const QString error = fixture(f, module);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ToolsInterface* page = f.createPage(0);
        auto* cbVsense = child<QComboBox>(page, QStringLiteral("cbVsense"));
        // The label is hidden together with the combo, so a missing Vsense leaves no orphan
        // caption.
        QCOMPARE(cbVsense->isHidden(), !vsenseShown);
        QCOMPARE(child<QLabel>(page, QStringLiteral("lblVsense"))->isHidden(), !vsenseShown);
        QCOMPARE(cbVsense->isEnabled(), vsenseEnabled);
        QCOMPARE(cbVsense->toolTip(), vsenseToolTip);
        // The three current edits share one maximum. Each tool tip carries its own number, e.g.
        // "AP 200 (0..127)" for boost on the nostep module.
        const struct { const char* name; int number; } currents[] = {
            {"editRunCurrent", 6}, {"editStandbyCurrent", 7}, {"editBoostCurrent", 200}};
        for (const auto& c : currents) {
            auto* spin = child<QSpinBox>(page, QLatin1String(c.name));
            QCOMPARE(spin->maximum(), csMax);
            QCOMPARE(spin->toolTip(), QStringLiteral("AP %1 (0..%2)").arg(c.number).arg(csMax));
        }
    }

    // Building the page alone sends no request and exports nothing. The first module traffic comes
    // from showPlugin.
    void constructionTalksToNobody()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Larch-2")));
        QSignalSpy sent(f.handler(), &CommandHandler::requestSent);
        ToolsInterface* page = f.createPage(1);
        QVERIFY(page);
        QCOMPARE(sent.count(), 0);
        QVERIFY(page->exportedValues().isEmpty());
        QCOMPARE(text(page, "dispRunCurrent"), QStringLiteral("0"));
    }

    void loadReadsEachParameterOnce_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("motor");
        QTest::addColumn<QList<int>>("numbers");

        // Read order of one show: the three currents, the delay, right then left switch,
        // microsteps, Vsense.
        const QList<int> all{6, 7, 200, 214, 12, 13, 140, 179};
        QTest::newRow("secondAxis") << "Larch-2" << 1 << all;
        QTest::newRow("firstAxis") << "Larch-2" << 0 << all;
        // A module without Vsense skips 179. A read-only Vsense is still read, and a module
        // without boost is still asked for 200.
        QTest::newRow("noVsenseNotRead") << "Larch-1-NoVsense" << 0 << QList<int>{6, 7, 200, 214, 12, 13, 140};
        QTest::newRow("readOnlyVsenseRead") << "Larch-1-ReadOnlyVsense" << 0 << all;
        QTest::newRow("noBoostStillAsked") << "Larch-1-NoBoost" << 0 << all;
    }

    void loadReadsEachParameterOnce()
    {
        QFETCH(QString, module);
        QFETCH(int, motor);
        QFETCH(QList<int>, numbers);

        PageFixture f;
        QVERIFY(f.loadModule(module));
        // Every value differs from what the fresh form shows, so every value slot runs.
        for (const Write& w : {Write(6, 100), Write(7, 50), Write(200, 40), Write(214, 300), Write(12, 1),
                               Write(13, 1), Write(140, 5), Write(179, 1)})
            f.simulation()->setStoredValue(motor, w.first, w.second);
        // The spy starts after createPage, so it sees only the show's traffic.
        ToolsInterface* page = f.createPage(motor);
        QSignalSpy sent(f.handler(), &CommandHandler::requestSent);
        page->showPlugin();

        QList<int> read;
        // Every request of the show must be a read. Each carries value 0, the simulated module's
        // address and the page's motor as bank. No write is echoed back, even though every value
        // slot runs.
        for (const QList<QVariant>& args : sent) {
            const Command c = args.at(0).value<Command>();
            QCOMPARE(int(c.command()), int(Command::GetAxisParameter));
            QCOMPARE(c.address(), f.simulation()->address());
            QCOMPARE(int(c.motorBank()), motor);
            QCOMPARE(c.value(), 0);
            read << c.type();
        }
        QCOMPARE(read, numbers);

        // A second show reads the same again.
        sent.clear();
        page->showPlugin();
        // Equal counts mean the second show again sends one read per parameter and no write.
        QCOMPARE(requests(sent, Command::GetAxisParameter).size(), numbers.size());
        QCOMPARE(sent.count(), numbers.size());
    }

    // On the sixteenth module for motor 1: run 8 shows 1.00 A peak and 0.71 RMS, standby 16 shows
    // 1.50 and 1.06, and boost 24 shows 2.00 and 1.41. Parameter 12 ticks the right switch box and
    // 13 the left. Microstep index 8 selects 256.
    void loadShowsTheModuleValues()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(sixteenth)));
        for (const Write& w : {Write(6, 8), Write(7, 16), Write(200, 24), Write(214, 300), Write(12, 1),
                               Write(13, 0), Write(140, 8)})
            f.simulation()->setStoredValue(1, w.first, w.second);
        ToolsInterface* page = f.createPage(1);
        // The spy is attached before the show, so exports triggered by the load are captured.
        QSignalSpy exported(page, &PluginInterface::valueExported);
        page->showPlugin();

        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editRunCurrent"))->value(), 8);
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editStandbyCurrent"))->value(), 16);
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editBoostCurrent"))->value(), 24);
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editSettingDelay"))->value(), 300);
        QVERIFY(child<QCheckBox>(page, QStringLiteral("checkRightSwitchDisable"))->isChecked());
        QVERIFY(!child<QCheckBox>(page, QStringLiteral("checkLeftSwitchDisable"))->isChecked());
        QCOMPARE(child<QComboBox>(page, QStringLiteral("cbMicrostepResolution"))->currentText(), QStringLiteral("256"));
        QCOMPARE(text(page, "dispRunCurrent"), QStringLiteral("1.00"));
        QCOMPARE(text(page, "dispRunRMS"), QStringLiteral("0.71"));
        QCOMPARE(text(page, "dispStandbyCurrent"), QStringLiteral("1.50"));
        QCOMPARE(text(page, "dispStandbyRMS"), QStringLiteral("1.06"));
        QCOMPARE(text(page, "dispBoostCurrent"), QStringLiteral("2.00"));
        QCOMPARE(text(page, "dispBoostRMS"), QStringLiteral("1.41"));

        // Published once each, as RMS in single precision widened to double.
        QCOMPARE(exportKeys(exported), QStringList({"IRun", "IHold"}));
        QCOMPARE(exported.at(0).at(1).userType(), int(QMetaType::Double));
        // 1.00 A peak divided by the square root of two, rounded to single precision and widened
        // back to double; hence the digits after the seventh.
        QCOMPARE(exported.at(0).at(1).toDouble(), 0.7071067690849304);
        // IHold is the standby RMS: 1.50 / sqrt(2) through float, the value shown rounded as 1.06.
        QCOMPARE(exported.at(1).at(1).toDouble(), double(float(1.5 / std::sqrt(2.0))));
    }

    // Zero in run, standby and boost equals the fresh spin boxes' value. QSpinBox then emits no
    // valueChanged, so no slot runs: nothing is exported and the labels keep "0", not the "0.50" a
    // changed zero shows (see conversion).
    void firstShowOfZeroRunsNoSlot()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(sixteenth)));
        for (int number : {6, 7, 200})
            f.simulation()->setStoredValue(0, number, 0);
        ToolsInterface* page = f.createPage(0);
        QSignalSpy exported(page, &PluginInterface::valueExported);
        page->showPlugin();
        QCOMPARE(exported.count(), 0);
        for (const char* name : {"dispRunCurrent", "dispRunRMS", "dispStandbyCurrent", "dispBoostCurrent"})
            QCOMPARE(text(page, name), QStringLiteral("0"));
    }

    void conversion_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QString>("rms");
        QTest::addColumn<double>("exported");

        // Step 8, 1/16 A per unit: the current-scale index counts from 0.
        QTest::newRow("zeroShowsOneStep") << sixteenth << 0 << "0.50" << "0.35" << 0.3535533845424652;
        // Raw 0 and 7 both fall in the first step of 8 units and show 0.50 A. Raw 8 starts the
        // second step: 2 × 8 × 1/16 = 1.00 A.
        QTest::newRow("sevenStaysInFirstStep") << sixteenth << 7 << "0.50" << "0.35" << 0.3535533845424652;
        QTest::newRow("eightIsSecondStep") << sixteenth << 8 << "1.00" << "0.71" << 0.7071067690849304;
        // 255 lies in the 32nd step: 32 × 8 / 16 = 16.00 A peak, 16 / sqrt(2) = 11.31 RMS.
        QTest::newRow("fullScale") << sixteenth << 255 << "16.00" << "11.31" << 11.313708305358887;
        // Without a step, and with step 0, every unit counts: raw 15 is the 16th unit of 1/16 A,
        // 1.00 A.
        QTest::newRow("noStepCountsEveryUnit") << "larch-sixteenth-nostep.json" << 15 << "1.00" << "0.71"
                                               << 0.7071067690849304;
        QTest::newRow("zeroStepActsAsOne") << "larch-sixteenth-zerostep.json" << 15 << "1.00" << "0.71"
                                           << 0.7071067690849304;
    }

    void conversion()
    {
        QFETCH(QString, module);
        QFETCH(int, raw);
        QFETCH(QString, peak);
        QFETCH(QString, rms);
        QFETCH(double, exported);

        PageFixture f;
        const QString error = fixture(f, module);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        ToolsInterface* page = f.createPage(0);
        page->showPlugin(); // the module's defaults first, so that raw is a change
        // Run (6) and standby (7) get the same raw value, so both rows and both exports are
        // checked against one row of data.
        f.simulation()->setStoredValue(0, 6, raw);
        f.simulation()->setStoredValue(0, 7, raw);
        QSignalSpy exports(page, &PluginInterface::valueExported);
        page->showPlugin();

        QCOMPARE(text(page, "dispRunCurrent"), peak);
        QCOMPARE(text(page, "dispRunRMS"), rms);
        QCOMPARE(text(page, "dispStandbyCurrent"), peak);
        QCOMPARE(text(page, "dispStandbyRMS"), rms);
        QCOMPARE(exportKeys(exports), QStringList({"IRun", "IHold"}));
        QCOMPARE(exports.at(0).at(1).toDouble(), exported);
        QCOMPARE(exports.at(1).at(1).toDouble(), exported);
    }

    // Unlike run and standby, a boost of 0 shows 0.00 rather than one step, in either Vsense
    // range. Boost changes are never exported.
    void boostZeroShowsNoCurrent()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(sixteenth)));
        f.simulation()->setStoredValue(0, 200, 8);
        ToolsInterface* page = f.createPage(0);
        page->showPlugin();
        // 8 is the second step on this module: 1.00 A.
        QCOMPARE(text(page, "dispBoostCurrent"), QStringLiteral("1.00"));

        QSignalSpy exports(page, &PluginInterface::valueExported);
        child<QSpinBox>(page, QStringLiteral("editBoostCurrent"))->setValue(0);
        QCOMPARE(text(page, "dispBoostCurrent"), QStringLiteral("0.00"));
        QCOMPARE(text(page, "dispBoostRMS"), QStringLiteral("0.00"));
        // The range switch recomputes the boost row too, and it still stays at 0.00.
        child<QComboBox>(page, QStringLiteral("cbVsense"))->setCurrentIndex(1);
        QCOMPARE(text(page, "dispBoostCurrent"), QStringLiteral("0.00"));
        QCOMPARE(text(page, "dispBoostRMS"), QStringLiteral("0.00"));
        QCOMPARE(exports.count(), 0); // the boost current is never published
    }

    void userEditsAreWritten_data()
    {
        // A preset places a different value in the module first, so that the user's edit is a
        // change from what the load shows.
        QTest::addColumn<int>("presetNumber"); // set in the module before the page loads, or -1
        QTest::addColumn<int>("presetValue");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("written");

        QTest::newRow("runCurrent") << -1 << 0 << "editRunCurrent" << 100 << 6 << 100;
        QTest::newRow("standbyCurrent") << -1 << 0 << "editStandbyCurrent" << 50 << 7 << 50;
        QTest::newRow("boostCurrent") << -1 << 0 << "editBoostCurrent" << 40 << 200 << 40;
        QTest::newRow("powerDownDelay") << -1 << 0 << "editSettingDelay" << 1000 << 214 << 1000;
        // The left box writes 13 and the right one writes 12, as their AP tool tips state.
        QTest::newRow("leftTickedWrites13") << -1 << 0 << "checkLeftSwitchDisable" << 1 << 13 << 1;
        QTest::newRow("rightTickedWrites12") << -1 << 0 << "checkRightSwitchDisable" << 1 << 12 << 1;
        QTest::newRow("rightUntickedWrites0") << 12 << 1 << "checkRightSwitchDisable" << 0 << 12 << 0;
        // The preset index 2 is replaced by index 8, and the page writes that index, not the text
        // 256.
        QTest::newRow("microsteps256WritesIndex8") << 140 << 2 << "cbMicrostepResolution" << 8 << 140 << 8;
        QTest::newRow("microstepsFullStepWrites0") << -1 << 0 << "cbMicrostepResolution" << 0 << 140 << 0;
        QTest::newRow("vsenseHighWrites1") << -1 << 0 << "cbVsense" << 1 << 179 << 1;
        QTest::newRow("vsenseLowWrites0") << 179 << 1 << "cbVsense" << 0 << 179 << 0;
    }

    void userEditsAreWritten()
    {
        QFETCH(int, presetNumber);
        QFETCH(int, presetValue);
        QFETCH(QString, widget);
        QFETCH(int, input);
        QFETCH(int, number);
        QFETCH(int, written);

        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Larch-2")));
        if (presetNumber >= 0)
            QVERIFY(f.simulation()->setStoredValue(1, presetNumber, presetValue));
        ToolsInterface* page = f.createPage(1);
        page->showPlugin();
        // The spy starts after the load, so the only expected traffic is the edit's write.
        QSignalSpy sent(f.handler(), &CommandHandler::requestSent);

        QWidget* w = child<QWidget>(page, widget);
        if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            spin->setValue(input);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // The box must start in the opposite state, so a single click lands it on input;
            // click() emits clicked, which setChecked would not.
            QCOMPARE(check->isChecked(), !input);
            check->click();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentIndex(input);
        }

        // Exactly one write, the edit's own: the load causes none and the edit is not repeated.
        // The simulation then holds the written value.
        QCOMPARE(writes(sent), QList<Write>{Write(number, written)});
        QCOMPARE(int(requests(sent, Command::SetAxisParameter).at(0).motorBank()), 1);
        int stored = -1;
        QVERIFY(f.simulation()->storedValue(1, number, &stored));
        QCOMPARE(stored, written);
    }

    void vsenseHighScalesWithoutPublishing_data()
    {
        QTest::addColumn<QString>("module");
        // Expected high-range texts. Each peak is the low one scaled by one factor: on the stepped
        // module 1.00 becomes 0.53 and 1.50 becomes 0.80.
        QTest::addColumn<QStringList>("high"); // run, standby and boost: peak, RMS

        QTest::newRow("stepped") << sixteenth
                                 << QStringList{"0.53", "0.38", "0.80", "0.56", "0.53", "0.38"};
        // Zero as step counts as step 1, so the vsense slot is live on such a module too.
        QTest::newRow("zeroStepActsAsOne") << "larch-sixteenth-zerostep.json"
                                           << QStringList{"0.30", "0.21", "0.57", "0.40", "0.30", "0.21"};
    }

    void vsenseHighScalesWithoutPublishing()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, high);

        PageFixture f;
        const QString error = fixture(f, module);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        f.simulation()->setStoredValue(0, 6, 8);
        f.simulation()->setStoredValue(0, 7, 16);
        f.simulation()->setStoredValue(0, 200, 8);
        ToolsInterface* page = f.createPage(0);
        page->showPlugin();
        const QStringList rows{"dispRunCurrent", "dispRunRMS", "dispStandbyCurrent", "dispStandbyRMS",
                               "dispBoostCurrent", "dispBoostRMS"};
        // The texts read in the low range are kept so that switching back can be compared with
        // them exactly.
        QStringList low;
        for (const QString& name : rows)
            low << text(page, qPrintable(name));

        QSignalSpy sent(f.handler(), &CommandHandler::requestSent);
        QSignalSpy exports(page, &PluginInterface::valueExported);
        auto* cbVsense = child<QComboBox>(page, QStringLiteral("cbVsense"));
        // Switching to high writes 179=1 and redraws all six labels but publishes nothing. The
        // published currents therefore remain the low-range values from the load.
        cbVsense->setCurrentIndex(1);
        QStringList shown;
        for (const QString& name : rows)
            shown << text(page, qPrintable(name));
        QCOMPARE(shown, high);
        QCOMPARE(writes(sent), QList<Write>{Write(179, 1)});
        QCOMPARE(exports.count(), 0);

        cbVsense->setCurrentIndex(0);
        shown.clear();
        for (const QString& name : rows)
            shown << text(page, qPrintable(name));
        QCOMPARE(shown, low);
        // Switching back writes 179=0 as a second write and restores the exact low texts.
        QCOMPARE(writes(sent), QList<Write>({Write(179, 1), Write(179, 0)}));
        QCOMPARE(exports.count(), 0);
    }

    // With run 8 and Vsense 1 stored, the load publishes IRun from the low range, 0.707. Vsense is
    // read after the currents and only redraws run to 0.53 peak and 0.38 RMS. The read itself
    // writes nothing back.
    void vsenseReadLastRecomputesWithoutPublishing()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(sixteenth)));
        f.simulation()->setStoredValue(0, 6, 8);
        f.simulation()->setStoredValue(0, 179, 1);
        ToolsInterface* page = f.createPage(0);
        QSignalSpy exports(page, &PluginInterface::valueExported);
        QSignalSpy sent(f.handler(), &CommandHandler::requestSent);
        page->showPlugin();
        // The run current is published with the range shown before the load ...
        QCOMPARE(exportKeys(exports), QStringList({"IRun", "IHold"}));
        QCOMPARE(exports.at(0).at(1).toDouble(), 0.7071067690849304);
        // ... and the range read last only redraws.
        QCOMPARE(child<QComboBox>(page, QStringLiteral("cbVsense"))->currentIndex(), 1);
        QCOMPARE(text(page, "dispRunCurrent"), QStringLiteral("0.53"));
        QCOMPARE(text(page, "dispRunRMS"), QStringLiteral("0.38"));
        QVERIFY(writes(sent).isEmpty());
    }

    // Stored 12 is past the nine items (0..8), so the combo ends with no item selected. Nothing is
    // written, and the module keeps 12 until the user picks an item; that item is then written as
    // its index.
    void microstepOutOfRangeLeavesNoItem()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Larch-2")));
        f.simulation()->setStoredValue(0, 140, 12);
        ToolsInterface* page = f.createPage(0);
        QSignalSpy sent(f.handler(), &CommandHandler::requestSent);
        page->showPlugin();
        auto* combo = child<QComboBox>(page, QStringLiteral("cbMicrostepResolution"));
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(writes(sent).isEmpty());
        int stored = -1;
        QVERIFY(f.simulation()->storedValue(0, 140, &stored));
        QCOMPARE(stored, 12);

        combo->setCurrentIndex(2);
        QCOMPARE(writes(sent), QList<Write>{Write(140, 2)});
    }

    // A read-only Vsense is read on each show and follows the module, 0 and then 1. The combo
    // stays disabled but visible, and no write is ever sent.
    void readOnlyVsenseIsReadEachShow()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Larch-1-ReadOnlyVsense")));
        ToolsInterface* page = f.createPage(0);
        auto* cbVsense = child<QComboBox>(page, QStringLiteral("cbVsense"));
        QSignalSpy sent(f.handler(), &CommandHandler::requestSent);
        page->showPlugin();
        QCOMPARE(cbVsense->currentIndex(), 0);
        f.simulation()->setStoredValue(0, 179, 1);
        page->showPlugin();
        QCOMPARE(cbVsense->currentIndex(), 1);
        QVERIFY(!cbVsense->isEnabled());
        QVERIFY(!cbVsense->isHidden());
        QVERIFY(writes(sent).isEmpty());
    }

    // After a good load, a silent module makes every read of the next show fail. Each read is
    // still sent once, nothing is written or exported, and all widgets and labels keep the earlier
    // values.
    void failedReadLeavesWidgetsAsTheyWere()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(sixteenth)));
        for (const Write& w : {Write(6, 8), Write(7, 16), Write(200, 24), Write(214, 300), Write(12, 1),
                               Write(13, 1), Write(140, 3), Write(179, 1)})
            f.simulation()->setStoredValue(0, w.first, w.second);
        ToolsInterface* page = f.createPage(0);
        page->showPlugin();
        const QStringList shownLabels{"dispRunCurrent", "dispRunRMS", "dispStandbyCurrent", "dispStandbyRMS"};
        QStringList before;
        for (const QString& name : shownLabels)
            before << text(page, qPrintable(name));

        // The module stops answering: every read of the next load fails.
        f.simulation()->setSilent(true);
        QSignalSpy exports(page, &PluginInterface::valueExported);
        QSignalSpy sent(f.handler(), &CommandHandler::requestSent);
        page->showPlugin();
        // Eight requests, one per parameter including 179, with no repeat of a failed read.
        QCOMPARE(sent.count(), 8);
        QVERIFY(writes(sent).isEmpty());
        QCOMPARE(exports.count(), 0);
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editRunCurrent"))->value(), 8);
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editStandbyCurrent"))->value(), 16);
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editBoostCurrent"))->value(), 24);
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editSettingDelay"))->value(), 300);
        QVERIFY(child<QCheckBox>(page, QStringLiteral("checkRightSwitchDisable"))->isChecked());
        QVERIFY(child<QCheckBox>(page, QStringLiteral("checkLeftSwitchDisable"))->isChecked());
        // Index 3 is the value stored for 140 before the failure.
        QCOMPARE(child<QComboBox>(page, QStringLiteral("cbMicrostepResolution"))->currentIndex(), 3);
        QCOMPARE(child<QComboBox>(page, QStringLiteral("cbVsense"))->currentIndex(), 1);
        QStringList after;
        for (const QString& name : shownLabels)
            after << text(page, qPrintable(name));
        QCOMPARE(after, before);

        // Edits after a failed load are written again.
        f.simulation()->setSilent(false);
        // Once the module answers again, the standby edit goes out as a single write of 7=20.
        child<QSpinBox>(page, QStringLiteral("editStandbyCurrent"))->setValue(20);
        QCOMPARE(writes(sent), QList<Write>{Write(7, 20)});
    }

    // A failed read of 200 disables the whole boost row and clears the edit's tool tip, while its
    // value and label are kept. A later successful read enables the row again but does not restore
    // the tool tip.
    void boostFailureAndRecovery()
    {
        PageFixture f;
        QVERIFY(f.loadModule(PageFixture::dataPath(sixteenth)));
        f.simulation()->setStoredValue(0, 200, 8);
        ToolsInterface* page = f.createPage(0);
        auto* edit = child<QSpinBox>(page, QStringLiteral("editBoostCurrent"));
        const QList<QWidget*> row{edit, child<QWidget>(page, QStringLiteral("lblBoostCurrent")),
                                  child<QWidget>(page, QStringLiteral("dispBoostCurrent")),
                                  child<QWidget>(page, QStringLiteral("dispBoostRMS"))};
        page->showPlugin();
        for (QWidget* w : row)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(edit->toolTip(), QStringLiteral("AP 200 (0..255)"));

        f.simulation()->setSilent(true);
        page->showPlugin();
        for (QWidget* w : row)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(edit->toolTip(), QString());
        // The last good value 8 and its 1.00 A label stay in place while the row is disabled.
        QCOMPARE(edit->value(), 8);
        QCOMPARE(text(page, "dispBoostCurrent"), QStringLiteral("1.00"));

        // Back again: the row comes back, its tool tip does not.
        f.simulation()->setSilent(false);
        f.simulation()->setStoredValue(0, 200, 16);
        page->showPlugin();
        for (QWidget* w : row)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(edit->toolTip(), QString());
        QCOMPARE(edit->value(), 16);
        // 16 on this module is the third step of 8 units: 1.50 A.
        QCOMPARE(text(page, "dispBoostCurrent"), QStringLiteral("1.50"));
    }

    // The NoBoost module answers the 200 read with a failure, so the boost row is disabled from
    // the first show and gets no tool tip.
    void moduleWithoutBoost()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Larch-1-NoBoost")));
        f.simulation()->setStoredValue(0, 6, 64);
        ToolsInterface* page = f.createPage(0);
        QSignalSpy exports(page, &PluginInterface::valueExported);
        page->showPlugin();
        for (const char* name : {"editBoostCurrent", "lblBoostCurrent", "dispBoostCurrent", "dispBoostRMS"})
            QVERIFY2(!child<QWidget>(page, QLatin1String(name))->isEnabled(), name);
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("editBoostCurrent"))->toolTip(), QString());
        // No boost value arrived, so its label keeps the fresh form's "0".
        QCOMPARE(text(page, "dispBoostCurrent"), QStringLiteral("0"));
        // The reads after the failed one still arrive.
        QCOMPARE(child<QComboBox>(page, QStringLiteral("cbMicrostepResolution"))->currentIndex(), 8);
        // The current exports are unaffected by the missing boost.
        QCOMPARE(exportKeys(exports), QStringList({"IRun", "IHold"}));
    }

    // Without Vsense the page keeps the low range and never writes 179, whatever is edited.
    void noVsenseUsesLowRange()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Larch-1-NoVsense")));
        f.simulation()->setStoredValue(0, 6, 15);
        ToolsInterface* page = f.createPage(0);
        QSignalSpy sent(f.handler(), &CommandHandler::requestSent);
        page->showPlugin();
        // 16 units of 3/256 A, unscaled.
        QCOMPARE(text(page, "dispRunCurrent"), QStringLiteral("0.19"));
        child<QSpinBox>(page, QStringLiteral("editRunCurrent"))->setValue(255);
        // 255 is 256 units of 3/256 A: 3.00 A.
        QCOMPARE(text(page, "dispRunCurrent"), QStringLiteral("3.00"));
        for (const Command& c : requests(sent, Command::SetAxisParameter))
            QVERIFY(c.type() != 179);
    }
};

// QTEST_MAIN supplies main() with the application object the widgets need. The moc include
// provides the meta-object for this class, which is declared in a .cpp file.
QTEST_MAIN(tst_LarchPage)
#include "tst_larchpage.moc"
