#pragma once

#include <QString>

#include <functional>

class HostOptions;
class ModuleCatalog;
class ToolPlugin;

// What a session loads before anything is shown or asked of a module: the settings
// store the options name, the tool plugin from its folder, and the module descriptions.
// A description folder with broken files is used without them, each said once.
class SessionLoader
{
public:
    // False with the one line that says what could not be loaded in *error. The
    // descriptions are read on a thread of their own while this one loads the plugin and
    // then runs meanwhile (the window built, say), which must not use the catalog.
    static bool load(const HostOptions& options, ToolPlugin* plugin, ModuleCatalog* catalog, QString* error,
                     const std::function<void()>& meanwhile = {});
    // The module descriptions alone, for a run that shows no page; each broken file is
    // in catalog->errors() for the run to say.
    static bool loadCatalog(const HostOptions& options, ModuleCatalog* catalog, QString* error);
};
