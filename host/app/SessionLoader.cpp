#include "SessionLoader.h"

#include "HostLog.h"
#include "HostOptions.h"
#include "ModuleCatalog.h"
#include "SettingsFile.h"
#include "ToolPlugin.h"
#include "ToolsInterface.h"

bool SessionLoader::load(const HostOptions& options, ToolPlugin* plugin, ModuleCatalog* catalog, QString* error)
{
    if (!SettingsFile::use(options.settingsFile, error))
        return false;
    if (!plugin->load(options.pluginDir.isEmpty() ? ToolPlugin::defaultFolder() : options.pluginDir, error))
        return false;
    const bool loaded = loadCatalog(options, catalog, error);
    // A simulated module given as a description file needs no folder of them: the folder
    // only serves the Connect dialog then, and says nothing of its own state.
    if (ModuleCatalog::isFileName(options.moduleName) && options.port.isEmpty())
        return true;
    if (!loaded)
        return false;
    for (const QString& broken : catalog->errors())
        qCWarning(lcHostModule).noquote() << "skipped" << broken;
    return true;
}

bool SessionLoader::loadCatalog(const HostOptions& options, ModuleCatalog* catalog, QString* error)
{
    return catalog->load(options.modulesDir, error);
}
