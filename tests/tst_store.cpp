#include "HostOptions.h"
#include "HostProgram.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "Journal.h"
#include "JournalFile.h"
#include "ModuleConfig.h"
#include "ModuleSimProcess.h"
#include "PageFixture.h"
#include "TestDataHome.h"
#include "ProgramRun.h"
#include "XmlParameterWidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>

namespace {

// Two modules of the file's type and one of another.
const QString Bus = QStringLiteral("Cedar-2@1,Cedar-2@5,Maple-2@7");
const QString BusAddresses = QStringLiteral("1-7");
// The module the single-module routes work on.
constexpr int Address = 5;
constexpr int ResultWaitMs = 20000;

// The values of a saved file, by "axis.role".
QMap<QString, qint64> valuesOf(const QString& path, QString* error)
{
    ModuleConfig config;
    QMap<QString, qint64> values;
    if (!ModuleConfig::load(path, &config, error))
        return values;
    for (const ModuleConfig::Value& v : qAsConst(config.values))
        values.insert(QStringLiteral("%1.%2").arg(v.axis).arg(v.role), v.value);
    return values;
}

// One "axis.role=value" each, so that a comparison names the value that differs.
QStringList listed(const QMap<QString, qint64>& values)
{
    QStringList list;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        list.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value()));
    return list;
}

// How many stores went to each address.
QMap<int, int> storesPerAddress(const QStringList& log)
{
    static const QRegularExpression store(QStringLiteral("request address=(\\d+) command=7 "));
    QMap<int, int> count;
    for (const QString& line : log) {
        const QRegularExpressionMatch m = store.match(line);
        if (m.hasMatch())
            ++count[m.captured(1).toInt()];
    }
    return count;
}


QMessageBox* shownBox(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        for (auto* box : w->findChildren<QMessageBox*>(name)) {
            if (box->isVisible())
                return box;
        }
    }
    return nullptr;
}

} // namespace

// Values stored in the module's permanent memory: the window's File ▸ Store in module,
// --store alone, after --set, after --apply-config and across a line with --scan, each
// on a healthy line, with a store the module refuses, and with the line lost at a store.
// What counts is what the modules hold once switched off and on.
class tst_Store : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    HostProgram m_host{m_dir.filePath(QStringLiteral("s.ini"))};

    ProgramRun hostOnLine(const ModuleSimProcess& sim, const QStringList& arguments)
    {
        return m_host.onLine(sim, arguments);
    }

    // Every module of the line saved to folder, as a clean host reads them.
    bool saveLine(const ModuleSimProcess& sim, const QString& folder, QString* error)
    {
        QDir().mkpath(folder);
        const ProgramRun run = hostOnLine(sim, HostProgram::scan(BusAddresses) + QStringList{"--save-config", folder});
        if (run.exitCode != 0)
            *error = run.err;
        return run.exitCode == 0;
    }

    // The store rows of the journal: the window's, in this process, or the program's.
    static QList<QStringList> storeRows(bool window)
    {
        const QString path = window ? Journal::filePath()
                                    : QDir(TestDataHome::path()).filePath(QStringLiteral("settings-host/journal.csv"));
        QList<QStringList> rows;
        for (const QStringList& row : JournalFile::rows(path)) {
            const QString status = row.value(8);
            if (status.startsWith(QLatin1String("stored")) || status.startsWith(QLatin1String("not stored"))
                || status.startsWith(QLatin1String("store")))
                rows.append(row);
        }
        return rows;
    }

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void storedValuesLast_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("fault");
        for (const char* route : {"window", "storeAlone", "setThenStore", "applyThenStore", "scanApplyThenStore"}) {
            for (const char* fault : {"healthy", "refused", "lineLost"})
                QTest::addRow("%s-%s", route, fault) << QString::fromLatin1(route) << QString::fromLatin1(fault);
        }
    }

    // After the store and a power cycle, a clean host reads exactly the stored values on
    // every module concerned and what they held before on every other; a refused store
    // keeps the value the module had stored, says so in one line naming the module and
    // the parameter, and ends the run 2; a line lost at the store ends it 1. The journal
    // has a row for every store the modules heard.
    void storedValuesLast()
    {
        QFETCH(QString, route);
        QFETCH(QString, fault);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString cedarFile = PageFixture::dataPath(QStringLiteral("config-cedar2.json"));
        QString error;

        QStringList faults{"--frozen", "--log"};
        if (fault != QLatin1String("healthy")) {
            // Run current of axis 0 is the first value each module stores.
            const QString script = m_dir.filePath(tag + QStringLiteral("-faults.json"));
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fault == QLatin1String("refused") ? R"({"store 0.6": ["status", 5]})"
                                                         : R"({"store 0.6": ["close"]})");
            file.close();
            faults += {"--faults", script};
        }
        ModuleSimProcess sim;
        QVERIFY2(sim.startBus(Bus, faults, &error), qPrintable(error));
        const QString before = m_dir.filePath(tag + QStringLiteral("-before"));
        QVERIFY2(saveLine(sim, before, &error), qPrintable(error));

        // What each route writes, and to which modules.
        const bool applies = route.contains(QLatin1String("apply"), Qt::CaseInsensitive);
        const QList<int> concerned = route.startsWith(QLatin1String("scan")) ? QList<int>{1, 5} : QList<int>{Address};
        const QStringList one{"--address", QString::number(Address)};
        if (route == QLatin1String("window") || route == QLatin1String("storeAlone")) {
            // Written without a store, in a run of its own: the store finds it later.
            const ProgramRun set = hostOnLine(sim, one + QStringList{"--set", "0.runCurrent=100"});
            QCOMPARE(set.exitCode, 0);
            QCOMPARE(set.hostLines(), QStringList({"settings-host: 1 value(s) written are in the working memory only: a "
                                                   "module switched off starts again with its stored values (--store "
                                                   "stores them)"}));
        }
        const bool window = route == QLatin1String("window");
        const int rowsBefore = storeRows(window).size();
        const int logBefore = sim.requestCount();

        int exitCode = 0;
        QStringList lines;
        if (route == QLatin1String("window")) {
            HostOptions options;
            QVERIFY2(options.parse(HostProgram::windowOnLine(sim, m_dir.filePath(tag + QStringLiteral(".ini")), BusAddresses),
                                   &error),
                     qPrintable(error));
            bool stepsDone = false;
            const HostWindowScenario scenario([&](HostWindow* window) {
                QCOMPARE(window->moduleCount(), 3);
                QVERIFY(HostWindowScenario::showModule(window, 1, ResultWaitMs));
                emit window->storeRequested();
                QTRY_VERIFY_WITH_TIMEOUT(shownBox(QStringLiteral("confirmStore")), ResultWaitMs);
                QMessageBox* confirm = shownBox(QStringLiteral("confirmStore"));
                // The question names the module and its address.
                QVERIFY2(confirm->text().contains(QStringLiteral("Cedar-2 at 5")), qPrintable(confirm->text()));
                auto* store = confirm->findChild<QPushButton*>(QStringLiteral("btnStore"));
                QVERIFY(store);
                store->click();
                auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progressConfig"));
                QVERIFY(progress);
                QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), ResultWaitMs);
                const QString said = window->statusBar()->currentMessage();
                if (fault == QLatin1String("healthy")) {
                    QVERIFY2(said.contains(QStringLiteral("stored in Cedar-2 at 5")), qPrintable(said));
                } else {
                    QVERIFY2(said.contains(QStringLiteral("not stored in Cedar-2 at 5")), qPrintable(said));
                    QVERIFY2(said.contains(QStringLiteral("axis 0, Run current")), qPrintable(said));
                }
                stepsDone = true;
            });
            HostSession session(options, false);
            QCOMPARE(session.run(), 0);
            QVERIFY(stepsDone);
            exitCode = fault == QLatin1String("healthy") ? 0 : fault == QLatin1String("refused") ? 2 : 1;
        } else {
            QStringList arguments;
            if (route == QLatin1String("storeAlone"))
                arguments = one + QStringList{"--store"};
            else if (route == QLatin1String("setThenStore"))
                arguments = one + QStringList{"--set", "0.runCurrent=100", "--store"};
            else if (route == QLatin1String("applyThenStore"))
                arguments = one + QStringList{"--apply-config", cedarFile, "--store"};
            else
                arguments = HostProgram::scan(BusAddresses) + QStringList{"--apply-config", cedarFile, "--store"};
            const ProgramRun run = hostOnLine(sim, arguments);
            QVERIFY2(!run.crashed, qPrintable(run.err));
            exitCode = run.exitCode;
            lines = run.hostLines();
        }
        const int expectedCode = fault == QLatin1String("healthy") ? 0 : fault == QLatin1String("refused") ? 2 : 1;
        QCOMPARE(exitCode, expectedCode);
        // Everything stored: nothing to say, not even that values are in working memory only.
        if (route != QLatin1String("window") && fault == QLatin1String("healthy"))
            QCOMPARE(lines, QStringList());
        if (route != QLatin1String("window") && fault == QLatin1String("refused")) {
            // One line per module whose store was refused, naming it and the parameter; the
            // last says that what was not stored is in the working memory only.
            // A run that wrote them says last that those not stored are in working memory
            // only; --store alone wrote nothing itself.
            const bool wrote = route != QLatin1String("storeAlone");
            QCOMPARE(lines.size(), concerned.size() + (wrote ? 1 : 0));
            if (wrote)
                QVERIFY2(lines.last().contains(QStringLiteral("%1 value(s) written are in the working memory only")
                                                   .arg(concerned.size())),
                         qPrintable(lines.last()));
            for (int address : concerned) {
                QVERIFY2(!lines.filter(QStringLiteral("Cedar-2 at %1, axis 0, Run current: ").arg(address)).isEmpty(),
                         qPrintable(lines.join(QLatin1Char('\n'))));
            }
        }
        if (route != QLatin1String("window") && fault == QLatin1String("lineLost")) {
            QVERIFY2(lines.size() == 1, qPrintable(lines.join(QLatin1Char('\n'))));
            QVERIFY2(lines.first().contains(QStringLiteral("was lost")), qPrintable(lines.first()));
            // The store on its way when the line went may or may not have been carried out.
            const QString inDoubt = QStringLiteral("store(s) not confirmed: Cedar-2 at %1 0.runCurrent=").arg(concerned.first());
            QVERIFY2(lines.first().contains(inDoubt), qPrintable(lines.first()));
        }

        // A row for every store a module heard.
        const QMap<int, int> stores = storesPerAddress(sim.requestLog().mid(logBefore));
        int heard = 0;
        for (int address : stores.keys()) {
            QVERIFY2(concerned.contains(address), qPrintable(QStringLiteral("a store reached address %1").arg(address)));
            heard += stores.value(address);
        }
        QVERIFY(heard > 0);
        const QList<QStringList> rows = storeRows(window).mid(rowsBefore);
        int sentRows = 0;
        for (const QStringList& row : rows) {
            if (!row.value(8).startsWith(QLatin1String("store not sent")))
                ++sentRows;
        }
        QCOMPARE(sentRows, heard);
        if (fault == QLatin1String("lineLost"))
            return; // the line went, and with it the modules

        // Switched off and on, the modules hold what they stored.
        QVERIFY(sim.powerCycle());
        const QString after = m_dir.filePath(tag + QStringLiteral("-after"));
        QVERIFY2(saveLine(sim, after, &error), qPrintable(error));
        const QMap<QString, qint64> fileValues = valuesOf(cedarFile, &error);
        QVERIFY2(!fileValues.isEmpty(), qPrintable(error));
        for (const QString& name : {QStringLiteral("Cedar-2-a1.json"), QStringLiteral("Cedar-2-a5.json"),
                                    QStringLiteral("Maple-2-a7.json")}) {
            const int address = name.section(QLatin1String("-a"), 1).section(QLatin1Char('.'), 0, 0).toInt();
            QMap<QString, qint64> expected = valuesOf(QDir(before).filePath(name), &error);
            QVERIFY2(!expected.isEmpty(), qPrintable(error));
            if (concerned.contains(address)) {
                if (applies) {
                    for (auto it = fileValues.constBegin(); it != fileValues.constEnd(); ++it)
                        expected.insert(it.key(), it.value());
                } else {
                    expected.insert(QStringLiteral("0.runCurrent"), 100);
                }
                // The refused store left what the module had stored.
                if (fault == QLatin1String("refused"))
                    expected.insert(QStringLiteral("0.runCurrent"),
                                    valuesOf(QDir(before).filePath(name), &error).value(QStringLiteral("0.runCurrent")));
            }
            QVERIFY2(QDir(after).exists(name), qPrintable(name));
            QCOMPARE(listed(valuesOf(QDir(after).filePath(name), &error)), listed(expected));
        }
    }

    // The module list and the title mark a module with values written and not stored,
    // and the side panel counts them; Disconnect and quitting ask whether to store them
    // only while there are some, and Cancel keeps the line. Revert and Store end the mark.
    void unstoredValuesAreMarked()
    {
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(QStringLiteral("Cedar-2@1,Cedar-2@5"), {"--frozen", "--log"}, &error), qPrintable(error));
        HostOptions options;
        QVERIFY2(options.parse(HostProgram::windowOnLine(sim, m_dir.filePath(QStringLiteral("marks.ini")),
                                                         QStringLiteral("1-5")),
                               &error),
                 qPrintable(error));
        bool stepsDone = false;
        const HostWindowScenario scenario([&](HostWindow* window) {
            QVERIFY(HostWindowScenario::showModule(window, 1, ResultWaitMs));
            auto* list = window->findChild<QListWidget*>(QStringLiteral("listModules"));
            QVERIFY(list);
            auto* unstored = window->findChild<QLabel*>(QStringLiteral("dispUnstored"));
            QVERIFY(unstored);
            QCOMPARE(list->item(1)->text(), QStringLiteral("Cedar-2 at 5"));
            QCOMPARE(window->windowTitle(), QStringLiteral("Stepper settings – Cedar-2 at 5"));
            QCOMPARE(unstored->text(), QStringLiteral("none"));

            const auto marked = [&]() {
                return list->item(1)->text() == QStringLiteral("Cedar-2 at 5 \u2022")
                    && window->windowTitle() == QStringLiteral("Stepper settings – Cedar-2 at 5 \u2022");
            };
            auto* quit = window->findChild<QAction*>(QStringLiteral("actionQuit"));
            QVERIFY(quit);

            // An edit is written, and not stored.
            QSpinBox* editor = HostWindowScenario::runCurrentEditor(window);
            QVERIFY(editor);
            QTRY_VERIFY_WITH_TIMEOUT(editor->isEnabled(), ResultWaitMs);
            editor->setValue(100);
            QTRY_VERIFY_WITH_TIMEOUT(marked(), ResultWaitMs);
            QCOMPARE(list->item(0)->text(), QStringLiteral("Cedar-2 at 1"));
            QCOMPARE(unstored->text(), QStringLiteral("1 value(s)"));

            // Disconnect and quitting ask; Cancel keeps the line and the window.
            emit window->disconnectRequested();
            QTRY_VERIFY_WITH_TIMEOUT(shownBox(QStringLiteral("askStore")), ResultWaitMs);
            QVERIFY(shownBox(QStringLiteral("askStore"))->text().contains(QStringLiteral("Cedar-2 at 5 (1 value(s))")));
            shownBox(QStringLiteral("askStore"))->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            QCOMPARE(window->moduleCount(), 2);
            quit->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(shownBox(QStringLiteral("askStore")), ResultWaitMs);
            shownBox(QStringLiteral("askStore"))->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            QVERIFY(window->isVisible());
            QVERIFY(marked());

            // Reverted, the edit is gone from the module and the page, and so is the mark.
            // Each value is journaled as restored; only the shown module hears of it.
            auto* progress = window->findChild<QProgressBar*>(QStringLiteral("progressConfig"));
            QVERIFY(progress);
            const int beforeRevert = sim.requestCount();
            const int journaled = Journal::instance()->lastId();
            emit window->revertRequested();
            QTRY_VERIFY_WITH_TIMEOUT(shownBox(QStringLiteral("confirmRevert")), ResultWaitMs);
            QMessageBox* confirm = shownBox(QStringLiteral("confirmRevert"));
            QVERIFY(confirm->text().contains(QStringLiteral("Cedar-2 at 5")));
            QVERIFY(confirm->informativeText().contains(QStringLiteral("1 value(s) written since the last store")));
            confirm->findChild<QPushButton*>(QStringLiteral("btnRevert"))->click();
            QVERIFY(progress->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), ResultWaitMs);
            QCOMPARE(editor->value(), 128);
            QCOMPARE(list->item(1)->text(), QStringLiteral("Cedar-2 at 5"));
            QVERIFY2(window->statusBar()->currentMessage().endsWith(QStringLiteral("of Cedar-2 at 5 back from its permanent memory")),
                     qPrintable(window->statusBar()->currentMessage()));

            const QStringList restores = sim.requestLog().mid(beforeRevert).filter(QStringLiteral(" command=8 "));
            QVERIFY(!restores.isEmpty());
            QCOMPARE(restores.filter(QStringLiteral("request address=5 ")).size(), restores.size());
            // One row per value restored, the run current with what it held before.
            int rows = 0;
            for (const JournalEntry& e : Journal::instance()->entries()) {
                if (e.id <= journaled)
                    continue;
                QCOMPARE(e.kind, JournalEntry::Kind::Restore);
                QCOMPARE(e.statusText(), QStringLiteral("restored"));
                if (e.axis == 0 && e.role == QLatin1String("runCurrent")) {
                    QCOMPARE(e.before, qint64(100));
                    QCOMPARE(e.written, qint64(128));
                }
                ++rows;
            }
            QCOMPARE(rows, restores.size());

            // Edited again, and stored: the mark goes, and so do the questions.
            editor->setValue(100);
            QTRY_VERIFY_WITH_TIMEOUT(marked(), ResultWaitMs);
            const int before = sim.requestCount();
            emit window->storeRequested();
            QTRY_VERIFY_WITH_TIMEOUT(shownBox(QStringLiteral("confirmStore")), ResultWaitMs);
            shownBox(QStringLiteral("confirmStore"))->findChild<QPushButton*>(QStringLiteral("btnStore"))->click();
            QTRY_COMPARE_WITH_TIMEOUT(list->item(1)->text(), QStringLiteral("Cedar-2 at 5"), ResultWaitMs);
            QCOMPARE(window->windowTitle(), QStringLiteral("Stepper settings – Cedar-2 at 5"));
            QCOMPARE(unstored->text(), QStringLiteral("none"));
            const QStringList stores = sim.requestLog().mid(before).filter(QStringLiteral(" command=7 "));
            QVERIFY(!stores.isEmpty());
            QCOMPARE(stores.filter(QStringLiteral("request address=5 ")).size(), stores.size());
            emit window->disconnectRequested();
            QVERIFY(!shownBox(QStringLiteral("askStore")));
            QCOMPARE(window->moduleCount(), 0);
            stepsDone = true;
        });
        HostSession session(options, false);
        QCOMPARE(session.run(), 0);
        QVERIFY(stepsDone);
    }

    void restoreFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("route");
        QTest::addColumn<QString>("faults");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QList<int>>("back"); // the addresses whose run current is 128 again
        QTest::newRow("oneModule") << QStringList{"--address", "5"} << QString() << 0 << QList<int>{5};
        QTest::newRow("wholeLine") << HostProgram::scan(BusAddresses) << QString() << 0 << QList<int>{1, 5, 7};
        // A module that does not restore its run current keeps the value written.
        QTest::newRow("refused") << QStringList{"--address", "5"} << QStringLiteral(R"({"restore 0.6": ["status", 3]})")
                                 << 2 << QList<int>{};
    }

    // --restore after --set: the values written are gone from the modules concerned, and
    // only from those.
    void restoreFromTheCommandLine()
    {
        QFETCH(QStringList, route);
        QFETCH(QString, faults);
        QFETCH(int, exitCode);
        QFETCH(QList<int>, back);
        QStringList switches{"--frozen", "--log"};
        if (!faults.isEmpty()) {
            const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".json"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(faults.toUtf8());
            file.close();
            switches += QStringList{"--faults", path};
        }
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(Bus, switches, &error), qPrintable(error));
        const QStringList wholeLine = HostProgram::scan(BusAddresses);
        const ProgramRun set = hostOnLine(sim, wholeLine + QStringList{"--set", "0.runCurrent=100"});
        QVERIFY2(set.exitCode == 0, qPrintable(set.err));
        const ProgramRun restore = hostOnLine(sim, route + QStringList{"--restore"});
        QVERIFY2(restore.exitCode == exitCode, qPrintable(restore.err));
        if (exitCode != 0)
            QVERIFY2(restore.hostLines().filter(QStringLiteral("axis 0, Run current")).size() == 1, qPrintable(restore.err));
        const ProgramRun get = hostOnLine(sim, wholeLine + QStringList{"--get", "0.runCurrent"});
        QVERIFY2(get.exitCode == 0, qPrintable(get.err));
        for (int address : {1, 5, 7}) {
            const QString expected = QStringLiteral("%1\t0.runCurrent\t%2").arg(address).arg(back.contains(address) ? 128 : 100);
            QVERIFY2(get.outLines().contains(expected), qPrintable(get.outLines().join(QLatin1Char('\n'))));
        }
    }

    // The defaults on a whole line of two module types, each module its own: written,
    // then lasting only when stored.
    void defaultsAcrossTheLine_data()
    {
        QTest::addColumn<bool>("store");
        QTest::newRow("stored") << true;
        QTest::newRow("notStored") << false;
    }

    void defaultsAcrossTheLine()
    {
        QFETCH(bool, store);
        const QString stored = m_dir.filePath(QStringLiteral("stored-100.json"));
        QFile file(stored);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"1": {"0.6": 100}, "5": {"0.6": 100}, "7": {"0.6": 100}})");
        file.close();
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(Bus, {"--frozen", "--stored", stored}, &error), qPrintable(error));
        const QStringList wholeLine = HostProgram::scan(BusAddresses);
        const ProgramRun apply = hostOnLine(sim, wholeLine + QStringList{"--apply-defaults"}
                                                     + (store ? QStringList{"--store"} : QStringList()));
        QVERIFY2(apply.exitCode == 0, qPrintable(apply.err));
        for (int address : {1, 5, 7}) {
            const QString written = QStringLiteral("%1\t%2 axis 0, Run current: 100 -> 128")
                                        .arg(address)
                                        .arg(address == 7 ? QStringLiteral("Maple-2") : QStringLiteral("Cedar-2"));
            QVERIFY2(apply.outLines().contains(written), qPrintable(apply.outLines().join(QLatin1Char('\n'))));
        }
        QCOMPARE(apply.hostLines().filter(QStringLiteral("working memory only")).size(), store ? 0 : 1);
        QVERIFY(sim.powerCycle());
        const ProgramRun get = hostOnLine(sim, wholeLine + QStringList{"--get", "0.runCurrent"});
        QVERIFY2(get.exitCode == 0, qPrintable(get.err));
        for (int address : {1, 5, 7}) {
            const QString expected = QStringLiteral("%1\t0.runCurrent\t%2").arg(address).arg(store ? 128 : 100);
            QVERIFY2(get.outLines().contains(expected), qPrintable(get.outLines().join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(tst_Store)
#include "tst_store.moc"
