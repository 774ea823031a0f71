#pragma once

#include "JournalEntry.h"
#include "RunJob.h"

#include <QPointer>

#include <cstdio>

class Job;
class ModuleConnection;
class ModuleLine;
class UndoJob;
namespace Model {
class KAVIParameter;
}

// --undo: takes back the newest change the journal file holds of one module of a line
// (this program's runs before, on the same line and address, to a module of the same
// type), as Edit ▸ Undo takes back one of the window's: the value before is written
// and read back. The module is read first, and a module that no longer holds what the
// change wrote (changed since, by hand or by another program) is left alone: the run
// refuses (Failed), as it does when the journal holds no change of the module. A value
// written back that took is printed as --set prints its own (JournalEntry::reportLine);
// one that did not is a line on standard error, and the run ends Incomplete. An undo is
// a change like any other: a second --undo takes the first back.
class UndoRun : public RunJob
{
    Q_OBJECT
public:
    UndoRun(ModuleLine* line, ModuleConnection* module, QObject* parent = nullptr);
    ~UndoRun() override;

    // Where the value written back is reported: standard output, unless that carries a
    // dump.
    void setReportStream(FILE* stream) { m_report = stream; }

    ModuleLine* line() const override { return m_line; }

    // The change --undo would take back on module, with its parameter's description (and
    // the model's parameter in *parameter); an invalid time when there is none. *error
    // says why the journal or the module could not tell.
    static JournalEntry changeFor(ModuleConnection* module, QString* error, Model::KAVIParameter** parameter = nullptr);

private:
    void doStart() override;
    bool doKill() override;
    void undo();
    void report(UndoJob* job);
    void finish(ExitCode code, const QString& message = QString());
    QString lostText() const;

    ModuleLine* m_line;
    ModuleConnection* m_module;
    FILE* m_report = stdout;
    JournalEntry m_change;
    QPointer<Job> m_job;
};
