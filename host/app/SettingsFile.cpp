#include "SettingsFile.h"

#include "AppSettings.h"
#include "IniComments.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SettingsFile {

static QString tr(const char* text)
{
    return QCoreApplication::translate("SettingsFile", text);
}

bool use(const QString& path, QString* error)
{
    if (!path.isEmpty())
        AppSettings::setStorageFile(QFileInfo(path).absoluteFilePath());
    const QString file = QDir::toNativeSeparators(AppSettings::storageFile());
    const QFileInfo info(AppSettings::storageFile());
    // Read before QSettings sees it: it would block on a FIFO and save over a device.
    QByteArray text;
    QString fault;
    if (!RegularFile::mayWrite(AppSettings::storageFile(), &fault)
        || (info.exists() && !RegularFile::read(AppSettings::storageFile(), &text, &fault))) {
        *error = tr("settings file %1 cannot be used: %2").arg(file, fault);
        return false;
    }
    const AppSettings settings;
    // QSettings reads the file on first access and only then knows whether it could.
    settings.allKeys();
    if (settings.status() != QSettings::NoError) {
        *error = tr("settings file %1 is not a settings file this program can read").arg(file);
        return false;
    }
    if (info.exists()) {
        if (const int line = IniComments::firstCommentLine(text)) {
            *error = tr("settings file %1 has a \";\" comment on line %2, which saving the settings would lose")
                         .arg(file)
                         .arg(line);
            return false;
        }
    }
    return true;
}

} // namespace SettingsFile
