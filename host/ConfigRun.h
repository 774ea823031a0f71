#pragma once

#include <QObject>
#include <QString>

#include <cstdio>

class ModuleConnection;

// The configuration files of a run from the command line: --save-config, --diff-config
// and --apply-config, each with one line per fault and an exit code of its own.
class ConfigRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int ExitDone = 0;
    static constexpr int ExitFailed = 1;
    static constexpr int ExitNotAllTaken = 2;
    static constexpr int ExitDiffers = 3;

    ConfigRun(ModuleConnection* connection, int address, QObject* parent = nullptr);

    // Where apply reports the values that did not take: standard output, unless that
    // carries a dump.
    void setReportStream(FILE* stream) { m_report = stream; }

    int save(const QString& path);
    int diff(const QString& path);
    int apply(const QString& path);

private:
    int fail(const QString& message);

    ModuleConnection* m_connection;
    int m_address;
    FILE* m_report = stdout;
};
