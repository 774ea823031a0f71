#pragma once

#include "HostApiExport.h"

#include <QSettings>

// The host's settings store: one INI file in the user's config folder, unless the
// host was told to use another file.
class HOSTAPI_EXPORT AppSettings : public QSettings
{
    Q_OBJECT
public:
    // Default-constructed, as the contract writes it; the host's own code may give a parent.
    AppSettings();
    explicit AppSettings(QObject* parent);
    ~AppSettings() override;

    // Ends the group a page began. Out of line, so that a page built against this header
    // calls the loading host's own, whatever that host does when a group ends.
    void endGroup();

    static void setStorageFile(const QString& filePath);
    static QString storageFile();
};
