#pragma once

#include "AxisController.h"
#include "CommandHandler.h"
#include "KAVIModuleInterface.h"
#include "ModuleDescription.h"
#include "SimulatedModule.h"
#include "ToolsInterface.h"

#include <QPluginLoader>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Builds what a page needs the way the host does: the plugin from the build tree, a
// simulated module from a description file, the module model read once, and pages
// through the plugin's root object. Settings go to a file in a temporary folder.
class PageFixture
{
public:
    PageFixture();
    ~PageFixture();

    static QString pluginPath();
    static QString modulePath(const QString& moduleName);
    static QString dataPath(const QString& fileName);

    // The plugin's root object, or null with the loader's error in *error.
    ToolsInterface* root(QString* error = nullptr);

    // Loads a module description by name (from the modules folder) or by path.
    bool loadModule(const QString& nameOrPath, QString* error = nullptr);
    // Sets a value in the simulated module and reads it into the model, as if the
    // module had reported it.
    void setModuleValue(int motor, const QString& role, int value);
    int moduleValue(int motor, const QString& role) const;

    // A page for one axis through isUsableForVariant and clone; the fixture owns it.
    ToolsInterface* createPage(int motor = 0);
    // Destroys the page, as the host does when it closes it.
    void destroyPage();

    // The last value a page published under a key, or -1 when it published none.
    static double lastExport(ToolsInterface* page, const QString& key);
    // Where a widget sits in its parent's grid: "row,column rowSpan x columnSpan".
    static QString gridCell(QWidget* page, const char* name);
    // The object names of a widget's child widgets, in the order they were created.
    static QStringList childWidgetNames(QWidget* parent);
    // The settings group a page keeps its own state in: its key as one group name.
    static QString pageSettingsGroup(ToolsInterface* page);

    ToolsInterface* page() const { return m_page.get(); }
    SimulatedModule* simulation() const { return m_simulation.get(); }
    KAVIModuleInterface* module() const { return m_module.get(); }
    CommandHandler* handler() const { return m_handler.get(); }
    Model::AxisController* controller(int motor = 0) const;
    QString settingsFile() const;

private:
    QTemporaryDir m_settingsDir;
    QPluginLoader m_loader;
    ModuleDescription m_description;
    std::unique_ptr<SimulatedModule> m_simulation;
    std::unique_ptr<CommandHandler> m_handler;
    std::unique_ptr<KAVIModuleInterface> m_module;
    std::unique_ptr<ToolsInterface> m_page;
};
