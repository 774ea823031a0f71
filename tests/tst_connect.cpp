/*
 * Tests how the host window comes to its line: the Connect dialog, the line remembered in the
 * settings file, Disconnect, Reconnect and a visible scan. Simulated modules from ModuleSimProcess
 * answer behind device links created inside one temporary folder. Each test builds a
 * HostWindowScenario whose callback drives the window and dialog through widgets found by object
 * name. It then runs a HostSession with options parsed from a command line. The callback stores
 * what it saw in variables captured by reference, and these are compared after run() returns 0,
 * together with what QSettings reads back from the INI file.
 */
#include "AddressRange.h"
#include "AppSettings.h"
#include "ConnectDialog.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "HostProgram.h"
#include "HostWindowScenario.h"
#include "ModuleSimProcess.h"
#include "ToolsInterface.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Upper bound for every QTRY_ wait, which polls until the condition holds, so a slow or loaded
// machine only delays a test instead of failing it.
constexpr int WaitMs = 10000;

// Returns the window's ConnectDialog child, or nullptr when none exists; tests treat null as "the
// dialog is not open", as in the first-start check that nothing is asked a second time.
ConnectDialog* connectDialog(HostWindow* window)
{
    return window->findChild<ConnectDialog*>();
}

// Lists the class names of the window's pages in the order allPages() gives them, so a test can
// compare which page types a connection brought, e.g. {"StepperSettingsCedar"}; the list is empty
// when the window holds no page.
QStringList pageClasses(HostWindow* window)
{
    QStringList classes;
    for (ToolsInterface* page : window->allPages())
        classes.append(QString::fromLatin1(page->metaObject()->className()));
    return classes;
}

// Picks a port the dialog lists, as a click on its row does; false unless listed once.
bool choosePort(ConnectDialog* dialog, const QString& port)
{
    // Only an exact match in column 0 counts, and zero or several matching rows give false, so the
    // caller's QVERIFY fails instead of connecting to the wrong row.
    auto* ports = dialog->findChild<QTreeWidget*>(QStringLiteral("treePorts"));
    const QList<QTreeWidgetItem*> found = ports->findItems(port, Qt::MatchExactly, 0);
    if (found.size() != 1)
        return false;
    // Both the current item and the selection are set, as a click leaves them, so the dialog sees
    // the row whichever of the two it reads.
    ports->setCurrentItem(found.first());
    found.first()->setSelected(true);
    return true;
}

// Picks a port the dialog lists, one address on it, and connects.
bool connectThroughDialog(ConnectDialog* dialog, const QString& port, int address)
{
    // If the port is not listed, nothing in the dialog is touched and false is returned.
    if (!choosePort(dialog, port))
        return false;
    // Single-address mode, not the scan that radioScan selects, so exactly the given address is
    // used.
    dialog->findChild<QRadioButton*>(QStringLiteral("radioAddress"))->setChecked(true);
    dialog->findChild<QSpinBox*>(QStringLiteral("spinAddress"))->setValue(address);
    // Clicking the real OK button goes through the same accept path a user takes; true means only
    // that OK was clicked, and callers wait on the window to learn whether the connection worked.
    dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    return true;
}

} // namespace

// How the window comes to its line: the Connect dialog, the line used last, Disconnect,
// and a scan the user watches.
class tst_Connect : public QObject
{
    Q_OBJECT

private:
    // One temporary folder lives as long as the test object and holds every INI file, link folder
    // and plain file; names carry the test or data tag so rows do not share files.
    QTemporaryDir m_dir;

    // A settings file whose folder of port links the dialog lists.
    QString settingsWithLinkFolder(const QString& name, const QString& folder)
    {
        // The file holds only Host/portLinkFolders with one folder; QSettings writes it when
        // destroyed at the end of this function, so it is on disk before a session reads the
        // returned path.
        const QString path = m_dir.filePath(name);
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Host/portLinkFolders"), QStringList{folder});
        return path;
    }

    // A parse error is only logged as a warning and the options are returned anyway, so a bad
    // argument shows up later as wrong session behaviour, not here.
    static HostOptions options(const QStringList& arguments)
    {
        HostOptions options;
        QString error;
        // The leading "settings-host" entry sits where the program name stands in a command line,
        // ahead of the test's own arguments.
        if (!options.parse(QStringList{QStringLiteral("settings-host")} + arguments, &error))
            qWarning("%s", qPrintable(error));
        return options;
    }

private slots:
    // Runs before each test function; the C locale keeps number formatting and the compared
    // message texts independent of the machine running the tests.
    void init() { QLocale::setDefault(QLocale::c()); }

    // The first start asks where to connect; the next one goes back there by itself.
    void keepsWhatIsTypedInTheList_data()
    {
        // Selects what the test types into the port field: the simulator's link, the folder
        // holding it, or an empty plain file.
        QTest::addColumn<QString>("typed"); // "link", "folder" or "file"
        QTest::addColumn<bool>("listed");
        QTest::newRow("linkToADevice") << "link" << true;
        QTest::newRow("folderOfLinks") << "folder" << true;
        QTest::newRow("plainFile") << "file" << false;
    }

    // A device, or a folder of links to devices, typed in the Connect dialog is listed
    // from then on, by this dialog and the next, without editing the settings file; what
    // is neither is said and not kept.
    void keepsWhatIsTypedInTheList()
    {
        // The dialog must not list the link at first, and after "Keep" the next dialog lists it
        // only for the link and folder rows.
        QFETCH(QString, typed);
        QFETCH(bool, listed);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Each row gets its own folder, named by its data tag, so a link kept by one row is not
        // already listed in another.
        const QString folder = m_dir.filePath(tag);
        QVERIFY(QDir().mkpath(folder));
        const QString link = folder + QStringLiteral("/mine");
        // The fourth argument of start() is the link path, so the simulated device appears as
        // folder/mine.
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {}, &error, link), qPrintable(error));
        // An empty regular file, which is neither a device nor a folder of links.
        const QString file = m_dir.filePath(tag + QStringLiteral(".txt"));
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        // What the dialog keeps goes to a fresh per-row file; the old storage file is restored
        // before the checks, so a failing QVERIFY cannot leave later tests writing to this one.
        const QString before = AppSettings::storageFile();
        AppSettings::setStorageFile(m_dir.filePath(tag + QStringLiteral(".ini")));
        // Refreshes first so the list reflects the stored settings at this moment, then looks for
        // the link as an exact column-0 match.
        const auto lists = [&link](ConnectDialog& dialog) {
            dialog.refreshPorts();
            return !dialog.findChild<QTreeWidget*>(QStringLiteral("treePorts"))->findItems(link, Qt::MatchExactly, 0).isEmpty();
        };
        // Both start true, so the later !listedFirst check cannot pass unless lists() actually
        // ran.
        bool listedFirst = true;
        bool listedNext = true;
        QString said;
        {
            // The block destroys this dialog before the next is built, so the second one sees only
            // what was stored, not state kept in memory.
            ConnectDialog dialog({QStringLiteral("Cedar-2")});
            listedFirst = lists(dialog);
            dialog.findChild<QLineEdit*>(QStringLiteral("editPort"))
                ->setText(typed == QLatin1String("link") ? link : typed == QLatin1String("folder") ? folder : file);
            dialog.findChild<QPushButton*>(QStringLiteral("btnKeepPort"))->click();
            // The message is read right after the click, while the dialog still exists.
            said = dialog.findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
        }
        {
            ConnectDialog next({QStringLiteral("Cedar-2")});
            listedNext = lists(next);
        }
        AppSettings::setStorageFile(before);
        QVERIFY(!listedFirst);
        QCOMPARE(listedNext, listed);
        // The text expected depends on the row: kept entries are announced, a plain file is
        // refused.
        QVERIFY2(said.contains(listed ? QStringLiteral("listed from now on") : QStringLiteral("neither a serial device")),
                 qPrintable(said));
    }

    void firstStartAsksAndTheNextRemembers()
    {
        const QString links = m_dir.filePath(QStringLiteral("links-remember"));
        QVERIFY(QDir().mkpath(links));
        const QString port = links + QStringLiteral("/cedar");
        ModuleSimProcess sim;
        QString error;
        // "--log" is needed because requestLog() and requestCount() are checked after the second
        // start.
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--frozen", "--log"}, &error, port), qPrintable(error));
        const QString ini = settingsWithLinkFolder(QStringLiteral("remember.ini"), links);

        bool listed = false;
        bool offersTestOnly = false;
        bool scansFirst = false;
        QString why;
        QStringList firstPages;
        {
            // Start::AtOnce is used because the dialog has to be caught as soon as the session
            // opens it.
            const HostWindowScenario scenario(
                [&](HostWindow* window) {
                    QTRY_VERIFY_WITH_TIMEOUT(connectDialog(window), WaitMs);
                    ConnectDialog* dialog = connectDialog(window);
                    auto* ports = dialog->findChild<QTreeWidget*>(QStringLiteral("treePorts"));
                    listed = !ports->findItems(port, Qt::MatchExactly, 0).isEmpty();
                    // Run from the build tree, as the tests are, it offers every description.
                    auto* modules = dialog->findChild<QComboBox*>(QStringLiteral("comboModule"));
                    // The test-only description is expected in the list only because the tests run
                    // from the build tree.
                    offersTestOnly = modules && modules->findText(QStringLiteral("Cedar-1-ZeroStep")) >= 0;
                    // It says why it opened, and offers the whole line first.
                    auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"));
                    // An empty string is kept when the label is hidden, so the exact comparison
                    // later fails rather than matching stale text.
                    why = message && message->isVisible() ? message->text() : QString();
                    scansFirst = dialog->findChild<QRadioButton*>(QStringLiteral("radioScan"))->isChecked();
                    // Address 1, where the simulated Cedar-2 answers.
                    QVERIFY(connectThroughDialog(dialog, port, 1));
                    QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
                    firstPages = pageClasses(window);
                },
                HostWindowScenario::Start::AtOnce);
            // Only the settings file is given, with no port, so nothing remembered exists and the
            // dialog must open.
            HostSession session(options({"--settings", ini}), false);
            QCOMPARE(session.run(), 0);
        }
        QVERIFY(listed);
        QVERIFY(offersTestOnly);
        QCOMPARE(why, QStringLiteral("No line was used before: choose the one the modules are on."));
        QVERIFY(scansFirst);
        QCOMPARE(firstPages, QStringList{"StepperSettingsCedar"});
        // Connecting through the dialog stored the chosen port in the same file the next session
        // reads.
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Host/Connection/port")).toString(), port);

        // Requests counted so far belong to the first session; the log is later cut here so only
        // the second start is checked.
        const int before = sim.requestCount();
        bool asked = true;
        QStringList againPages;
        {
            // No Start::AtOnce here: the callback only waits for a page, which should come without
            // any dialog.
            const HostWindowScenario scenario([&](HostWindow* window) {
                QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
                asked = connectDialog(window) != nullptr;
                againPages = pageClasses(window);
            });
            HostSession session(options({"--settings", ini}), false);
            QCOMPARE(session.run(), 0);
        }
        QVERIFY(!asked);
        QCOMPARE(againPages, QStringList{"StepperSettingsCedar"});
        // Asked at the remembered address, what it is first.
        const QStringList log = sim.requestLog().mid(before);
        QVERIFY(!log.isEmpty());
        // The first thing asked on the remembered line is this exact request to address 1.
        QCOMPARE(log.first(), QStringLiteral("request address=1 command=136 type=1 motor=0 value=0"));
    }

    void restartShowsTheModuleAndAxisShownLast_data()
    {
        // Two rows compare a restart given the same port arguments with one given only the
        // settings file.
        QTest::addColumn<bool>("portGiven"); // the restart names the port; else the line used last
        QTest::newRow("port given again") << true;
        QTest::newRow("line remembered") << false;
    }

    // On a line of two modules of one type, a restart shows the module and the axis shown
    // when the program ended, not the first module found.
    void restartShowsTheModuleAndAxisShownLast()
    {
        QFETCH(bool, portGiven);
        ModuleSimProcess sim;
        QString error;
        // Two modules of the same type at addresses 1 and 5, so "first module found" and "module
        // shown last" differ.
        QVERIFY2(sim.startBus(QStringLiteral("Cedar-2@1,Cedar-2@5"), {"--frozen"}, &error), qPrintable(error));
        // Each row gets its own settings file, so the remembered place of one row cannot leak into
        // the other.
        const QString ini = m_dir.filePath(QStringLiteral("place-%1.ini").arg(portGiven));
        // The arguments are taken from windowOnLine() with its first entry dropped by mid(1), and
        // are later passed to options().
        const QStringList onLine = HostProgram::windowOnLine(sim, ini, QStringLiteral("1-5")).mid(1);

        bool shown = false;
        {
            const HostWindowScenario scenario([&](HostWindow* window) {
                // At first the module at index 0 is shown; the test moves to index 1 and axis 1 so
                // the restart has something other than the defaults to restore.
                QCOMPARE(window->moduleCount(), 2);
                QCOMPARE(window->currentModule(), 0);
                QVERIFY(HostWindowScenario::showModule(window, 1, WaitMs));
                window->setCurrentIndex(1);
                // The switch is finished only when the current page reports motor 1.
                QTRY_VERIFY_WITH_TIMEOUT(window->currentPage() && window->currentPage()->motorNumber() == 1, WaitMs);
                shown = true;
            });
            HostSession session(options(onLine), false);
            QCOMPARE(session.run(), 0);
        }
        QVERIFY(shown);

        QString module;
        int axis = -1;
        {
            const HostWindowScenario scenario([&](HostWindow* window) {
                QCOMPARE(window->moduleCount(), 2);
                QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
                auto* list = window->findChild<QListWidget*>(QStringLiteral("listModules"));
                QVERIFY(list && list->currentItem());
                module = list->currentItem()->text();
                axis = window->currentIndex();
            });
            // portGiven repeats the first arguments; otherwise only the settings file says which
            // line to use.
            HostSession session(options(portGiven ? onLine : QStringList{"--settings", ini}), false);
            QCOMPARE(session.run(), 0);
        }
        // Index 1 of the two modules is the one at address 5, which the first session left shown.
        QCOMPARE(module, QStringLiteral("Cedar-2 at 5"));
        QCOMPARE(axis, 1);
    }

    // The dialog keeps the scan to the addresses typed in and remembers them with the line;
    // a range it cannot keep to is refused in the dialog before the line hears anything.
    void dialogScanKeepsToItsRange_data()
    {
        QTest::addColumn<QString>("range");   // typed in; "default" leaves the field as it opens
        QTest::addColumn<QStringList>("listed"); // the modules found; none: refused
        QTest::addColumn<QString>("message");
        const QStringList all{"Cedar-2 at 1", "Maple-2 at 5", "Larch-2 at 7"};
        // "1-7" covers addresses 1, 5 and 7, so all three modules answer.
        QTest::newRow("holdsEveryModule") << "1-7" << all << QString();
        // "2-7" leaves out address 1, so Cedar-2 is not found.
        QTest::newRow("missesOne") << "2-7" << QStringList({"Maple-2 at 5", "Larch-2 at 7"}) << QString();
        QTest::newRow("singleAddress") << "5" << QStringList({"Maple-2 at 5"}) << QString();
        QTest::newRow("fullDefault") << "default" << all << QString();
        QTest::newRow("empty") << "" << QStringList() << "is no address range";
        QTest::newRow("notANumber") << "one-seven" << QStringList() << "is no address range";
        // 0 falls outside the allowed 1-255, so the dialog refuses the range.
        QTest::newRow("broadcastAddress") << "0-7" << QStringList() << "outside 1-255";
        // A start of 7 above an end of 1 is refused as reversed.
        QTest::newRow("reversed") << "7-1" << QStringList() << "reversed";
    }

    void dialogScanKeepsToItsRange()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, listed);
        QFETCH(QString, message);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // A link folder per data tag keeps each row's bus link apart.
        const QString links = m_dir.filePath(QStringLiteral("links-range-") + tag);
        QVERIFY(QDir().mkpath(links));
        const QString port = links + QStringLiteral("/bus");
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(QStringLiteral("Cedar-2@1,Maple-2@5,Larch-2@7"), {"--frozen", "--log"}, &error, port),
                 qPrintable(error));
        const QString ini = settingsWithLinkFolder(tag + QStringLiteral(".ini"), links);

        QStringList found;
        QString shownMessage;
        QString rangeShownAgain;
        const HostWindowScenario scenario(
            [&](HostWindow* window) {
                QTRY_VERIFY_WITH_TIMEOUT(connectDialog(window), WaitMs);
                ConnectDialog* dialog = connectDialog(window);
                QVERIFY(choosePort(dialog, port));
                dialog->findChild<QRadioButton*>(QStringLiteral("radioScan"))->setChecked(true);
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("editAddresses"));
                QVERIFY(edit && edit->isEnabled());
                // The field opens holding "1-255"; the "default" row leaves it so.
                QCOMPARE(edit->text(), QStringLiteral("1-255"));
                if (range != QLatin1String("default"))
                    edit->setText(range);
                dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
                // An empty expected list marks a refused range.
                if (listed.isEmpty()) {
                    // Refused: the dialog stays with the reason, and nothing was asked.
                    QVERIFY(dialog->isVisible());
                    shownMessage = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
                    // Rejecting closes the dialog so the session can end and run() return.
                    dialog->reject();
                    return;
                }
                // Connected means the scan finished, so the module list is read only after that.
                QTRY_VERIFY_WITH_TIMEOUT(HostWindowScenario::isConnected(window), WaitMs);
                auto* list = window->findChild<QListWidget*>(QStringLiteral("listModules"));
                for (int row = 0; row < list->count(); ++row)
                    found.append(list->item(row)->text());
                // Connect again: the dialog comes up with the range used.
                window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
                QTRY_VERIFY_WITH_TIMEOUT(connectDialog(window) && connectDialog(window)->isVisible(), WaitMs);
                rangeShownAgain = connectDialog(window)->findChild<QLineEdit*>(QStringLiteral("editAddresses"))->text();
                connectDialog(window)->reject();
            },
            HostWindowScenario::Start::AtOnce);
        HostSession session(options({"--settings", ini}), false);
        QCOMPARE(session.run(), 0);

        // For a refusal, nothing may have reached the simulator and no port may have been stored.
        if (listed.isEmpty()) {
            QVERIFY2(shownMessage.contains(message), qPrintable(shownMessage));
            QCOMPARE(sim.requestCount(), 0);
            QVERIFY(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Host/Connection/port")).toString().isEmpty());
            return;
        }
        QCOMPARE(found, listed);
        // The "default" row used the field's opening text.
        const QString used = range == QLatin1String("default") ? QStringLiteral("1-255") : range;
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Host/Connection/addresses")).toString(), used);
        QCOMPARE(rangeShownAgain, used);
        // Every address of the range asked, and none outside it.
        AddressRange asked;
        // The same parser the range follows decides which addresses count as inside it.
        QVERIFY(AddressRange::parse(used, &asked, &error));
        for (const QString& line : sim.requestLog().filter(QStringLiteral(" command=136 "))) {
            // From a line such as "request address=5 command=136 type=1 ..." section('=', 1, 1)
            // gives "5 command=136 type" and section(' ', 0, 0) gives "5".
            const int address = line.section(QLatin1Char('='), 1, 1).section(QLatin1Char(' '), 0, 0).toInt();
            QVERIFY2(asked.contains(address), qPrintable(line));
        }
        // The scan must have reached the range's last address, not stopped early.
        QVERIFY(!sim.requestLog().filter(QStringLiteral("request address=%1 command=136 ").arg(asked.last())).isEmpty());
    }

    // A remembered port that is gone opens the dialog with it chosen, and says why.
    void missingRememberedPortOpensTheDialog()
    {
        // This path is never created, so the remembered port is missing when the session starts.
        const QString gone = m_dir.filePath(QStringLiteral("gone-adapter"));
        const QString ini = m_dir.filePath(QStringLiteral("missing.ini"));
        {
            // The block ends the QSettings object so the values are written before the session
            // reads the file.
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Host/Connection/port"), gone);
            settings.setValue(QStringLiteral("Host/Connection/address"), 7);
        }
        QString portShown;
        QString message;
        int address = -1;
        const HostWindowScenario scenario(
            [&](HostWindow* window) {
                QTRY_VERIFY_WITH_TIMEOUT(connectDialog(window), WaitMs);
                ConnectDialog* dialog = connectDialog(window);
                portShown = dialog->findChild<QLineEdit*>(QStringLiteral("editPort"))->text();
                message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
                // The remembered address 7 reaches the dialog's choice, not just its port field.
                address = dialog->choice().address;
                // While the dialog is up because of the missing port, the window holds no page.
                QVERIFY(window->allPages().isEmpty());
            },
            HostWindowScenario::Start::AtOnce);
        HostSession session(options({"--settings", ini}), false);
        QCOMPARE(session.run(), 0);
        QCOMPARE(portShown, gone);
        QCOMPARE(address, 7);
        QVERIFY2(message.contains(QStringLiteral("is not there")), qPrintable(message));
    }

    // A line picked in the dialog whose module does not answer: the dialog comes back with
    // that line chosen and the reason, and the window holds no page.
    void failedConnectionAsksAgain()
    {
        const QString links = m_dir.filePath(QStringLiteral("links-silent"));
        QVERIFY(QDir().mkpath(links));
        const QString port = links + QStringLiteral("/silent");
        ModuleSimProcess sim;
        QString error;
        // Options of the simulated device under which, as the test expects, the module does not
        // say what it is.
        QVERIFY2(sim.start(QStringLiteral("Cedar-2"), {"--silent-after", "0", "--drop-every", "1"}, &error, port),
                 qPrintable(error));
        const QString ini = settingsWithLinkFolder(QStringLiteral("silent.ini"), links);
        QString message;
        QString portShown;
        bool pages = true;
        const HostWindowScenario scenario(
            [&](HostWindow* window) {
                QTRY_VERIFY_WITH_TIMEOUT(connectDialog(window), WaitMs);
                // QPointer turns null when the first dialog is destroyed, which tells the wait
                // below that a new dialog replaced it.
                const QPointer<ConnectDialog> first = connectDialog(window);
                QVERIFY(connectThroughDialog(first, port, 1));
                // Waits until the first dialog is gone and another one is open, which is the "asks
                // again" step.
                QTRY_VERIFY_WITH_TIMEOUT(!first && connectDialog(window), WaitMs);
                ConnectDialog* dialog = connectDialog(window);
                message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
                portShown = dialog->findChild<QLineEdit*>(QStringLiteral("editPort"))->text();
                pages = !window->allPages().isEmpty();
            },
            HostWindowScenario::Start::AtOnce);
        // A 50 ms timeout lets the failed attempt end quickly, well inside WaitMs.
        HostSession session(options({"--settings", ini, "--timeout-ms", "50"}), false);
        QCOMPARE(session.run(), 0);
        QVERIFY2(message.contains(QStringLiteral("did not say what it is")), qPrintable(message));
        QCOMPARE(portShown, port);
        QVERIFY(!pages);
        // Nothing that failed is remembered.
        QVERIFY(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Host/Connection/port")).toString().isEmpty());
    }

    // Disconnect leaves no page of the old line; another line brings only its own.
    void disconnectAndConnectElsewhere()
    {
        // Both simulators sit in one link folder, so the dialog lists both /a and /b.
        const QString links = m_dir.filePath(QStringLiteral("links-switch"));
        QVERIFY(QDir().mkpath(links));
        ModuleSimProcess cedar;
        ModuleSimProcess maple;
        QString error;
        QVERIFY2(cedar.start(QStringLiteral("Cedar-2"), {"--frozen"}, &error, links + QStringLiteral("/a")),
                 qPrintable(error));
        QVERIFY2(maple.start(QStringLiteral("Maple-2"), {"--frozen"}, &error, links + QStringLiteral("/b")),
                 qPrintable(error));
        const QString ini = settingsWithLinkFolder(QStringLiteral("switch.ini"), links);

        QStringList atStart;
        // Starts non-empty, so the isEmpty() check fails if the callback never got this far.
        QStringList afterDisconnect{"not run"};
        QString titleAfterDisconnect;
        QStringList afterSwitch;
        const HostWindowScenario scenario([&](HostWindow* window) {
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
            atStart = pageClasses(window);
            window->findChild<QAction*>(QStringLiteral("actionDisconnect"))->trigger();
            // Read straight after trigger(), so Disconnect must remove the pages synchronously.
            afterDisconnect = pageClasses(window);
            titleAfterDisconnect = window->windowTitle();
            window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(connectDialog(window), WaitMs);
            QVERIFY(connectThroughDialog(connectDialog(window), links + QStringLiteral("/b"), 1));
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
            afterSwitch = pageClasses(window);
        });
        // Port and address on the command line connect to /a without a dialog.
        HostSession session(options({"--port", links + QStringLiteral("/a"), "--address", "1", "--settings", ini}),
                            false);
        QCOMPARE(session.run(), 0);
        QCOMPARE(atStart, QStringList{"StepperSettingsCedar"});
        QVERIFY(afterDisconnect.isEmpty());
        // With no line the title is the plain program title.
        QCOMPARE(titleAfterDisconnect, QStringLiteral("Stepper settings"));
        QCOMPARE(afterSwitch, QStringList{"StepperSettingsMaple"});
    }

    // The line goes away and comes back under the same name, as an adapter plugged in
    // again does (perhaps as another device file): Reconnect finds it by that name.
    void reconnectFindsTheLineAgainByItsName()
    {
        // The link lies directly in the temporary folder, and the same path is reused by the
        // second simulator.
        const QString link = m_dir.filePath(QStringLiteral("replugged"));
        // Held by unique_ptr so it can be destroyed partway through the scenario to make the line
        // disappear.
        auto sim = std::make_unique<ModuleSimProcess>();
        QString error;
        QVERIFY2(sim->start(QStringLiteral("Cedar-2"), {"--frozen"}, &error, link), qPrintable(error));
        // Declared outside the callback so the replugged simulator outlives it and can still be
        // asked for requestCount().
        ModuleSimProcess again;
        bool lost = false;
        bool backAgain = false;
        const HostWindowScenario scenario([&](HostWindow* window) {
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
            // Destroying the simulator is the unplugging the window must notice.
            sim.reset();
            QTRY_VERIFY_WITH_TIMEOUT(window->isDisconnected(), WaitMs);
            lost = true;
            QString error;
            QVERIFY2(again.start(QStringLiteral("Cedar-2"), {"--frozen", "--log"}, &error, link), qPrintable(error));
            window->findChild<QPushButton*>(QStringLiteral("btnReconnect"))->click();
            // More than one request on the new simulator shows the host talked on the line again,
            // not only that it left the disconnected state.
            QTRY_VERIFY_WITH_TIMEOUT(!window->isDisconnected() && again.requestCount() > 1, WaitMs);
            backAgain = true;
        });
        HostSession session(options({"--port", link, "--address", "1", "--settings",
                                     m_dir.filePath(QStringLiteral("replug.ini"))}),
                            false);
        QCOMPARE(session.run(), 0);
        QVERIFY(lost);
        QVERIFY(backAgain);
    }

    // Modules are listed as they answer and the first is shown while the scan goes on;
    // Cancel asks no further address and keeps what was found.
    void scanShowsModulesAsTheyAnswerAndCancelStopsIt()
    {
        // The module at 200 is far past the others, so the scan can be cancelled before reaching
        // it.
        ModuleSimProcess sim;
        QString error;
        QVERIFY2(sim.startBus(QStringLiteral("Cedar-2@1,Maple-2@5,Larch-2@200"), {"--frozen", "--log"}, &error),
                 qPrintable(error));
        bool shownWhileScanning = false;
        int listedAtCancel = -1;
        int listedAfter = -1;
        bool progressGone = false;
        const HostWindowScenario scenario(
            [&](HostWindow* window) {
                auto* progress = window->findChild<QLabel*>(QStringLiteral("lblScanProgress"));
                QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
                // When the first page appears, the progress label must still be visible, so the
                // scan is still running.
                shownWhileScanning = !progress->isHidden();
                // Cancel is clicked only once the modules at 1 and 5 are both listed.
                QTRY_VERIFY_WITH_TIMEOUT(window->moduleCount() == 2, WaitMs);
                listedAtCancel = window->moduleCount();
                window->findChild<QPushButton*>(QStringLiteral("btnCancelScan"))->click();
                QTRY_VERIFY_WITH_TIMEOUT(progress->isHidden(), WaitMs);
                progressGone = true;
                listedAfter = window->findChild<QListWidget*>(QStringLiteral("listModules"))->count();
            },
            HostWindowScenario::Start::AtOnce);
        // The whole range, each empty address slow to give up on: a loaded machine clicks
        // Cancel long before the scan could reach 200.
        const int slowScanMs = 100;
        // No address is given, so the session scans; if addresses are asked in rising order, the
        // 197 empty addresses before 200 at 100 ms each take about 20 s, twice WaitMs.
        HostSession session(options({"--port", sim.devicePath(), "--settings", m_dir.filePath(QStringLiteral("scan.ini")),
                                     "--scan-timeout-ms", QString::number(slowScanMs)}),
                            false);
        QCOMPARE(session.run(), 0);
        QVERIFY(shownWhileScanning);
        QCOMPARE(listedAtCancel, 2);
        QVERIFY(progressGone);
        // Cancel keeps the two modules found, not an empty list.
        QCOMPARE(listedAfter, 2);
        // Nothing was asked far past the module found last.
        const QStringList asked = sim.requestLog().filter(QStringLiteral("command=136"));
        // No request reached address 200, so the scan stopped once Cancel was clicked.
        QVERIFY(asked.filter(QStringLiteral("address=200 ")).isEmpty());
    }
};

// Builds the application object and runs every private slot, calling init() before each.
QTEST_MAIN(tst_Connect)
#include "tst_connect.moc"
