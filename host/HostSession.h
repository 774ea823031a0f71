#pragma once

#include "HostOptions.h"
#include "ModuleDescription.h"

#include <QObject>
#include <QString>

#include <memory>

class HostWindow;
class ModuleCatalog;
class SerialTransport;
class ModuleConnection;
class ToolPlugin;
class ToolsInterface;

// One run of the host: the plugin, the module, the pages in their window, and what the
// command line asked to be done with them. Every failure ends the run with a one-line
// reason and exit code 1; nothing is thrown.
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
    int listModules();
    bool useSettingsFile();
    bool connectModule();
    bool openLine(QString* error);
    ModuleDescription identifyModule(const ModuleCatalog& catalog, QString* error);
    void followLine();
    void lineLost(const QString& reason);
    void reconnect();
    bool loadPlugin();
    bool buildPages();
    bool applyClicks();
    bool writeScreenshots(const QString& folder, bool pathsToStdErr);
    void visitEveryPage();
    void settle();
    void waitForTraces(ToolsInterface* page);
    void batch();
    void restoreState();
    void saveState();
    bool finish();
    bool fail(const QString& message);
    QString stateKey() const;

    HostOptions m_options;
    bool m_headless;
    bool m_interactive = false;
    int m_exitCode = 0;
    std::unique_ptr<ToolPlugin> m_plugin;
    std::unique_ptr<ModuleConnection> m_connection;
    // The line the module is on, owned by the connection; null for a simulated module.
    SerialTransport* m_line = nullptr;
    std::unique_ptr<SerialTransport> m_openedLine;
    std::unique_ptr<HostWindow> m_window;
    ToolsInterface* m_root = nullptr;
    int m_rememberedIndex = 0;
};
