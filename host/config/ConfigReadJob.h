#pragma once

#include "ConfigJob.h"
#include "ConfigTransfer.h"
#include "ModuleConfig.h"

#include <QStringList>

// Reads every parameter of the module that the user may write and read, one at a
// time, for a configuration file. It fails when any value could not be read: a file
// holds the module's values, never guesses.
class ConfigReadJob : public ConfigJob
{
    Q_OBJECT
public:
    explicit ConfigReadJob(KAVIModuleInterface* module, QObject* parent = nullptr);

    // The module's settings, its address the module's own; empty unless the job ended
    // without error.
    ModuleConfig config() const { return m_config; }

protected:
    void runStep(int index) override;
    void conclude() override;

private:
    QList<ConfigTransfer::Configurable> m_wanted;
    QList<ModuleConfig::Value> m_values;
    QStringList m_unread;
    ModuleConfig m_config;
};
