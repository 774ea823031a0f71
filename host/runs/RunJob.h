#pragma once

#include "ExitCode.h"
#include "Job.h"

#include <QString>

#include <cstdio>

class ModuleLine;

// What the command line asked for, as a Job: it says what it did as it goes (values on
// standard output, each problem on a line of its own), and its result carries the run's
// exit code. A reason it could not start or go on that it did not say itself is its
// errorText(), for whoever started it to say once.
class RunJob : public Job
{
    Q_OBJECT
public:
    ExitCode exitCode() const { return m_code; }
    // The line the run works on, where it has one of its own or shares the session's;
    // null until then, and for a run on one module of a line another run drives.
    virtual ModuleLine* line() const { return nullptr; }
    // Killed before its end: what it kept all the same (a recording's rows), in words
    // for the run's last line; empty when nothing.
    virtual QString keptText() const { return QString(); }

    // The run works on the module at address, one of several on a line: every line it
    // prints or logs about that module starts with the address, so a reader knows which
    // module it is about.
    void setOneOfSeveral(int address) { m_address = address; }
    // A line about the module at address of a line, as a run on several says it.
    static QString aboutAddress(int address, const QString& message);

protected:
    explicit RunJob(QObject* parent = nullptr);

    // Ends the run with its code, and a reason not said yet where there is one.
    void end(ExitCode code, const QString& reason = QString());
    bool isOneOfSeveral() const { return m_address > 0; }
    // A problem with the run's module, on standard error (the host's log).
    void warn(const QString& message) const;
    // A line of the run's report on stream; false when it could not be written.
    bool printReport(FILE* stream, const QString& line) const;

private:
    ExitCode m_code;
    int m_address = 0;
};
