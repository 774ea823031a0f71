#pragma once

#include <QString>

// The settings store the run keeps its state in. A file QSettings cannot parse would be
// overwritten on the first save, and ";" comments would be dropped by it: such a file is
// refused before anything is written.
namespace SettingsFile {

// Uses the file (empty: the user's store) and checks it; false with a one-line reason.
bool use(const QString& file, QString* error);

} // namespace SettingsFile
