#pragma once

#include "ExitCode.h"
#include "HostOptions.h"
#include "ModuleDescription.h"

#include <QObject>
#include <QString>

#include <memory>

class BatchRun;
class ConfigActions;
class HostWindow;
class ModuleCatalog;
class ModuleConnection;
class RecordRun;
class SerialLink;
class ToolPlugin;
class ToolsInterface;

// One run of the host: the settings, the plugin, the module and the pages in their
// window. The line has a class of its own (SerialLink), and so has what a run from the
// command line does with the pages (BatchRun). Every failure ends the run with a
// one-line reason and a non-zero exit code; nothing is thrown.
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
    int printScan();
    bool connectScanned(const ModuleCatalog& catalog);
    ModuleConnection* connectionAt(int index) const;
    int connectionCount() const;
    void buildModulePages(int index);
    void showModule(int index);
    QString moduleLabel(int index) const;
    ExitCode batchSeveral();
    bool useSettingsFile();
    bool loadPlugin();
    bool connectModule();
    bool connectLine(const ModuleCatalog& catalog, ModuleDescription* description);
    bool checkModuleType(const ModuleCatalog& catalog, const ModuleDescription& description, int moduleType,
                         QString* error) const;
    bool applySets();
    bool buildPages();
    void followLine();
    void showLinkState();
    void reconnect();
    void readShownPage();
    void batch();
    bool startRecord();
    void restoreState();
    void saveState();
    bool finish();
    bool fail(const QString& message);
    QString stateKey() const;

    HostOptions m_options;
    bool m_headless;
    bool m_interactive = false;
    ExitCode m_exitCode;
    std::unique_ptr<ToolPlugin> m_plugin;
    // The line the module is on; null for a simulated module. It outlives the connection.
    std::unique_ptr<SerialLink> m_link;
    std::unique_ptr<ModuleConnection> m_connection;
    // Further modules found by a scan; their pages are built when first shown.
    std::vector<std::unique_ptr<ModuleConnection>> m_moreConnections;
    std::vector<bool> m_pagesBuilt;
    bool m_scanning = false;
    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<BatchRun> m_batch;
    std::unique_ptr<ConfigActions> m_configActions;
    std::unique_ptr<RecordRun> m_record;
    ToolsInterface* m_root = nullptr;
    int m_rememberedIndex = 0;
};
