// module-sim: a simulated module on a pseudo-terminal, for trying the host over a real
// serial device file without hardware. Prints the device path (or the link made with
// --link), then serves requests.

#include "ModuleDescription.h"
#include "PtyModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <cstdio>

namespace {

volatile bool stopRequested = false;

// The slowest and fastest rates a POSIX terminal can be set to (B50, and Linux's
// B4000000): anything outside them is no serial line.
constexpr int LowestBaud = 50;
constexpr int HighestBaud = 4000000;

void requestStop(int)
{
    stopRequested = true;
}

QString descriptionPath(const QString& nameOrPath)
{
    if (QFileInfo(nameOrPath).isFile())
        return nameOrPath;
    return QDir(QStringLiteral(STEPPER_MODULES_DIR "/descriptions")).absoluteFilePath(nameOrPath + QStringLiteral(".json"));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("module-sim"));
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated module on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("Module description: a name or a file."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Module address (default 1)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption drop(QStringLiteral("drop-every"), QStringLiteral("Leave every Nth request unanswered."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption corrupt(QStringLiteral("corrupt-every"),
                                     QStringLiteral("Spoil the checksum of every Nth reply."), QStringLiteral("N"),
                                     QStringLiteral("0"));
    const QCommandLineOption delay(QStringLiteral("delay-ms"), QStringLiteral("Send replies N ms late."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption delayEvery(QStringLiteral("delay-every"),
                                        QStringLiteral("Only every Nth reply is late (default 1: all)."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption garbage(QStringLiteral("garbage-every"),
                                     QStringLiteral("Send stray bytes before every Nth reply."), QStringLiteral("N"),
                                     QStringLiteral("0"));
    const QCommandLineOption closeAfter(QStringLiteral("close-after"),
                                        QStringLiteral("Close the line after N requests."), QStringLiteral("N"),
                                        QStringLiteral("0"));
    const QCommandLineOption silentAfter(QStringLiteral("silent-after"),
                                         QStringLiteral("Stop answering after N requests."), QStringLiteral("N"),
                                         QStringLiteral("0"));
    const QCommandLineOption frozen(QStringLiteral("frozen"),
                                    QStringLiteral("Live readings hold still, so two runs read the same."));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Also reach the line through a symbolic link at PATH, a name that "
                                                 "stays the same from run to run."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  QStringLiteral("Make the line as slow as N baud (8N1, 10 bits a byte) both ways "
                                                 "(default: no transfer time)."),
                                  QStringLiteral("N"));
    const QCommandLineOption latency(QStringLiteral("latency-ms"),
                                     QStringLiteral("The module thinks N ms before answering each request."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Print a line for every request received on standard error: "
                                                "\"request address=A command=C type=T motor=M value=V\", or "
                                                "\"request damaged bytes=HEX\"."));
    parser.addOptions({module, address, drop, corrupt, delay, delayEvery, garbage, closeAfter, silentAfter, frozen,
                       link, baud, latency, log});
    parser.process(app);

    if (!parser.isSet(module)) {
        err << "module-sim: --module NAME is required\n";
        return 2;
    }
    QString error;
    const ModuleDescription description = ModuleDescription::load(descriptionPath(parser.value(module)), &error);
    if (!description.isValid()) {
        err << "module-sim: " << error << "\n";
        return 2;
    }

    bool allOk = true;
    auto number = [&](const QCommandLineOption& option, int lo, int hi) {
        bool ok = false;
        const int n = parser.value(option).toInt(&ok);
        if (!ok || n < lo || n > hi) {
            err << "module-sim: --" << option.names().first() << " must be a whole number from " << lo << " to "
                << hi << "\n";
            allOk = false;
        }
        return n;
    };
    PtyModule::Faults faults;
    const int moduleAddress = number(address, 0, 255);
    faults.dropEvery = number(drop, 0, 1000000);
    faults.corruptEvery = number(corrupt, 0, 1000000);
    faults.delayMs = number(delay, 0, 600000);
    faults.delayEvery = number(delayEvery, 1, 1000000);
    faults.garbageEvery = number(garbage, 0, 1000000);
    faults.closeAfter = number(closeAfter, 0, 1000000);
    faults.silentAfter = number(silentAfter, 0, 1000000);
    faults.frozen = parser.isSet(frozen);
    PtyModule::Timing timing;
    if (parser.isSet(baud))
        timing.baud = number(baud, LowestBaud, HighestBaud);
    timing.latencyMs = number(latency, 0, 600000);
    if (!allOk)
        return 2;

    PtyModule pty(description, static_cast<unsigned char>(moduleAddress), faults);
    pty.setTiming(timing);
    if (parser.isSet(log))
        pty.setRequestLog(stderr);
    if (!pty.open(&error)) {
        err << "module-sim: " << error << "\n";
        return 1;
    }
    QString shownPath = pty.devicePath();
    const QString linkPath = parser.value(link);
    if (!linkPath.isEmpty()) {
        QFile::remove(linkPath);
        if (!QFile::link(pty.devicePath(), linkPath)) {
            err << "module-sim: cannot make the link " << linkPath << "\n";
            return 1;
        }
        shownPath = linkPath;
    }
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    std::printf("%s\n", qPrintable(shownPath));
    std::fflush(stdout);

    const int requests = pty.serve(&stopRequested);
    if (!linkPath.isEmpty())
        QFile::remove(linkPath);
    err << "module-sim: line closed after " << requests << " requests\n";
    return 0;
}
