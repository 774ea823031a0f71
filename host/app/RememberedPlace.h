#pragma once

#include <QString>

class ModuleConnection;

// Where the window was when the program last ended: the module shown, named by its line,
// address and type, and its axis, kept in the settings store so that the next start shows
// them again. A line of two modules of one type comes back to the one that was shown;
// any other module opens at the axis last shown of its type.
namespace RememberedPlace {

struct Place
{
    QString line;     // the port's kept name (PortList::keptName)
    int address = -1; // -1: nothing remembered
    QString module;
    int axis = 0;
};

Place load();
// Keeps the module shown and its axis, as the place and as its type's axis.
void save(const ModuleConnection* shown, int axis);
// Whether the port is the place's line.
bool isOn(const Place& place, const QString& port);
// The axis a module opens at when it is first shown.
int axisOf(const ModuleConnection* module);

} // namespace RememberedPlace
