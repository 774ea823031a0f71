#pragma once

#include "ModuleLine.h"

class ModuleCatalog;

// The line the window was last connected to, kept in the settings store so that the
// next start goes back to it. A port is kept by its stable name where it has one, so an
// adapter that comes back as another device file is still found.
namespace RememberedConnection {

// False when there is none yet.
bool load(ModuleLine::Setup* setup);
void save(const ModuleLine::Setup& setup);
// Whether the line can be tried now: its port is there, its simulated module known;
// otherwise *why says what is missing.
bool isAvailable(const ModuleLine::Setup& setup, const ModuleCatalog& catalog, QString* why);

} // namespace RememberedConnection
