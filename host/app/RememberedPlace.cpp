/*
 * Keeps where the window last was in the settings store: save writes the shown module's line by
 * its kept name, its address, its type name and its axis under one group, and also writes that
 * axis under a key of its own for the module's type. load reads the place back, and axisOf uses it
 * to choose the axis a module opens at.
 */
#include "RememberedPlace.h"

#include "AppSettings.h"
#include "HostText.h"
#include "ModuleConnection.h"
#include "PortList.h"

namespace RememberedPlace {

namespace {

const QString group = QStringLiteral("Host/Place");

QString typeAxisKey(const ModuleConnection* module)
{
    return QStringLiteral("Host/Modules/%1/axis").arg(HostText::fileNamePart(module->description().name()));
}

bool isAt(const Place& place, const ModuleConnection* module)
{
    return place.address == module->address() && place.module == module->description().name()
        && isOn(place, module->lineName());
}

} // namespace

Place load()
{
    AppSettings settings;
    settings.beginGroup(group);
    Place place;
    place.line = settings.value(QStringLiteral("line")).toString();
    place.module = settings.value(QStringLiteral("module")).toString();
    // A negative axis in the store comes back as 0.
    place.axis = qMax(0, settings.value(QStringLiteral("axis"), 0).toInt());
    // A place edited by hand into something unreadable is no place.
    bool ok = false;
    const int address = settings.value(QStringLiteral("address")).toInt(&ok);
    // Without a number from 0 to 255, a line and a module, address stays -1 and the place counts
    // as empty.
    if (ok && address >= 0 && address <= 255 && !place.line.isEmpty() && !place.module.isEmpty())
        place.address = address;
    settings.endGroup();
    return place;
}

void save(const ModuleConnection* shown, int axis)
{
    AppSettings settings;
    settings.setValue(typeAxisKey(shown), axis);
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("line"), PortList::keptName(shown->lineName()));
    settings.setValue(QStringLiteral("address"), shown->address());
    settings.setValue(QStringLiteral("module"), shown->description().name());
    settings.setValue(QStringLiteral("axis"), axis);
    settings.endGroup();
}

bool isOn(const Place& place, const QString& port)
{
    // Compares kept names, as save stores them, so one port given under another name still
    // matches.
    return place.address >= 0 && !port.isEmpty() && place.line == PortList::keptName(port);
}

int axisOf(const ModuleConnection* module)
{
    const Place place = load();
    if (isAt(place, module))
        return place.axis;
    return AppSettings().value(typeAxisKey(module), 0).toInt();
}

} // namespace RememberedPlace
