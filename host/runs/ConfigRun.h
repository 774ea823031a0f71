#pragma once

#include "ExitCode.h"

#include <QObject>
#include <QString>

#include <cstdio>

class ModuleConnection;

// The configuration files of a run from the command line: --save-config, --diff-config
// and --apply-config, each with one line per fault and an exit code of its own: Differs
// for a comparison that found differences, Incomplete for values that did not take.
class ConfigRun : public QObject
{
    Q_OBJECT
public:
    ConfigRun(ModuleConnection* connection, int address, QObject* parent = nullptr);

    // Where diff and apply report the values that differ or did not take: standard
    // output, unless that carries a dump.
    void setReportStream(FILE* stream) { m_report = stream; }

    ExitCode save(const QString& path);
    ExitCode diff(const QString& path);
    ExitCode apply(const QString& path);

private:
    ExitCode fail(const QString& message);

    ModuleConnection* m_connection;
    int m_address;
    FILE* m_report = stdout;
};
