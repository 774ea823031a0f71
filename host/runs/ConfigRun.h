#pragma once

#include "ConfigTransfer.h"
#include "ModuleConfig.h"
#include "RunJob.h"
#include "StoreJob.h"

#include <QPointer>
#include <QString>

#include <cstdio>
#include <functional>

class ConfigApplyJob;
class Job;
class ModuleConnection;

// The configuration files of a run from the command line: --save-config, --diff-config
// and --apply-config, each with one line per fault and an exit code of its own: Differs
// for a comparison that found differences, Incomplete for values that did not take. An
// apply also prints one line per value it wrote that took, as the journal entry of the
// write says it (JournalEntry::reportLine).
// The module is the connection's, at the module's own address.
//
// Each is a job of its own; its result carries the exit code.
class ConfigRun : public RunJob
{
    Q_OBJECT
public:
    // Store: the module's values in its permanent memory (StoreJob), without a file;
    // Restore: its working values back from there (RestoreJob).
    enum class Action { Save, Diff, Apply, Store, Restore };

    // Does action with the file at path; Apply without a path applies the description's
    // defaults.
    ConfigRun(ModuleConnection* connection, Action action, const QString& path, QObject* parent = nullptr);
    // Writes what a plan of the file, or of the defaults (ApplyPlanJob), found to differ.
    ConfigRun(ModuleConnection* connection, const QList<ConfigTransfer::Difference>& plan, bool defaults,
              QObject* parent = nullptr);
    ~ConfigRun() override;

    // Where diff and apply report the values that differ or did not take: standard
    // output, unless that carries a dump.
    void setReportStream(FILE* stream) { m_report = stream; }

private:
    void doStart() override;
    bool doKill() override;
    void startSave();
    void startDiff();
    void startApply();
    void startStore();
    void startRestore();
    // The option an apply says it is about.
    QString applyOption() const;
    // What a store or a restore came to: its failures warned of, the number of values
    // that took reported (report's text for that number), and the code they make.
    void finishPermanent(const Job* job, bool lineLost, const QString& option,
                         const QList<PermanentMemory::Failure>& failures, QString (*problem)(const WriteCheck&), int total,
                         const std::function<QString(int done)>& report);
    // One line per store or restore that did not go through; the code they come to.
    ExitCode warnFailures(const QString& option, const QList<PermanentMemory::Failure>& failures,
                          QString (*problem)(const WriteCheck&)) const;
    // Says why, once, and ends with Failed.
    void fail(const QString& message);
    void finish(ExitCode code);
    void write(const QList<ConfigTransfer::Difference>& differences);
    void applyWritten(ConfigApplyJob* job);
    // One warning line for values saved that lie outside the description: Incomplete.
    ExitCode warnOutsideRange(const ModuleConfig& config);

    ModuleConnection* m_connection;
    Action m_action;
    QString m_path;
    QList<ConfigTransfer::Difference> m_plan;
    bool m_planned = false;
    bool m_defaults = false;
    FILE* m_report = stdout;
    QPointer<Job> m_job;
    // The journal's newest entry when an apply began to write.
    int m_journalMark = 0;
};
