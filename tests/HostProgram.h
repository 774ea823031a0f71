#pragma once

#include "ProgramRun.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class ModuleSimProcess;

// The host program from the build tree, as the suites start it: every run keeps its
// settings in the test's own file, so no run reads what the user or another suite left.
class HostProgram
{
public:
    // How long a scan waits at each address: short, so that empty addresses cost little,
    // and still long enough for a module-sim that shares two cores with the suites running
    // in parallel (at 15 ms a module was missed now and then on a loaded machine).
    static constexpr int ScanTimeoutMs = 50;

    explicit HostProgram(const QString& settingsFile);

    static QString path();

    // Runs the program to its end with these arguments.
    ProgramRun run(const QStringList& arguments,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) const;
    // The same on the line of a module-sim, with the answer timeout given (0: the
    // program's own).
    ProgramRun onLine(const ModuleSimProcess& sim, const QStringList& arguments, int timeoutMs = 0) const;

    // "--scan" kept to the addresses a row needs ("1-7"; empty: every address), at the
    // short scan timeout.
    static QStringList scan(const QString& addresses = QString());
    // The same without "--scan": for the window, which scans a line without an address.
    static QStringList scanRange(const QString& addresses = QString());
    // The command line of a window in the test's process on the line of a module-sim,
    // scanning the addresses given, with its settings in settingsFile.
    static QStringList windowOnLine(const ModuleSimProcess& sim, const QString& settingsFile,
                                    const QString& addresses);

private:
    QString m_settingsFile;
};
