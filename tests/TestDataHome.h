#pragma once

#include <QString>

// Every test program, and the bench, has a data folder of its own: before main() runs,
// XDG_DATA_HOME points at a temporary folder that goes when the program ends. The host
// keeps its journal of writes there (QStandardPaths::AppDataLocation), and so do the
// host programs a test starts (ProgramRun, ModuleSimProcess), which inherit it; nothing
// lands in the user's own data folder. A test that wants a journal of its own points
// XDG_DATA_HOME elsewhere for that run.
namespace TestDataHome {

QString path();

} // namespace TestDataHome
