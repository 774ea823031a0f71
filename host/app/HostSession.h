#pragma once

#include "ExitCode.h"
#include "HostOptions.h"
#include "ModuleCatalog.h"
#include "ModuleLine.h"
#include "RunMode.h"

#include <QObject>

#include <functional>
#include <memory>

class HostWindow;
class LineSession;
class RunStop;
class RunJob;
class ToolPlugin;
class WindowConnection;

// One run of the host: wires the settings store, the plugin, the window, the line it is
// connected to and what the command line asked for. Each of those is a part of its own.
// A run that works on a module connects before it starts, and every failure ends it with
// a one-line reason and a non-zero exit code; a window connects while it is shown, to the
// line the user names, the one used last or one chosen in the Connect dialog, and says
// what failed in its status line.
class HostSession : public QObject
{
    Q_OBJECT
public:
    // headless: no display to show a window on; the run then writes screenshots.
    HostSession(const HostOptions& options, bool headless, QObject* parent = nullptr);
    ~HostSession() override;

    // Runs to the end and returns the program's exit code.
    int run();

private:
    bool start();
    ModuleLine::Setup setupFromOptions() const;
    std::unique_ptr<LineSession> makeLineSession();
    // Connects for a run that works on the module, then goes on with it.
    void openLine();
    // Shows the window and starts what the command line asked of it, or connects it.
    void showWindow();
    // Starts the run; once it ends the program ends, unless a window stays open.
    void startRun(std::unique_ptr<RunJob> run);
    // A signal ends the run: what runs stops where it is, one line says what was cut
    // short, and the exit code is the signal's.
    void cutShort(int signalNumber);
    // The first signal's stop is over: every write was journaled, the run ends. atOnce:
    // a second signal; the program ends without waiting for anything.
    void endCutShort(bool atOnce);
    // The line the run works on, if one is open.
    ModuleLine* activeLine() const;
    // The line of a run was lost: the run stops with one line naming it.
    void lineLost();
    // Stops every run; returns what a recording kept, in words, if any.
    QString stopRuns();
    // Leaves the event loop once control returns to it; nothing more is reported.
    void quit();
    void saveState();
    void finish();
    bool fail(const QString& message);

    HostOptions m_options;
    RunMode m_mode;
    ExitCode m_exitCode;
    std::unique_ptr<ToolPlugin> m_plugin;
    ModuleCatalog m_catalog;
    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<LineSession> m_lineSession;
    std::unique_ptr<WindowConnection> m_connection;
    // The one run that works on a line: on the module (ModuleRun), or a scan's.
    std::unique_ptr<RunJob> m_run;
    bool m_quitting = false;
    // Started by the first signal; the run ends once its writes were journaled.
    std::unique_ptr<RunStop> m_stop;
    // A signal or a lost line ends the run once the write on the wire was answered and
    // journaled; until then nothing else ends it.
    bool m_draining = false;
    QString m_kept;
};
