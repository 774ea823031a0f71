#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of a program from the build tree, to its end: its exit code, whether it
// crashed, and what it printed. The program inherits the test's temporary
// XDG_DATA_HOME (TestDataHome) unless the environment given names another.
struct ProgramRun
{
    int exitCode = -1;
    bool crashed = true;
    QByteArray out;
    QString err;

    // What it printed on standard output, a line each, without empty lines.
    QStringList outLines() const;
    // The lines the host program logged on standard error ("settings-host: ..."), without
    // Qt's notes on the test's runtime folder.
    QStringList hostLines() const;

    static ProgramRun run(const QString& program, const QStringList& arguments, const QString& workingDir = QString(),
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
};
