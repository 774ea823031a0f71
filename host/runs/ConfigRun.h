#pragma once

#include "ConfigTransfer.h"
#include "ExitCode.h"
#include "ModuleConfig.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdio>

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
// Each goes on in the event loop and ends in finished(). One runs at a time.
class ConfigRun : public QObject
{
    Q_OBJECT
public:
    explicit ConfigRun(ModuleConnection* connection, QObject* parent = nullptr);
    ~ConfigRun() override;

    // Where diff and apply report the values that differ or did not take: standard
    // output, unless that carries a dump.
    void setReportStream(FILE* stream) { m_report = stream; }
    // One of several modules on a line: every line it prints or logs starts with the
    // module's address, so a reader knows which module it is about.
    void setOneOfSeveral(bool several) { m_several = several; }

    void startSave(const QString& path);
    void startDiff(const QString& path);
    void startApply(const QString& path);
    // Writes what a plan of the file (ApplyPlanJob) found to differ.
    void startApply(const QList<ConfigTransfer::Difference>& differences);
    bool isRunning() const { return m_running; }
    // The code of the last one to finish.
    ExitCode exitCode() const { return m_exitCode; }

signals:
    void finished(ExitCode code);

private:
    void begin();
    // Says why, once, and ends with Failed on the next turn of the event loop.
    void fail(const QString& message);
    void end(ExitCode code);
    void write(const QList<ConfigTransfer::Difference>& differences);
    void applyWritten(ConfigApplyJob* job);
    void warn(const QString& message) const;
    // One warning line for values saved that lie outside the description: Incomplete.
    ExitCode warnOutsideRange(const ModuleConfig& config);
    bool printReport(const QString& line) const;

    ModuleConnection* m_connection;
    FILE* m_report = stdout;
    bool m_several = false;
    QPointer<Job> m_job;
    bool m_running = false;
    ExitCode m_exitCode;
    // The journal's newest entry when an apply began to write.
    int m_journalMark = 0;
};

// finished() carries it, also through queued connections.
Q_DECLARE_METATYPE(ExitCode)
