#include "SettingsFile.h"

#include "AppSettings.h"
#include "IniComments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SettingsFile {

static QString tr(const char* text)
{
    return QCoreApplication::translate("HostSession", text);
}

bool use(const QString& path, QString* error)
{
    if (!path.isEmpty())
        AppSettings::setStorageFile(QFileInfo(path).absoluteFilePath());
    const QString file = QDir::toNativeSeparators(AppSettings::storageFile());
    const QFileInfo info(AppSettings::storageFile());
    if (info.exists() && (!info.isFile() || !info.isReadable())) {
        *error = tr("settings file %1 cannot be read").arg(file);
        return false;
    }
    const AppSettings settings;
    // QSettings reads the file on first access and only then knows whether it could.
    settings.allKeys();
    if (settings.status() != QSettings::NoError) {
        *error = tr("settings file %1 is not a settings file this program can read").arg(file);
        return false;
    }
    QFile text(AppSettings::storageFile());
    if (info.exists() && text.open(QIODevice::ReadOnly)) {
        if (const int line = IniComments::firstCommentLine(text.readAll())) {
            *error = tr("settings file %1 has a \";\" comment on line %2, which saving the settings would lose")
                         .arg(file)
                         .arg(line);
            return false;
        }
    }
    return true;
}

} // namespace SettingsFile
