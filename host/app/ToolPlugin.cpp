/*
 * Finds the tool plugin in a folder. Files are taken in name order, and each library's metadata
 * IID is checked before it is instantiated. The first whose root object casts to ToolsInterface is
 * kept in m_root, with the loader left on that file. Refusals are gathered along the way: logged
 * when a plugin is found, else joined into the error.
 */
#include "ToolPlugin.h"

#include "HostLog.h"
#include "ToolsInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QLibrary>

namespace {
// The interface id that ToolsInterface declares, which a plugin's metadata IID must equal.
const QString toolsInterfaceId = QString::fromLatin1(qobject_interface_iid<ToolsInterface*>());
}

QString ToolPlugin::defaultFolder()
{
    // The subfolder given at build time, taken relative to the executable's folder.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(STEPPER_PLUGIN_SUBDIR)));
}

bool ToolPlugin::load(const QString& folder, QString* error)
{
    const QDir dir(folder);
    const QString shownFolder = QDir::toNativeSeparators(dir.absolutePath());
    if (!dir.exists()) {
        *error = QStringLiteral("plugin folder %1 does not exist").arg(shownFolder);
        return false;
    }
    QStringList refusals;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const QString path = dir.absoluteFilePath(name);
        if (!QLibrary::isLibrary(path))
            continue;
        // One loader serves every file; fileName() afterwards names the one that was kept.
        m_loader.setFileName(path);
        // Metadata is read without instantiating the plugin, so a library of another interface is
        // never set up.
        const QString iid = m_loader.metaData().value(QStringLiteral("IID")).toString();
        if (iid.isEmpty()) {
            refusals << QStringLiteral("%1 is not a Qt plugin: %2").arg(name, m_loader.errorString());
            continue;
        }
        if (iid != toolsInterfaceId) {
            refusals << QStringLiteral("%1 implements %2, not %3").arg(name, iid, toolsInterfaceId);
            continue;
        }
        QObject* instance = m_loader.instance();
        if (!instance) {
            refusals << QStringLiteral("%1 cannot be loaded: %2").arg(name, m_loader.errorString());
            continue;
        }
        m_root = qobject_cast<ToolsInterface*>(instance);
        if (!m_root) {
            refusals << QStringLiteral("%1 declares %2 but its root object is no tool").arg(name, iid);
            continue;
        }
        // Libraries passed over on the way are worth a note, not a failure.
        for (const QString& refusal : qAsConst(refusals))
            qCWarning(lcHostPlugin).noquote() << "skipped" << refusal;
        return true;
    }
    *error = refusals.isEmpty()
        ? QStringLiteral("no tool plugin in %1").arg(shownFolder)
        : QStringLiteral("no usable tool plugin in %1: %2").arg(shownFolder, refusals.join(QStringLiteral("; ")));
    return false;
}
