/*
 * Checks the program's German catalogues in three ways. In process, it builds module pages through
 * PageFixture with two QTranslator objects installed and reads one widget property. Also in
 * process, it runs a HostSession whose HostWindowScenario callback walks the window and its
 * dialogs and collects every readable text. Out of process, it runs the host program and reads its
 * JSON dump, help text or error output. The helpers in the anonymous namespace produce the word
 * lists: lupdate's texts, the English-only words of the shipped .ts files, a window's visible
 * texts and which of those hold English. The member translators are loaded once in initTestCase
 * and switched on and off by installGerman, tests using HostTranslation::install clean up with
 * removeHostTranslations, and init resets the default locale before every test.
 */
#include "HostProgram.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostTranslation.h"
#include "HostWindow.h"
#include "HostWindowScenario.h"
#include "ModuleDescription.h"
#include "PageFixture.h"
#include "ParameterText.h"
#include "ProgramRun.h"
#include "XmlParameterWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// What a page showed: one text of it, and the tool messages it sent.
struct Shown
{
    // The property value read from one widget, as a string; stays empty when the module, the page
    // or the named widget could not be found.
    QString text;
    // The text of each message record the page reports as sent, in the order the page lists them.
    QStringList messages;
};

// An empty name stands for the page itself, so a data row with "" reads the page's own property
// such as windowTitle; findChild gives nullptr when no child has that name, and the caller then
// leaves the text empty.
QWidget* widgetOf(QWidget* page, const QString& objectName)
{
    return objectName.isEmpty() ? page : page->findChild<QWidget*>(objectName);
}

// The (context, source text) pairs that lupdate finds in the given source folders.
QList<QPair<QByteArray, QByteArray>> textsInSources(const QStringList& folders, const QString& tsFile, QString* error)
{
    QList<QPair<QByteArray, QByteArray>> texts;
    // The lupdate path comes from a build-time macro; "-locations none" keeps file references out
    // of the .ts, which is written wherever the caller asks, here a temporary folder.
    const ProgramRun run = ProgramRun::run(QStringLiteral(STEPPER_LUPDATE),
                                           QStringList{QStringLiteral("-silent"), QStringLiteral("-locations"),
                                                       QStringLiteral("none")}
                                               + folders + QStringList{QStringLiteral("-ts"), tsFile});
    QFile file(tsFile);
    // A nonzero exit and an unreadable .ts are both reported as an lupdate failure with its
    // stderr, and the list comes back empty.
    if (run.exitCode != 0 || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("lupdate failed: ") + run.err;
        return texts;
    }
    // Only start elements matter: each <name> sets the context for the <source> elements after it,
    // so pairs come out in file order; a <source> seen before any <name> gets an empty context.
    QXmlStreamReader xml(&file);
    QByteArray context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText().toUtf8();
        else if (xml.name() == QLatin1String("source"))
            texts.append({context, xml.readElementText().toUtf8()});
    }
    // A parse error keeps the pairs read so far and reports the reader's message instead.
    if (xml.hasError())
        *error = xml.errorString();
    return texts;
}

// Every word of the English source texts of both catalogues that no German text uses
// as well: a text the window shows that holds one was left in English. Words the two
// languages share ("Firmware", "Vsense", "Status") are not counted.
QSet<QString> englishOnlyWords()
{
    // A word is three or more letters, counting U+00C0..U+024F as letters so umlauts and ß do not
    // split a German word; one- and two-letter words are never compared.
    static const QRegularExpression word(QStringLiteral("[A-Za-z\u00C0-\u024F]{3,}"));
    QSet<QString> english;
    QSet<QString> german;
    const QDir folder(QStringLiteral(STEPPER_SOURCE_DIR "/translations"));
    // Every *_de.ts in the source translations folder is read; a file that cannot be opened is
    // skipped without a message.
    for (const QString& name : folder.entryList({QStringLiteral("*_de.ts")})) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Source texts feed the English set; translations and plural forms feed the German
            // set; any other element is passed over.
            QSet<QString>* into = xml.name() == QLatin1String("source") ? &english
                : (xml.name() == QLatin1String("translation") || xml.name() == QLatin1String("numerusform"))
                ? &german
                : nullptr;
            if (!into)
                continue;
            // Option names and placeholders in capitals are the same in every language.
            QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Removes option names such as "--lang" or "--no-such-option" before splitting into
            // words.
            text.remove(QRegularExpression(QStringLiteral("--[A-Za-z-]+")));
            auto it = word.globalMatch(text);
            while (it.hasNext()) {
                const QString found = it.next().captured();
                // A word wholly in capitals equals its upper-case form and is skipped, e.g.
                // "CAUTION" or "FOLDER"; the rest are stored lower-case so later lookups ignore
                // case.
                if (found != found.toUpper())
                    into->insert(found.toLower());
            }
        }
    }
    // Leaves only words no translation uses: "current" from "Run current:" stays, "Vsense" drops
    // out because "Vsense-Einstellung:" holds it too.
    return english.subtract(german);
}

// What a user can read of a window: its own and its dialogs' texts, labels, buttons, group
// titles, tabs, list entries, table cells and headers, tool tips, menus, the plot's legend.
QStringList visibleTexts(QWidget* window)
{
    // The window's title comes first; every other text is added below, and empty entries are
    // removed at the end.
    QStringList texts{window->windowTitle()};
    // Rich text, as Qt::mightBeRichText judges it, is turned into plain text so that HTML tag and
    // attribute names never reach the word check as English words.
    const auto plain = [](const QString& text) {
        if (!Qt::mightBeRichText(text))
            return text;
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    };
    // findChildren searches recursively and leaves out the window itself, so the window is put at
    // the front; dialogs parented to the window are found here too.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : qAsConst(widgets)) {
        texts << w->toolTip();
        // Dialogs, menus and docks floated as their own windows carry a title of their own.
        if (w->isWindow())
            texts << w->windowTitle();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << plain(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        if (auto* dock = qobject_cast<QDockWidget*>(w))
            texts << dock->windowTitle();
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int c = 0; c < table->columnCount(); ++c) {
                if (QTableWidgetItem* header = table->horizontalHeaderItem(c))
                    texts << header->text();
                for (int r = 0; r < table->rowCount(); ++r) {
                    if (QTableWidgetItem* item = table->item(r, c))
                        texts << item->text() << item->toolTip();
                }
            }
        }
        if (auto* view = qobject_cast<QtCharts::QChartView*>(w)) {
            for (QtCharts::QLegendMarker* marker : view->chart()->legend()->markers())
                texts << marker->label();
            for (QtCharts::QAbstractAxis* axis : view->chart()->axes())
                texts << axis->titleText();
        }
        // The '&' mnemonic markers are removed so "&File" is compared as "File".
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            for (QAction* action : menu->actions())
                texts << action->text().remove(QLatin1Char('&')) << action->toolTip();
        }
        if (auto* status = qobject_cast<QStatusBar*>(w))
            texts << status->currentMessage();
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* action : bar->actions())
                texts << action->text().remove(QLatin1Char('&'));
        }
    }
    // Empty properties (no tool tip, no title) are dropped, and repeated texts are kept once in
    // first-seen order.
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

// The texts that hold a word only the English texts use. A path is the user's own, in
// whatever language its folders are named.
QStringList textsInEnglish(const QStringList& texts, const QSet<QString>& english)
{
    // The same word pattern as englishOnlyWords, so both sides split a text the same way.
    static const QRegularExpression word(QStringLiteral("[A-Za-z\u00C0-\u024F]{3,}"));
    // Any run without spaces that holds a '/', e.g. "/tmp/abc/saved.json", is removed as a whole.
    static const QRegularExpression path(QStringLiteral("\\S*/\\S*"));
    QStringList left;
    for (const QString& shown : texts) {
        // Matching works on a copy without mnemonics and paths; the text reported is the one
        // shown.
        const QString text = QString(shown).remove(QLatin1Char('&')).remove(path);
        auto it = word.globalMatch(text);
        while (it.hasNext()) {
            // The set holds lower-case words, so each match is lowered; the first hit adds the
            // text once and moves to the next text.
            if (english.contains(it.next().captured().toLower())) {
                left << shown;
                break;
            }
        }
    }
    return left;
}

// Takes back what HostTranslation::install put in, so the tests after one that used it
// start in English.
void removeHostTranslations()
{
    // Only translators that are children of the application object are found, recursively; the
    // member translators of this test have no parent and are left alone. Each is removed before it
    // is deleted.
    for (auto* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

// The German translation shipped with the program: the pages, built through the plugin
// with it installed, show German where their forms translate and keep every text that
// is set without translation; the program chooses it by --lang or by the user's locale.
class tst_Translations : public QObject
{
    Q_OBJECT

private:
    // Loaded in initTestCase from settings-host_de.qm; m_pageTranslator from stepper_de.qm.
    QTranslator m_hostTranslator;
    QTranslator m_pageTranslator;

    // Qt consults the most recently installed translator first, so the page catalogue is asked
    // before the host one; removal runs in reverse order, and removing one that is not installed
    // only returns false.
    void installGerman(bool on)
    {
        if (on) {
            QCoreApplication::installTranslator(&m_hostTranslator);
            QCoreApplication::installTranslator(&m_pageTranslator);
        } else {
            QCoreApplication::removeTranslator(&m_pageTranslator);
            QCoreApplication::removeTranslator(&m_hostTranslator);
        }
    }

    // Builds the page of axis 0 through the plugin, shows it as the host does, clicks
    // the named button if any, and reads one text of it.
    Shown shown(bool german, const QString& module, const QString& objectName, const QByteArray& property,
                const QString& click = QString())
    {
        // With german false this removes both translators, so the page is built with none
        // installed.
        installGerman(german);
        Shown result;
        {
            // The fixture exists only inside this block, so it is gone before the translators are
            // removed below.
            PageFixture f;
            // A module that does not load or a page that is not built gives an empty result, which
            // the caller's comparison then fails on.
            if (!f.loadModule(module))
                return result;
            ToolsInterface* page = f.createPage(0);
            if (!page)
                return result;
            // The page is shown first so the widget is read in the state the host would display.
            page->showPlugin();
            if (!click.isEmpty()) {
                // A click name that matches no button is skipped without notice.
                if (auto* button = page->findChild<QAbstractButton*>(click))
                    button->click();
            }
            if (QWidget* w = widgetOf(page, objectName))
                result.text = w->property(property.constData()).toString();
            for (const ToolsInterface::MessageRecord& m : page->sentMessages())
                result.messages << m.text;
        }
        installGerman(false);
        return result;
    }

    // The default environment is the system's; languageFollowsTheLocale passes an edited copy
    // instead.
    static ProgramRun runHost(const QStringList& arguments,
                              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        return ProgramRun::run(HostProgram::path(), arguments, QString(), environment);
    }

    static QJsonObject firstPageWidgets(const ProgramRun& run)
    {
        // Expects an object with a "pages" array and reads the first page's "widgets" object,
        // keyed by object name; a missing key or empty array yields an empty object, so later
        // lookups give empty strings.
        const QJsonObject dump = QJsonDocument::fromJson(run.out).object();
        return dump.value(QStringLiteral("pages")).toArray().at(0).toObject().value(QStringLiteral("widgets")).toObject();
    }

private slots:
    void initTestCase()
    {
        const QString folder = QStringLiteral(STEPPER_TRANSLATIONS_DIR);
        // Both catalogues must load, or the whole test case stops here.
        QVERIFY(m_hostTranslator.load(QStringLiteral("settings-host_de.qm"), folder));
        QVERIFY(m_pageTranslator.load(QStringLiteral("stepper_de.qm"), folder));
    }

    // Every test starts with QLocale() as C, whatever an earlier test or the machine set.
    void init() { QLocale::setDefault(QLocale::c()); }

    void formTextsInGerman_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        // Each row: module, object name, property, expected English text, expected German text.
        QTest::newRow("alderLabel") << "Alder-2-Egret" << "lblRunCurrent" << QByteArray("text") << "Run current:"
                                    << "Laufstrom:";
        QTest::newRow("alderGroup") << "Alder-2-Egret" << "grpCurrent" << QByteArray("title") << "Motor current"
                                    << "Motorstrom";
        QTest::newRow("alderJumper") << "Alder-2-Egret" << "cbJumperSettings" << QByteArray("text") << "Both open"
                                     << "Beide offen";
        QTest::newRow("birchCheckTitle") << "Birch-2" << "grpEndSwitches" << QByteArray("title") << "Limit switches"
                                         << "Endschalter";
        QTest::newRow("cedarVsense") << "Cedar-2" << "lblVsense" << QByteArray("text") << "Vsense setting:"
                                     << "Vsense-Einstellung:";
        QTest::newRow("hazelSwitch") << "Hazel-2-Tern" << "label" << QByteArray("text") << "Left limit switch"
                                     << "Linker Endschalter";
        QTest::newRow("hazelSecondJumper") << "Hazel-2-Tern" << "cbJumperSettings_2" << QByteArray("text")
                                           << "Pin 3-4\nBoth open" << "Pin 3-4\nBeide offen";
        QTest::newRow("larchCheckBox") << "Larch-2" << "checkLeftSwitchDisable" << QByteArray("text")
                                       << "Left limit switch disable" << "Linken Endschalter abschalten";
        QTest::newRow("larchDelay") << "Larch-2" << "lblSettingDelay" << QByteArray("text") << "Power down delay:"
                                    << "Absenkverzögerung:";
        QTest::newRow("mapleTemperature") << "Maple-2" << "lblRunCurrent_7" << QByteArray("text") << "Temperature:"
                                          << "Temperatur:";
        // The empty object name makes widgetOf return the page, so this reads the page's own
        // title.
        QTest::newRow("mapleTitle") << "Maple-2" << "" << QByteArray("windowTitle") << "Form" << "Formular";
    }

    void formTextsInGerman()
    {
        QFETCH(QString, module);
        QFETCH(QString, objectName);
        QFETCH(QByteArray, property);
        QFETCH(QString, english);
        QFETCH(QString, german);
        // English is read first with no translators installed, then German with both installed.
        QCOMPARE(shown(false, module, objectName, property).text, english);
        QCOMPARE(shown(true, module, objectName, property).text, german);
    }

    // The jumper warning keeps its table and styles; only its two texts are German.
    void jumperWarningInGerman()
    {
        // The tool tip is HTML; swapping the two German phrases back must give the English tool
        // tip exactly, so the markup and styles cannot differ.
        const QString english = shown(false, QStringLiteral("Hazel-2-Thrush"), QStringLiteral("cbJumperSettings"), "toolTip").text;
        const QString german = shown(true, QStringLiteral("Hazel-2-Thrush"), QStringLiteral("cbJumperSettings"), "toolTip").text;
        QVERIFY(english.contains(QStringLiteral(">CAUTION<")));
        QVERIFY(german.contains(QStringLiteral(">VORSICHT<")));
        QVERIFY(german.contains(QStringLiteral(">Jumper nicht bei eingeschaltetem Modul entfernen oder einsetzen!<")));
        QString back = german;
        // The replacements include the '>' and '<' around each phrase, so only the element texts
        // are swapped.
        back.replace(QStringLiteral(">VORSICHT<"), QStringLiteral(">CAUTION<"))
            .replace(QStringLiteral(">Jumper nicht bei eingeschaltetem Modul entfernen oder einsetzen!<"),
                     QStringLiteral(">Do not remove / install jumpers while module is powered-on!<"));
        QCOMPARE(back, english);
    }

    // Texts the pages set without translation read the same in German: the ampere
    // texts, the readings, the "AP n" tool tips, and the first Hazel jumper button's
    // texts once it was clicked.
    void textsSetWithoutTranslationStay_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("english");
        // Click is empty for most rows; the Hazel row clicks the same button it then reads.
        QTest::newRow("alderPeak") << "Alder-2-Egret" << "dispRunCurrent" << QByteArray("text") << "" << "0.20";
        QTest::newRow("alderRms") << "Alder-2-Egret" << "dispRunRMS" << QByteArray("text") << "" << "0.14";
        QTest::newRow("birchRms") << "Birch-2" << "dispStandbyRMS" << QByteArray("text") << "" << "0.25";
        QTest::newRow("hazelJumperClosed") << "Hazel-2-Thrush" << "cbJumperSettings" << QByteArray("text")
                                           << "cbJumperSettings" << "Both closed";
        QTest::newRow("larchRunTip") << "Larch-2" << "editRunCurrent" << QByteArray("toolTip") << "" << "AP 6 (0..255)";
        QTest::newRow("larchDelayTip") << "Larch-2" << "editSettingDelay" << QByteArray("toolTip") << ""
                                       << "AP 214 (0..65535)";
        QTest::newRow("larchVsenseItem") << "Larch-2" << "cbVsense" << QByteArray("currentText") << "" << "low";
        QTest::newRow("mapleTemperature") << "Maple-2" << "dispTemperature" << QByteArray("text") << "" << "41\u00B0C";
        QTest::newRow("mapleVoltage") << "Maple-2" << "dispSupplyVoltage" << QByteArray("text") << "" << "24.0V";
    }

    void textsSetWithoutTranslationStay()
    {
        QFETCH(QString, module);
        QFETCH(QString, objectName);
        QFETCH(QByteArray, property);
        QFETCH(QString, click);
        QFETCH(QString, english);
        // The German run must give exactly the English string.
        QCOMPARE(shown(false, module, objectName, property, click).text, english);
        QCOMPARE(shown(true, module, objectName, property, click).text, english);
    }

    // The Birch page's tool messages are made for other tools to read, in any language.
    void toolMessagesStay()
    {
        // windowTitle is read only because shown needs a property; only the messages are used, and
        // the first must start with "R: " or "S: ".
        const QStringList english = shown(false, QStringLiteral("Birch-2"), QString(), "windowTitle").messages;
        QVERIFY(!english.isEmpty());
        QVERIFY(english.first().startsWith(QStringLiteral("R: ")) || english.first().startsWith(QStringLiteral("S: ")));
        // The lists must match whole: same count, same order, same text.
        QCOMPARE(shown(true, QStringLiteral("Birch-2"), QString(), "windowTitle").messages, english);
    }

    // Whatever goes through translation in the sources has a German text: a new text
    // fails here until `cmake --build build --target update_translations` takes it in
    // and it is translated.
    void everyTranslatableTextHasGerman_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("catalogue");
        // The trailing slash lets the folder names be appended directly.
        const QString top = QStringLiteral(STEPPER_SOURCE_DIR "/");
        // The catalogue base name; the test loads "<catalogue>_de.qm" from the translations
        // folder.
        QTest::newRow("pages") << QStringList{top + "pages", top + "plugin"} << QStringLiteral("stepper");
        QTest::newRow("host") << QStringList{top + "host", top + "hostapi"} << QStringLiteral("settings-host");
    }

    void everyTranslatableTextHasGerman()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, catalogue);
        // The generated .ts lives here and is deleted with the folder.
        QTemporaryDir dir;
        QString error;
        const auto texts = textsInSources(folders, dir.filePath(catalogue + QStringLiteral("_de.ts")), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // More than 20 texts shows lupdate really scanned the folders; a wrong folder would give
        // few or none.
        QVERIFY(texts.size() > 20);
        QTranslator translator;
        QVERIFY(translator.load(catalogue + QStringLiteral("_de.qm"), QStringLiteral(STEPPER_TRANSLATIONS_DIR)));
        QStringList untranslated;
        for (const auto& text : texts) {
            // An empty result means the .qm has no entry for that context and source text.
            if (translator.translate(text.first.constData(), text.second.constData()).isEmpty())
                untranslated << QString::fromUtf8(text.first + " / " + text.second);
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral("; "))));
    }

    // A window in German shows no English: every text it and its Compare dialog show
    // is looked through for words only the English texts use. The pages' own texts
    // that are set as written (the jumper buttons after a click, the Larch vsense
    // entries) would show up here; none of them is on screen at the start.
    void windowShowsNoEnglish_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("config");
        QTest::newRow("alder") << "Alder-2-Egret" << "";
        QTest::newRow("birch") << "Birch-2" << "";
        QTest::newRow("cedarWithCompare") << "Cedar-2" << "config-cedar2.json";
        QTest::newRow("hazel") << "Hazel-2-Thrush" << "";
        QTest::newRow("larchWithCompare") << "Larch-2" << "config-larch2-readable.json";
        QTest::newRow("maple") << "Maple-2" << "";
    }

    void windowShowsNoEnglish()
    {
        QFETCH(QString, module);
        QFETCH(QString, config);
        // "axis" must count as English-only, which shows the .ts files were read at all.
        const QSet<QString> english = englishOnlyWords();
        QVERIFY(english.contains(QStringLiteral("axis")));
        QTemporaryDir dir;
        HostOptions options;
        QString error;
        // The first argument stands for the program name, as in argv.
        QVERIFY2(options.parse({"settings-host", "--module", module, "--settings", dir.filePath("s.ini")}, &error),
                 qPrintable(error));
        // This test uses the member translators, not HostTranslation::install, so it undoes them
        // with installGerman(false).
        installGerman(true);
        QStringList left;
        int seen = 0;
        // The callback captures by reference and fills left and seen, which are checked only after
        // session.run returns.
        const HostWindowScenario scenario([&](HostWindow* window) {
            auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabPages"));
            QVERIFY(tabs);
            // An axis's page is made when its tab is first shown.
            for (int tab = 0; tab < tabs->count(); ++tab) {
                // Each tab is made current in turn, and the wait lasts until the tab's placeholder
                // label lblPageComing is gone.
                tabs->setCurrentIndex(tab);
                QTRY_VERIFY(!tabs->currentWidget()->findChild<QLabel*>(QStringLiteral("lblPageComing")));
            }
            if (!config.isEmpty()) {
                // The signal is emitted directly with a fixture file; the wait lasts until a
                // dialog named ConfigDialog exists.
                emit window->compareConfigRequested(PageFixture::dataPath(config));
                QTRY_VERIFY(window->findChild<QDialog*>(QStringLiteral("ConfigDialog")));
            }
            const QStringList texts = visibleTexts(window);
            seen = texts.size();
            left = textsInEnglish(texts, english);
        });
        HostSession session(options, false);
        const int exitCode = session.run();
        // The translators are removed before the checks, so a failure does not leave them
        // installed for later tests.
        installGerman(false);
        QCOMPARE(exitCode, 0);
        // Over 30 texts shows the harvest really covered the window.
        QVERIFY(seen > 30);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left in English: ") + left.join(QStringLiteral(" | "))));
    }

    // Every window, dialog and menu the host opens speaks German as the program sets it
    // up for --lang de, Qt's catalogue included: the Connect dialog; the file dialogs of
    // Save, Compare, Apply and the readings' Save; the Compare and Apply dialogs with what
    // they found; a broken file's warning; the questions of Store, Revert and of quitting
    // with values not stored; the defaults dialog; both docks; and the status line after a
    // write. The pages' own texts and proper names are in no English-only word.
    void everyDialogShowsNoEnglish()
    {
        const QSet<QString> english = englishOnlyWords();
        QTemporaryDir dir;
        HostOptions options;
        QString error;
        QVERIFY2(options.parse({"settings-host", "--module", "Cedar-2", "--settings", dir.filePath("s.ini")}, &error),
                 qPrintable(error));
        // Unlike windowShowsNoEnglish, this installs what the program itself installs for --lang
        // de, Qt's catalogue included; removeHostTranslations undoes it.
        QVERIFY2(HostTranslation::install(QStringLiteral("de"), QStringLiteral(STEPPER_TRANSLATIONS_DIR), &error),
                 qPrintable(error));
        // Each wait in this test may take up to 20 seconds.
        constexpr int WaitMs = 20000;
        QStringList texts;
        QStringList seen;
        // topLevelWidgets also lists hidden windows, so only visible ones are read; texts collect
        // over the whole run and are deduplicated once at the end.
        const auto readOpenWindows = [&texts]() {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible())
                    texts << visibleTexts(w);
            }
        };
        // Runs what opens a dialog, waits for it and reads every window then open.
        const auto opened = [&](const std::function<void()>& open) -> QDialog* {
            // The wait below then polls for the modal widget the action opened.
            open();
            QDialog* dialog = nullptr;
            (void)QTest::qWaitFor([&dialog]() {
                // Succeeds on any modal QDialog; after 20 seconds without one the result is
                // nullptr, which callers check. dismiss waits for each dialog to go, so an old one
                // is never found here.
                dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                return dialog != nullptr;
            }, WaitMs);
            if (dialog) {
                // Class name and title are recorded; their count is checked against 13 and they
                // are printed if it differs.
                seen << dialog->metaObject()->className() + QLatin1Char(' ') + dialog->windowTitle();
                readOpenWindows();
            }
            return dialog;
        };
        // A message box is closed with Cancel, else Close; any other dialog with reject(). The
        // wait that follows ensures the next opened call does not see the same dialog.
        const auto dismiss = [](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QAbstractButton* cancel = box ? box->button(QMessageBox::Cancel) : nullptr;
            if (box && !cancel)
                cancel = box->button(QMessageBox::Close);
            if (cancel)
                cancel->click();
            else
                dialog->reject();
            QVERIFY(QTest::qWaitFor([dialog]() { return QApplication::activeModalWidget() != dialog; }, WaitMs));
        };
        // Selects a path and accepts as the dialog's own button would; the QVERIFY returns only
        // from this lambda.
        const auto choose = [](QDialog* dialog, const QString& path) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            files->selectFile(path);
            // The cast reaches QDialog's public accept; the call is virtual, so the file dialog's
            // own accept handling still runs.
            static_cast<QDialog*>(files)->accept(); // as the Open button does
        };
        const HostWindowScenario scenario([&](HostWindow* window) {
            const auto action = [window](const char* name) {
                return window->findChild<QAction*>(QLatin1String(name));
            };
            // Checking these actions shows the readings and changes docks, so their texts are
            // harvested too.
            action("actionShowReadings")->setChecked(true);
            action("actionShowChanges")->setChecked(true);
            QTRY_VERIFY_WITH_TIMEOUT(window->currentPage(), WaitMs);
            QSpinBox* editor = HostWindowScenario::runCurrentEditor(window);
            QVERIFY(editor);
            QTRY_VERIFY_WITH_TIMEOUT(editor->isEnabled(), WaitMs);
            // Raising the run current by one step leaves a value not stored; the status line then
            // shows an arrow, and Store, Revert and quitting have something to ask about.
            editor->stepBy(1);
            QTRY_VERIFY_WITH_TIMEOUT(window->statusBar()->currentMessage().contains(QStringLiteral("\u2192")), WaitMs);
            readOpenWindows();

            // Order of dialogs: Connect, the Save file dialog, then a file dialog and a
            // ConfigDialog each for Compare and Apply, a file dialog and a warning for the broken
            // file, the four actions, then the readings' file dialog, 13 in all.
            dismiss(opened([&]() { action("actionConnect")->trigger(); }));
            QDialog* save = opened([&]() { action("actionSaveConfig")->trigger(); });
            QVERIFY(save);
            const QString saved = dir.filePath(QStringLiteral("saved.json"));
            // The status line must name saved.json before the windows are read again.
            choose(save, saved);
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), WaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(window->statusBar()->currentMessage().contains(QStringLiteral("saved.json")), WaitMs);
            readOpenWindows();
            const QString config = PageFixture::dataPath(QStringLiteral("config-cedar2.json"));
            for (const char* name : {"actionCompareConfig", "actionApplyConfig"}) {
                // An empty action passed to opened below just waits for the next modal dialog, the
                // one the chosen file brings up.
                QDialog* files = opened([&]() { action(name)->trigger(); });
                QVERIFY(files);
                choose(files, config);
                QDialog* found = opened([]() {});
                QVERIFY(found && found->objectName() == QStringLiteral("ConfigDialog"));
                dismiss(found);
            }
            // A malformed file must bring up a QMessageBox warning rather than the ConfigDialog.
            QDialog* broken = opened([&]() { action("actionCompareConfig")->trigger(); });
            QVERIFY(broken);
            choose(broken, PageFixture::dataPath(QStringLiteral("config-malformed.json")));
            QDialog* warning = opened([]() {});
            QVERIFY(qobject_cast<QMessageBox*>(warning));
            dismiss(warning);
            // Each of the four opens one dialog, which is cancelled; cancelling the quit question
            // keeps the window open for the last step.
            for (const char* name : {"actionStore", "actionRevert", "actionRestoreDefaults", "actionQuit"})
                dismiss(opened([&]() { action(name)->trigger(); }));
            // The readings' save button opens the fifth file dialog.
            dismiss(opened([&]() {
                window->findChild<QAbstractButton*>(QStringLiteral("btnSaveReadings"))->click();
            }));
        });
        HostSession session(options, false);
        const int exitCode = session.run();
        // The catalogues go before the checks, so a failure cannot leave them installed for the
        // next test.
        removeHostTranslations();
        QCOMPARE(exitCode, 0);
        // Every dialog asked for came: 5 file dialogs, Connect, the Compare, Apply and
        // defaults dialogs, the warning, and 3 questions.
        QVERIFY2(seen.size() == 13, qPrintable(seen.join(QStringLiteral(" | "))));
        // readOpenWindows ran several times over the same windows, so repeats are removed before
        // the word check.
        texts.removeDuplicates();
        const QStringList left = textsInEnglish(texts, english);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left in English: ") + left.join(QStringLiteral(" | "))));
    }

    // Every text that counts says one thing for 1 and another for 2 in German: "1 Wert",
    // "2 Werte", never "1 Werte".
    void pluralsInGerman()
    {
        // The source .ts is read because only it marks which messages have plural forms.
        QFile file(QStringLiteral(STEPPER_SOURCE_DIR "/translations/settings-host_de.ts"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString context;
        QStringList same;
        int counted = 0;
        installGerman(true);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Keeps the context current for the messages that follow it.
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            // Only messages marked numerus="yes" are checked.
            if (xml.name() != QLatin1String("message")
                || xml.attributes().value(QLatin1String("numerus")) != QLatin1String("yes"))
                continue;
            // Skips forward to this message's <source> element.
            while (!(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source")))
                ;
            const QByteArray source = xml.readElementText().toUtf8();
            // Each text is translated for n=1 and n=2; e.g. "1 Wert" and "2 Werte".
            const QString one = QCoreApplication::translate(context.toUtf8().constData(), source.constData(), nullptr, 1);
            const QString two = QCoreApplication::translate(context.toUtf8().constData(), source.constData(), nullptr, 2);
            ++counted;
            // Replacing every '1' by '2' in the singular reproduces the plural only when the form
            // did not change: "1 Werte" gives "2 Werte" and is listed, "1 Wert" gives "2 Wert" and
            // passes.
            if (QString(one).replace(QLatin1Char('1'), QLatin1Char('2')) == two)
                same << two;
        }
        installGerman(false);
        // At least one plural text must exist, or the check proved nothing.
        QVERIFY(counted > 0);
        QVERIFY2(same.isEmpty(), qPrintable(same.join(QStringLiteral(" | "))));
    }

    // Qt's own dialogs speak the program's language too: the host loads Qt's catalogue
    // with its own (the system's qttranslations, which the package depends on).
    void qtDialogsInGerman()
    {
        QString error;
        QVERIFY2(HostTranslation::install(QStringLiteral("de"), QStringLiteral(STEPPER_TRANSLATIONS_DIR), &error),
                 qPrintable(error));
        QStringList texts;
        {
            QTemporaryDir dir;
            // Qt's own dialog, not the system's, so its widgets and their texts come from Qt's
            // catalogue; it is destroyed at the end of the block.
            QFileDialog dialog(nullptr, QString(), dir.path());
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.show();
            for (const QString& text : visibleTexts(&dialog))
                texts << QString(text).remove(QLatin1Char('&'));
        }
        // Removed before the checks, so a failure does not leave German installed.
        removeHostTranslations();
        // None of Qt's English texts may remain, and the German file name label must be there.
        for (const char* english : {"Look in:", "File name:", "Files of type:", "Save", "Cancel", "Back", "Parent Directory"})
            QVERIFY2(!texts.contains(QLatin1String(english)), english);
        QVERIFY2(texts.contains(QStringLiteral("Dateiname:")), qPrintable(texts.join(QStringLiteral(" | "))));
    }

    // --help is read before anything else is: the language is found first.
    void helpInGerman()
    {
        // The real program is run with --lang before --help, so the help text must come out in
        // German.
        const ProgramRun run = runHost({QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        // The program's stdout is decoded with the local 8-bit encoding.
        const QString out = QString::fromLocal8Bit(run.out);
        QVERIFY2(out.startsWith(QStringLiteral("Aufruf: ")), qPrintable(out.left(80)));
        QVERIFY(out.contains(QStringLiteral("Optionen:")));
        QVERIFY(out.contains(QStringLiteral("Zeigt diese Hilfe.")));
        // The "--lang=de" form must work too; an unknown option gives exit code 1 and a German
        // message naming it.
        const ProgramRun unknown = runHost({QStringLiteral("--lang=de"), QStringLiteral("--no-such-option")});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("Unbekannte Option 'no-such-option'.")), qPrintable(unknown.err));
    }

    // What the program says on the command line comes from the same catalogue, in the
    // context each text was taken into it with.
    void commandLineMessagesInGerman_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("german");
        QTest::newRow("settingsFile") << QStringList{"--module", "Cedar-2", "--dump", "--settings", "FOLDER"}
                                      << "Die Einstellungsdatei";
        QTest::newRow("specialFile") << QStringList{"--module", "Cedar-2", "--apply-config", "FOLDER"}
                                     << "ist ein Ordner, keine gewöhnliche Datei";
    }

    void commandLineMessagesInGerman()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, german);
        QTemporaryDir dir;
        // FOLDER becomes an existing folder, so both rows hand the program a folder where it
        // expects a file and it must fail with exit code 1.
        arguments.replaceInStrings(QStringLiteral("FOLDER"), dir.path());
        const ProgramRun run = runHost(QStringList{QStringLiteral("--lang"), QStringLiteral("de")} + arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(german), qPrintable(run.err));
    }

    // A description's texts reach the user through the catalogue: one it lacks stays
    // English in every language.
    // The window's tables write a figure as the user's language does; what the command
    // line prints keeps its point, as scripts read it.
    void windowFiguresInTheUsersLanguage()
    {
        // 243 times the factor 0.1 gives 24.3: "24,3 V (243)" in German, "24.3 V (243)" with no
        // locale given.
        Parameter voltage;
        voltage.unit = QStringLiteral("V");
        voltage.formatFactor = 0.1;
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(ParameterText::valueWithRaw(voltage, 243, german), QStringLiteral("24,3 V (243)"));
        QCOMPARE(ParameterText::valueWithRaw(voltage, 243), QStringLiteral("24.3 V (243)"));
        Parameter delay;
        delay.unit = QStringLiteral("ms");
        // 200 times 10 gives 2000, written without a separator even in German, where a grouped
        // amount would read "2.000".
        delay.formatFactor = 10.0;
        // A figure, not an amount: no thousands separator.
        QCOMPARE(ParameterText::valueWithRaw(delay, 200, german), QStringLiteral("2000 ms (200)"));
    }

    void everyDescriptionTextIsInTheCatalogue()
    {
        // Each description's name, label, unit and choice texts must appear in this list.
        const QStringList catalogue = ParameterText::catalogue();
        QStringList missing;
        // Every description file in the modules folder is loaded; any invalid one fails the test
        // with its error.
        for (const QString& file : ModuleDescription::descriptionFiles(QStringLiteral(STEPPER_MODULES_DIR))) {
            QString error;
            const ModuleDescription d = ModuleDescription::load(file, &error);
            QVERIFY2(d.isValid(), qPrintable(error));
            for (const Parameter& p : d.parameters()) {
                QStringList texts{p.name, p.label, p.unit};
                for (const ParameterChoice& c : p.choices)
                    texts << c.text;
                for (const QString& text : qAsConst(texts)) {
                    // Empty fields are skipped, and each missing text is listed once.
                    if (!text.isEmpty() && !catalogue.contains(text) && !missing.contains(text))
                        missing << text;
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // The program, run with --lang: German labels, and the same texts where the pages
    // set them without translation.
    void dumpInGerman_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("german"); // empty: as in the dump without translation
        // Labels expect their German text; the rows with an empty German column expect the English
        // dump's text.
        QTest::newRow("runLabel") << "lblRunCurrent" << "text" << "Laufstrom:";
        QTest::newRow("standbyLabel") << "lblStandbyCurrent" << "text" << "Ruhestrom:";
        QTest::newRow("jumperLabel") << "lblJumperSettings" << "text" << "Jumper-Einstellungen:";
        QTest::newRow("microstepsLabel") << "lblMicrosteps" << "text" << "Mikroschritte:";
        QTest::newRow("clickedJumper") << "cbJumperSettings" << "text" << "";
        QTest::newRow("peak") << "dispRunCurrent" << "text" << "";
        QTest::newRow("rms") << "dispRunRMS" << "text" << "";
        QTest::newRow("boostPeak") << "dispBoostCurrent" << "text" << "";
        QTest::newRow("editorToolTip") << "editRunCurrent" << "toolTip" << "";
    }

    void dumpInGerman()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, field);
        QFETCH(QString, german);
        // Each run its own settings: the page keeps its jumper there for the next.
        QTemporaryDir dir;
        const QStringList arguments{QStringLiteral("--dump"), QStringLiteral("--module"), QStringLiteral("Hazel-2-Thrush"),
                                    QStringLiteral("--set"), QStringLiteral("0.runCurrent=100"),
                                    QStringLiteral("--click"), QStringLiteral("0.cbJumperSettings")};
        // "--lang C" gives the text as written; each run gets its own settings file.
        const ProgramRun asWritten = runHost(arguments + QStringList{QStringLiteral("--lang"), QStringLiteral("C"),
                                                                     QStringLiteral("--settings"), dir.filePath(QStringLiteral("c.ini"))});
        const ProgramRun inGerman = runHost(arguments + QStringList{QStringLiteral("--lang"), QStringLiteral("de"),
                                                                    QStringLiteral("--settings"), dir.filePath(QStringLiteral("de.ini"))});
        QVERIFY2(asWritten.exitCode == 0, qPrintable(asWritten.err));
        QVERIFY2(inGerman.exitCode == 0, qPrintable(inGerman.err));
        // A widget or field missing from the dump reads as empty, so the English value must not be
        // empty.
        const QString english = firstPageWidgets(asWritten).value(objectName).toObject().value(field).toString();
        const QString translated = firstPageWidgets(inGerman).value(objectName).toObject().value(field).toString();
        QVERIFY(!english.isEmpty());
        // An empty German column means the text must read the same as in English.
        QCOMPARE(translated, german.isEmpty() ? english : german);
    }

    void languageFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("lang");
        // Further variables of the environment, NAME=VALUE.
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("runLabel");
        QTest::newRow("germanLocale") << "de_DE.UTF-8" << QStringList() << QStringList() << "Laufstrom:";
        QTest::newRow("austrianLocale") << "de_AT.UTF-8" << QStringList() << QStringList() << "Laufstrom:";
        QTest::newRow("langOverridesLocale") << "de_DE.UTF-8" << QStringList() << QStringList{"--lang", "C"}
                                             << "Run current:";
        QTest::newRow("englishByName") << "de_DE.UTF-8" << QStringList() << QStringList{"--lang", "en"}
                                       << "Run current:";
        QTest::newRow("untranslatedLocale") << "fr_FR.UTF-8" << QStringList() << QStringList() << "Run current:";
        QTest::newRow("germanByName") << "C.UTF-8" << QStringList() << QStringList{"--lang", "de"} << "Laufstrom:";
        // In the C locale the texts are the ones written, whatever the language list says.
        QTest::newRow("cLocaleIgnoresLanguage") << "de_DE.UTF-8" << QStringList{"LC_ALL=C", "LANGUAGE=de"}
                                                << QStringList() << "Run current:";
        QTest::newRow("posixLocale") << "de_DE.UTF-8" << QStringList{"LC_ALL=POSIX"} << QStringList()
                                     << "Run current:";
        QTest::newRow("cMessagesLocale") << "de_DE.UTF-8" << QStringList{"LC_MESSAGES=C", "LANGUAGE=de"}
                                         << QStringList() << "Run current:";
        QTest::newRow("languageListUnderGermanLocale") << "de_DE.UTF-8" << QStringList{"LANGUAGE=de"}
                                                       << QStringList() << "Laufstrom:";
        QTest::newRow("langOptionUnderCLocale") << "C" << QStringList{"LC_ALL=C", "LANGUAGE=de"}
                                                << QStringList{"--lang", "de"} << "Laufstrom:";
    }

    void languageFollowsTheLocale()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, variables);
        QFETCH(QStringList, options);
        QFETCH(QString, runLabel);
        // LC_ALL, LC_MESSAGES and LANGUAGE are cleared so only LANG and the row's own variables
        // decide, e.g. germanLocale sets just LANG=de_DE.UTF-8.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.insert(QStringLiteral("LANG"), lang);
        for (const QString& variable : qAsConst(variables))
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        QTemporaryDir dir;
        const ProgramRun run = runHost(QStringList{QStringLiteral("--dump"), QStringLiteral("--module"), QStringLiteral("Cedar-2"),
                                                   QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini"))}
                                           + options,
                                       environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The first page's lblRunCurrent text shows which language was chosen.
        QCOMPARE(firstPageWidgets(run).value(QStringLiteral("lblRunCurrent")).toObject().value(QStringLiteral("text")).toString(),
                 runLabel);
    }

    void unknownLanguageIsRefused()
    {
        // An unknown code must be refused before the modules are listed: exit code 1, nothing on
        // stdout, and an error naming "--lang xx" and mentioning "de".
        const ProgramRun run = runHost({QStringLiteral("--list-modules"), QStringLiteral("--lang"), QStringLiteral("xx")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(QStringLiteral("--lang xx")) && run.err.contains(QStringLiteral("de")), qPrintable(run.err));
    }
};

// Creates the application object the widget tests need and runs every private slot in order; the
// moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
