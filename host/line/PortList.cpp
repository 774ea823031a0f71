/*
 * Lists the serial ports a user can pick and maps any name of a port to its stable name.
 * available() gathers entries in three passes: Qt's ports (each given its link in the stable
 * folder), then links found in extra folders, then extra paths not already listed. It then sorts
 * them all by name. Paths are compared only after canonicalFilePath has resolved them to the
 * device file, so a link and the device it names match.
 */
#include "PortList.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <sys/stat.h>

#include <algorithm>

namespace {

bool isCharacterDevice(const QString& path)
{
    struct stat info;
    // stat follows links, so a link to a character device passes as well; a path that does not
    // exist fails stat and counts as no device.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

// Every link in a folder to a character device: link path and the device it names.
QList<QPair<QString, QString>> deviceLinks(const QString& folder)
{
    QList<QPair<QString, QString>> links;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink())
            continue;
        // canonicalFilePath resolves the whole chain of links and is empty for a broken one, which
        // is then skipped.
        const QString device = entry.canonicalFilePath();
        if (!device.isEmpty() && isCharacterDevice(device))
            links.append({entry.absoluteFilePath(), device});
    }
    return links;
}

} // namespace

QString PortList::stableFolder()
{
    return QStringLiteral("/dev/serial/by-id");
}

bool PortList::isDevice(const QString& path)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    return !device.isEmpty() && isCharacterDevice(device);
}

QList<PortList::Entry> PortList::available(const QStringList& extraFolders, const QStringList& extraPaths)
{
    const QList<QPair<QString, QString>> stable = deviceLinks(stableFolder());
    QList<Entry> entries;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        Entry entry;
        entry.device = info.systemLocation();
        entry.description = info.description();
        entry.manufacturer = info.manufacturer();
        entry.serialNumber = info.serialNumber();
        const QString device = QFileInfo(entry.device).canonicalFilePath();
        // The loop does not stop at the first match: where two links in the stable folder name one
        // device, the last in name order becomes the stable name.
        for (const auto& link : stable) {
            if (link.second == device)
                entry.stableName = link.first;
        }
        entries.append(entry);
    }
    for (const QString& folder : extraFolders) {
        for (const auto& link : deviceLinks(folder)) {
            Entry entry;
            entry.device = link.second;
            entry.stableName = link.first;
            entries.append(entry);
        }
    }
    for (const QString& path : extraPaths) {
        // A path that does not exist, or names no character device, is dropped without a word.
        if (!isDevice(path))
            continue;
        Entry entry;
        entry.device = QFileInfo(path).canonicalFilePath();
        if (QFileInfo(path).isSymLink())
            entry.stableName = QFileInfo(path).absoluteFilePath();
        // Duplicates are judged by name() alone, the stable name where there is one, else the
        // device file.
        const bool listed = std::any_of(entries.cbegin(), entries.cend(),
                                        [&entry](const Entry& e) { return e.name() == entry.name(); });
        if (!listed)
            entries.append(entry);
    }
    // stable_sort keeps entries of equal name in the order found: Qt's ports, then extra folders,
    // then extra paths.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name() < b.name(); });
    return entries;
}

QString PortList::keptName(const QString& port)
{
    const QString stable = stableNameOf(port);
    return stable.isEmpty() ? port : stable;
}

QString PortList::stableNameOf(const QString& port)
{
    // A name already inside the stable folder is returned as it is, without checking that it still
    // exists.
    if (port.startsWith(stableFolder() + QLatin1Char('/')))
        return port;
    const QString device = QFileInfo(port).canonicalFilePath();
    if (device.isEmpty())
        return QString();
    for (const auto& link : deviceLinks(stableFolder())) {
        if (link.second == device)
            return link.first;
    }
    return QString();
}
