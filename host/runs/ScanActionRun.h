#pragma once

#include "HostOptions.h"
#include "ModuleCatalog.h"
#include "ConfigTransfer.h"
#include "ModuleConfig.h"
#include "RunJob.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <vector>

class Job;
class ModuleConnection;
class ModuleLine;

// --scan with an action: its work done on every module the scan finds that it
// concerns, one module after the other, and on no other module, by the same run a
// single module is given (ConfigRun, ValueRun, UndoRun). --apply-config and
// --diff-config concern the modules of the file's module type; --save-config every
// module, each to MODULE-aADDRESS.json in the folder given; --set, --get and --restore
// every module; --undo every module the journal holds a change of. Every line printed or
// logged about a module starts with its address. The codes of the modules add up to
// the run's: Failed when none is concerned or what was asked does not fit one of them
// (then nothing is written anywhere), otherwise the gravest.
class ScanActionRun : public RunJob
{
    Q_OBJECT
public:
    // The catalogue outlives the run.
    ScanActionRun(const HostOptions& options, const ModuleCatalog& catalog, QObject* parent = nullptr);
    ~ScanActionRun() override;

    ModuleLine* line() const override { return m_line.get(); }

private:
    // Checks the file or folder, opens the line and starts its scan; what fails there is
    // the run's one line. Once the scan is over it picks the modules (a failure there is
    // one line before anything but version requests was sent), then does the work module
    // by module.
    void doStart() override;
    // The journal's newest entry when the run began.
    int m_journalMark = 0;
    bool pick(QString* error);
    void planWrites();
    void next();
    void save(ModuleConnection* module);
    // The run of the module for the action asked: single values, an undo, a file.
    std::unique_ptr<RunJob> runFor(ModuleConnection* module);
    void moduleDone(ExitCode code);
    void lineLost();
    // After the module's apply: its values in its permanent memory.
    void store(ModuleConnection* module);
    void warn(int address, const QString& message);

    HostOptions m_options;
    // The option as typed (--save-config, --diff-config, --apply-config, --set, --get or
    // --undo), for what is said, and what it asks for: a configuration action, or None
    // for single values or an undo.
    QString m_option;
    HostOptions::ConfigAction m_action = HostOptions::ConfigAction::None;
    QString m_path;
    const ModuleCatalog& m_catalog;
    ModuleConfig m_config;
    std::unique_ptr<ModuleLine> m_line;
    // The modules of the line this run works on, in the order of their addresses.
    std::vector<ModuleConnection*> m_modules;
    // Why the line made no module of one that answered, by address.
    QHash<int, QString> m_leftOut;
    std::unique_ptr<RunJob> m_run;
    QPointer<Job> m_read;
    // What applying the file would write to each module, read before anything was
    // written anywhere; a module that could not be read has none.
    QHash<ModuleConnection*, QList<ConfigTransfer::Difference>> m_plans;
    size_t m_next = 0;
    ExitCode m_code;
};
