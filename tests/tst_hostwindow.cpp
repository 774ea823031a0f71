#include "ConnectDialog.h"
#include "ElidedLabel.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "PageFixture.h"
#include "XmlParameterWidget.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

// The host window with real pages from the loaded plugin: which page is told it is
// shown, and what the side panel makes of what the pages publish.
class tst_HostWindow : public QObject
{
    Q_OBJECT

private:
    static QList<ToolsInterface*> addPages(PageFixture& f, HostWindow& window)
    {
        return addFixturePages(f, window);
    }

    // The widget of the page that a widget with focus stands for: the bound widget for
    // anything inside one, otherwise the nearest widget the form named (Qt's own parts
    // carry qt_ names).
    static QWidget* formWidget(QWidget* w, QWidget* page)
    {
        QWidget* named = nullptr;
        for (QWidget* p = w; p && p != page; p = p->parentWidget()) {
            if (qobject_cast<XmlParameterWidget*>(p))
                return p;
            if (!named && !p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
                named = p;
        }
        return w && page->isAncestorOf(w) ? named : nullptr;
    }

    static bool takesTabFocus(QWidget* w)
    {
        QWidget* target = w;
        while (target->focusProxy())
            target = target->focusProxy();
        return (target->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && target->isVisibleTo(w->window())
            && target->isEnabled();
    }

    // The form's widgets that take focus with Tab, in the order the form made them. A
    // bound widget counts at its own place; what it made inside itself later does not.
    static QStringList formFocusOrder(QWidget* page)
    {
        QStringList names;
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
            if (!page->isAncestorOf(w) || !takesTabFocus(w))
                continue;
            QWidget* form = formWidget(w, page);
            if (!form || (form != w && qobject_cast<XmlParameterWidget*>(form)))
                continue;
            if (names.isEmpty() || names.last() != form->objectName())
                names.append(form->objectName());
        }
        return names;
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void tracesFollowTheVisibleTab()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Maple-2")));
        HostWindow window;
        const QList<ToolsInterface*> pages = addPages(f, window);
        QCOMPARE(pages.size(), 2);
        window.show();
        // Nothing is shown before the window is active.
        QVERIFY(!pages.at(0)->isTracing() && !pages.at(1)->isTracing());

        window.activate();
        QVERIFY(pages.at(0)->isTracing());
        QVERIFY(!pages.at(1)->isTracing());

        window.setCurrentIndex(1);
        QVERIFY(!pages.at(0)->isTracing());
        QVERIFY(pages.at(1)->isTracing());

        window.close();
        QVERIFY(!pages.at(0)->isTracing() && !pages.at(1)->isTracing());
        window.removePages();
    }

    void liveReadingsMoveOnlyOnTheVisibleTab()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Maple-2")));
        f.simulation()->setLiveFrozen(false);
        ToolsInterface::setTraceInterval(10);
        HostWindow window;
        const QList<ToolsInterface*> pages = addPages(f, window);
        window.show();
        window.activate();
        auto voltage = [&](int axis) {
            return pages.at(axis)->findChild<QLabel*>(QStringLiteral("dispSupplyVoltage"))->text();
        };

        // The simulated supply voltage wanders; the shown page follows it.
        const QString first = voltage(0);
        QTRY_VERIFY_WITH_TIMEOUT(voltage(0) != first, 15000);
        QVERIFY(voltage(0).endsWith(QLatin1Char('V')));

        // The hidden page keeps what it showed last.
        window.setCurrentIndex(1);
        const QString frozen = voltage(0);
        const QString second = voltage(1);
        QTRY_VERIFY_WITH_TIMEOUT(voltage(1) != second, 15000);
        QCOMPARE(voltage(0), frozen);

        window.close();
        window.removePages();
        ToolsInterface::setTraceInterval(500);
    }

    void panelShowsLatestPublishedValuePerAxis()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        HostWindow window;
        addPages(f, window);
        window.show();
        window.activate();
        auto* run1 = window.findChild<QLabel*>(QStringLiteral("dispIRun_1"));
        auto* run0 = window.findChild<QLabel*>(QStringLiteral("dispIRun_0"));
        QVERIFY(run0 && run1);
        // Published while the page was built, before the window knew the page.
        QCOMPARE(run1->text(), QStringLiteral("1.05 A"));

        // Run current 0 is one step of 8: 8 × 0.0109375 A peak, 0.06 A RMS.
        f.setModuleValue(1, QStringLiteral("runCurrent"), 0);
        QCOMPARE(run1->text(), QStringLiteral("0.06 A"));
        QCOMPARE(run0->text(), QStringLiteral("1.05 A"));

        // In the user's language, with its decimal comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        f.setModuleValue(1, QStringLiteral("runCurrent"), 255);
        QCOMPARE(run1->text(), QStringLiteral("1,98 A"));
        window.removePages();
    }

    // The side panel's connection keeps the end of the port's name and the baud rate in
    // view when it is short of room, and the whole in its tool tip.
    void panelKeepsThePortsEndAndTheBaudRate()
    {
        HostWindow window;
        const QString whole = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 at 115200 baud");
        window.setModule(QStringLiteral("Cedar-2"), QStringLiteral("Cedar"), 132, 66, whole);
        window.show();
        auto* connection = window.findChild<ElidedLabel*>(QStringLiteral("dispConnection"));
        QVERIFY(connection);
        QCOMPARE(connection->toolTip(), whole);
        connection->resize(connection->fontMetrics().horizontalAdvance(whole) / 2, connection->height());
        QVERIFY2(connection->text().startsWith(QChar(0x2026)) && connection->text().endsWith(QStringLiteral("port0 at 115200 baud")),
                 qPrintable(connection->text()));
    }

    void everyActionHasItsKey_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("connect") << "actionConnect" << QKeySequence(QKeySequence::Open);
        QTest::newRow("save") << "actionSaveConfig" << QKeySequence(QKeySequence::Save);
        QTest::newRow("compare") << "actionCompareConfig" << QKeySequence(Qt::CTRL | Qt::Key_D);
        QTest::newRow("apply") << "actionApplyConfig" << QKeySequence(Qt::CTRL | Qt::Key_L);
        QTest::newRow("store") << "actionStore" << QKeySequence(Qt::CTRL | Qt::Key_T);
        QTest::newRow("undo") << "actionUndo" << QKeySequence(QKeySequence::Undo);
        QTest::newRow("quit") << "actionQuit" << QKeySequence(QKeySequence::Quit);
        QTest::newRow("readings") << "actionShowReadings" << QKeySequence(Qt::CTRL | Qt::Key_R);
        QTest::newRow("changes") << "actionShowChanges" << QKeySequence(Qt::CTRL | Qt::Key_H);
    }

    // The actions a user repeats have a key of their own, no two the same, and every
    // menu entry has its accelerator.
    void everyActionHasItsKey()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        HostWindow window;
        auto* a = window.findChild<QAction*>(action);
        QVERIFY(a);
        QCOMPARE(a->shortcut(), key);
        for (auto* other : window.findChildren<QAction*>()) {
            if (other != a && !other->shortcut().isEmpty())
                QVERIFY2(other->shortcut() != key, qPrintable(other->objectName()));
        }
        for (auto* menu : window.menuBar()->findChildren<QMenu*>()) {
            for (QAction* entry : menu->actions()) {
                if (!entry->isSeparator())
                    QVERIFY2(entry->text().contains(QLatin1Char('&')), qPrintable(entry->text()));
            }
        }
        // Reconnect, in the status bar once the line is lost.
        auto* reconnect = window.findChild<QPushButton*>(QStringLiteral("btnReconnect"));
        QVERIFY(reconnect);
        QCOMPARE(reconnect->shortcut(), QKeySequence(Qt::Key_F5));
    }

    // Every label and choice of the Connect dialog can be reached from the keyboard.
    void connectDialogHasAccelerators()
    {
        ConnectDialog dialog(QStringList{QStringLiteral("Cedar-2")});
        for (auto* button : dialog.findChildren<QAbstractButton*>()) {
            if (!button->text().isEmpty())
                QVERIFY2(button->text().contains(QLatin1Char('&')), qPrintable(button->objectName()));
        }
        for (auto* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy())
                QVERIFY2(label->text().contains(QLatin1Char('&')), qPrintable(label->objectName()));
        }
    }

    void lostLineIsShownWithReconnect()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        HostWindow window;
        addPages(f, window);
        window.setModule(QStringLiteral("Cedar-2"), QStringLiteral("Cedar"), 132, 66,
                         QStringLiteral("/dev/ttyUSB0 at 115200 baud"));
        window.show();
        window.activate();
        auto* reconnect = window.findChild<QPushButton*>(QStringLiteral("btnReconnect"));
        auto* runEdit = window.pages().at(0)->findChild<QWidget*>(QStringLiteral("editRunCurrent"));
        QVERIFY(reconnect && runEdit);
        QVERIFY(!reconnect->isVisible());
        QVERIFY(!window.isDisconnected());
        QSignalSpy asked(&window, &HostWindow::reconnectRequested);

        window.showLinkState(QStringLiteral("Line lost"), true);
        QVERIFY(window.isDisconnected());
        QVERIFY(reconnect->isVisible());
        // Said once, in the field that stays, whole in its tool tip and elided in the
        // middle when the bar is short of room.
        auto* connection = window.findChild<ElidedLabel*>(QStringLiteral("lblConnection"));
        QVERIFY(connection);
        const QString whole = QStringLiteral("/dev/ttyUSB0 at 115200 baud: Line lost");
        QCOMPARE(connection->fullText(), whole);
        QCOMPARE(connection->toolTip(), whole);
        QVERIFY(window.statusBar()->currentMessage().isEmpty());
        connection->resize(connection->fontMetrics().horizontalAdvance(whole) / 2, connection->height());
        QVERIFY2(connection->text().startsWith(QStringLiteral("/dev")) && connection->text().endsWith(QStringLiteral("lost"))
                     && connection->text().contains(QChar(0x2026)),
                 qPrintable(connection->text()));
        // The pages stay as they were: they keep showing the last values read.
        QVERIFY(runEdit->isVisible() && runEdit->isEnabled());
        QCOMPARE(asked.count(), 0);

        reconnect->click();
        QCOMPARE(asked.count(), 1);
        window.showLinkState(QStringLiteral("Connected"), false);
        QVERIFY(!window.isDisconnected());
        QVERIFY(!reconnect->isVisible());
        QCOMPARE(window.linkStateText(), QStringLiteral("Connected"));
        window.removePages();
    }

    void tabFollowsTheFormsOrder_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("documented");
        // Where the form's order is written down, the presses follow it as written: the
        // jumper buttons before the current editors, then the right-hand column.
        QTest::newRow("AlderWithJumper") << "Alder-2-Egret" << QStringList();
        QTest::newRow("Birch") << "Birch-2" << QStringList();
        QTest::newRow("Cedar") << "Cedar-2"
                               << QStringList({"editRunCurrent", "editVsense", "editStandbyCurrent",
                                               "editLeftSwitchDisable", "editRightSwitchDisable",
                                               "editSwapLimitSwitches", "editMicrostepResolution"});
        QTest::newRow("HazelWithJumpers")
            << "Hazel-2-Thrush"
            << QStringList({"cbJumperSettings", "editRunCurrent", "editStandbyCurrent", "editBoostCurrent",
                            "editSettingDelay", "editVsense", "editLeftSwitchEnOrPolar", "editRightSwitchEnOrPolar",
                            "editSwapSwitches", "editSoftStop", "editMicrostepResolution"});
        QTest::newRow("Larch") << "Larch-2"
                               << QStringList({"editRunCurrent", "cbVsense", "editSettingDelay", "editBoostCurrent",
                                               "editStandbyCurrent", "checkLeftSwitchDisable",
                                               "checkRightSwitchDisable", "cbMicrostepResolution"});
        QTest::newRow("Maple") << "Maple-2" << QStringList();
    }

    // Real Tab presses in the shown window, from the page's first widget that takes focus
    // until focus leaves the page or comes round again.
    void tabFollowsTheFormsOrder()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, documented);
        PageFixture f;
        QVERIFY(f.loadModule(module));
        HostWindow window;
        const QList<ToolsInterface*> pages = addPages(f, window);
        window.show();
        window.activate();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ToolsInterface* page = pages.at(0);

        const QStringList expected = formFocusOrder(page);
        QVERIFY(!expected.isEmpty());
        page->findChild<QWidget*>(expected.first())->setFocus(Qt::TabFocusReason);
        QStringList visited;
        for (int i = 0; i < expected.size() + 3; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QWidget* form = formWidget(focus, page);
            if (!form || (!visited.isEmpty() && form->objectName() == visited.first()))
                break;
            if (visited.isEmpty() || visited.last() != form->objectName())
                visited.append(form->objectName());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
        if (!documented.isEmpty())
            QCOMPARE(visited, documented);
        window.close();
        window.removePages();
    }

    // The Messages box hears of what happened, once: showing another module of the same
    // line, or a state the field shows, adds nothing; the line's view logs the events.
    void messagesSayAStateOnce()
    {
        HostWindow window;
        auto* messages = window.findChild<QListWidget*>(QStringLiteral("listMessages"));
        QVERIFY(messages);
        const QString line = QStringLiteral("/dev/ttyUSB0 at 115200 baud");
        window.setModule(QStringLiteral("Cedar-2 at 1"), QStringLiteral("Cedar"), 132, 66, line);
        window.showLinkState(QStringLiteral("Connected"), false);
        window.setModule(QStringLiteral("Maple-2 at 5"), QStringLiteral("Maple"), 140, 68, line);
        window.showLinkState(QStringLiteral("Connected"), false);
        window.showLinkState(QStringLiteral("Line lost"), true);
        QCOMPARE(messages->count(), 0);
        window.logEvent(QStringLiteral("Cedar-2 at 1: answering again"));
        window.logEvent(QStringLiteral("Cedar-2 at 1: answering again"));
        QCOMPARE(messages->count(), 1);
    }
};

QTEST_MAIN(tst_HostWindow)
#include "tst_hostwindow.moc"
