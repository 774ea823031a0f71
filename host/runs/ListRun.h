#pragma once

#include "ExitCode.h"
#include "HostOptions.h"

class ModuleCatalog;

// The modules the program knows (--list-modules); the modules that answer on a line are
// listed by ScanListRun.
namespace ListRun {

ExitCode listModules(const ModuleCatalog& catalog);

} // namespace ListRun
