/*
 * Builds command lines for the host program under test and runs it. run always appends the test's
 * own settings file after the caller's arguments. The static helpers only assemble argument lists
 * for callers to pass on.
 */
#include "HostProgram.h"

#include "ModuleSimProcess.h"

HostProgram::HostProgram(const QString& settingsFile)
    : m_settingsFile(settingsFile)
{
}

QString HostProgram::path()
{
    return QStringLiteral(STEPPER_HOST_PROGRAM);
}

ProgramRun HostProgram::run(const QStringList& arguments, const QProcessEnvironment& environment) const
{
    // Appended last on every run, so each run reads and writes only m_settingsFile.
    return ProgramRun::run(path(), arguments + QStringList({QStringLiteral("--settings"), m_settingsFile}), QString(),
                           environment);
}

ProgramRun HostProgram::onLine(const ModuleSimProcess& sim, const QStringList& arguments, int timeoutMs) const
{
    QStringList line{QStringLiteral("--port"), sim.devicePath()};
    // A zero or negative timeout leaves --timeout-ms out, so the program keeps its own answer
    // timeout.
    if (timeoutMs > 0)
        line += {QStringLiteral("--timeout-ms"), QString::number(timeoutMs)};
    return run(line + arguments);
}

QStringList HostProgram::scan(const QString& addresses)
{
    return QStringList{QStringLiteral("--scan")} + scanRange(addresses);
}

QStringList HostProgram::scanRange(const QString& addresses)
{
    QStringList arguments{QStringLiteral("--scan-timeout-ms"), QString::number(ScanTimeoutMs)};
    // An empty string leaves --addresses out so every address is scanned; "1-7" gives
    // "--scan-timeout-ms 50 --addresses 1-7".
    if (!addresses.isEmpty())
        arguments += {QStringLiteral("--addresses"), addresses};
    return arguments;
}

QStringList HostProgram::windowOnLine(const ModuleSimProcess& sim, const QString& settingsFile,
                                      const QString& addresses)
{
    // Static, so it uses the settingsFile passed in rather than any instance's m_settingsFile.
    return QStringList{QStringLiteral("settings-host"), QStringLiteral("--port"), sim.devicePath(),
                       QStringLiteral("--settings"), settingsFile}
        + scanRange(addresses);
}
