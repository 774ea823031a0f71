/*
 * Reads and writes the last line setup in the settings group Host/Connection and tells whether it
 * can be tried again. A port and a simulated module name exclude each other: save writes the
 * port's kept name with no module, or the module name with no port, and load restores whichever
 * one is set. isAvailable checks that the port file exists, or that the catalog knows the module.
 */
#include "RememberedConnection.h"

#include "AppSettings.h"
#include "ModuleCatalog.h"
#include "PortList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace RememberedConnection {

namespace {

const QString group = QStringLiteral("Host/Connection");

QString tr(const char* text)
{
    return QCoreApplication::translate("RememberedConnection", text);
}

} // namespace

bool load(ModuleLine::Setup* setup)
{
    AppSettings settings;
    settings.beginGroup(group);
    const QString port = settings.value(QStringLiteral("port")).toString();
    const QString module = settings.value(QStringLiteral("module")).toString();
    // Both empty means nothing has been saved yet; *setup is left untouched.
    if (port.isEmpty() && module.isEmpty())
        return false;
    ModuleLine::Setup remembered;
    remembered.port = port;
    // The module name counts only without a port, as save writes it.
    remembered.moduleName = port.isEmpty() ? module : QString();
    remembered.baudRate = settings.value(QStringLiteral("baud"), 0).toInt();
    remembered.scan = settings.value(QStringLiteral("scan"), false).toBool();
    // No key gives address 1; a stored value is clamped into 0 to 255, for example 300 becomes
    // 255.
    remembered.address = qBound(0, settings.value(QStringLiteral("address"), 1).toInt(), 255);
    // A range edited by hand into something unreadable falls back to every address.
    QString ignored;
    AddressRange::parse(settings.value(QStringLiteral("addresses"), AddressRange().toString()).toString(),
                        &remembered.addresses, &ignored);
    settings.endGroup();
    *setup = remembered;
    return true;
}

void save(const ModuleLine::Setup& setup)
{
    AppSettings settings;
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("port"), setup.port.isEmpty() ? QString() : PortList::keptName(setup.port));
    settings.setValue(QStringLiteral("module"), setup.port.isEmpty() ? setup.moduleName : QString());
    settings.setValue(QStringLiteral("baud"), setup.baudRate);
    settings.setValue(QStringLiteral("scan"), setup.scan);
    settings.setValue(QStringLiteral("address"), setup.address);
    settings.setValue(QStringLiteral("addresses"), setup.addresses.toString());
    settings.endGroup();
}

bool isAvailable(const ModuleLine::Setup& setup, const ModuleCatalog& catalog, QString* why)
{
    if (setup.port.isEmpty()) {
        // No port means a simulated module, available when the catalog finds a valid description
        // under that name.
        const ModuleDescription description = catalog.find(setup.moduleName, why);
        return description.isValid();
    }
    // Only the existence of the device file is checked; the port is not opened here.
    if (!QFileInfo::exists(setup.port)) {
        *why = tr("%1, used last time, is not there: is the adapter plugged in?").arg(QDir::toNativeSeparators(setup.port));
        return false;
    }
    return true;
}

} // namespace RememberedConnection
