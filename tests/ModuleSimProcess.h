#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A module-sim program from the build tree, started for one test: it serves one module,
// or several on one line, on a pseudo-terminal until the test ends or the line is closed
// by a fault switch.
class ModuleSimProcess
{
public:
    ModuleSimProcess() = default;
    ~ModuleSimProcess();
    ModuleSimProcess(const ModuleSimProcess&) = delete;
    ModuleSimProcess& operator=(const ModuleSimProcess&) = delete;

    static QString programPath();

    // Starts the program and waits for the device path it prints; false with the
    // reason in *error. The line is reached through a link at linkPath, or by default
    // through one in a folder of its own. An empty module leaves --module out, for faults
    // that name the modules themselves ("--bus", ...).
    bool start(const QString& module, const QStringList& faults = QStringList(), QString* error = nullptr,
               const QString& linkPath = QString());
    // The same for several modules on one line, as module-sim's --bus takes them:
    // "NAME@ADDRESS,NAME@ADDRESS,...".
    bool startBus(const QString& bus, const QStringList& faults = QStringList(), QString* error = nullptr,
                  const QString& linkPath = QString());
    // Ends the program as a pulled cable would: the line closes.
    void stop();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Holds the module still, as a module that hangs: it neither reads nor answers until
    // it goes on, and then works through what arrived meanwhile.
    void setPaused(bool paused);
    // Switches every module off and on (SIGUSR1), so that each holds what it stored, and
    // waits until it says so; false when it did not.
    bool powerCycle();
    // A link to the pseudo-terminal, gone once the line is closed.
    QString devicePath() const { return m_path; }

    // The "request ..." lines module-sim has written so far, one per frame it received;
    // only started with "--log" among the faults does it write them. Reads what is
    // there without waiting. Start with --log only when the test reads them: a log
    // nobody reads fills the pipe and stalls the module.
    QStringList requestLog();
    int requestCount() { return requestLog().size(); }
    // Its other lines on standard error so far, such as why it refused to start.
    QStringList messages();

private:
    bool launch(const QStringList& modules, const QStringList& faults, QString* error, const QString& linkPath);
    void readStandardError();

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_path;
    QByteArray m_partialLine;
    QStringList m_requests;
    QStringList m_messages;
};
