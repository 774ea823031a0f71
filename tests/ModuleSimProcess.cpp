/*
 * Starts module-sim as a child process and waits for the device path on the first line of its
 * standard output. After that it drives the process by signals: SIGSTOP and SIGCONT pause it,
 * SIGUSR1 power-cycles it, and terminate then kill stop it. Standard error is read only when
 * requestLog or messages asks for it. Complete lines are sorted into request lines and other
 * messages, and a partial line is kept for the next read. launch clears all three buffers, so each
 * start begins with an empty log.
 */
#include "ModuleSimProcess.h"

#include <QElapsedTimer>

#include <csignal>
#include <sys/types.h>

ModuleSimProcess::~ModuleSimProcess()
{
    // Stops the child so that it does not outlive the test object.
    stop();
}

QString ModuleSimProcess::programPath()
{
    return QStringLiteral(STEPPER_MODULE_SIM);
}

bool ModuleSimProcess::start(const QString& module, const QStringList& faults, QString* error, const QString& linkPath)
{
    // No module named: the faults name the modules themselves, as with --bus.
    if (module.isEmpty())
        return launch(QStringList(), faults, error, linkPath);
    return launch({QStringLiteral("--module"), module}, faults, error, linkPath);
}

bool ModuleSimProcess::startBus(const QString& bus, const QStringList& faults, QString* error, const QString& linkPath)
{
    return launch({QStringLiteral("--bus"), bus}, faults, error, linkPath);
}

bool ModuleSimProcess::launch(const QStringList& modules, const QStringList& faults, QString* error,
                              const QString& linkPath)
{
    m_process.setProgram(programPath());
    m_partialLine.clear();
    m_requests.clear();
    m_messages.clear();
    // A name of its own: the serial port's lock file is named after the device, and
    // pseudo-terminal numbers come back while another test may still hold the lock.
    const QString link = linkPath.isEmpty() ? m_dir.filePath(QStringLiteral("line")) : linkPath;
    // Module arguments come first, then the link, then the faults as given.
    m_process.setArguments(modules + QStringList({QStringLiteral("--link"), link}) + faults);
    // Separate channels keep standard-error messages out of the standard-output line read for the
    // device path.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        if (error)
            *error = m_process.errorString();
        return false;
    }
    // Each wait allows up to 10 s for more output until a whole line is there. If the program
    // exits or stays silent, the error carries what it wrote on standard error.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000)) {
            if (error)
                *error = QStringLiteral("module-sim printed no device path: %1")
                             .arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
            return false;
        }
    }
    m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    // An empty first line counts as a failed start.
    return !m_path.isEmpty();
}

void ModuleSimProcess::setPaused(bool paused)
{
    // Only sent while the process runs; otherwise the call does nothing.
    if (m_process.state() == QProcess::Running)
        ::kill(pid_t(m_process.processId()), paused ? SIGSTOP : SIGCONT);
}

bool ModuleSimProcess::powerCycle()
{
    if (m_process.state() != QProcess::Running)
        return false;
    // Counts the "power cycled" messages seen so far. Success means that count rising above the
    // value taken before the signal, so lines from earlier cycles are not mistaken for this one.
    const auto cycles = [this]() {
        return messages().filter(QStringLiteral("module-sim: power cycled")).size();
    };
    const int before = cycles();
    ::kill(pid_t(m_process.processId()), SIGUSR1);
    QElapsedTimer waited;
    waited.start();
    while (cycles() == before) {
        if (waited.elapsed() > 10000 || m_process.state() != QProcess::Running)
            return false;
        // The confirmation arrives on standard error, so the wait is on that channel, for 100 ms
        // at a time within 10 s overall. The channel is then set back to standard output.
        m_process.setReadChannel(QProcess::StandardError);
        m_process.waitForReadyRead(100);
        m_process.setReadChannel(QProcess::StandardOutput);
    }
    return true;
}

QStringList ModuleSimProcess::requestLog()
{
    readStandardError();
    return m_requests;
}

QStringList ModuleSimProcess::messages()
{
    readStandardError();
    return m_messages;
}

void ModuleSimProcess::readStandardError()
{
    // Without an event loop nothing moves the pipe's contents into the process's
    // buffer; a wait of no time does, on whichever channel is current.
    if (m_process.state() == QProcess::Running) {
        const QProcess::ProcessChannel channel = m_process.readChannel();
        m_process.setReadChannel(QProcess::StandardError);
        while (m_process.waitForReadyRead(0)) {
        }
        m_process.setReadChannel(channel);
    }
    // Read even after the process has ended, so lines written before it exited still arrive.
    m_partialLine += m_process.readAllStandardError();
    int end;
    // Only complete lines are taken: a buffer holding "request a\nmod" yields "request a" and
    // keeps "mod" for the next call.
    while ((end = m_partialLine.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(m_partialLine.left(end));
        m_partialLine.remove(0, end + 1);
        // The prefix includes the trailing space, so a line reading just "request" goes to the
        // messages.
        if (line.startsWith(QLatin1String("request ")))
            m_requests.append(line);
        else
            m_messages.append(line);
    }
}

void ModuleSimProcess::stop()
{
    // Does nothing when the process is not running, so a repeated stop or the destructor after
    // stop is harmless.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // First asks politely with SIGTERM, and kills the process only if it has not ended within 5 s.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
