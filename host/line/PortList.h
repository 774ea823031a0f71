#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The serial ports a user can connect to now, as the Connect dialog lists them.
class PortList
{
public:
    struct Entry
    {
        QString device;        // the device file, e.g. /dev/ttyUSB0
        QString description;
        QString manufacturer;
        QString serialNumber;
        // A name that stays the same when the adapter is plugged in again, perhaps as
        // another device file: its /dev/serial/by-id/ link, where it has one.
        QString stableName;

        // The name to connect by and to remember.
        QString name() const { return stableName.isEmpty() ? device : stableName; }
    };

    // The folder where the system keeps a stable link to each USB serial adapter.
    static QString stableFolder();

    // What Qt finds, each with its stable name, every link in extraFolders to a
    // character device (a stable name of the user's own, or a module simulated on a
    // pseudo-terminal), by name, and each of extraPaths that is a device or a link to
    // one, where Qt did not list it already.
    static QList<Entry> available(const QStringList& extraFolders, const QStringList& extraPaths = QStringList());
    // A character device, or a link to one: what a serial line is reached through.
    static bool isDevice(const QString& path);
    // The stable name of a device file or of any name for it; empty where it has none.
    static QString stableNameOf(const QString& port);
    // The name a port is remembered by: its stable name, where it has one.
    static QString keptName(const QString& port);
};
