#pragma once

#include "HostApiExport.h"

#include <QObject>
#include <QVariant>

// Where published values and tool messages meet, so that other tools (and the host's
// own status panel) can follow them without knowing which page sent them.
class HOSTAPI_EXPORT ToolsBus : public QObject
{
    Q_OBJECT
public:
    static ToolsBus* instance();

    void noteExport(const QString& sourceKey, int motor, const QString& name, const QVariant& value);
    void noteMessage(const QString& key, int toolsType, int message, const QString& text);
    void noteStatus(const QString& sourceKey, const QString& text);

signals:
    void valueExported(const QString& sourceKey, int motor, const QString& name, const QVariant& value);
    void messageSent(const QString& key, int toolsType, int message, const QString& text);
    void statusMessage(const QString& sourceKey, const QString& text);

private:
    ToolsBus() = default;
};
