/*
 * Runs a program under valgrind's callgrind with collection off at start, so only the parts
 * bracketed by BenchProbe are counted. Every dump goes into a temporary folder. The dumps are then
 * parsed for their client-request label and event total. Labels of the form id|side|n become
 * per-iteration counts grouped by id. run calls read only after the child has exited normally with
 * code 0. Every failure returns an empty hash and fills *error.
 */
#include "CallgrindCounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString dumpName = QStringLiteral("callgrind.out");
// Callgrind runs Qt some fifty times slower; a whole bench pass takes minutes.
constexpr int runLimitMs = 30 * 60 * 1000;

} // namespace

QString CallgrindCounts::valgrindProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("valgrind"));
}

QHash<QString, InstructionCounts> CallgrindCounts::run(const QString& program, const QStringList& arguments,
                                                       QString* error)
{
    const QString valgrind = valgrindProgram();
    if (valgrind.isEmpty()) {
        *error = QStringLiteral("valgrind not found");
        return {};
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        *error = folder.errorString();
        return {};
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // With --collect-atstart=no nothing is counted until a probe toggles collection on. read later
    // looks in the folder for files named after this dump path followed by a dot.
    child.start(valgrind, QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                                      QStringLiteral("--callgrind-out-file=%1").arg(folder.filePath(dumpName))}
                              + QStringList{program} + arguments);
    // On a start failure or timeout the child is killed and waited for, so it does not outlive the
    // call.
    if (!child.waitForStarted() || !child.waitForFinished(runLimitMs)) {
        child.kill();
        child.waitForFinished();
        *error = QStringLiteral("callgrind run did not finish: %1").arg(child.errorString());
        return {};
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *error = QStringLiteral("callgrind run failed (exit %1): %2")
                     .arg(child.exitCode())
                     .arg(QString::fromLocal8Bit(child.readAll().right(2000)));
        return {};
    }
    const QHash<QString, InstructionCounts> counts = read(folder.path());
    // A run that exited cleanly but left no usable dump still sets the error.
    if (counts.isEmpty())
        *error = QStringLiteral("callgrind wrote no counts");
    return counts;
}

QHash<QString, InstructionCounts> CallgrindCounts::read(const QString& folder)
{
    QHash<QString, InstructionCounts> counts;
    const QStringList files = QDir(folder).entryList({dumpName + QStringLiteral(".*")}, QDir::Files);
    for (const QString& name : files) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A dump names its trigger ("Client Request: id|side|n") near the top and
        // ends with the total of the collected events.
        QString label;
        // A value of -1 means no total was seen; such a file is skipped below.
        double total = -1.0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith("desc: Trigger: Client Request: "))
                label = QString::fromUtf8(line.mid(int(qstrlen("desc: Trigger: Client Request: "))));
            else if (line.startsWith("summary: ") || line.startsWith("totals: "))
                total = line.mid(line.indexOf(' ') + 1).split(' ').value(0).toDouble();
        }
        const QStringList parts = label.split(QLatin1Char('|'));
        if (parts.size() != 3 || total < 0)
            continue;
        // For label "build/Cedar|subject|100" with total 250000, this gives 2500 per iteration. An
        // n of 0 or one that does not parse is treated as 1.
        const double perIteration = total / qMax(1, parts.at(2).toInt());
        InstructionCounts& entry = counts[parts.at(0)];
        // A side other than floor or subject still creates an entry for the id, with both counts
        // left at zero.
        if (parts.at(1) == QLatin1String("floor"))
            entry.floor = perIteration;
        else if (parts.at(1) == QLatin1String("subject"))
            entry.subject = perIteration;
    }
    return counts;
}
