/*
 * Checks that a settings page shown by the host window against a simulated module is disabled
 * under a banner while the line is silent or lost. It must become enabled again once a paused
 * module answers. A dump must also mark a page whose values could not be read. The window test
 * makes its checks inside a scenario callback within the host session and records flags that are
 * verified after run() returns. The dump test starts the host program as a separate process.
 */
#include "HostProgram.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "ModuleSimProcess.h"
#include "ProgramRun.h"
#include "ToolsInterface.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

namespace {

// A short reply timeout, so a silent module is noticed well within the ten-second waits below.
constexpr int TimeoutMs = 100;
const QString Module = QStringLiteral("Cedar-2");

} // namespace

// A page whose values cannot be trusted says so, and is not to be edited, until they
// can be again.
class tst_PageGuard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QStringList hostArguments(const ModuleSimProcess& sim) const
    {
        // Every run uses address 1 and a settings file in the test's temporary directory, and the
        // port is the simulator's device path.
        return {"--port", sim.devicePath(), "--address", "1", "--timeout-ms", QString::number(TimeoutMs),
                "--settings", m_dir.filePath(QStringLiteral("s.ini"))};
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void pageFollowsTheLine_data()
    {
        // Extra simulator options that make it fall silent or close the line, passed after
        // --frozen.
        QTest::addColumn<QStringList>("faults");
        // Quiet once the page is up: the module is held still, then let go.
        QTest::addColumn<bool>("pauseWhenShown");
        QTest::addColumn<QString>("banner");
        // Only the row that pauses the simulator expects the page to become enabled again with an
        // empty banner.
        QTest::addColumn<bool>("recovers");
        QTest::newRow("silentFromTheStart") << QStringList({"--silent-after", "1"}) << false
                                            << QStringLiteral("Module not answering since") << false;
        QTest::newRow("silentOnceShown") << QStringList() << true << QStringLiteral("Module not answering since")
                                         << true;
        QTest::newRow("lineLost") << QStringList({"--close-after", "12"}) << false << QStringLiteral("Line lost")
                                  << false;
    }

    void pageFollowsTheLine()
    {
        QFETCH(QStringList, faults);
        QFETCH(bool, pauseWhenShown);
        QFETCH(QString, banner);
        QFETCH(bool, recovers);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(Module, QStringList({"--frozen"}) + faults, &error), qPrintable(error));
        HostOptions options;
        QVERIFY2(options.parse(QStringList({"settings-host"}) + hostArguments(sim), &error), qPrintable(error));

        // Every flag starts at a value that fails its check below, so a scenario that returns
        // early without a page makes the test fail.
        bool trustedAtFirst = false;
        bool disabled = false;
        QString said;
        bool panelDoubts = false;
        bool enabledAgain = false;
        // Starting at "unset" rather than empty means a recovery that never assigns this cannot
        // match the expected empty banner.
        QString saidAfter = QStringLiteral("unset");
        const HostWindowScenario scenario([&](HostWindow* window) {
            // qWaitFor keeps processing events, so the session goes on working while the test
            // waits up to ten seconds for a page.
            QTest::qWaitFor([&] { return window->currentPage() != nullptr; }, 10000);
            ToolsInterface* page = window->currentPage();
            if (!page)
                return;
            // The page must first be enabled with no banner; pausing the simulator and then hiding
            // and reshowing the page makes it query a module that no longer answers.
            if (pauseWhenShown) {
                trustedAtFirst = page->isEnabled() && window->pageBanner(page).isEmpty();
                sim.setPaused(true);
                page->hidePlugin();
                page->showPlugin(); // asks the module again
            }
            QTest::qWaitFor([&] { return window->pageBanner(page).startsWith(banner); }, 10000);
            disabled = !page->isEnabled();
            said = window->pageBanner(page);
            // The window's lblSource_0 label must also end in "(not confirmed)", so the panel
            // doubts the values as well as the page.
            auto* source = window->findChild<QLabel*>(QStringLiteral("lblSource_0"));
            panelDoubts = source && source->text().endsWith(QStringLiteral("(not confirmed)"));
            if (recovers) {
                sim.setPaused(false);
                QTest::qWaitFor([&] { return page->isEnabled(); }, 10000);
                enabledAgain = page->isEnabled();
                saidAfter = window->pageBanner(page);
            }
        });
        HostSession session(options, false);
        session.run();
        if (pauseWhenShown)
            QVERIFY(trustedAtFirst);
        QVERIFY2(said.startsWith(banner), qPrintable(said));
        QVERIFY(disabled);
        QVERIFY(panelDoubts);
        if (recovers) {
            QVERIFY(enabledAgain);
            QCOMPARE(saidAfter, QString());
        }
    }

    // Values that could not be read: the page is disabled under a banner that counts
    // them, and the dump says so.
    void dumpTellsWhichPagesAreInDoubt()
    {
        ModuleSimProcess sim;
        QString error;
        // The firmware has no microstep setting; the description the host is told to
        // use has one.
        QVERIFY2(sim.start(QStringLiteral("Cedar-1-NoMicrosteps"), {"--frozen"}, &error), qPrintable(error));
        const ProgramRun run = ProgramRun::run(HostProgram::path(),
                                               hostArguments(sim) + QStringList({"--module", "Cedar-1-ZeroStep", "--dump"}));
        // The first page must be disabled, and its banner counts one value that could not be read.
        QCOMPARE(run.exitCode, 2);
        const QJsonObject page =
            QJsonDocument::fromJson(run.out).object().value(QStringLiteral("pages")).toArray().at(0).toObject();
        QCOMPARE(page.value(QStringLiteral("enabled")), QJsonValue(false));
        QCOMPARE(page.value(QStringLiteral("banner")), QJsonValue(QStringLiteral("1 value could not be read")));

        // Without --port the module is simulated in the host, so the page stays enabled and its
        // banner is JSON null.
        const ProgramRun healthy = ProgramRun::run(HostProgram::path(),
                                                   {"--module", Module, "--dump", "--settings",
                                                    m_dir.filePath(QStringLiteral("s.ini"))});
        const QJsonObject trusted =
            QJsonDocument::fromJson(healthy.out).object().value(QStringLiteral("pages")).toArray().at(0).toObject();
        QCOMPARE(trusted.value(QStringLiteral("enabled")), QJsonValue(true));
        QCOMPARE(trusted.value(QStringLiteral("banner")), QJsonValue(QJsonValue::Null));
    }
};

QTEST_MAIN(tst_PageGuard)
#include "tst_pageguard.moc"
