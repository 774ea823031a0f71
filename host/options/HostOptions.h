#pragma once

#include "AddressRange.h"
#include "ModuleLine.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the command line asked for. Parsing checks the form of every value and refuses
// options that cannot run together; whether an axis, role or object exists is for the
// session to say once the module is known.
class HostOptions
{
public:
    struct SetRequest
    {
        QString text;  // as given, for messages
        int axis = 0;
        QString role;
        int value = 0;
    };
    struct GetRequest
    {
        QString text;
        int axis = 0;
        QString role;
    };
    struct ClickRequest
    {
        QString text;
        int axis = 0;
        QString objectName;
    };

    // Parses the arguments (the program name first). On failure returns false with a
    // one-line reason in *error. --help and --version set the matching flags.
    bool parse(const QStringList& arguments, QString* error);

    static QString helpText();
    // The --lang an argument list asks for, found before the arguments are parsed so
    // that the parser's own texts and errors are in that language too; empty if none.
    static QString languageIn(const QStringList& arguments);

    // Where --port, --module and the line options say to connect; scan: every module of
    // the line (within --addresses) rather than the one at --address.
    ModuleLine::Setup lineSetup(bool scan) const;

    // The configuration options given, by name, in the order a run does them.
    QStringList configOptions() const;
    // The configuration option given (checkCombination allows one at most with --scan).
    enum class ConfigAction { None, Save, Diff, Apply };
    ConfigAction configAction() const;
    // What was asked for, as the options name it ("--scan --apply-config F"), for the
    // line a run cut short prints.
    QString taskText() const;


    bool helpRequested = false;
    bool versionRequested = false;
    bool listModules = false;
    bool dump = false;
    bool verbose = false;    // the host's notes on standard error too, not only its warnings
    bool noPages = false;    // the window without pages: the bench's baseline
    bool quitOnFirstPaint = false; // the bench times the start to the window's first paint
    bool store = false;      // --store: the values in the module's permanent memory
    bool undo = false;       // --undo: the newest change journaled of the module taken back
    bool restore = false;    // --restore: the working values back from the permanent memory
    bool applyDefaults = false; // --apply-defaults: the description's defaults, as a file is applied

    // A configuration is applied: a file's (--apply-config) or the defaults.
    bool appliesConfig() const { return !applyConfig.isEmpty() || applyDefaults; }
    QString moduleName;      // empty: the default module
    QString modulesDir;      // empty: the descriptions shipped with the program
    QString pluginDir;       // empty: the plugin folder shipped with the program
    QString settingsFile;    // empty: the user's settings store
    QString screenshotDir;   // empty: no screenshots
    QString saveConfig;      // configuration files; empty: none
    QString diffConfig;
    QString applyConfig;
    QString language;        // empty: the user's locale; "C": the texts as written
    QString recordFile;      // --record: the CSV file of the readings; empty: none
    double recordSeconds = 0.0;
    QString port;            // empty: a module simulated in the process
    int baudRate = 0;        // 0: the serial transport's default
    int address = 1;         // the module's address on the line
    bool addressGiven = false; // --address: one module at that address, no scan
    int axis = -1;           // --axis: the axis shown first; -1: the one shown last time
    bool scan = false;       // ask every address of --port for a module
    int scanTimeoutMs = 0;   // 0: chosen from the baud rate
    AddressRange addresses;  // --addresses: where a scan asks; every address by default
    bool addressesGiven = false;
    int traceIntervalMs = 0; // --trace-interval-ms: how often readings are asked; 0: the default
    int timeoutMs = 0;       // 0: the serial transport's default
    QList<SetRequest> sets;
    QList<GetRequest> gets;
    QList<ClickRequest> clicks;

private:
    static bool parseSet(const QString& text, SetRequest* out, QString* error);
    bool checkCombination(QString* error) const;
    static bool parseGet(const QString& text, GetRequest* out, QString* error);
    static bool parseClick(const QString& text, ClickRequest* out, QString* error);
    static bool parseSeconds(const QString& text, double* out, QString* error);
    static bool parseNumber(const QString& option, const QString& text, int lo, int hi, int* out, QString* error);
};
