/*
 * Runs one program to its end and packs its exit code, exit status and both output streams into a
 * ProgramRun. The two helpers split that output into lines for tests to compare, and hostLines
 * keeps only the host's own log lines.
 */
#include "ProgramRun.h"

#include <QProcess>

ProgramRun ProgramRun::run(const QString& program, const QStringList& arguments, const QString& workingDir,
                           const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    ProgramRun result;
    // Gives the program two minutes. A program that cannot start also lands here at once, since
    // waitForFinished returns false, so the result keeps exitCode -1 and crashed true, with only
    // err set.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("did not finish");
        return result;
    }
    result.exitCode = process.exitCode();
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.out = process.readAllStandardOutput();
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QStringList ProgramRun::outLines() const
{
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList ProgramRun::hostLines() const
{
    QStringList lines;
    for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Keeps lines with the host's prefix and drops any that mention QStandardPaths.
        if (line.startsWith(QStringLiteral("settings-host:")) && !line.contains(QStringLiteral("QStandardPaths")))
            lines.append(line);
    }
    return lines;
}
