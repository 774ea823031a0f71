#pragma once

#include "ConfigJob.h"
#include "ConfigTransfer.h"
#include "ModuleConfig.h"

// Compares a configuration file with a module: the file is loaded and checked against
// the module's description (prepare()), then the module's value of every parameter in
// it is read, one at a time, and those that are not the file's are listed; a value that
// could not be read is listed too, as not known.
class ConfigCompareJob : public ConfigJob
{
    Q_OBJECT
public:
    enum Error {
        FileError = Failed + 1, // the file could not be loaded
        MismatchError,          // it is not for this module
    };

    // The file at path, or one loaded already.
    ConfigCompareJob(KAVIModuleInterface* module, const QString& path, QObject* parent = nullptr);
    ConfigCompareJob(KAVIModuleInterface* module, const ModuleConfig& config, QObject* parent = nullptr);

    // Loads and checks the file, before anything is asked of the module; false with the
    // job's error() and errorText() set. start() does it where it was not done.
    bool prepare();
    const ModuleConfig& config() const { return m_config; }

    // The values that differ, in the file's order, and how many of them could not be
    // read; complete only when the job ended without error.
    QList<ConfigTransfer::Difference> differences() const { return m_differences; }
    int unread() const { return m_unread; }

protected:
    bool prepareSteps() override { return prepare(); }
    void runStep(int index) override;

private:
    void note(const ModuleConfig::Value& v, const Model::KAVIParameter* p);

    QString m_path;
    ModuleConfig m_config;
    bool m_prepared = false;
    ConfigTransfer m_transfer;
    QList<ConfigTransfer::Difference> m_differences;
    int m_unread = 0;
};
