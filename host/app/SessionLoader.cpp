#include "SessionLoader.h"

#include "HostLog.h"
#include "HostOptions.h"
#include "ModuleCatalog.h"
#include "SettingsFile.h"
#include "ToolPlugin.h"
#include "ToolsInterface.h"

#include <future>

namespace {

struct CatalogRead
{
    ModuleCatalog catalog;
    bool loaded = false;
    QString error;
};

} // namespace

bool SessionLoader::load(const HostOptions& options, ToolPlugin* plugin, ModuleCatalog* catalog, QString* error,
                         const std::function<void()>& meanwhile)
{
    if (!SettingsFile::use(options.settingsFile, error))
        return false;
    // Reading and checking some forty files is the longest part of a start before the
    // window; nothing else needs them until a module is connected. The folder is named
    // here: where the program lies is asked on this thread only.
    const QString folder = options.modulesDir.isEmpty() ? ModuleCatalog::defaultFolder() : options.modulesDir;
    std::future<CatalogRead> reading = std::async(std::launch::async, [folder]() {
        CatalogRead read;
        read.loaded = read.catalog.load(folder, &read.error);
        return read;
    });
    const bool pluginLoaded = plugin->load(options.pluginDir.isEmpty() ? ToolPlugin::defaultFolder() : options.pluginDir,
                                           error);
    if (pluginLoaded && meanwhile)
        meanwhile();
    CatalogRead read = reading.get();
    if (!pluginLoaded)
        return false;
    *catalog = std::move(read.catalog);
    // A simulated module given as a description file needs no folder of them: the folder
    // only serves the Connect dialog then, and says nothing of its own state.
    if (ModuleCatalog::isFileName(options.moduleName) && options.port.isEmpty())
        return true;
    if (!read.loaded) {
        *error = read.error;
        return false;
    }
    for (const QString& broken : catalog->errors())
        qCWarning(lcHostModule).noquote() << "skipped" << broken;
    return true;
}

bool SessionLoader::loadCatalog(const HostOptions& options, ModuleCatalog* catalog, QString* error)
{
    return catalog->load(options.modulesDir, error);
}
