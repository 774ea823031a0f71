/*
 * Turns a command line into the fields of HostOptions and refuses any line whose options cannot
 * run together, with a message that names the option at fault. The anonymous Definitions struct
 * holds each QCommandLineOption once, so helpText() and parse() build their parsers from the same
 * names and texts. parse() checks in a fixed order: the parser's own errors, positional arguments,
 * single-valued options given twice, empty paths, ranged numbers and their need for --port, the
 * scan and record pairs, the repeatable --set, --get and --click, and last checkCombination().
 * languageIn() finds --lang without Definitions, whose tr() texts are translated when it is built.
 * lineSetup(), configAction() and taskText() read the parsed fields back out.
 */
#include "HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace {

// Q_DECLARE_TR_FUNCTIONS gives tr() the HostOptions context, and the members are initialised in
// the constructor, so every help text comes out in whatever translation is loaded when a
// Definitions is made.
struct Definitions
{
    Q_DECLARE_TR_FUNCTIONS(HostOptions)

public:
    // The only option with two names. The error messages below take names().constLast(), which is
    // "help" here and the single long name everywhere else.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, tr("Shows this help.")};
    QCommandLineOption version{QStringLiteral("version"), tr("Shows the program's version.")};
    QCommandLineOption module{QStringLiteral("module"),
                              tr("Connects to a simulated module: a module name, a family name "
                                             "(its richest module) or a description file. Default: a Maple module. "
                                             "With --port: the description of the module on the line."),
                              QStringLiteral("NAME")};
    QCommandLineOption port{QStringLiteral("port"),
                            tr("Talks to a real module on this serial device instead of a simulated "
                                           "one. Without --module the module's version answer picks its "
                                           "description."),
                            QStringLiteral("DEVICE")};
    QCommandLineOption baud{QStringLiteral("baud"),
                            tr("Baud rate of --port. Default: 115200."), QStringLiteral("N")};
    QCommandLineOption address{QStringLiteral("address"),
                               tr("Module address on --port, 0 to 255. Default: 1."),
                               QStringLiteral("N")};
    QCommandLineOption axis{QStringLiteral("axis"),
                            tr("The axis whose page the window opens at, and --record records. "
                                           "Default: the axis shown last time."),
                            QStringLiteral("N")};
    // The option's name is "timeout-ms", not the member's name, and it is this name that parse()
    // prints in its messages.
    QCommandLineOption timeout{QStringLiteral("timeout-ms"),
                               tr("How long to wait for each answer on --port. Default: 200."),
                               QStringLiteral("N")};
    // Without a value name QCommandLineParser treats an option as a switch that takes no value, as
    // it does --list-modules, --dump, --verbose and the other flags here.
    QCommandLineOption scan{QStringLiteral("scan"),
                            tr("Asks every address of --port (1 to 255) for a module and prints one line "
                                           "per module found: address, module, family, firmware version. With "
                                           "--dump or --screenshot, does those for every module found; with one of "
                                           "--apply-config and --diff-config, that for every module of the file's "
                                           "type; with --save-config DIR, saves every module to "
                                           "DIR/MODULE-aADDRESS.json.")};
    QCommandLineOption scanTimeout{QStringLiteral("scan-timeout-ms"),
                                   tr("How long a scan waits at each address. Default: from the baud "
                                                  "rate, 9 ms at 115200."),
                                   QStringLiteral("N")};
    QCommandLineOption addresses{QStringLiteral("addresses"),
                                 tr("Keeps a scan of --port to these addresses: one address, or FIRST-LAST "
                                                "within 1-255, e.g. 1-16. Default: 1-255."),
                                 QStringLiteral("RANGE")};
    QCommandLineOption traceInterval{QStringLiteral("trace-interval-ms"),
                                     tr("How often a shown page asks for its live readings, in "
                                                    "milliseconds, 10 to 60000. Default: 500."),
                                     QStringLiteral("N")};
    QCommandLineOption listModules{QStringLiteral("list-modules"),
                                   tr("Lists the known modules: name, family, variant and number of "
                                                  "axes, separated by tabs.")};
    QCommandLineOption modulesDir{QStringLiteral("modules-dir"),
                                  tr("Folder of module description files. Default: the descriptions "
                                                 "shipped with the program."),
                                  QStringLiteral("DIR")};
    QCommandLineOption pluginDir{QStringLiteral("plugin-dir"),
                                 tr("Folder of tool plugins. Default: the plugin folder shipped with "
                                                "the program."),
                                 QStringLiteral("DIR")};
    QCommandLineOption settings{QStringLiteral("settings"),
                                tr("Keeps the settings in this INI file instead of the user's store."),
                                QStringLiteral("FILE")};
    QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                  tr("Writes one PNG per axis to DIR, prints the paths and exits."),
                                  QStringLiteral("DIR")};
    // Not in singleValued(), so every occurrence is kept; parse() reads them all with values() in
    // the order given.
    QCommandLineOption set{QStringLiteral("set"),
                           tr("Sets a parameter by controller role, e.g. 0.runCurrent=100: a simulated "
                                          "module's before the pages are shown; with --port it is written and read "
                                          "back first, without a window unless asked for one. Repeatable."),
                           QStringLiteral("AXIS.ROLE=VALUE")};
    QCommandLineOption get{QStringLiteral("get"),
                           tr("Reads a parameter by controller role and prints AXIS.ROLE, a tab and its "
                                          "raw value, e.g. 0.runCurrent. Repeatable, printed in order, after any "
                                          "--set."),
                           QStringLiteral("AXIS.ROLE")};
    QCommandLineOption applyDefaults{QStringLiteral("apply-defaults"),
                                     tr("Writes the description's default of every setting that differs to the "
                                        "module, as --apply-config does a file's (with --scan: to every module "
                                        "found, each its own).")};
    QCommandLineOption restore{QStringLiteral("restore"),
                               tr("Takes the module's working values back from its permanent memory, the values "
                                  "it starts with when switched on, and reads each (with --scan: on every module "
                                  "found). A value not restored is one line (exit code 2; 1 without an answer).")};
    QCommandLineOption undo{QStringLiteral("undo"),
                            tr("Takes back the newest change this program's journal holds of the module on "
                               "--port (--address, or every module with --scan): writes the value before and "
                               "reads it back, if the module still holds what the change wrote (exit code 1 "
                               "if not).")};
    QCommandLineOption click{QStringLiteral("click"),
                             tr("Clicks a page's button or check box by object name once the pages "
                                            "are shown, e.g. 0.cbJumperSettings. Repeatable, in order."),
                             QStringLiteral("AXIS.OBJECT")};
    QCommandLineOption dump{QStringLiteral("dump"),
                            tr("Prints what the pages show and published as one JSON document and "
                                           "exits.")};
    QCommandLineOption saveConfig{QStringLiteral("save-config"),
                                  tr("Reads every setting the module lets the user write and saves "
                                                 "them to FILE, then exits. With --scan: a folder."),
                                  QStringLiteral("FILE")};
    QCommandLineOption diffConfig{QStringLiteral("diff-config"),
                                  tr("Prints one line per setting in which the module differs from "
                                                 "FILE; exits 0 when none does, 3 when some do."),
                                  QStringLiteral("FILE")};
    QCommandLineOption applyConfig{QStringLiteral("apply-config"),
                                   tr("Writes FILE's settings that differ to the module, each read "
                                                  "back; prints those that did not take (exit code 2)."),
                                   QStringLiteral("FILE")};
    QCommandLineOption store{QStringLiteral("store"),
                             tr("Stores the module's values in its permanent memory, which it starts from "
                                "when switched on, and checks each; after --set or --apply-config only when "
                                "every value took. With --scan, after --apply-config on every module of the "
                                "file's type. A value not stored is one line (exit code 2; 1 without an "
                                "answer).")};
    QCommandLineOption lang{QStringLiteral("lang"),
                            tr("Shows the pages and messages in this language, e.g. de; C for the "
                                           "texts as written. Default: the user's locale."),
                            QStringLiteral("CODE")};
    QCommandLineOption record{QStringLiteral("record"),
                              tr("Records every reading the first shown page traces for --seconds "
                                             "and writes them to FILE as CSV, then exits."),
                              QStringLiteral("FILE")};
    QCommandLineOption seconds{QStringLiteral("seconds"), tr("How long --record records."),
                               QStringLiteral("N")};
    QCommandLineOption noPages{QStringLiteral("no-pages"),
                               tr("Connects the module and opens the window but builds no page, "
                                              "to measure what the pages cost.")};
    QCommandLineOption verbose{QStringLiteral("verbose"),
                               tr("Also says on standard error what the program found out on the way, "
                                              "such as which description it uses for the module on --port.")};
    QCommandLineOption quitOnFirstPaint{QStringLiteral("quit-on-first-paint"),
                                        tr("Prints \"painted\" once the window is first drawn and "
                                                       "quits, to time the program's start.")};

    // The options that take a value and may be given once; --set, --get and --click are
    // asked for in turn.
    QList<QCommandLineOption> singleValued() const
    {
        // parse() refuses any option in this list that is given more than once. For an option left
        // out, parser.value() returns the last value given.
        return {module, port, baud, address, axis, timeout, scanTimeout, addresses, modulesDir, pluginDir, settings,
                screenshot, saveConfig, diffConfig, applyConfig, applyDefaults, store, undo, restore, record, seconds, lang, traceInterval};
    }

    void addTo(QCommandLineParser& parser) const
    {
        parser.setApplicationDescription(
            tr("Shows the Settings tool's pages for every axis of a stepper module. Without a display "
                           "it writes screenshots instead."));
        // --help and --version are added as ordinary options rather than with addHelpOption() or
        // addVersionOption(), so the parser never acts on them itself; parse() only records that
        // they were set. The order here is the order --help lists them in.
        parser.addOptions({help, version, module, port, baud, address, axis, timeout, scan, scanTimeout, addresses, listModules, modulesDir, pluginDir, settings, screenshot, set,
                           get, undo, restore, click, dump, saveConfig, diffConfig, applyConfig, applyDefaults, store, record, seconds, lang, verbose,
                           traceInterval, noPages, quitOnFirstPaint});
    }
};

// Axis numbers are small; anything longer is a typo, not an axis.
bool parseAxis(const QString& text, int* axis)
{
    // Up to three ASCII digits and nothing else, so "-1", "+2", " 0" and "1234" are refused while
    // "999" passes; callers get no range check from this.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(text).hasMatch())
        return false;
    *axis = text.toInt();
    return true;
}

} // namespace

// The command-line parser's own texts, kept in the host's catalogue: Qt's catalogues
// may not be installed where the host is.
[[maybe_unused]] const char* const parserTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Arguments:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

QString HostOptions::languageIn(const QStringList& arguments)
{
    QString language;
    const QString option = QStringLiteral("--lang");
    // Index 0 is the program's path and is skipped. A "--" ends the options, so a "--lang" after
    // it is ignored.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        // Both "--lang de" and "--lang=de" count, and a later one overrides an earlier one:
        // {"host", "--lang", "de", "--lang=fr"} yields "fr". A bare "--lang" at the end has no
        // value after it and leaves language as it was.
        if (argument == option && i + 1 < arguments.size())
            language = arguments.at(++i).trimmed();
        else if (argument.startsWith(option + QLatin1Char('=')))
            language = argument.mid(option.size() + 1).trimmed();
    }
    return language;
}

QString HostOptions::helpText()
{
    // A throwaway parser with every option added, so the text lists the same options parse()
    // accepts.
    QCommandLineParser parser;
    Definitions().addTo(parser);
    return parser.helpText();
}

bool HostOptions::parse(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    const Definitions d;
    d.addTo(parser);
    // parse() rather than process(): it neither prints nor exits on an unknown option or a missing
    // value, and errorText() carries the message back to the caller.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // No positional argument is declared, so any word that is not an option is refused, and the
    // message names the first one.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\" (see --help)").arg(parser.positionalArguments().first());
        return false;
    }
    // An option of one value given twice is a slip that taking either would hide: the
    // port or file the run would use is not the one the user may have meant.
    for (const QCommandLineOption& option : d.singleValued()) {
        const QStringList values = parser.values(option);
        // For example "--port a --port b" fails with: --port takes one value, not several: "a",
        // "b".
        if (values.size() > 1) {
            *error = QStringLiteral("--%1 takes one value, not several: \"%2\"")
                         .arg(option.names().constLast(), values.join(QStringLiteral("\", \"")));
            return false;
        }
    }
    helpRequested = parser.isSet(d.help);
    versionRequested = parser.isSet(d.version);
    listModules = parser.isSet(d.listModules);
    dump = parser.isSet(d.dump);
    verbose = parser.isSet(d.verbose);
    noPages = parser.isSet(d.noPages);
    quitOnFirstPaint = parser.isSet(d.quitOnFirstPaint);
    store = parser.isSet(d.store);
    undo = parser.isSet(d.undo);
    restore = parser.isSet(d.restore);
    applyDefaults = parser.isSet(d.applyDefaults);
    moduleName = parser.value(d.module);
    modulesDir = parser.value(d.modulesDir);
    pluginDir = parser.value(d.pluginDir);
    settingsFile = parser.value(d.settings);
    screenshotDir = parser.value(d.screenshot);
    saveConfig = parser.value(d.saveConfig);
    diffConfig = parser.value(d.diffConfig);
    applyConfig = parser.value(d.applyConfig);
    // Only language is stored trimmed; the other paths keep their spaces and are trimmed only for
    // the emptiness test below.
    language = parser.value(d.lang).trimmed();
    recordFile = parser.value(d.record);

    port = parser.value(d.port);
    // References to the option and to the field just read, so the loop sees the values assigned
    // above.
    const struct { const QCommandLineOption& option; const QString& value; } paths[] = {
        {d.module, moduleName}, {d.port, port}, {d.modulesDir, modulesDir}, {d.pluginDir, pluginDir},
        {d.settings, settingsFile}, {d.screenshot, screenshotDir}, {d.saveConfig, saveConfig},
        {d.diffConfig, diffConfig}, {d.applyConfig, applyConfig}, {d.lang, language}, {d.record, recordFile},
    };
    for (const auto& path : paths) {
        // A value of nothing but spaces counts as missing: "--settings ' '" is refused. An option
        // that is not set may stay empty.
        if (parser.isSet(path.option) && path.value.trimmed().isEmpty()) {
            *error = QStringLiteral("--%1 needs a value").arg(path.option.names().constLast());
            return false;
        }
    }

    // The line settings mean nothing without a line; saying so beats ignoring them.
    const struct { const QCommandLineOption& option; int lo; int hi; int* out; } numbers[] = {
        {d.baud, 50, 4000000, &baudRate}, {d.address, 0, 255, &address}, {d.timeout, 1, 60000, &timeoutMs},
        {d.scanTimeout, 1, 10000, &scanTimeoutMs},
    };
    for (const auto& number : numbers) {
        if (!parser.isSet(number.option))
            continue;
        const QString name = number.option.names().constLast();
        // Refused before the value is looked at: "--baud 9600" without --port fails here, whatever
        // the number.
        if (port.isEmpty()) {
            *error = QStringLiteral("--%1 needs --port").arg(name);
            return false;
        }
        // parseNumber() writes the field only on success, so an option that is not given leaves
        // its field at its default value.
        if (!parseNumber(name, parser.value(number.option), number.lo, number.hi, number.out, error))
            return false;
    }

    // Unlike the line settings, --axis and --trace-interval-ms work without --port.
    if (parser.isSet(d.axis) && !parseNumber(QStringLiteral("axis"), parser.value(d.axis), 0, 255, &axis, error))
        return false;
    if (parser.isSet(d.traceInterval)
        && !parseNumber(QStringLiteral("trace-interval-ms"), parser.value(d.traceInterval), 10, 60000,
                        &traceIntervalMs, error))
        return false;
    // The address value itself was already range-checked above, which needs --port. So "--scan
    // --address 5" without --port is refused there first, with "--address needs --port".
    addressGiven = parser.isSet(d.address);
    scan = parser.isSet(d.scan);
    if (scan && port.isEmpty()) {
        *error = QStringLiteral("--scan needs --port");
        return false;
    }
    if (scan && addressGiven) {
        *error = QStringLiteral("--scan asks every address; it goes without --address");
        return false;
    }
    addressesGiven = parser.isSet(d.addresses);
    // Checked in this order: the port, then the conflict with --address, then the text of the
    // range.
    if (addressesGiven) {
        if (port.isEmpty()) {
            *error = QStringLiteral("--addresses needs --port");
            return false;
        }
        if (addressGiven) {
            *error = QStringLiteral("--addresses keeps a scan to a range; it goes without --address");
            return false;
        }
        QString why;
        if (!AddressRange::parse(parser.value(d.addresses), &addresses, &why)) {
            *error = QStringLiteral("--addresses: ") + why;
            return false;
        }
    }
    // Either both or neither: "!=" catches one given without the other, and the message names
    // whichever of the two is missing.
    if (parser.isSet(d.record) != parser.isSet(d.seconds)) {
        *error = parser.isSet(d.record) ? QStringLiteral("--record needs --seconds")
                                        : QStringLiteral("--seconds needs --record");
        return false;
    }
    if (parser.isSet(d.seconds) && !parseSeconds(parser.value(d.seconds), &recordSeconds, error))
        return false;

    // Kept in command-line order. The first bad text ends the parse, and its message quotes that
    // text.
    for (const QString& text : parser.values(d.set)) {
        SetRequest request;
        if (!parseSet(text, &request, error))
            return false;
        sets.append(request);
    }
    for (const QString& text : parser.values(d.get)) {
        GetRequest request;
        if (!parseGet(text, &request, error))
            return false;
        gets.append(request);
    }
    for (const QString& text : parser.values(d.click)) {
        ClickRequest request;
        if (!parseClick(text, &request, error))
            return false;
        clicks.append(request);
    }
    // Runs last, so it sees every field parse() filled.
    return checkCombination(error);
}

// Copies the parsed line settings into a ModuleLine::Setup; whether it scans comes from the
// argument, not from the scan field.
ModuleLine::Setup HostOptions::lineSetup(bool scanLine) const
{
    ModuleLine::Setup setup;
    setup.port = port;
    setup.baudRate = baudRate;
    setup.timeoutMs = timeoutMs;
    setup.address = address;
    setup.scan = scanLine;
    setup.scanTimeoutMs = scanTimeoutMs;
    setup.addresses = addresses;
    setup.moduleName = moduleName;
    return setup;
}

QStringList HostOptions::configOptions() const
{
    // Fixed order: apply-config, apply-defaults, save-config, diff-config. Messages that take
    // first() name the earliest in this order, so with --save-config and --apply-config both given
    // it is "--apply-config".
    QStringList given;
    if (!applyConfig.isEmpty())
        given.append(QStringLiteral("--apply-config"));
    if (applyDefaults)
        given.append(QStringLiteral("--apply-defaults"));
    if (!saveConfig.isEmpty())
        given.append(QStringLiteral("--save-config"));
    if (!diffConfig.isEmpty())
        given.append(QStringLiteral("--diff-config"));
    return given;
}

HostOptions::ConfigAction HostOptions::configAction() const
{
    // appliesConfig() is asked first, then save and diff, so when several are given Apply wins
    // over Save and Save over Diff.
    if (appliesConfig())
        return ConfigAction::Apply;
    if (!saveConfig.isEmpty())
        return ConfigAction::Save;
    if (!diffConfig.isEmpty())
        return ConfigAction::Diff;
    return ConfigAction::None;
}

bool HostOptions::checkCombination(QString* error) const
{
    // A run that quietly leaves out part of what it was asked makes a script believe it
    // was all done: whatever cannot run together is refused before the line is opened.
    const bool work = !moduleName.isEmpty() || dump || !screenshotDir.isEmpty() || !configOptions().isEmpty() || !recordFile.isEmpty()
        || !sets.isEmpty() || !gets.isEmpty() || !clicks.isEmpty() || scan || !port.isEmpty() || noPages;
    if (listModules && work) {
        *error = QStringLiteral("--list-modules only lists the module descriptions; it goes without the "
                                "options of a run on a module");
        return false;
    }
    // Without a target a write would go to a simulated module, and a user who forgot
    // --port would be told it worked.
    if (port.isEmpty() && moduleName.isEmpty() && (appliesConfig() || !sets.isEmpty())) {
        *error = QStringLiteral("%1 writes to a module: name it with --port (a module on a serial line) or --module "
                                "(a simulated one)")
                     .arg(appliesConfig() ? configOptions().first() : QStringLiteral("--set"));
        return false;
    }
    // The journal knows a line's modules by the line's name: a simulated module starts
    // afresh each run, with nothing of a run before to take back.
    if (undo && port.isEmpty()) {
        *error = QStringLiteral("--undo takes back a change journaled for a module on a line: name it with --port");
        return false;
    }
    // The option named is the first given in the order --set, --get, --store, then the config
    // options. For example "--undo --store --apply-config F" names --store.
    if (undo && (!sets.isEmpty() || !gets.isEmpty() || !configOptions().isEmpty() || store)) {
        *error = QStringLiteral("--undo goes alone, not with %1")
                     .arg(!sets.isEmpty()   ? QStringLiteral("--set")
                              : !gets.isEmpty() ? QStringLiteral("--get")
                              : store           ? QStringLiteral("--store")
                                                : configOptions().first());
        return false;
    }
    if (restore && port.isEmpty() && moduleName.isEmpty()) {
        *error = QStringLiteral("--restore takes a module's values back from its permanent memory: name it with "
                                "--port (a module on a serial line) or --module (a simulated one)");
        return false;
    }
    // Same order as for --undo, with --undo checked just before the config options.
    if (restore && (!sets.isEmpty() || !gets.isEmpty() || !configOptions().isEmpty() || store || undo)) {
        *error = QStringLiteral("--restore goes alone, not with %1")
                     .arg(!sets.isEmpty()   ? QStringLiteral("--set")
                              : !gets.isEmpty() ? QStringLiteral("--get")
                              : store           ? QStringLiteral("--store")
                              : undo            ? QStringLiteral("--undo")
                                                : configOptions().first());
        return false;
    }
    if (store && port.isEmpty() && moduleName.isEmpty()) {
        *error = QStringLiteral("--store stores a module's values: name it with --port (a module on a serial line) "
                                "or --module (a simulated one)");
        return false;
    }
    // Only save and diff conflict; --store together with --set or --apply-config is let through.
    if (store && (!saveConfig.isEmpty() || !diffConfig.isEmpty())) {
        *error = QStringLiteral("--store goes alone or after --set or --apply-config, not with %1")
                     .arg(!saveConfig.isEmpty() ? QStringLiteral("--save-config") : QStringLiteral("--diff-config"));
        return false;
    }
    // Every check from here on applies only to a scan.
    if (!scan)
        return true;
    // --store alone with --scan would store every module found without writing anything first, so
    // it is refused unless a config is applied.
    if (store && !appliesConfig()) {
        *error = QStringLiteral("--store with --scan stores what --apply-config wrote: add --apply-config FILE");
        return false;
    }
    const struct { bool given; const char* name; const char* why; } oneModuleOnly[] = {
        {!moduleName.isEmpty(), "--module", "each module's description comes from its type"},
        {!clicks.isEmpty(), "--click", "it clicks on one module's page"},
        {!recordFile.isEmpty(), "--record", "it records one module's page"},
        {noPages, "--no-pages", "the pages are what it dumps or shows"},
    };
    // Table order decides which option is reported when several are given: --module before
    // --click, --record and --no-pages.
    for (const auto& option : oneModuleOnly) {
        if (option.given) {
            *error = QStringLiteral("%1 goes without --scan: %2").arg(QLatin1String(option.name), QLatin1String(option.why));
            return false;
        }
    }
    const QStringList configs = configOptions();
    if (!configs.isEmpty() && (!sets.isEmpty() || !gets.isEmpty())) {
        *error = QStringLiteral("--scan with %1 goes without --set and --get").arg(configs.first());
        return false;
    }
    // For example "--scan --save-config D --diff-config F" fails with "... not --save-config and
    // --diff-config".
    if (configs.size() > 1) {
        *error = QStringLiteral("--scan takes one of --save-config, --diff-config and --apply-config at a time, "
                                "not %1")
                     .arg(configs.join(QStringLiteral(" and ")));
        return false;
    }
    if (!configs.isEmpty() && (dump || !screenshotDir.isEmpty())) {
        *error = QStringLiteral("--scan with %1 goes without --dump and --screenshot").arg(configs.first());
        return false;
    }
    return true;
}

bool HostOptions::parseGet(const QString& text, GetRequest* out, QString* error)
{
    // The first dot splits the axis from the role. dot > 0 means the axis part is not empty, so
    // ".runCurrent" fails.
    const int dot = text.indexOf(QLatin1Char('.'));
    // The raw text is kept whether or not it parses, and the messages quote it.
    out->text = text;
    // When the axis does not parse, role stays as the caller's request left it; for the fresh
    // GetRequest in parse() that is empty, and the text is refused.
    if (dot > 0 && parseAxis(text.left(dot), &out->axis))
        out->role = text.mid(dot + 1).trimmed();
    // A role holding '=' is refused, which catches a --set text such as "0.runCurrent=100" passed
    // to --get by mistake.
    if (out->role.isEmpty() || out->role.contains(QLatin1Char('='))) {
        *error = QStringLiteral("--get \"%1\": expected AXIS.ROLE, for example 0.runCurrent").arg(text);
        return false;
    }
    return true;
}

bool HostOptions::parseSet(const QString& text, SetRequest* out, QString* error)
{
    const int dot = text.indexOf(QLatin1Char('.'));
    const int equals = text.indexOf(QLatin1Char('='));
    bool valueOk = false;
    out->text = text;
    // equals > dot + 1 needs at least one character between the dot and the '=', and an '=' before
    // the dot fails. For "0.runCurrent=100", dot is 1 and equals is 12, so the role is mid(2, 10),
    // "runCurrent", and the value is "100".
    if (dot > 0 && equals > dot + 1 && parseAxis(text.left(dot), &out->axis)) {
        out->role = text.mid(dot + 1, equals - dot - 1).trimmed();
        // QString::toInt() in base 10: "1.5", "0x10" and an empty value leave valueOk false. A
        // role of nothing but spaces trims to empty and is refused as well.
        out->value = text.mid(equals + 1).trimmed().toInt(&valueOk);
    }
    if (!valueOk || out->role.isEmpty()) {
        *error = QStringLiteral("--set \"%1\": expected AXIS.ROLE=VALUE with a whole number, for example "
                                "0.runCurrent=100")
                     .arg(text);
        return false;
    }
    return true;
}

bool HostOptions::parseNumber(const QString& option, const QString& text, int lo, int hi, int* out, QString* error)
{
    bool ok = false;
    // The message prints the option's name with "--" put in front, and the text as it was given:
    // "--baud" with "abc" gives: --baud "abc": expected a whole number from 50 to 4000000.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lo || value > hi) {
        *error = QStringLiteral("--%1 \"%2\": expected a whole number from %3 to %4").arg(option, text).arg(lo).arg(hi);
        return false;
    }
    *out = value;
    return true;
}

bool HostOptions::parseSeconds(const QString& text, double* out, QString* error)
{
    // A day: longer belongs to a logger that survives the host being closed.
    constexpr double LongestRecord = 24 * 60 * 60;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // !(value > 0.0) refuses zero, negatives and NaN, because every comparison with NaN is false;
    // infinity fails the upper bound. 86400 passes, and 86400.5 is refused.
    if (!ok || !(value > 0.0) || value > LongestRecord) {
        *error = QStringLiteral("--seconds \"%1\": expected a positive number of seconds, at most %2")
                     .arg(text)
                     .arg(LongestRecord);
        return false;
    }
    *out = value;
    return true;
}

bool HostOptions::parseClick(const QString& text, ClickRequest* out, QString* error)
{
    const int dot = text.indexOf(QLatin1Char('.'));
    out->text = text;
    // Everything after the first dot is the object name, dots included. Unlike parseGet() there is
    // no test for '='.
    if (dot > 0 && parseAxis(text.left(dot), &out->axis))
        out->objectName = text.mid(dot + 1).trimmed();
    if (out->objectName.isEmpty()) {
        *error = QStringLiteral("--click \"%1\": expected AXIS.OBJECT, for example 0.cbJumperSettings").arg(text);
        return false;
    }
    return true;
}

QString HostOptions::taskText() const
{
    QStringList asked;
    // Each option is listed once, with its path in the platform's separators when it has one; the
    // texts of --set, --get and --click are not repeated.
    const auto add = [&asked](const QString& option, const QString& value = QString()) {
        asked.append(value.isEmpty() ? option : QStringLiteral("%1 %2").arg(option, QDir::toNativeSeparators(value)));
    };
    // The order is fixed here and does not follow the command line, so the same request always
    // gives the same text.
    if (scan)
        add(QStringLiteral("--scan"));
    if (!sets.isEmpty())
        add(QStringLiteral("--set"));
    if (!gets.isEmpty())
        add(QStringLiteral("--get"));
    if (undo)
        add(QStringLiteral("--undo"));
    if (restore)
        add(QStringLiteral("--restore"));
    if (!applyConfig.isEmpty())
        add(QStringLiteral("--apply-config"), applyConfig);
    if (applyDefaults)
        add(QStringLiteral("--apply-defaults"));
    if (store)
        add(QStringLiteral("--store"));
    if (!clicks.isEmpty())
        add(QStringLiteral("--click"));
    if (!recordFile.isEmpty())
        add(QStringLiteral("--record"), recordFile);
    if (!saveConfig.isEmpty())
        add(QStringLiteral("--save-config"), saveConfig);
    if (!diffConfig.isEmpty())
        add(QStringLiteral("--diff-config"), diffConfig);
    if (!screenshotDir.isEmpty())
        add(QStringLiteral("--screenshot"), screenshotDir);
    if (dump)
        add(QStringLiteral("--dump"));
    return asked.join(QLatin1Char(' '));
}
