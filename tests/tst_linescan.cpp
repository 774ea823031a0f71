#include "Command.h"
#include "CommandHandler.h"
#include "CommandTransport.h"
#include "HostOptions.h"
#include "HostProgram.h"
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

const QString Bus = QStringLiteral("Cedar-2@1,Maple-2@5,Larch-2@7");
const QStringList Found = {"1\tCedar-2\tCedar\t1.32", "5\tMaple-2\tMaple\t1.40", "7\tLarch-2\tLarch\t1.40"};
// Every module of Bus and an empty address after the last.
const QString BusAddresses = QStringLiteral("1-8");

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
    HostProgram m_host{m_dir.filePath(QStringLiteral("s.ini"))};

    ProgramRun host(const ModuleSimProcess& sim, const QStringList& arguments)
    {
        return m_host.onLine(sim, arguments);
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
        const ProgramRun run = host(sim, HostProgram::scan(BusAddresses));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), Found);
    }

    // --addresses keeps the scan to its range: every address in it is asked, none outside,
    // and only the modules in it are listed.
    void scanKeepsToItsRange_data()
    {
        QTest::addColumn<QString>("range"); // empty: no --addresses
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<int>("first");     // the first and last address asked
        QTest::addColumn<int>("last");
        QTest::newRow("holdsEveryModule") << "1-7" << Found << 1 << 7;
        QTest::newRow("missesOne") << "2-7" << QStringList(Found.mid(1)) << 2 << 7;
        QTest::newRow("singleAddress") << "5" << QStringList(Found.mid(1, 1)) << 5 << 5;
        QTest::newRow("spacesAroundNumbers") << " 5 - 6 " << QStringList(Found.mid(1, 1)) << 5 << 6;
        QTest::newRow("fullDefault") << QString() << Found << 1 << 255;
    }

    void scanKeepsToItsRange()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, found);
        QFETCH(int, first);
        QFETCH(int, last);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QString(), {"--bus", Bus, "--log"}, &error), qPrintable(error));
        const ProgramRun run = host(sim, HostProgram::scan(range));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), found);
        static const QRegularExpression version(QStringLiteral("^request address=(\\d+) command=136 "));
        QSet<int> asked;
        for (const QString& line : sim.requestLog()) {
            const QRegularExpressionMatch m = version.match(line);
            if (m.hasMatch())
                asked.insert(m.captured(1).toInt());
        }
        QSet<int> expected;
        for (int address = first; address <= last; ++address)
            expected.insert(address);
        QCOMPARE(asked, expected);
    }

    // A range the program cannot keep to is refused with one line before the line is
    // opened: module-sim hears nothing.
    void badRangeRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const auto scanOver = [](const QString& range) { return QStringList({"--scan", "--addresses", range}); };
        QTest::newRow("empty") << scanOver(QString()) << "is no address range";
        QTest::newRow("notANumber") << scanOver("one-seven") << "is no address range";
        QTest::newRow("openEnded") << scanOver("1-") << "is no address range";
        QTest::newRow("threeParts") << scanOver("1-2-3") << "is no address range";
        QTest::newRow("list") << scanOver("1,5") << "is no address range";
        QTest::newRow("negative") << scanOver("-5") << "is no address range";
        QTest::newRow("broadcastAddress") << scanOver("0-7") << "outside 1-255";
        QTest::newRow("pastTheLast") << scanOver("250-256") << "outside 1-255";
        QTest::newRow("reversed") << scanOver("7-1") << "reversed";
        QTest::newRow("withAddress") << QStringList({"--addresses", "1-7", "--address", "5", "--dump"})
                                     << "--addresses keeps a scan to a range; it goes without --address";
        QTest::newRow("withoutScan") << QStringList({"--addresses", "1-7", "--dump"})
                                     << "--addresses keeps a scan to a range, and this run asks the module at "
                                        "address 1 only";
    }

    void badRangeRefusedBeforeAnythingIsSent()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QString(), {"--bus", Bus, "--log"}, &error), qPrintable(error));
        const ProgramRun run = host(sim, arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.err.trimmed().count(QLatin1Char('\n')), 0);
        QCOMPARE(sim.requestCount(), 0);
    }

    void addressesNeedAPort()
    {
        const ProgramRun run = m_host.run({"--addresses", "1-7", "--dump"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("--addresses needs --port")), qPrintable(run.err));
    }

    void emptyLineFindsNothing()
    {
        ModuleSimProcess sim;
        QString error;
        // Address 0 is not asked: a line with nobody at 1 to 255.
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--address", "0"}, &error), qPrintable(error));
        const ProgramRun run = host(sim, HostProgram::scan());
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
        const ProgramRun all = host(sim, HostProgram::scan(BusAddresses) + QStringList{"--dump"});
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
        QVERIFY2(options.parse(QStringList({"settings-host", "--port", sim.devicePath(), "--settings",
                                            m_dir.filePath("w.ini")})
                                   + HostProgram::scanRange(BusAddresses),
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
