#pragma once

#include "HostOptions.h"
#include "RunJob.h"
#include "ValueJob.h"

#include <QPointer>

#include <cstdio>

class ModuleConnection;
class ModuleLine;
class ValueJob;

// --set on a line and --get: single values of one module of a line by controller role. Every request is checked against the module's description before anything is
// sent, and one that does not fit refuses the whole run (Failed). Then the values are
// written, each read back, and read; every value written and read back as written is
// printed as its journal entry says it (JournalEntry::reportLine), then every value read
// as AXIS.ROLE<TAB>VALUE in the order asked. A value that did not take or could not be
// read is one line on standard error, and the run ends Incomplete.
class ValueRun : public RunJob
{
    Q_OBJECT
public:
    // sets: the values to write; a simulated module's were set before, and none are
    // given here.
    ValueRun(ModuleLine* line, ModuleConnection* module, const QList<HostOptions::SetRequest>& sets,
             const QList<HostOptions::GetRequest>& gets, QObject* parent = nullptr);
    ~ValueRun() override;

    // Whether every request fits the module, in the order sets then gets; the first that
    // does not is said in *error, as the one line of a run that sends nothing.
    static bool check(ModuleConnection* module, const QList<HostOptions::SetRequest>& sets,
                      const QList<HostOptions::GetRequest>& gets, QList<ValueJob::Request>* requests,
                      QString* error);

    // Where the values read go: standard output, unless that carries a dump.
    void setReportStream(FILE* stream) { m_report = stream; }

    ModuleLine* line() const override { return m_line; }

private:
    void doStart() override;
    void report(ValueJob* job);
    void finish(ExitCode code);

    ModuleLine* m_line;
    ModuleConnection* m_module;
    QList<HostOptions::SetRequest> m_sets;
    QList<HostOptions::GetRequest> m_gets;
    FILE* m_report = stdout;
    QPointer<ValueJob> m_job;
    // The journal's newest entry when the writes began.
    int m_journalMark = 0;
};
