#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "PageFixture.h"

#include <QLabel>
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
        window.removePages();
    }

    void lostLineIsShownWithReconnect()
    {
        PageFixture f;
        QVERIFY(f.loadModule(QStringLiteral("Cedar-2")));
        HostWindow window;
        addPages(f, window);
        window.setModule(QStringLiteral("Cedar-2"), QStringLiteral("Cedar"), 66,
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
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Line lost"));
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
};

QTEST_MAIN(tst_HostWindow)
#include "tst_hostwindow.moc"
