// module-sim: a simulated module, or several sharing one line, on a pseudo-terminal, for
// trying the host over a real serial device file without hardware. Prints the device
// path (or the link made with --link), then serves requests.

#include "ModuleDescription.h"
#include "PtyModule.h"
#include "RegularFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set only by the SIGTERM and SIGINT handler and handed to PtyModule::serve by address, together
// with powerCycleRequested.
volatile bool stopRequested = false;
// Set to 1 by the SIGUSR1 handler. Per the --power-cycle-after help text, this power-cycles every
// module at any time.
volatile std::sig_atomic_t powerCycleRequested = 0;

// The slowest and fastest rates a POSIX terminal can be set to (B50, and Linux's
// B4000000): anything outside them is no serial line.
constexpr int LowestBaud = 50;
// Used only to check --baud when it is given; without it, timing.baud keeps its default.
constexpr int HighestBaud = 4000000;

// Only stores a flag. It is installed after the line is open and any link is made, so a signal
// that comes earlier still takes its default action and ends the process.
void requestStop(int)
{
    stopRequested = true;
}

void requestPowerCycle(int)
{
    powerCycleRequested = 1;
}

// An existing file is taken as given. Anything else is a name: "Cedar-2" becomes Cedar-2.json in
// the descriptions folder beside the program. A folder is not a file, so it is treated as a name
// too.
QString descriptionPath(const QString& nameOrPath)
{
    if (QFileInfo(nameOrPath).isFile())
        return nameOrPath;
    // The descriptions lie at the same place relative to the program in the build tree and
    // in an installed one, wherever that was moved to.
    const QDir descriptions(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(STEPPER_DESCRIPTIONS_SUBDIR)));
    // Whether the result exists is not checked here; ModuleDescription::load reports that through
    // its error text.
    return QDir::cleanPath(descriptions.absoluteFilePath(nameOrPath + QStringLiteral(".json")));
}

// What a symbolic link points at, as written in it; empty when path is no link.
QByteArray linkTarget(const QByteArray& path)
{
    // readlink writes no terminating zero and returns the length, so the buffer is cut down to n
    // afterwards.
    QByteArray target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
    // A result that fills the whole buffer may have been cut short, so it counts as unknown. The
    // caller then compares unequal and leaves the link in place.
    if (n < 0 || n >= target.size())
        return QByteArray();
    target.truncate(int(n));
    return target;
}

// A run that was killed leaves its link behind, pointing at a device that is gone or
// by now another program's pseudo-terminal; such a link is only a name for a line and
// may be taken over. Anything else at the path is someone's data and is left alone.
// A pseudo-terminal is known by being a character device in the folder of our own.
bool mayReplace(const QByteArray& path, const QString& ownDevice, QString* why)
{
    struct stat entry{};
    // lstat looks at the entry itself, so a link is seen as a link and not as its target.
    if (::lstat(path.constData(), &entry) != 0)
        return true; // nothing there, or nothing reachable: making the link will tell
    // A regular file, folder, socket or any other non-link is refused, with a reason for the
    // message.
    if (!S_ISLNK(entry.st_mode)) {
        *why = S_ISDIR(entry.st_mode) ? QStringLiteral("is a folder") : QStringLiteral("is not a symbolic link");
        return false;
    }
    struct stat target{};
    // stat follows the link, so this is the target's status.
    if (::stat(path.constData(), &target) != 0) {
        // ENOENT or ENOTDIR means the target is gone: the link dangles and may be replaced.
        if (errno == ENOENT || errno == ENOTDIR)
            return true; // dangling
        *why = QStringLiteral("is a link to something that cannot be looked at: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QString canonical = QFileInfo(QString::fromLocal8Bit(path)).canonicalFilePath();
    // Both conditions are needed. A character device in another folder, or any non-device in our
    // own folder, is refused.
    if (S_ISCHR(target.st_mode) && QFileInfo(canonical).path() == QFileInfo(ownDevice).path())
        return true;
    *why = QStringLiteral("is a link to %1, not to a pseudo-terminal").arg(canonical);
    return false;
}

// Puts a link to device at path, replacing an old one in a single step so the name
// never points nowhere while a host may be opening it.
bool makeLink(const QByteArray& path, const QString& device, QString* why)
{
    const QByteArray target = QFile::encodeName(device);
    // Succeeds directly when nothing is at path yet.
    if (::symlink(target.constData(), path.constData()) == 0)
        return true;
    // Only an existing entry moves on to replacement; mayReplace has already judged that entry.
    if (errno != EEXIST) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Example: "/tmp/line" run by process 1234 becomes "/tmp/line.module-sim-1234". It sits in the
    // same folder as path, so the rename stays in one file system, and the pid keeps two runs from
    // clashing.
    const QByteArray temporary = path + ".module-sim-" + QByteArray::number(qint64(::getpid()));
    if (::symlink(target.constData(), temporary.constData()) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // rename replaces an existing name in one step, so a host opening path sees either the old
    // link or the new one. On failure the temporary link is removed.
    if (::rename(temporary.constData(), path.constData()) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

// The modules of a --bus value, "NAME@ADDRESS,NAME@ADDRESS,...". Every fault found is
// written as one line of its own; false when there was any.
bool parseBus(const QString& value, QList<PtyModule::Station>* stations, QTextStream& err)
{
    // Accepts 1 to 3 digits and nothing else, so empty text, signs and spaces are refused before
    // toInt. Values above 255 are caught by the check after it.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    bool allOk = true;
    // Maps each address to the entry text that first took it, so a clash message can name both
    // entries.
    QHash<int, QString> entryAt;
    // An empty value, or a trailing comma, yields an empty entry, which fails the NAME@ADDRESS
    // check.
    for (const QString& entry : value.split(QLatin1Char(','))) {
        // A file path may hold an '@' of its own; the address follows the last one.
        const int at = entry.lastIndexOf(QLatin1Char('@'));
        // -1 means there is no '@'; 0 means the name before it is empty.
        if (at <= 0) {
            err << "module-sim: --bus entry \"" << entry << "\" is not NAME@ADDRESS\n";
            allOk = false;
            continue;
        }
        const QString addressText = entry.mid(at + 1);
        const int address = addressText.toInt();
        // Example: "Cedar-2@300" passes the pattern but exceeds 255; "Cedar-2@" and "Cedar-2@-1"
        // fail the pattern.
        if (!digits.match(addressText).hasMatch() || address > 255) {
            err << "module-sim: --bus entry \"" << entry << "\": the address must be a whole number from 0 to 255\n";
            allOk = false;
            continue;
        }
        QString error;
        // The description is loaded before the duplicate check, so an entry whose description
        // fails is never recorded against its address.
        const ModuleDescription description = ModuleDescription::load(descriptionPath(entry.left(at)), &error);
        if (!description.isValid()) {
            err << "module-sim: --bus entry \"" << entry << "\": " << error << "\n";
            allOk = false;
            continue;
        }
        // The first entry keeps the address; each later one is reported with both entries' text.
        if (entryAt.contains(address)) {
            err << "module-sim: --bus entries \"" << entryAt.value(address) << "\" and \"" << entry
                << "\" are both at address " << address << "\n";
            allOk = false;
            continue;
        }
        entryAt.insert(address, entry);
        // Stations are kept in the order they are listed, not sorted by address.
        stations->append({description, static_cast<unsigned char>(address)});
    }
    // Every entry is checked before returning, so one run reports every fault. stations may still
    // hold the good entries, but the caller exits on false.
    return allOk;
}

} // namespace

// Exit status is 2 for bad arguments or files, 1 when the line or link cannot be made, and 0 after
// serving. parser.process itself ends the program on --help or an unknown option.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("module-sim"));
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated module, or several on one line, on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("Module description: a name or a file."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Module address (default 1)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption bus(
        QStringLiteral("bus"),
        QStringLiteral("Several modules on the one line, each answering only its own address; a request for an "
                       "address no module has stays unanswered. A comma-separated list of NAME@ADDRESS (NAME as "
                       "for --module, ADDRESS 0 to 255), e.g. Cedar-2@1,Maple-2@5. Not with --module or "
                       "--address. The other switches act on the whole line, counted over all requests on it."),
        QStringLiteral("LIST"));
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
    const QCommandLineOption silentFromWrite(
        QStringLiteral("silent-from-write"),
        QStringLiteral("Stop answering at the first write of a parameter, that write included."));
    const QCommandLineOption strayReply(
        QStringLiteral("stray-reply-after"),
        QStringLiteral("After request N, also send one unsolicited version reply from the module at the lowest "
                       "address, as a late answer would come: right after request N's reply, or at once when it "
                       "gets none. Not logged."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption frozen(QStringLiteral("frozen"),
                                    QStringLiteral("Live readings hold still, so two runs read the same."));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Also reach the line through a symbolic link at PATH, a name that "
                                                 "stays the same from run to run. Replaces only a dangling link or a "
                                                 "link to a pseudo-terminal; removed at exit if it is still ours."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  QStringLiteral("Make the line as slow as N baud (8N1, 10 bits a byte) both ways "
                                                 "(default: no transfer time)."),
                                  QStringLiteral("N"));
    const QCommandLineOption latency(QStringLiteral("latency-ms"),
                                     QStringLiteral("The module thinks N ms before answering each request."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption writeLatency(
        QStringLiteral("write-latency-ms"),
        QStringLiteral("The module thinks N ms longer before answering a write of a parameter (carried out as it "
                       "arrives), as a module storing a value takes longer."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption script(
        QStringLiteral("faults"),
        QStringLiteral("Scripted faults from FILE, a JSON object from a request's ordinal (counted from 1 over the "
                       "well-formed requests to each module) to what happens to it: [\"drop\"] (carried out, no "
                       "answer), [\"delay\", MS] (answered MS ms late), [\"close\"] (the line closes as it "
                       "arrives), [\"status\", N] (refused with status N, not carried out), [\"value\", V] "
                       "(carried out, answered with value V), [\"keeps\", V] (taken as done, with V instead of the "
                       "value asked for). E.g. {\"9\": [\"delay\", 900], \"10\": [\"drop\"]}. A key \"store "
                       "AXIS.NUMBER\", \"restore AXIS.NUMBER\" or \"write AXIS.NUMBER\" names every such request of that "
                       "parameter instead: "
                       "{\"store 0.6\": [\"status\", 5]} is a store the module refuses."),
        QStringLiteral("FILE"));
    const QCommandLineOption stored(
        QStringLiteral("stored"),
        QStringLiteral("The modules' permanent memory from FILE where it differs from the descriptions' defaults: a "
                       "JSON object from a module's address to an object from \"AXIS.NUMBER\" to the value, e.g. "
                       "{\"5\": {\"0.6\": 100}}. The working values start from it. The store command (7) puts a "
                       "working value there, the restore command (8) takes it back; a parameter a description marks "
                       "\"storable\": false, or one that cannot be written, answers both with status 5."),
        QStringLiteral("FILE"));
    const QCommandLineOption powerCycleAfter(
        QStringLiteral("power-cycle-after"),
        QStringLiteral("Switch every module off and on after N requests: each working value is the permanent one "
                       "again. SIGUSR1 does the same at any time. Each power cycle prints \"module-sim: power "
                       "cycled after N requests\" on standard error."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Print a line for every request received on standard error: "
                                                "\"request address=A command=C type=T motor=M value=V\", or "
                                                "\"request damaged bytes=HEX\"."));
    parser.addOptions({module, address, bus, drop, corrupt, delay, delayEvery, garbage, closeAfter, silentAfter,
                       silentFromWrite, strayReply, frozen, link, baud, latency, writeLatency, script, stored,
                       powerCycleAfter, log});
    parser.process(app);

    QString error;
    QList<PtyModule::Station> stations;
    // isSet is true only for options given on the command line, so the default "1" of --address
    // does not count as a clash here.
    if (parser.isSet(bus)) {
        if (parser.isSet(module) || parser.isSet(address)) {
            err << "module-sim: --bus cannot be combined with --module or --address\n";
            return 2;
        }
        if (!parseBus(parser.value(bus), &stations, err))
            return 2;
    } else if (!parser.isSet(module)) {
        err << "module-sim: --module NAME or --bus NAME@ADDRESS,... is required\n";
        return 2;
    } else {
        const ModuleDescription description = ModuleDescription::load(descriptionPath(parser.value(module)), &error);
        if (!description.isValid()) {
            err << "module-sim: " << error << "\n";
            return 2;
        }
        stations.append({description, 1});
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
    if (!parser.isSet(bus))
        stations.first().address = static_cast<unsigned char>(number(address, 0, 255));
    faults.dropEvery = number(drop, 0, 1000000);
    faults.corruptEvery = number(corrupt, 0, 1000000);
    faults.delayMs = number(delay, 0, 600000);
    // delayEvery starts at 1, since only every Nth reply is late and N must be at least 1.
    faults.delayEvery = number(delayEvery, 1, 1000000);
    faults.garbageEvery = number(garbage, 0, 1000000);
    faults.closeAfter = number(closeAfter, 0, 1000000);
    faults.silentAfter = number(silentAfter, 0, 1000000);
    faults.silentFromWrite = parser.isSet(silentFromWrite);
    faults.strayReplyAfter = number(strayReply, 0, 1000000);
    faults.frozen = parser.isSet(frozen);
    faults.powerCycleAfter = number(powerCycleAfter, 0, 1000000);
    if (parser.isSet(script)) {
        QByteArray json;
        QString why;
        // A file that cannot be read and a script that does not parse share one message shape,
        // with why naming the cause.
        if (!RegularFile::read(parser.value(script), &json, &why)
            || !PtyModule::parseScript(json, &faults, &why)) {
            err << "module-sim: --faults " << parser.value(script) << ": " << why << "\n";
            allOk = false;
        }
    }
    PtyModule::Timing timing;
    if (parser.isSet(baud))
        timing.baud = number(baud, LowestBaud, HighestBaud);
    timing.latencyMs = number(latency, 0, 600000);
    timing.writeLatencyMs = number(writeLatency, 0, 600000);
    if (!allOk)
        return 2;

    // A bus uses the list constructor; one module uses the description and address form. line owns
    // the object until main returns, and serve runs within that time.
    const std::unique_ptr<PtyModule> line = parser.isSet(bus)
        ? std::make_unique<PtyModule>(stations, faults)
        : std::make_unique<PtyModule>(stations.first().description, stations.first().address, faults);
    PtyModule& pty = *line;
    pty.setTiming(timing);
    if (parser.isSet(log))
        pty.setRequestLog(stderr);
    // Stored values are applied before open. A bad file ends the run with 2 before any device
    // exists.
    if (parser.isSet(stored)) {
        QByteArray json;
        QString why;
        if (!RegularFile::read(parser.value(stored), &json, &why) || !pty.setPermanentValues(json, &why)) {
            err << "module-sim: --stored " << parser.value(stored) << ": " << why << "\n";
            return 2;
        }
    }
    if (!pty.open(&error)) {
        err << "module-sim: " << error << "\n";
        return 1;
    }
    // Without --link, the device path itself is what gets printed.
    QString shownPath = pty.devicePath();
    const QString linkPath = parser.value(link);
    const QByteArray linkName = QFile::encodeName(linkPath);
    if (!linkPath.isEmpty()) {
        QString why;
        // The check comes first, so nothing at linkPath is touched when it may not be replaced.
        if (!mayReplace(linkName, pty.devicePath(), &why)) {
            err << "module-sim: will not replace " << linkPath << ": it " << why << "\n";
            return 1;
        }
        if (!makeLink(linkName, pty.devicePath(), &why)) {
            err << "module-sim: cannot make the link " << linkPath << ": " << why << "\n";
            return 1;
        }
        shownPath = linkPath;
    }
    // Handlers are installed only once the line and link exist.
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    std::signal(SIGUSR1, requestPowerCycle);
    // Standard output carries only this path. It is flushed at once because a pipe makes stdout
    // fully buffered, and a reader waiting for the path would otherwise stall.
    std::printf("%s\n", qPrintable(shownPath));
    std::fflush(stdout);

    // serve returns the number of requests handled, which is reported below.
    const int requests = pty.serve(&stopRequested, &powerCycleRequested);
    // Someone may have put their own file or another run's link there meanwhile.
    if (!linkPath.isEmpty() && linkTarget(linkName) == QFile::encodeName(pty.devicePath()))
        ::unlink(linkName.constData());
    // Goes to standard error, like every other message, so standard output never holds more than
    // the path.
    err << "module-sim: line closed after " << requests << " requests\n";
    return 0;
}
