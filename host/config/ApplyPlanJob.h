#pragma once

#include "ConfigTransfer.h"
#include "Job.h"
#include "ModuleConfig.h"

#include <QPointer>

class ConfigCompareJob;
class KAVIModuleInterface;

// What applying a configuration to a module would write, worked out before anything is
// written, the same way wherever a file is applied (the window, one module on the
// command line, every module of a line): the file is loaded and checked against the
// module's description (prepare()), the module's values are read and compared with the
// file's, and every value to be written must fit its range. Its result is the values to
// write, or why not one may be written; error() says at which stage it stopped.
class ApplyPlanJob : public Job
{
    Q_OBJECT
public:
    // Besides the comparison's own (ConfigCompareJob: FileError, MismatchError, and
    // ConfigJob::Failed for a module that could not be read):
    enum Error {
        OutsideRangeError = UserDefinedError + 50, // a value to write is outside its range
    };

    // The file at path, or one loaded already.
    ApplyPlanJob(KAVIModuleInterface* module, const QString& path, QObject* parent = nullptr);
    ApplyPlanJob(KAVIModuleInterface* module, const ModuleConfig& config, QObject* parent = nullptr);
    ~ApplyPlanJob() override;

    // Loads and checks the file, before anything is asked of the module; false with the
    // job's error() and errorText() set. start() does it where it was not done.
    bool prepare();

    KAVIModuleInterface* module() const;
    const ModuleConfig& config() const;
    // The values that differ, in the file's order (complete once the job ended without
    // error), how many of them could not be read, and how many values the file holds.
    QList<ConfigTransfer::Difference> differences() const { return m_differences; }
    int unread() const { return m_unread; }
    int total() const { return config().values.size(); }

private:
    void doStart() override;
    bool doKill() override;
    void compared();
    void finish(int error, const QString& text = QString());

    QPointer<KAVIModuleInterface> m_module;
    ConfigCompareJob* m_compare;
    QList<ConfigTransfer::Difference> m_differences;
    int m_unread = 0;
};
