/*
 * Drives the Birch stepper page through PageFixture over a simulated module. The tests cover
 * layout and translation, the raw-to-ampere display, the "R:"/"S:" messages the page sends instead
 * of exporting values, and the limit-switch check boxes. PageLog catches the page's log category
 * so a test can count its notes and warnings. recordWrites listens to the command handler for
 * every axis-parameter write the page sends. The check-box tests show each box setting or clearing
 * one bit of limitSwitchConfig on a value read fresh from the module, and writing nothing when
 * that read fails or the parameter is absent.
 */
#include "FormChecks.h"
#include "MarkingTranslator.h"
#include "PageFixture.h"

#include "XmlParameterWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

// Holds what the pages write to their log category while it lives; every other message
// goes on to the test framework as before.
class PageLog
{
public:
    // Chains in front of the current handler and keeps it, so other messages still reach the test
    // framework. The filter rule turns on info messages of the page category, which are otherwise
    // off.
    PageLog()
    {
        s_current = this;
        s_previous = qInstallMessageHandler(&PageLog::handle);
        QLoggingCategory::setFilterRules(QStringLiteral("stepper.pages.info=true"));
    }
    // Undoes the constructor: drops the filter rules, puts the previous handler back and forgets
    // this instance.
    ~PageLog()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(s_previous);
        s_current = nullptr;
    }
    PageLog(const PageLog&) = delete;
    PageLog& operator=(const PageLog&) = delete;

    // The page's notes, which the host leaves off unless asked for them, and its
    // warnings, of which there should be none: the host reports a refused write.
    QStringList notes;
    QStringList warnings;

private:
    // Matches the category name exactly. Info messages go to notes and warnings to warnings. Any
    // other type from that category is dropped, and every other category is forwarded unchanged.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (qstrcmp(context.category, "stepper.pages") == 0) {
            if (type == QtInfoMsg)
                s_current->notes << message;
            else if (type == QtWarningMsg)
                s_current->warnings << message;
            return;
        }
        s_previous(type, context, message);
    }

    // The static handler reaches the collecting instance only through this pointer, so one PageLog
    // collects at a time.
    static inline PageLog* s_current = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

// The Birch page through the loaded plugin, over a simulated module.
class tst_BirchPage : public QObject
{
    Q_OBJECT

private:
    static QString text(QWidget* page, const QString& name) { return FormChecks::labelText(page, name); }
    static QString hundredth() { return PageFixture::dataPath(QStringLiteral("birch-hundredth.json")); }
    // The texts of every message the page has sent, oldest first, including those sent during
    // construction.
    static QStringList messageTexts(ToolsInterface* page)
    {
        QStringList texts;
        for (const auto& m : page->sentMessages())
            texts << m.text;
        return texts;
    }
    // Values of the axis-parameter writes the page sends, as the module receives them.
    static void recordWrites(PageFixture& f, QObject* context, QList<int>* writes)
    {
        // The page is the connection's context, so the lambda stops with the page. A write to any
        // other parameter is recorded as its negated number, so it fails the comparisons instead
        // of passing unnoticed.
        QObject::connect(f.handler(), &CommandHandler::requestSent, context, [writes](const Command& request) {
            if (request.command() == Command::SetAxisParameter)
                writes->append(request.type() == 18 ? request.value() : -request.type());
        });
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void formLayout()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        ToolsInterface* page = f.createPage(0);
        // Checks the form class and page size first; a wrong form would only make the checks below
        // fail in bulk.
        FormChecks::verifyPage(page, "StepperSettingsBirch", QSize(566, 284));
        if (QTest::currentTestFailed())
            return;

        auto* current = page->findChild<QGroupBox*>(QStringLiteral("grpCurrent"));
        auto* switches = page->findChild<QGroupBox*>(QStringLiteral("grpEndSwitches"));
        auto* microsteps = page->findChild<QGroupBox*>(QStringLiteral("grpMicrosteps"));
        QVERIFY(current && switches && microsteps);
        QCOMPARE(current->title(), QStringLiteral("Motor current"));
        QCOMPARE(switches->title(), QStringLiteral("Limit switches"));
        QCOMPARE(microsteps->title(), QStringLiteral("Microstep resolution"));

        QLayout* outer = page->layout();
        QCOMPARE(outer->objectName(), QStringLiteral("horizontalLayout_2"));
        QCOMPARE(outer->count(), 2);
        QCOMPARE(outer->itemAt(0)->widget(), current);
        QLayout* right = outer->itemAt(1)->layout();
        QVERIFY(right);
        QCOMPARE(right->objectName(), QStringLiteral("verticalLayout_3"));
        QCOMPARE(right->count(), 2);
        QCOMPARE(right->itemAt(0)->widget(), switches);
        QCOMPARE(right->itemAt(1)->widget(), microsteps);

        auto* grid = qobject_cast<QGridLayout*>(current->layout());
        QVERIFY(grid);
        QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));
        // Every cell in the current group spans exactly one row and one column.
        const struct { const char* name; int row; int column; } cells[] = {
            {"lblInt", 0, 1}, {"lblPeak", 0, 2}, {"lblRMS", 0, 3},
            {"lblRunCurrent", 1, 0}, {"editRunCurrent", 1, 1}, {"dispRunCurrent", 1, 2}, {"dispRunRMS", 1, 3},
            {"lblStandbyCurrent", 2, 0}, {"editStandbyCurrent", 2, 1}, {"dispStandbyCurrent", 2, 2},
            {"dispStandbyRMS", 2, 3}, {"lblSettingDelay", 3, 0}, {"editSettingDelay", 3, 1},
        };
        QStringList expected;
        for (const auto& cell : cells) {
            expected << QLatin1String(cell.name);
            QWidget* w = current->findChild<QWidget*>(QLatin1String(cell.name));
            QVERIFY2(w, cell.name);
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({cell.row, cell.column, 1, 1}));
        }
        QStringList created;
        // The group's child widgets must have been created in the same order as the grid cells
        // listed above.
        for (QObject* child : current->children()) {
            if (child->isWidgetType())
                created << child->objectName();
        }
        QCOMPARE(created, expected);
        // Row 4, below the setting delay, holds the spacer that keeps the rows at the top.
        QLayoutItem* spacer = grid->itemAtPosition(4, 1);
        QVERIFY(spacer && spacer->spacerItem());
        QCOMPARE(spacer->sizeHint(), QSize(20, 40));
        QCOMPARE(spacer->spacerItem()->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(spacer->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

        QLayout* column = switches->layout();
        QCOMPARE(column->objectName(), QStringLiteral("verticalLayout"));
        // Each disable editor is followed by its own polarity box, and the swap and soft-stop
        // boxes come last.
        const QStringList order{"editLeftSwitchDisable", "checkLeftLimitSwitchPolarity", "editRightSwitchDisable",
                                "checkRightLimitSwitchPolarity", "checkSwapSwitches", "checkSoftStop"};
        QCOMPARE(column->count(), order.size());
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(column->itemAt(i)->widget()->objectName(), order.at(i));
        const QMap<QString, QString> boxTexts{
            {"checkLeftLimitSwitchPolarity", "Left limit switch reverse polarity"},
            {"checkRightLimitSwitchPolarity", "Right limit switch reverse polarity"},
            {"checkSwapSwitches", "Swap limit switches"},
            {"checkSoftStop", "Soft stop enable"},
        };
        for (auto it = boxTexts.cbegin(); it != boxTexts.cend(); ++it) {
            auto* box = switches->findChild<QCheckBox*>(it.key());
            QVERIFY2(box, qPrintable(it.key()));
            QCOMPARE(box->text(), it.value());
            // Every box starts unchecked, whatever the module holds.
            QVERIFY(!box->isChecked());
        }

        QLayout* stepsRow = microsteps->layout()->itemAt(0)->layout();
        QVERIFY(stepsRow);
        QCOMPARE(microsteps->layout()->objectName(), QStringLiteral("verticalLayout_2"));
        QCOMPARE(stepsRow->objectName(), QStringLiteral("horizontalLayout"));
        QCOMPARE(stepsRow->itemAt(0)->widget()->objectName(), QStringLiteral("lblMicrosteps"));
        QCOMPARE(stepsRow->itemAt(1)->widget()->objectName(), QStringLiteral("editMicrostepResolution"));
        QCOMPARE(text(page, "lblMicrosteps"), QStringLiteral("Microsteps:"));

        // Four display labels: peak and RMS for the run and standby rows.
        FormChecks::verifyDisplayLabels(page, 4);
    }

    void textsAreTranslated()
    {
        MarkingTranslator translator("StepperSettingsBirch");
        QCoreApplication::installTranslator(&translator);
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Birch-2")));
        ToolsInterface* page = f.createPage(0);
        // Read while the translator is still installed, to show the constructor's figures are not
        // wrapped.
        const QString dispBefore = text(page, QStringLiteral("dispRunCurrent"));
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(page->windowTitle(), QStringLiteral("<Form>"));
        QCOMPARE(page->findChild<QGroupBox*>(QStringLiteral("grpCurrent"))->title(), QStringLiteral("<Motor current>"));
        QCOMPARE(text(page, "lblRMS"), QStringLiteral("<RMS [A]>"));
        QCOMPARE(page->findChild<QCheckBox*>(QStringLiteral("checkSoftStop"))->text(),
                 QStringLiteral("<Soft stop enable>"));
        // The constructor already shows amperes; those are figures, not texts.
        QCOMPARE(dispBefore, QStringLiteral("1.40"));
    }

    void bindings()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        ToolsInterface* page = f.createPage(0);
        // Maps each editor's object name to its parameter role and display mode; FormChecks
        // compares them with the bindings on the page.
        const QMap<QString, QPair<QString, int>> bound{
            {"editSettingDelay", {"powerDownDelayBirch", DisplayDefault}},
            {"editMicrostepResolution", {"microstepResolution", DisplayList}},
            {"editLeftSwitchDisable", {"leftSwitchDisable", DisplayFlags}},
            {"editRightSwitchDisable", {"rightSwitchDisable", DisplayFlags}},
            {"editRunCurrent", {"runCurrent", DisplayDefault}},
            {"editStandbyCurrent", {"standbyCurrent", DisplayDefault}},
        };
        FormChecks::verifyBindings(page, bound);
        // Each editor sits in its group box.
        for (XmlParameterWidget* edit : page->findChildren<XmlParameterWidget*>())
            QCOMPARE(edit->parentWidget()->metaObject()->className(), "QGroupBox");
    }

    // Columns: description file, raw value for both currents, and the expected peak and RMS text.
    void conversion_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QString>("rms");

        const QString unit = PageFixture::dataPath(QStringLiteral("birch-unit-nostep.json"));
        const QString zeroStep = PageFixture::dataPath(QStringLiteral("birch-hundredth-zerostep.json"));
        // Step 8, 1/100 A per unit: a raw value stands for the bottom of its step.
        QTest::newRow("insideStepShowsItsBottom") << hundredth() << 100 << "0.96" << "0.68";
        // Raw 0 is no current, unlike the Alder page, where it still shows one step.
        QTest::newRow("zeroIsNoCurrent") << hundredth() << 0 << "0.00" << "0.00";
        // Raw 7 is below the first step of 8, so it rounds down to 0.
        QTest::newRow("belowFirstStepIsNoCurrent") << hundredth() << 7 << "0.00" << "0.00";
        QTest::newRow("firstStep") << hundredth() << 8 << "0.08" << "0.06";
        // 255 rounds down to 248, giving 2.48 A peak and 2.48 / √2 ≈ 1.75 RMS.
        QTest::newRow("fullScale") << hundredth() << 255 << "2.48" << "1.75";
        // With no step and one ampere per unit, raw 3 shows 3.00 and RMS 3 / √2 ≈ 2.12.
        QTest::newRow("noStepCountsEveryUnit") << unit << 3 << "3.00" << "2.12";
        // A step of 0 counts as 1, so raw 100 stays 100, which is 1.00 A at a hundredth each.
        QTest::newRow("zeroStepActsAsOne") << zeroStep << 100 << "1.00" << "0.71";
    }

    // Here the values arrive after construction, so the displays must follow the module's later
    // reports.
    void conversion()
    {
        QFETCH(QString, module);
        QFETCH(int, raw);
        QFETCH(QString, peak);
        QFETCH(QString, rms);

        PageFixture f;
        QString error;
        QVERIFY2(f.loadModule(module, &error), qPrintable(error));
        ToolsInterface* page = f.createPage(0);
        QVERIFY(page);
        f.setModuleValue(0, QStringLiteral("runCurrent"), raw);
        f.setModuleValue(0, QStringLiteral("standbyCurrent"), raw);
        QCOMPARE(text(page, "dispRunCurrent"), peak);
        QCOMPARE(text(page, "dispRunRMS"), rms);
        QCOMPARE(text(page, "dispStandbyCurrent"), peak);
        QCOMPARE(text(page, "dispStandbyRMS"), rms);
        // This family tells other tools by message; it publishes nothing.
        QVERIFY(page->exportedValues().isEmpty());
    }

    // Both values are set before the page exists. Construction must then send exactly one "R:" and
    // one "S:" message, each with message number 15 and the page's own key and tools type.
    void constructionSendsBothMessagesOnce()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        f.setModuleValue(0, QStringLiteral("runCurrent"), 100);
        f.setModuleValue(0, QStringLiteral("standbyCurrent"), 40);
        ToolsInterface* page = f.createPage(0);
        QCOMPARE(messageTexts(page), QStringList({"R: 100", "S: 40"}));
        for (const auto& m : page->sentMessages()) {
            QCOMPARE(m.key, page->key());
            QCOMPARE(m.toolsType, page->toolsType());
            QCOMPARE(m.message, 15);
        }
        // The labels were filled at once, without waiting for the module.
        QCOMPARE(text(page, "dispRunCurrent"), QStringLiteral("0.96"));
        // Standby raw 40 is a multiple of 8, so it shows 0.40 with nothing rounded off.
        QCOMPARE(text(page, "dispStandbyCurrent"), QStringLiteral("0.40"));
    }

    // Columns: the role updated, its new raw value, the expected message text, the label it
    // updates and that label's new text.
    void messageGoesOutBeforeTheLabels_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");

        QTest::newRow("run") << "runCurrent" << 100 << "R: 100" << "dispRunCurrent" << "0.96";
        QTest::newRow("standby") << "standbyCurrent" << 40 << "S: 40" << "dispStandbyCurrent" << "0.40";
        // A value the module already had is announced again.
        QTest::newRow("unchangedRunAgain") << "runCurrent" << 128 << "R: 128" << "dispRunCurrent" << "1.28";
        // Raw 0 is still announced as "S: 0".
        QTest::newRow("zeroStandby") << "standbyCurrent" << 0 << "S: 0" << "dispStandbyCurrent" << "0.00";
    }

    // The lambda runs inside the page's messageSent signal and records the label as it is at that
    // moment. The recorded text must still be the old one, so the message goes out before the
    // label is updated.
    void messageGoesOutBeforeTheLabels()
    {
        QFETCH(QString, role);
        QFETCH(int, raw);
        QFETCH(QString, message);
        QFETCH(QString, label);
        QFETCH(QString, shown);

        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        ToolsInterface* page = f.createPage(0);
        const QString before = text(page, label);
        QSignalSpy spy(page, &ToolsInterface::messageSent);
        QStringList labelAtMessage;
        connect(page, &ToolsInterface::messageSent, page,
                [&labelAtMessage, page, label]() { labelAtMessage << text(page, label); });
        QCOMPARE(spy.count(), 0);

        f.setModuleValue(0, role, raw);
        QCOMPARE(spy.count(), 1);
        // Argument 3 of the signal carries the text and argument 2 the message number.
        QCOMPARE(spy.at(0).at(3).toString(), message);
        QCOMPARE(spy.at(0).at(2).toInt(), 15);
        QCOMPARE(labelAtMessage, QStringList{before});
        QCOMPARE(text(page, label), shown);
        QVERIFY(page->exportedValues().isEmpty());
    }

    // limitSwitchConfig 60 = 32 + 16 + 8 + 4 sets every box's bit, yet all boxes stay unchecked
    // after construction and after showPlugin.
    void showPluginReadsAgainButLeavesTheBoxes()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        f.setModuleValue(0, QStringLiteral("limitSwitchConfig"), 60);
        ToolsInterface* page = f.createPage(0);
        f.simulation()->setStoredValue(0, 6, 255);
        page->showPlugin();
        QCOMPARE(text(page, "dispRunCurrent"), QStringLiteral("2.48"));
        // showPlugin reads stored 255 again, which shows as 2.48, and sends both messages again.
        // mid(2) skips the two sent at construction.
        QCOMPARE(messageTexts(page).mid(2), QStringList({"R: 255", "S: 32"}));
        // The boxes only ever say what the user clicked.
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    }

    // Columns: the box clicked, limitSwitchConfig before the clicks, and the value written on
    // checking and then on unchecking.
    void checkBoxesWriteTheirOwnBit_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("unchecked");

        // Soft stop owns bit 32: 3 | 32 = 35 on checking, and clearing it gives 3 again.
        QTest::newRow("softStopSetsAndClears") << "checkSoftStop" << 3 << 35 << 3;
        // Bit 4 is already set in 7, so checking writes 7 unchanged, and unchecking writes 7 & ~4
        // = 3.
        QTest::newRow("leftAlreadySetStaysSet") << "checkLeftLimitSwitchPolarity" << 7 << 7 << 3;
        // Bit 8: 243 | 8 = 251, and clearing it restores 243, so all other bits survive.
        QTest::newRow("rightKeepsOtherBits") << "checkRightLimitSwitchPolarity" << 243 << 251 << 243;
        // Bit 16 from a value of 0: checking writes 16, unchecking writes 0.
        QTest::newRow("swapFromZero") << "checkSwapSwitches" << 0 << 16 << 0;
    }

    void checkBoxesWriteTheirOwnBit()
    {
        QFETCH(QString, box);
        QFETCH(int, before);
        QFETCH(int, checked);
        QFETCH(int, unchecked);

        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        f.setModuleValue(0, QStringLiteral("limitSwitchConfig"), before);
        ToolsInterface* page = f.createPage(0);
        QList<int> writes;
        recordWrites(f, page, &writes);
        auto* check = page->findChild<QCheckBox*>(box);
        QVERIFY(check);

        // Each click makes exactly one write, and the simulated module keeps the written value.
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(check->isChecked());
        QCOMPARE(writes, QList<int>{checked});
        QCOMPARE(f.moduleValue(0, QStringLiteral("limitSwitchConfig")), checked);

        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(writes, QList<int>({checked, unchecked}));
        QCOMPARE(f.moduleValue(0, QStringLiteral("limitSwitchConfig")), unchecked);
    }

    // The module's value changes behind the model. The click must start from a fresh read.
    void clickStartsFromAFreshRead()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        f.setModuleValue(0, QStringLiteral("limitSwitchConfig"), 3);
        ToolsInterface* page = f.createPage(0);
        // Changed on the module since the host last looked: that value is the one kept.
        f.simulation()->setStoredValue(0, 18, 64);
        // Swap sets bit 16 on the fresh 64, giving 80; starting from the model's 3 would have
        // given 19.
        page->findChild<QCheckBox*>(QStringLiteral("checkSwapSwitches"))->click();
        QCOMPARE(f.moduleValue(0, QStringLiteral("limitSwitchConfig")), 80);
    }

    // noParameter uses a description without limitSwitchConfig. readFails keeps the parameter but
    // silences the simulation, so the page's read gets no answer.
    void clickWithoutAGoodReadWritesNothing_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("silent");

        QTest::newRow("noParameter") << PageFixture::dataPath(QStringLiteral("birch-nolimitconfig.json")) << false;
        QTest::newRow("readFails") << hundredth() << true;
    }

    void clickWithoutAGoodReadWritesNothing()
    {
        QFETCH(QString, module);
        QFETCH(bool, silent);

        PageFixture f;
        QVERIFY(f.loadModule(module));
        ToolsInterface* page = f.createPage(0);
        const int stored = f.moduleValue(0, QStringLiteral("limitSwitchConfig"));
        QList<int> writes;
        recordWrites(f, page, &writes);
        // The log starts after construction, so only notes from the click are counted. The
        // simulation is silenced after the page exists, so construction's reads still succeed.
        PageLog log;
        f.simulation()->setSilent(silent);

        auto* check = page->findChild<QCheckBox*>(QStringLiteral("checkSoftStop"));
        check->click();
        QVERIFY(writes.isEmpty());
        QCOMPARE(f.moduleValue(0, QStringLiteral("limitSwitchConfig")), stored);
        // The box goes back, as the module holds no change; the page's notes say, once,
        // why nothing happened.
        QVERIFY(!check->isChecked());
        // Exactly one note and no warning, starting with the page key and a colon.
        QCOMPARE(log.notes.count(), 1);
        QVERIFY(log.warnings.isEmpty());
        QVERIFY(log.notes.at(0).startsWith(page->key() + QLatin1Char(':')));
        QVERIFY(log.notes.at(0).contains(QLatin1String("not written")));
    }

    void refusedWriteIsReported()
    {
        PageFixture f;
        QVERIFY(f.loadModule(hundredth()));
        ToolsInterface* page = f.createPage(0);
        // A value beyond the description's range: the module refuses the result.
        f.simulation()->setStoredValue(0, 18, 256);
        PageLog log;
        auto* check = page->findChild<QCheckBox*>(QStringLiteral("checkSoftStop"));
        // Setting soft stop on 256 gives 256 | 32 = 288, which the module refuses. It keeps 256,
        // the box goes back unchecked, and the page notes the failure instead of warning.
        check->click();
        QCOMPARE(f.moduleValue(0, QStringLiteral("limitSwitchConfig")), 256);
        QVERIFY(!check->isChecked());
        QCOMPARE(log.notes.count(), 1);
        QVERIFY(log.warnings.isEmpty());
        QVERIFY(log.notes.at(0).startsWith(page->key() + QLatin1Char(':')));
        QVERIFY(log.notes.at(0).contains(QLatin1String("failed")));
    }
};

// Builds the application and runs every private slot as a test, with init before each one.
QTEST_MAIN(tst_BirchPage)
#include "tst_birchpage.moc"
