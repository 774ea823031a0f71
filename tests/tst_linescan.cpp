#include "Command.h"
#include "CommandHandler.h"
#include "CommandTransport.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "ModuleSimProcess.h"
#include "ProgramRun.h"
#include "ToolsInterface.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

namespace {

// Short, so that a scan of 255 addresses stays quick; module-sim answers well within it.
constexpr int ScanTimeoutMs = 15;
const QString Bus = QStringLiteral("Cedar-2@1,Maple-2@5,Larch-2@7");
const QStringList Found = {"1\tCedar-2\tCedar\t132", "5\tMaple-2\tMaple\t140", "7\tLarch-2\tLarch\t140"};

// Answers the module at one address at once, and never the others.
class OneModuleLine : public CommandTransport
{
public:
    explicit OneModuleLine(unsigned char address)
        : m_address(address)
    {
    }
    bool transact(const Command& request, Command& reply) override
    {
        if (request.address() != m_address) {
            reply.setStatus(Command::StatusTimeout);
            return false;
        }
        reply.setStatus(Command::StatusOk);
        reply.setValue(request.type());
        return true;
    }
    QString description() const override { return QStringLiteral("one module"); }

private:
    unsigned char m_address;
};

Command readOf(unsigned char address, int number)
{
    Command c;
    c.setAddress(address);
    c.setCommand(Command::GetAxisParameter);
    c.setType(static_cast<unsigned short>(number));
    return c;
}

} // namespace

// Several modules on one line: found by a scan, shown and dumped each on its own.
class tst_LineScan : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    ProgramRun host(const ModuleSimProcess& sim, const QStringList& arguments)
    {
        return ProgramRun::run(QStringLiteral(STEPPER_HOST_PROGRAM),
                               QStringList({"--port", sim.devicePath(), "--settings", m_dir.filePath("s.ini")}) + arguments);
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void scanFindsTheModulesServed_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("healthy") << QStringList();
        // A version request without an answer is asked once more before its address
        // counts as empty.
        QTest::newRow("drops") << QStringList({"--drop-every", "3"});
        // A reply nobody asked for, right after an answer: it names its own module,
        // never the next address asked.
        QTest::newRow("strayReply") << QStringList({"--stray-reply-after", "4"});
    }

    void scanFindsTheModulesServed()
    {
        QFETCH(QStringList, faults);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QString(), QStringList({"--bus", Bus}) + faults, &error), qPrintable(error));
        const ProgramRun run = host(sim, {"--scan", "--scan-timeout-ms", QString::number(ScanTimeoutMs)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(QString::fromUtf8(run.out).split(QLatin1Char('\n'), QString::SkipEmptyParts), Found);
    }

    void emptyLineFindsNothing()
    {
        ModuleSimProcess sim;
        QString error;
        // Address 0 is not asked: a line with nobody at 1 to 255.
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--address", "0"}, &error), qPrintable(error));
        const ProgramRun run = host(sim, {"--scan", "--scan-timeout-ms", QString::number(ScanTimeoutMs)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(QStringLiteral("no module answered")), qPrintable(run.err));
    }

    // The dump of a scan holds every module, each as a dump of it alone would show it.
    void dumpOfScanHoldsEveryModule()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QString(), {"--bus", Bus, "--frozen"}, &error), qPrintable(error));
        const ProgramRun all = host(sim, {"--scan", "--scan-timeout-ms", QString::number(ScanTimeoutMs), "--dump"});
        QVERIFY2(all.exitCode == 0, qPrintable(all.err));
        const QJsonArray modules = QJsonDocument::fromJson(all.out).object().value(QStringLiteral("modules")).toArray();
        QCOMPARE(modules.size(), 3);
        const QStringList addresses = {"1", "5", "7"};
        for (int i = 0; i < modules.size(); ++i) {
            const ProgramRun alone = host(sim, {"--address", addresses.at(i), "--dump"});
            QVERIFY2(alone.exitCode == 0, qPrintable(alone.err));
            QJsonObject one = QJsonDocument::fromJson(alone.out).object();
            QJsonObject inScan = modules.at(i).toObject();
            QCOMPARE(inScan.value(QStringLiteral("module")).toString(), one.value(QStringLiteral("module")).toString());
            for (const QJsonValue& p : inScan.value(QStringLiteral("pages")).toArray()) {
                const QJsonObject page = p.toObject();
                const QJsonObject other =
                    one.value(QStringLiteral("pages")).toArray().at(page.value(QStringLiteral("axis")).toInt()).toObject();
                QCOMPARE(page.value(QStringLiteral("parameters")), other.value(QStringLiteral("parameters")));
                QCOMPARE(page.value(QStringLiteral("key")), other.value(QStringLiteral("key")));
            }
        }
    }

    // A line with many modules builds the pages of the one shown, and only that one's
    // pages are told they are shown.
    void windowBuildsPagesWhenAModuleIsFirstShown()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QString(), {"--bus", Bus, "--frozen"}, &error), qPrintable(error));
        HostOptions options;
        QVERIFY2(options.parse({"settings-host", "--port", sim.devicePath(), "--scan-timeout-ms",
                                QString::number(ScanTimeoutMs), "--settings", m_dir.filePath("w.ini")},
                               &error),
                 qPrintable(error));
        int listed = -1;
        int pagesAtStart = -1;
        int pagesAfterMaple = -1;
        bool mapleTraces = false;
        bool mapleStopsWhenLeft = false;
        bool namedMaple = false;
        bool publishedMaple = false;
        const HostWindowScenario scenario([&](HostWindow* window) {
            auto* list = window->findChild<QListWidget*>(QStringLiteral("listModules"));
            listed = list ? list->count() : -1;
            // A page is made once the values of its axis were read.
            QTest::qWaitFor([&] { return window->currentPage() != nullptr; }, 5000);
            pagesAtStart = window->allPages().size();
            if (list) {
                list->setCurrentRow(1); // Maple-2 at 5
                QTest::qWaitFor([&] { return window->currentPage() != nullptr; }, 5000);
                pagesAfterMaple = window->allPages().size();
                // The title and the side panel name the module shown, by its address.
                auto* name = window->findChild<QLabel*>(QStringLiteral("dispName"));
                namedMaple = window->windowTitle().endsWith(QStringLiteral("Maple-2 at 5")) && name
                    && name->text() == QStringLiteral("Maple-2 at 5");
                // Published values: the shown module's row, named by module and axis.
                auto* cedarRow = window->findChild<QLabel*>(QStringLiteral("lblSource_0"));
                auto* mapleRow = window->findChild<QLabel*>(QStringLiteral("lblSource_1"));
                publishedMaple = cedarRow && mapleRow && cedarRow->isHidden() && !mapleRow->isHidden()
                    && mapleRow->text().startsWith(QStringLiteral("Maple-2 at 5, "));
                ToolsInterface* maple = window->currentPage();
                mapleTraces = maple && maple->isTracing();
                list->setCurrentRow(0);
                mapleStopsWhenLeft = maple && !maple->isTracing();
            }
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QCOMPARE(listed, 3);
        // Only the axis shown of each module is made.
        QCOMPARE(pagesAtStart, 1);
        QCOMPARE(pagesAfterMaple, 2);
        QVERIFY(mapleTraces);
        QVERIFY(mapleStopsWhenLeft);
        QVERIFY(namedMaple);
        QVERIFY(publishedMaple);
    }

    // A module that stops answering is marked on its own; the others are asked as usual.
    void oneQuietModuleLeavesTheOthersAlone()
    {
        OneModuleLine line(1);
        CommandHandler handler(&line);
        handler.serveOnOwnThread(nullptr);
        QSignalSpy changes(&handler, &CommandHandler::addressHealthChanged);
        Command reply;
        for (int i = 0; i < 3; ++i)
            QVERIFY(!handler.request(readOf(2, 6), reply));
        QCOMPARE(handler.health(2), CommandHandler::Health::NotAnswering);
        QCOMPARE(handler.health(1), CommandHandler::Health::Answering);
        QVERIFY(!handler.request(readOf(2, 6), reply));
        QCOMPARE(reply.status(), int(Command::StatusNotAnswering));
        QVERIFY(handler.request(readOf(1, 7), reply));
        QCOMPARE(reply.value(), 7);
        QTRY_COMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toInt(), 2);
    }
};

QTEST_MAIN(tst_LineScan)
#include "tst_linescan.moc"
