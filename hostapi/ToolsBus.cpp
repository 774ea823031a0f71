/*
 * Gives one process-wide bus whose note methods only re-emit their arguments as signals, so
 * listeners connect once to instance() rather than to each sender.
 */
#include "ToolsBus.h"

ToolsBus* ToolsBus::instance()
{
    static ToolsBus bus;
    return &bus;
}

void ToolsBus::noteExport(const QString& sourceKey, int motor, const QString& name, const QVariant& value)
{
    emit valueExported(sourceKey, motor, name, value);
}

void ToolsBus::noteMessage(const QString& key, int toolsType, int message, const QString& text)
{
    emit messageSent(key, toolsType, message, text);
}

void ToolsBus::noteStatus(const QString& sourceKey, const QString& text)
{
    emit statusMessage(sourceKey, text);
}
