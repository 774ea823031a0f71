#pragma once

#include "ExitCode.h"
#include "HostOptions.h"
#include "RunMode.h"

#include <QObject>

#include <memory>

class CommandLineRun;
class ConfigActions;
class HostWindow;
class ModuleConnection;
class LineView;
class PageGuard;
class ModuleLine;
class PageBuilder;
class ToolPlugin;
class ValueRun;

// One run of the host: wires the settings store, the plugin, the line and its modules,
// the window and what the command line asked for. Each of those is a part of its own;
// every failure ends the run with a one-line reason and a non-zero exit code.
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
    bool openLine();
    bool applySets();
    bool buildWindow();
    // Builds and shows the window, and starts what the command line asked of it.
    bool showWindow();
    // --get, and --set on a line: before any window, which then shows their outcome.
    void runValues();
    int runScanConfig();
    // Shows the line's current module, its pages made or on their way; false with a
    // reason when the tool does not serve it.
    bool showCurrentModule(QString* error);
    void followConfigJob(ModuleConnection* module, bool busy);
    void runCommandLine();
    void saveState();
    void finish();
    bool fail(const QString& message);

    HostOptions m_options;
    RunMode m_mode;
    ExitCode m_exitCode;
    std::unique_ptr<ToolPlugin> m_plugin;
    std::unique_ptr<ModuleLine> m_line;
    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<PageBuilder> m_pages;
    std::unique_ptr<LineView> m_lineView;
    std::unique_ptr<PageGuard> m_guard;
    std::unique_ptr<ConfigActions> m_configActions;
    std::unique_ptr<CommandLineRun> m_commandLine;
    std::unique_ptr<ValueRun> m_values;
};
