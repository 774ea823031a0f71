#pragma once

#include "ExitCode.h"
#include "HostOptions.h"

class ModuleCatalog;

// The modules the program knows (--list-modules); the modules that answer on a line are
// listed by ScanListRun.
namespace ListRun {

ExitCode listModules(const HostOptions& options);
// The descriptions the options point at; false with one line in *error.
bool loadCatalog(const HostOptions& options, ModuleCatalog* catalog, QString* error);

} // namespace ListRun
