#pragma once

#include "HostOptions.h"

#include <QObject>
#include <QString>

#include <memory>

class HostWindow;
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
    std::unique_ptr<HostWindow> m_window;
    ToolsInterface* m_root = nullptr;
    int m_rememberedIndex = 0;
};
