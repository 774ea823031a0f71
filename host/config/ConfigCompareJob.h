#pragma once

#include "ConfigJob.h"
#include "ConfigTransfer.h"
#include "ModuleConfig.h"

// Reads the module's value of every parameter in a configuration, one at a time, and
// lists those that are not the file's; a value that could not be read is listed too,
// as not known. The file is checked against the module (ConfigTransfer::check) before.
class ConfigCompareJob : public ConfigJob
{
    Q_OBJECT
public:
    ConfigCompareJob(KAVIModuleInterface* module, const ModuleConfig& config, QObject* parent = nullptr);

    // The values that differ, in the file's order, and how many of them could not be
    // read; complete only when the job ended without error.
    QList<ConfigTransfer::Difference> differences() const { return m_differences; }
    int unread() const { return m_unread; }

protected:
    void runStep(int index) override;

private:
    void note(const ModuleConfig::Value& v, const Model::KAVIParameter* p);

    ModuleConfig m_config;
    ConfigTransfer m_transfer;
    QList<ConfigTransfer::Difference> m_differences;
    int m_unread = 0;
};
