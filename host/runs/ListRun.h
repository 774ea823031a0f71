#pragma once

#include "ExitCode.h"
#include "HostOptions.h"

// The runs that only list: the modules the program knows (--list-modules), and the
// modules that answer on a line (--scan without pages to show).
namespace ListRun {

ExitCode listModules(const HostOptions& options);
ExitCode printScan(const HostOptions& options);

} // namespace ListRun
