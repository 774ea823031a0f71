/*
 * Installs the build once with cmake into a temporary folder, moves that tree under another name,
 * and then runs the installed settings-host and module-sim from there. The tests check the file
 * layout, the listing of modules without the test-only descriptions, page dumps in two languages,
 * a host run against module-sim over a link, the version texts, whether any installed file holds
 * the source or build folder, and the Debian package. initTestCase sets m_prefix, and every other
 * test reaches the tree through installed() and program(). Each ProgramRun is judged by its
 * exitCode, crashed, out and err fields.
 */
#include "HostProgram.h"
#include "ModuleDescription.h"
#include "ProgramRun.h"
#include "ToolsInterface.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPluginLoader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One name serves the layout row, the package's expected paths and the QPluginLoader, so all three
// look for the same file.
QString hostPluginFileName()
{
    return QStringLiteral("libtools_generic_stepper_settings.so");
}

// Takes the index-th entry of the dump's "pages" array; a missing array or index gives an empty
// object, so the comparisons after it fail instead of crashing.
QJsonObject page(const QJsonObject& dump, int index)
{
    return dump.value(QStringLiteral("pages")).toArray().at(index).toObject();
}

// Follows widgets, then objectName, then text; a missing step at any level gives an empty string.
QString widgetText(const QJsonObject& page, const QString& objectName)
{
    return page.value(QStringLiteral("widgets")).toObject().value(objectName).toObject().value(QStringLiteral("text")).toString();
}

} // namespace

// The program as `cmake --install` lays it out, run from a copy of that tree that was
// moved to another folder: it must find its library, plugin, module descriptions and
// translations from where it is, and name no folder of the build.
class tst_Install : public QObject
{
    Q_OBJECT

private:
    // Holds the install tree, the settings files, the link and the package folder, so one removal
    // cleans up everything the tests made.
    QTemporaryDir m_work;
    QString m_prefix; // the install tree, after the move

    QString installed(const QString& relative) const { return QDir(m_prefix).filePath(relative); }
    QString program(const char* name) const
    {
        return installed(QStringLiteral(STEPPER_INSTALL_BINDIR "/") + QLatin1String(name));
    }

    // The installed program, as a user who has none of this build's folders would run it.
    ProgramRun runInstalled(const QStringList& arguments) const
    {
        return ProgramRun::run(program("settings-host"), arguments, m_work.path());
    }

    static QStringList lines(const ProgramRun& run)
    {
        QStringList found;
        // Splitting on '\n' leaves an empty last piece after the final newline; it is dropped
        // here, so "a\tx\nb\ty\n" gives two lines.
        for (const QString& line : QString::fromUtf8(run.out).split(QLatin1Char('\n'))) {
            if (!line.isEmpty())
                found << line;
        }
        return found;
    }

private slots:
    // Runs once before every test; if a check fails here, QtTest runs no test at all, since they
    // all need m_prefix.
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        const QString first = m_work.filePath(QStringLiteral("first"));
        const ProgramRun install = ProgramRun::run(
            QStringLiteral(STEPPER_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(STEPPER_BUILD_DIR), QStringLiteral("--prefix"), first});
        QVERIFY2(install.exitCode == 0 && !install.crashed, qPrintable(install.err));

        // QDir::rename does not create the parent of its target, so "elsewhere" must exist first;
        // the new name and depth leave no path of the first install valid.
        QVERIFY(QDir(m_work.path()).mkpath(QStringLiteral("elsewhere")));
        m_prefix = m_work.filePath(QStringLiteral("elsewhere/moved"));
        QVERIFY(QDir().rename(first, m_prefix));
    }

    void init() { QLocale::setDefault(QLocale::c()); }

    void layoutHoldsEveryPart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        // Prefix for the desktop entry and the icon, which sit under the data folder and not under
        // a folder of their own.
        const QString share = QStringLiteral(STEPPER_INSTALL_DATADIR "/");
        QTest::newRow("host") << QStringLiteral(STEPPER_INSTALL_BINDIR "/settings-host") << true;
        QTest::newRow("module-sim") << QStringLiteral(STEPPER_INSTALL_BINDIR "/module-sim") << true;
        QTest::newRow("hostLibrary") << QStringLiteral(STEPPER_INSTALL_PRIVATE_LIBDIR "/libhostapi.so") << false;
        QTest::newRow("plugin") << QStringLiteral(STEPPER_INSTALL_PLUGINDIR "/") + hostPluginFileName() << false;
        QTest::newRow("description") << QStringLiteral(STEPPER_INSTALL_DESCRIPTIONSDIR "/Maple-2.json") << false;
        QTest::newRow("hostTranslation") << QStringLiteral(STEPPER_INSTALL_TRANSLATIONSDIR "/settings-host_de.qm")
                                         << false;
        QTest::newRow("pageTranslation") << QStringLiteral(STEPPER_INSTALL_TRANSLATIONSDIR "/stepper_de.qm") << false;
        QTest::newRow("desktopEntry") << share + QStringLiteral("applications/settings-host.desktop") << false;
        QTest::newRow("icon") << share + QStringLiteral("icons/hicolor/scalable/apps/settings-host.svg") << false;
    }

    void layoutHoldsEveryPart()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        // isFile is false both for a missing path and for a folder, and isExecutable must match
        // exactly, so a library installed with the exec bit fails as well.
        const QFileInfo file(installed(path));
        QVERIFY2(file.isFile(), qPrintable(path));
        QCOMPARE(file.isExecutable(), executable);
    }

    // The source tree's descriptions: the list the install is judged against, and also the folder
    // handed to --modules-dir to show that test-only modules stay hidden there.
    static QString sourceDescriptions() { return QStringLiteral(STEPPER_SOURCE_DIR "/modules/descriptions"); }

    // The modules whose descriptions say they were made only for tests.
    static QStringList testOnlyDescriptions()
    {
        QStringList names;
        // A description that does not load only gives a warning and is not counted; names are
        // completeBaseName, e.g. "Cedar-1-ZeroStep.json" gives "Cedar-1-ZeroStep".
        for (const QString& file : ModuleDescription::descriptionFiles(sourceDescriptions())) {
            QString error;
            const ModuleDescription d = ModuleDescription::load(file, &error);
            if (!d.isValid())
                qWarning().noquote() << error;
            else if (d.isTestOnly())
                names.append(QFileInfo(file).completeBaseName());
        }
        return names;
    }

    // Every description of the tree but those that only serve the tests.
    void descriptionsAreAllThere()
    {
        const QStringList filter{QStringLiteral("*.json")};
        const QStringList shipped =
            QDir(installed(QStringLiteral(STEPPER_INSTALL_DESCRIPTIONSDIR))).entryList(filter, QDir::Files, QDir::Name);
        QStringList expected = QDir(sourceDescriptions()).entryList(filter, QDir::Files, QDir::Name);
        QVERIFY(!expected.isEmpty());
        const QStringList testOnly = testOnlyDescriptions();
        // Without this known entry, an empty test-only list would let the comparisons below pass
        // trivially.
        QVERIFY(testOnly.contains(QStringLiteral("Cedar-1-ZeroStep")));
        for (const QString& name : testOnly) {
            // removeOne fails when a test-only description has no *.json file in the source
            // folder's own listing.
            QVERIFY2(expected.removeOne(name + QStringLiteral(".json")), qPrintable(name));
            QVERIFY2(!shipped.contains(name + QStringLiteral(".json")), qPrintable(name));
        }
        // Both lists are sorted by name, so any extra or missing shipped file shows here.
        QCOMPARE(shipped, expected);
    }

    // The installed program offers no module that only serves the tests, not even from a
    // folder that holds them; the build tree's, where the tests run, offers them all.
    void listsTheModulesOfTheBuildTreeButTheTestOnes()
    {
        const ProgramRun moved = runInstalled({QStringLiteral("--list-modules")});
        QVERIFY2(moved.exitCode == 0 && !moved.crashed, qPrintable(moved.err));
        // The build tree's host lists every module, the test-only ones included; its output is the
        // reference for the installed one.
        const ProgramRun build = ProgramRun::run(HostProgram::path(), {QStringLiteral("--list-modules")});
        QCOMPARE(build.exitCode, 0);
        QStringList expected;
        QStringList testOnlyListed;
        const QStringList testOnly = testOnlyDescriptions();
        for (const QString& line : lines(build)) {
            // The module's name is the first tab-separated field of a listed line.
            if (testOnly.contains(line.section(QLatin1Char('\t'), 0, 0)))
                testOnlyListed.append(line.section(QLatin1Char('\t'), 0, 0));
            else
                expected.append(line);
        }
        // This also checks order: the build listing must name the test-only modules in the order
        // testOnlyDescriptions found them.
        QCOMPARE(testOnlyListed, testOnly);
        // Guards against both runs listing nothing, which would still compare equal.
        QVERIFY(lines(moved).size() > 10);
        QCOMPARE(lines(moved), expected);
        const QStringList sourceFolder{QStringLiteral("--modules-dir"), sourceDescriptions()};
        // The source folder holds the test-only descriptions, yet the listing must equal the one
        // without it.
        const ProgramRun movedOnSource = runInstalled(QStringList{QStringLiteral("--list-modules")} + sourceFolder);
        QCOMPARE(movedOnSource.exitCode, 0);
        QCOMPARE(lines(movedOnSource), expected);

        const QStringList zeroStep{QStringLiteral("--module"), QStringLiteral("Cedar-1-ZeroStep"),
                                   QStringLiteral("--dump")};
        const ProgramRun refused = runInstalled(zeroStep);
        // Named but not found in the installed folders, the module ends the run with exit code 1.
        QCOMPARE(refused.exitCode, 1);
        // Left out of the lists, not out of reach.
        const ProgramRun named = runInstalled(zeroStep + sourceFolder);
        QVERIFY2(named.exitCode == 0 && !named.crashed, qPrintable(named.err));
        QCOMPARE(QJsonDocument::fromJson(named.out).object().value(QStringLiteral("module")).toString(),
                 QStringLiteral("Cedar-1-ZeroStep"));
    }

    void dumpsPagesInTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("runCurrentLabel");
        // "C" gives the labels as written; "de" must load the installed German catalogue from the
        // moved tree.
        QTest::newRow("asWritten") << QStringLiteral("C") << QStringLiteral("Run current [int]:");
        QTest::newRow("german") << QStringLiteral("de") << QStringLiteral("Laufstrom [int]:");
    }

    void dumpsPagesInTheChosenLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, runCurrentLabel);
        const ProgramRun run = runInstalled({QStringLiteral("--dump"), QStringLiteral("--module"), QStringLiteral("Maple-2"),
                                             QStringLiteral("--settings"), m_work.filePath(QStringLiteral("s.ini")),
                                             QStringLiteral("--lang"), language});
        QVERIFY2(run.exitCode == 0 && !run.crashed, qPrintable(run.err));
        const QJsonObject dump = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(dump.value(QStringLiteral("tool")).toString(), QStringLiteral("StepperMaple"));
        QCOMPARE(dump.value(QStringLiteral("pages")).toArray().size(), 2);
        QCOMPARE(page(dump, 0).value(QStringLiteral("class")).toString(), QStringLiteral("StepperSettingsMaple"));
        QCOMPARE(widgetText(page(dump, 0), QStringLiteral("lblRunCurrent_2")), runCurrentLabel);
        // The same text in both rows: the value shown does not change with the language.
        QCOMPARE(widgetText(page(dump, 0), QStringLiteral("dispRunCurrent")), QStringLiteral("3.19"));
    }

    // Both installed programs together: module-sim finds its description where it is,
    // and the host reads the module over the line.
    void hostReadsInstalledModuleSim()
    {
        QProcess sim;
        const QString link = m_work.filePath(QStringLiteral("line"));
        // With --link, module-sim opens the line at that path and prints it on standard output
        // once it is ready.
        sim.start(program("module-sim"), {QStringLiteral("--module"), QStringLiteral("Cedar-2"), QStringLiteral("--frozen"),
                                          QStringLiteral("--link"), link});
        QVERIFY2(sim.waitForStarted(), qPrintable(sim.errorString()));
        // Waits up to 60 one-second turns, stopping early once a line arrives or module-sim has
        // exited.
        for (int second = 0; second < 60 && !sim.canReadLine() && sim.state() == QProcess::Running; ++second)
            sim.waitForReadyRead(1000);
        QVERIFY2(sim.canReadLine(), sim.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(sim.readLine()).trimmed(), link);

        // No --module is given: the dump's module name must come from what the host read over the
        // line.
        const ProgramRun run = runInstalled({QStringLiteral("--dump"), QStringLiteral("--port"), link,
                                             QStringLiteral("--settings"), m_work.filePath(QStringLiteral("line.ini"))});
        // Stopped only after the host's run has returned, so the line stays open for its whole
        // run.
        sim.terminate();
        sim.waitForFinished();
        QVERIFY2(run.exitCode == 0 && !run.crashed, qPrintable(run.err));
        const QJsonObject dump = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(dump.value(QStringLiteral("module")).toString(), QStringLiteral("Cedar-2"));
        QCOMPARE(page(dump, 0).value(QStringLiteral("class")).toString(), QStringLiteral("StepperSettingsCedar"));
    }

    // The host tells the project's release; the plugin tells the fixed text hosts compare,
    // whatever the release.
    void versionsOfHostAndPlugin()
    {
        const ProgramRun run = runInstalled({QStringLiteral("--version")});
        QCOMPARE(run.exitCode, 0);
        // The exact text, newline included, with the project's version from the build.
        QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("settings-host " STEPPER_VERSION "\n"));

        // The installed plugin is loaded into this test process; a null cast means it did not load
        // or does not implement ToolsInterface, and errorString says which.
        QPluginLoader loader(installed(QStringLiteral(STEPPER_INSTALL_PLUGINDIR "/") + hostPluginFileName()));
        auto* root = qobject_cast<ToolsInterface*>(loader.instance());
        QVERIFY2(root, qPrintable(loader.errorString()));
        // This text does not contain STEPPER_VERSION, so a new release leaves it unchanged.
        QCOMPARE(root->version().toUtf8(),
                 QByteArray("4.6.0 - tools_generic_stepper_settings;Plugin-Interface.4.6.0."
                            "tools_generic_stepper_settings;Plugin ;Plugin.Interface."));
    }

    // A copied or packaged tree must not lean on the machine it was built on.
    void installedFilesNameNoFolderOfTheBuild()
    {
#ifdef STEPPER_SANITIZE_BUILD
        QSKIP("the sanitizers record source paths of their own; a sanitizer build is never shipped");
#endif
        const QList<QByteArray> folders{QByteArrayLiteral(STEPPER_SOURCE_DIR), QByteArrayLiteral(STEPPER_BUILD_DIR)};
        int files = 0;
        // Every file of the moved tree is read whole and searched as raw bytes, so binaries and
        // libraries are checked as well.
        QDirIterator it(m_prefix, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QByteArray content = file.readAll();
            for (const QByteArray& folder : folders)
                QVERIFY2(!content.contains(folder), qPrintable(file.fileName() + QStringLiteral(" names ") + folder));
            ++files;
        }
        // A tree with no files would pass the loop, so at least one file must have been read.
        QVERIFY(files > 0);
    }

    void packageHoldsTheProgram()
    {
#ifdef STEPPER_SANITIZE_BUILD
        QSKIP("a sanitizer build is never packaged");
#endif
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"}) {
            // dpkg-shlibdeps is needed as well as dpkg-deb: without it, the package cannot be
            // built with its dependencies.
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is missing: Debian's dpkg-dev makes the package").arg(tool)));
        }
        if (!QFileInfo(QStringLiteral(STEPPER_CPACK)).isExecutable())
            QSKIP("cpack is missing");

        const QString out = m_work.filePath(QStringLiteral("package"));
        // cpack builds the package from the build tree's configuration into the temporary
        // "package" folder, apart from the moved install.
        const ProgramRun cpack = ProgramRun::run(QStringLiteral(STEPPER_CPACK),
                                                 {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                                  QStringLiteral(STEPPER_BUILD_DIR "/CPackConfig.cmake"),
                                                  QStringLiteral("-B"), out});
        QVERIFY2(cpack.exitCode == 0 && !cpack.crashed, cpack.out.constData());
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // Exactly one .deb, so debs.first() below is the only package built.
        QCOMPARE(debs.size(), 1);
        const QString deb = QDir(out).filePath(debs.first());

        const ProgramRun contents = ProgramRun::run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
        QCOMPARE(contents.exitCode, 0);
        QStringList paths;
        for (const QString& line : lines(contents))
            paths << line.section(QLatin1Char(' '), -1).remove(0, 1); // "./usr/..." to "/usr/..."
        const QString usr = QStringLiteral("/usr/");
        const QStringList expected{
            usr + QStringLiteral(STEPPER_INSTALL_BINDIR "/settings-host"),
            usr + QStringLiteral(STEPPER_INSTALL_BINDIR "/module-sim"),
            usr + QStringLiteral(STEPPER_INSTALL_PRIVATE_LIBDIR "/libhostapi.so"),
            usr + QStringLiteral(STEPPER_INSTALL_PLUGINDIR "/") + hostPluginFileName(),
            usr + QStringLiteral(STEPPER_INSTALL_DESCRIPTIONSDIR "/Maple-2.json"),
            usr + QStringLiteral(STEPPER_INSTALL_TRANSLATIONSDIR "/settings-host_de.qm"),
            usr + QStringLiteral(STEPPER_INSTALL_TRANSLATIONSDIR "/stepper_de.qm"),
            usr + QStringLiteral(STEPPER_INSTALL_DATADIR "/applications/settings-host.desktop"),
            usr + QStringLiteral(STEPPER_INSTALL_DATADIR "/icons/hicolor/scalable/apps/settings-host.svg"),
        };
        for (const QString& path : expected)
            QVERIFY2(paths.contains(path), qPrintable(path + QStringLiteral(" is not in the package")));
        // Nothing of the tests, bench or build helpers comes along.
        for (const QString& path : paths)
            QVERIFY2(!path.contains(QStringLiteral("tst_")) && !path.contains(QStringLiteral("bench")), qPrintable(path));

        // With more than one field named, dpkg-deb prints each as a "Field: value" line, which the
        // checks below search for.
        const ProgramRun fields = ProgramRun::run(
            QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Package"), QStringLiteral("Version"),
                                         QStringLiteral("Depends")});
        QCOMPARE(fields.exitCode, 0);
        const QString control = QString::fromUtf8(fields.out);
        QVERIFY2(control.contains(QStringLiteral("Package: settings-host\n")), qPrintable(control));
        QVERIFY2(control.contains(QStringLiteral("Version: " STEPPER_VERSION "\n")), qPrintable(control));
        // Found by dpkg-shlibdeps from what the files link, besides the image plugin for the icons
        // and Qt's catalogues.
        for (const char* dependency : {"libqt5core5a", "libqt5gui5", "libqt5widgets5", "libqt5serialport5", "libqt5svg5",
                                       "qttranslations5-l10n", "libc6", "libstdc++6"}) {
            QVERIFY2(control.contains(QLatin1String(dependency)), qPrintable(control));
        }
        // The private library ships inside the package, so no package named after it may appear
        // among the dependencies.
        QVERIFY2(!control.contains(QStringLiteral("hostapi")), qPrintable(control));
    }
};

// Builds main(): it runs initTestCase, then each test slot in the order declared, calling init
// before each one.
QTEST_MAIN(tst_Install)
#include "tst_install.moc"
