/*
 * Resolves and opens the host's INI settings file. A process-wide override path, when it is
 * non-empty, replaces the default file in the user's writable config location.
 */
#include "AppSettings.h"

#include <QStandardPaths>

namespace {
// A function-local static, so the override is shared by every AppSettings in the process.
QString& overriddenFile()
{
    static QString file;
    return file;
}
} // namespace

AppSettings::AppSettings()
    : AppSettings(nullptr)
{
}

AppSettings::AppSettings(QObject* parent)
    : QSettings(storageFile(), QSettings::IniFormat, parent)
{
}

AppSettings::~AppSettings() = default;

void AppSettings::endGroup()
{
    QSettings::endGroup();
}

void AppSettings::setStorageFile(const QString& filePath)
{
    overriddenFile() = filePath;
}

// Read at construction, so setStorageFile affects only objects built after it.
QString AppSettings::storageFile()
{
    if (!overriddenFile().isEmpty())
        return overriddenFile();
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.ini");
}
